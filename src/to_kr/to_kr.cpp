#include "to_kr/to_kr.h"

#include <optional>
#include <vector>

#include "lists/wrap_header.h"
#include "scan/lex.h"
#include "scan/recognise.h"
#include "scan/text_utils.h"

namespace zade::to_kr {

void KrConverter::reset() {
    param_text_.clear();
    for (std::string& d : out_decls_) d.clear();
    out_decl_count_ = 0;
    names_.param_count = 0;
}

namespace {

// Only a name or a ")" (as in "(*fp)(int)") stands right before a list.
bool list_may_follow(const std::string& out) {
    char c = char_before_paren(out);
    return is_ident_char(c) || c == ')';
}

// Arguments of a macro or a call: an entry on the rest of the line that
// begins as no parameter declaration can, or an initialiser before the "(".
bool holds_arguments(const std::string& out, Pos paren) {
    std::size_t semi = out.rfind(';');
    std::size_t from = semi == std::string::npos ? 0 : semi + 1;
    if (out.find('=', from) != std::string::npos) return true;
    return has_argument_entry(paren.rest().substr(1));
}

// The position of the list's ")": the one right before the list end.
Pos closing_paren(Pos end) { return Pos{end.line, end.at - 1}; }

// Bytes that would change the scanner's state: text holding none of them can
// be copied past the scanner.
bool state_neutral(char c) { return !in_set(c, "\"'{};/\\"); }

// p at a "(": the position after its matching ")" on the same line, or none
// when the line ends first or the group holds text the scanner must see.
Pos skip_group(Pos p) {
    int depth = 0;
    for (;;) {
        const char c = p.c();
        if (p.at_end() || !state_neutral(c)) return Pos{};
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return p.plus(1);
        p = p.plus(1);
    }
}

// After a prototype's list: attribute macros up to its terminator on the
// same line ("ATTR(1, 2);", "__THROW __nonnull ((1));"). Returns the
// position of the ";" or ",", or none.
Pos attribute_tail_end(Pos p) {
    bool any = false;
    for (;;) {
        p = skip_line_blanks(p);
        const char c = p.c();
        if ((c == ';' || c == ',') && any) return p;
        if (!is_ident_start(c)) return Pos{};
        p.at = lex::ident_end(p.line->text, p.at);
        any = true;
        p = skip_line_blanks(p);
        if (p.c() == '(') {
            p = skip_group(p);
            if (p.none()) return Pos{};
        }
    }
}

// The word before the final "(" of out is spelled as a macro: capitals,
// digits and underscores, beginning with a capital, two characters or more.
bool is_macro_name_before(std::string_view out) {
    const std::string_view word = word_before_paren(out);
    if (word.size() < 2 || !(word[0] >= 'A' && word[0] <= 'Z')) return false;
    for (char c : word)
        if (c >= 'a' && c <= 'z') return false;
    return true;
}

// The list holds "..." as an entry of its own.
bool is_variadic(std::string_view list) {
    std::string entry;
    std::size_t p = 0;
    for (;;) {
        std::size_t next = copy_entry(entry, list.substr(p));
        // A comment beside it does not hide it: "... /* args */".
        blank_comments(entry, entry);
        const std::string_view e = without_outer_blanks(entry);
        if (e == "...") return true;
        if (next == npos) return false;
        p += next;
    }
}

// A list of plain names that is a prototype's: empty, or holding a type
// keyword ("(void)", "(int)").
bool names_a_type(const ParamNames& names) {
    if (names.param_count == 0 || (names.param_count == 1 && names.param_names[0].empty())) return true;
    for (int i = 0; i < names.param_count; ++i) {
        const std::string& name = names.param_names[static_cast<std::size_t>(i)];
        if (lex::in_word_sets(name, {lex::WordSet::basic_type})) return true;
    }
    return false;
}

// The names of a name list ("a, b)"), one each.
std::vector<std::string> names_in(std::string_view name_list) {
    std::vector<std::string> names;
    std::size_t from = 0;
    for (std::size_t i = 0; i < name_list.size(); ++i) {
        if (name_list[i] != ',' && name_list[i] != ')') continue;
        std::string_view n = name_list.substr(from, i - from);
        while (!n.empty() && is_blank(n.front())) n.remove_prefix(1);
        if (!n.empty()) names.emplace_back(n);
        from = i + 1;
    }
    return names;
}

}  // namespace

// Appends the types of list (ending with ",") without their names.
void KrConverter::append_types(std::string& out_line, std::string_view list) {
    std::string& types = strip_param_names(list);
    space_if_asked(settings_.space_commas, types);
    out_line += types;
}

Pos KrConverter::convert_in_body(const scan::ParenHint& hint, std::string& out_line, Pos paren) {
    const Pos candidate = hint.candidate;
    // A cast or an expression ("= (int (*)(int)) 0") holds no prototype's list.
    if (candidate.none() || pos_after(candidate, paren) || !hint.in_candidate ||
        is_group_before_list(paren) || !list_may_follow(out_line))
        return paren.plus(1);
    // Converting to prototypes must not take a prototype's types away:
    // only -a drops the list, and -x keeps the types.
    if (!settings_.to_old_style && !settings_.xc) return paren.plus(1);
    in_.lines.begin_lookahead();
    std::string& list = list_;
    // With -l the lines of the list leave the queue only when it is converted.
    const bool layout = settings_.layout;
    Pos end = copy_param_list(in_.lines, list, paren.plus(1), !layout);
    if (end.none()) return paren.plus(1);
    if (has_argument_entry(list)) {
        // A macro's arguments, copied whole so that no inner list is taken
        // for a prototype's: "void VDECL((*fn), (const char *, ...));".
        if (layout) return keep_list(in_, paren, end, in_.lifted.pending_length);
        out_line += list;
        out_line += ')';
        return end;
    }
    // A list of plain names is a call that looks like a declaration
    // ("HUP done(TRICKED);", "int NDECL(name);") more often than a
    // prototype of type names: taking the names away would change the call.
    list += ')';
    if (split_names(names_, in_.reporter, list) && !names_a_type(names_)) {
        if (layout) return keep_list(in_, paren, end, in_.lifted.pending_length);
        out_line += list;
        return end;
    }
    if (layout) in_.lines.consume_lookahead();
    list.pop_back();
    if (!settings_.xc) return closing_paren(end);
    list += ',';
    append_types(out_line, list);
    return end;
}

// A list at file scope, read: where it stands and the first code after it.
struct KrConverter::FileScopeList {
    Pos paren;  // its "("
    Pos end;    // after its ")"
    Pos next;   // the first code after it, the comments before that lifted
    std::size_t noted = 0;  // the length of the comments lifted before the list
    int lines = 0;          // with -l: the queued lines the list spans
    // Whether it is a list of plain names: asked only where a rule needs
    // it, as a list of 64 names ends the run.
    std::optional<bool> names_only;
};

bool KrConverter::read_file_scope_list(FileScopeList& l, Pos paren, Pos from) {
    in_.lines.begin_lookahead();
    // With -l the lines of the list leave the queue only when it is
    // converted: keep() leaves it as it stands, take_list_lines() takes them.
    const bool layout = settings_.layout;
    l.paren = paren;
    l.end = copy_param_list(in_.lines, list_, from, !layout);
    if (l.end.none()) return false;
    l.lines = layout ? in_.lines.lookahead_count() : 0;
    list_ += ',';
    normalise_blanks(list_);
    space_if_asked(settings_.space_commas, list_);
    l.noted = in_.lifted.pending_length;
    l.next = skip_to_code(in_, l.end);
    return true;
}

// The comments lifted after the list go back: the scan copies them again.
void KrConverter::withdraw_comments(const FileScopeList& l) { zade::withdraw_comments(in_.lifted, l.noted); }

// With -l the list stays as it stands, lines and bytes.
Pos KrConverter::keep(const FileScopeList& l) { return keep_list(in_, l.paren, l.end, l.noted); }

// With -l the lines of a converted list leave the queue.
void KrConverter::take_list_lines(const FileScopeList& l) {
    if (settings_.layout) in_.lines.consume_first(l.lines);
}

// Comments are no part of a name: "f(a, /* n */ b) int a; int b; {".
bool KrConverter::is_names_only(FileScopeList& l) {
    if (!l.names_only) {
        blank_comments(bare_list_, list_);
        normalise_blanks(bare_list_);
        l.names_only = split_names(names_, in_.reporter, bare_list_);
    }
    return *l.names_only;
}

// "int (*h(const char *name))(parser_t *p)": a definition returning a
// function pointer has no old-style form that keeps its meaning, so it is
// left as it is.
std::optional<Pos> KrConverter::keep_definition_returning_function(std::string& out_line,
                                                                   const FileScopeList& l) {
    const Pos q = l.next;
    if (q.c() != ')' || q.line != l.end.line) return std::nullopt;
    const Pos after = skip_line_blanks(q.plus(1));
    const Pos group = after.c() == '(' ? skip_group(after) : Pos{};
    if (group.none()) return std::nullopt;
    withdraw_comments(l);
    const int read = in_.lines.lookahead_count();
    const Pos brace = skip_to_code(in_, group);
    if (brace.c() == '{') {
        if (settings_.layout) return keep(l);
        list_.back() = ')';
        out_line += list_;
        out_line.append(l.end.line->text, l.end.at, group.at - l.end.at);
        in_.lines.push_back_rest(brace.rest(), *brace.line);
        return Pos{};
    }
    // No definition: the lines read past the group are read again.
    withdraw_comments(l);
    in_.lines.rewind_lookahead(read);
    return std::nullopt;
}

// A prototype whose attribute macros stand before its terminator keeps
// them on its line; they are copied as they are ("(void)" and "()" too:
// "void die(void) __attribute__((noreturn));"). A list of names that are
// no types is a macro's arguments.
std::optional<Pos> KrConverter::drop_list_before_attributes(std::string& out_line,
                                                            FileScopeList& l) {
    const Pos q = l.next;
    if (q.line != l.end.line || !is_ident_start(q.c())) return std::nullopt;
    if (is_names_only(l) && !names_a_type(names_)) return std::nullopt;
    const Pos term = attribute_tail_end(q);
    if (term.none()) return std::nullopt;
    withdraw_comments(l);
    take_list_lines(l);
    if (settings_.xc) append_types(out_line, list_);
    else out_line += ')';
    out_line.append(l.end.line->text, l.end.at, term.at - l.end.at);
    return term;
}

// "int NDECL(set_trap);": a macro that makes the prototype from a name;
// taking the name away would leave the macro without it.
std::optional<Pos> KrConverter::keep_name_of_prototype_macro(std::string& out_line,
                                                             FileScopeList& l) {
    const char c = l.next.c();
    if ((c != ';' && c != ',') || !is_macro_name_before(out_line) || !is_names_only(l) ||
        names_.param_count <= 0)
        return std::nullopt;
    if (settings_.layout) return keep(l);
    withdraw_comments(l);
    list_.back() = ')';
    out_line += list_;
    return l.end;
}

// A prototype, its list followed by ";" or "," or the ")" of a group
// around it: the list goes, and with -x its types stay.
Pos KrConverter::drop_prototype_list(std::string& out_line, const FileScopeList& l) {
    take_list_lines(l);
    if (settings_.xc) {
        append_types(out_line, list_);
        if (l.next.line == l.end.line && in_.lifted.pending_length > l.noted) {
            // A comment before the terminator stays in place.
            withdraw_comments(l);
            return l.end;
        }
        // The scan goes on in the terminator's line: it leaves the queue.
        in_.lines.consume_lookahead();
        return l.next;
    }
    // The scan copies the text after the list again, comments included,
    // and lines read ahead are replayed.
    withdraw_comments(l);
    return closing_paren(l.end);
}

// A definition: its list is rewritten, unless it is a macro that makes a
// header from its arguments ("VA_DECL(const char *, str)"), a list of
// names, or variadic (old style has no "...", and its body would need
// other va_ macros). Otherwise the list stays, blanks normalised (with -l,
// lines and bytes as they were, and its brace where it was). The rest of
// the brace's line loses its comments when the list is rewritten; one that
// holds a NUL byte is kept whole, the header too.
Pos KrConverter::convert_definition(std::string& out_line, FileScopeList& l) {
    const Pos q = l.next;
    rest_.assign(q.rest());
    const bool definition =
        q.c() == '{' && !is_macro_name_before(out_line) && rest_.find('\0') == std::string::npos;
    const bool names = definition && is_names_only(l);
    const bool rewritten = definition && !names && !is_variadic(list_);
    const bool void_list = names && names_.param_count > 0 && names_.param_names[0] == "void" &&
                           !settings_.keep_void;
    if (settings_.layout && !rewritten && !void_list) return keep(l);
    take_list_lines(l);
    if (rewritten) {
        strip_comments(rest_);
        write_name_list(out_line, l.paren);
    } else if (void_list) {
        out_line += ')';
    } else {
        list_.back() = ')';
        out_line += list_;
    }
    in_.lines.push_back_rest(rest_, *q.line);
    return Pos{};
}

// The names of the list take its place in the header; with -l a long name
// list is broken after its commas, as a header.
void KrConverter::write_name_list(std::string& out_line, Pos paren) {
    std::string& name_list = build_kr_header(list_);
    space_if_asked(settings_.space_commas, name_list);
    if (!settings_.layout) {
        out_line += name_list;
        return;
    }
    out_line = wrap_header(out_line, names_in(name_list), ")", settings_.space_commas ? " " : "",
                           std::string_view(), settings_.layout_columns);
    // The lines it makes end as the header's line does.
    end_lines_as(out_line, line_end(*paren.line));
}

Pos KrConverter::convert_at_file_scope(std::string& out_line, Pos paren) {
    if (!list_may_follow(out_line) || holds_arguments(out_line, paren)) return paren.plus(1);
    // "(*fp)", "(*h(...))": a group around a declarator, no list; the
    // scan goes on inside it.
    const Pos s = skip_line_blanks(paren.plus(1));
    if (s.c() == '*') return s;
    FileScopeList l;
    if (!read_file_scope_list(l, paren, s)) return paren.plus(1);
    if (const std::optional<Pos> at = keep_definition_returning_function(out_line, l)) return *at;
    if (const std::optional<Pos> at = drop_list_before_attributes(out_line, l)) return *at;
    if (const std::optional<Pos> at = keep_name_of_prototype_macro(out_line, l)) return *at;
    const char c = l.next.c();
    if (c == ';' || c == ',' || c == ')') return drop_prototype_list(out_line, l);
    return convert_definition(out_line, l);
}

Pos KrConverter::convert_to_kr(const scan::ParenHint& hint, std::string& out_line, Pos paren) {
    if (hint.brace_depth != 0) return convert_in_body(hint, out_line, paren);
    return convert_at_file_scope(out_line, paren);
}

std::size_t skip_const_word(std::string_view const_word, std::string_view text) {
    std::size_t p = skip_blanks(text);
    const std::string_view word = const_word;
    if (!word.empty() && lex::starts_with_word(text.substr(p), word)) {
        p += word.size();
        while (p < text.size() && is_blank(text[p])) ++p;
    }
    return p;
}

namespace {

bool is_qualifier(std::string_view w) {
    return lex::in_word_sets(w, {lex::WordSet::cv_qualifier, lex::WordSet::storage_class}) ||
           w == "restrict";
}

// "winid window UNUSED", "struct obj *otmp UNUSED": a declaration is
// qualifiers, a type (keywords, a tag, or one typedef name), stars and the
// name; identifiers after the name are attribute macros, and the text then
// ends before them. Otherwise the text as it is.
std::string_view without_attribute_macro(std::string_view decl) {
    std::size_t i = 0;
    auto word_at = [&](std::size_t from, std::size_t* end) {
        while (from < decl.size() && is_blank(decl[from])) ++from;
        *end = lex::ident_end(decl, from);
        return decl.substr(from, *end - from);
    };
    std::size_t e = 0;
    std::string_view w = word_at(i, &e);
    while (is_qualifier(w)) {
        i = e;
        w = word_at(i, &e);
    }
    if (w.empty()) return decl;
    i = e;
    if (lex::in_word_sets(w, {lex::WordSet::tag})) {
        word_at(i, &e);
        i = e;
    } else if (lex::in_word_sets(w, {lex::WordSet::basic_type})) {
        for (;;) {
            std::string_view next = word_at(i, &e);
            if (!(lex::in_word_sets(next, {lex::WordSet::basic_type}) || is_qualifier(next))) break;
            i = e;
        }
    }
    for (;;) {
        while (i < decl.size() && (is_blank(decl[i]) || decl[i] == '*')) ++i;
        std::string_view q = word_at(i, &e);
        if (!is_qualifier(q)) break;
        i = e;
    }
    const std::string_view name = word_at(i, &e);
    if (name.empty() || is_digit(name[0])) return decl;
    std::size_t k = e;
    while (k < decl.size() && is_blank(decl[k])) ++k;
    if (k < decl.size() && is_ident_start(decl[k])) return decl.substr(0, e);
    return decl;
}

}  // namespace

std::string& KrConverter::build_kr_header(std::string_view list) {
    std::string& param_text = param_text_;
    param_text.clear();
    std::string entry, decl, head, name;
    std::size_t p = skip_const_word(settings_.const_word, list);
    std::size_t next = copy_entry(entry, list.substr(p));
    while (next != npos) {
        // The declarator: up to "[", comments blanked, trimmed both sides.
        decl.assign(entry, 0, entry.find('['));
        blank_comments(decl, decl);
        trim_right(decl);
        decl.erase(0, skip_blanks(decl));
        if (find_any(decl, "* \t") != npos) {
            // A function pointer's name ends at its first ")": "(*cb)(int)"
            // and "(*cmp)(const void *)" name cb and cmp.
            std::string_view named(decl);
            named = named.substr(0, named.find(')'));
            // Blanks may stand before that ")": "int ( * outfun ) ()".
            while (!named.empty() && is_blank(named.back())) named.remove_suffix(1);
            named = without_attribute_macro(named);
            if (!split_at_last(named, "* \t", head, name)) name = named;
            trim_right(name);
            param_text += name;
            std::string& stored = out_decls_[static_cast<std::size_t>(out_decl_count_)];
            stored = entry;
            trim_right(stored);
            fix_kr_decl(settings_, stored);
            if (++out_decl_count_ >= MAX_PARAMS) in_.reporter.fatal(MSG_TOO_MANY_PARAMS);
        } else if (!decl.starts_with("...")) {
            param_text += decl;
            std::string& stored = out_decls_[static_cast<std::size_t>(out_decl_count_)];
            trim_right(entry);
            stored = "int ";
            stored += entry;
            if (++out_decl_count_ >= MAX_PARAMS) in_.reporter.fatal(MSG_TOO_MANY_PARAMS);
        } else {
            param_text += "...";
        }
        p += next;
        p += skip_const_word(settings_.const_word, list.substr(p));
        next = copy_entry(entry, list.substr(p));
        param_text += ',';
    }
    if (!param_text.empty()) param_text.pop_back();
    delete_chars(param_text, "()");
    param_text += ')';
    return param_text;
}

namespace {

// "int (*cb)(int)" becomes "int (*cb)()": old compilers take no inner list.
void empty_inner_list(std::string& decl) {
    std::size_t close = decl.find(')');
    if (close == std::string::npos) return;
    std::size_t k = close + 1;
    while (k < decl.size() && is_blank(decl[k])) ++k;
    if (k >= decl.size() || decl[k] != '(') return;
    // Up to the ")" that closes it: "(*g)(int (*)(void))".
    int depth = 0;
    std::size_t end = k;
    for (; end < decl.size(); ++end) {
        if (decl[end] == '(') ++depth;
        else if (decl[end] == ')' && --depth == 0) break;
    }
    if (end == decl.size()) return;
    decl.erase(k + 1, end - k - 1);
}

}  // namespace

void fix_kr_decl(const KrSettings& settings, std::string& decl) {
    if (settings.keep_void) return;
    if (decl.starts_with("void")) {
        std::size_t k = 4;
        while (k < decl.size() && is_blank(decl[k])) ++k;
        char c = k < decl.size() ? decl[k] : '\0';
        if (c == '(') {
            decl.replace(0, 4, "int ");
        } else if (c == '*') {
            decl.replace(0, 4, "char");
        } else {
            return;
        }
        if (decl.find(')') != std::string::npos) empty_inner_list(decl);
        return;
    }
    if (decl.find(')') != std::string::npos) empty_inner_list(decl);
}

namespace {

// The parentheses and stars of a function pointer's declarator, with its
// inner lists emptied: "(*cb)(char *s)" gives "(*)()", not "(*)(*)".
void declarator_shape(std::string& dst, std::string_view text) {
    dst.clear();
    int depth = 0;
    bool group_closed = false;
    for (char c : text) {
        if (c == '(') {
            if (!group_closed || depth == 0) dst.push_back(c);
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
            if (!group_closed || depth == 0) dst.push_back(c);
            if (depth == 0) group_closed = true;
        } else if (c == '*' && !group_closed) {
            dst.push_back(c);
        }
    }
}

}  // namespace

std::string& KrConverter::strip_param_names(std::string_view list) {
    std::string& param_text = param_text_;
    param_text.clear();
    std::string entry, part, head, tail, brackets;
    std::size_t p = skip_const_word(settings_.const_word, list);
    std::size_t next = copy_entry(entry, list.substr(p));
    if (entry.empty()) {
        param_text.push_back(')');
        return param_text;
    }
    while (next != npos) {
        std::size_t paren = entry.find('(');
        if (paren != std::string::npos) {
            declarator_shape(part, std::string_view(entry).substr(paren));
            param_text.append(entry, 0, paren);
            param_text += part;
        } else {
            part.assign(entry, 0, entry.find('['));
            trim_right(part);
            part.erase(0, skip_blanks(part));
            split_at_last(part, "* \t", head, tail);
            trim_right(head);
            keep_chars(brackets, entry, "[]");
            param_text += head;
            param_text += brackets;
        }
        param_text += ',';
        p += next;
        p += skip_const_word(settings_.const_word, list.substr(p));
        next = copy_entry(entry, list.substr(p));
    }
    if (param_text.empty()) param_text.push_back(',');
    param_text.back() = ')';
    return param_text;
}

namespace {

// True when text is one block comment and its line end: a comment that
// stood after a list, lifted.
bool single_comment_line(std::string_view text) {
    if (text.size() < 5 || text.back() != '\n' || text.compare(0, 2, "/*") != 0) return false;
    const std::size_t close = text.find("*/", 2);
    return close + 3 == text.size();
}

// Moves a block comment that ends a declaration ("char *b /* the b */")
// into comment, trimming the blanks before it.
void take_trailing_comment(std::string& decl, std::string& comment) {
    if (decl.size() < 4 || decl.compare(decl.size() - 2, 2, "*/") != 0) return;
    const std::size_t open = decl.rfind("/*", decl.size() - 2);
    if (open == std::string::npos || decl.find("*/", open + 2) != decl.size() - 2) return;
    std::size_t end = open;
    while (end > 0 && is_blank(decl[end - 1])) --end;
    if (end == 0) return;
    comment.assign(decl, open, std::string::npos);
    decl.resize(end);
}

// Moves the block comments that begin a declaration ("/* the b */ char
// *b": one that stood on a line of its own before it) into comments.
void take_leading_comments(std::string& decl, std::vector<std::string>& comments) {
    std::size_t p = skip_blanks(decl);
    while (decl.compare(p, 2, "/*") == 0) {
        const std::size_t close = decl.find("*/", p + 2);
        if (close == std::string::npos) break;
        comments.push_back(decl.substr(p, close + 2 - p));
        p = close + 2;
        p += skip_blanks(std::string_view(decl).substr(p));
    }
    // A declaration that is comments alone keeps them.
    if (p == decl.size()) {
        comments.clear();
        return;
    }
    decl.erase(0, p);
}

}  // namespace

void KrConverter::write_declarations(std::string_view eol) {
    if (out_decl_count_ == 0) return;
    // With -l a comment that ended a parameter follows its declaration's
    // ";", and one after the list goes beside the last declaration rather
    // than after them all.
    const bool layout = settings_.layout;
    LiftedComments& lifted = in_.lifted;
    std::string beside_last;
    if (layout && lifted.pending_length > 0 && single_comment_line(lifted.pending_comments)) {
        beside_last = lifted.pending_comments.substr(0, lifted.pending_comments.size() - 1);
        lifted.pending_comments.clear();
        lifted.pending_length = 0;
    }
    for (int i = 0; i < out_decl_count_; ++i) {
        std::string& decl = out_decls_[static_cast<std::size_t>(i)];
        remove_word(decl, settings_.const_word);
        collapse_blanks(decl);
        std::string comment;
        std::vector<std::string> before;
        if (layout) {
            take_leading_comments(decl, before);
            take_trailing_comment(decl, comment);
        }
        for (const std::string& c : before) {
            out_.write(c);
            out_.write(eol);
        }
        out_.write(decl);
        out_.write(";");
        if (!comment.empty()) {
            out_.write(" ");
            out_.write(comment);
        }
        if (i + 1 == out_decl_count_ && !beside_last.empty()) {
            out_.write(" ");
            out_.write(beside_last);
        }
        out_.write(eol);
    }
    out_decl_count_ = 0;
}

bool is_group_before_list(Pos paren) {
    std::string_view rest = paren.rest();
    std::size_t close = rest.find(')');
    if (close == npos) return false;
    std::size_t k = close + 1;
    while (k < rest.size() && is_blank(rest[k])) ++k;
    return k < rest.size() && rest[k] == '(';
}

bool KrConverter::replace_void_word(bool in_define, Pos text, std::string& out_line,
                                    bool at_line_start) const {
    if (settings_.keep_void) return false;
    if (!text.rest().starts_with("void")) return false;
    if (!at_line_start && !is_blank(text.before())) return false;
    // A void that ends its line is the return type of the header below it;
    // in a directive it may be what a macro stands for, and stays.
    const bool ends_line = text.at + 4 == text.line->text.size();
    if (!is_blank(text.c(4)) && !(ends_line && !in_define)) return false;
    std::size_t k = 4;
    while (is_blank(text.c(k))) ++k;
    const char* word = text.c(k) == '*' ? "char" : "int";
    if (!at_line_start) out_line.pop_back();
    out_line += word;
    return true;
}

}  // namespace zade::to_kr
