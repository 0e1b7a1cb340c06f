#include "to_ansi/to_ansi.h"

#include <algorithm>
#include <utility>

#include "lists/param_list.h"
#include "lists/wrap_header.h"
#include "scan/lex.h"
#include "scan/recognise.h"
#include "scan/text_utils.h"
#include "to_ansi/promote.h"

namespace zade::to_ansi {

AnsiConverter::AnsiConverter(const AnsiSettings& settings, HeaderInput& in, const Prototypes* prototypes)
    : settings_(settings), in_(in), prototypes_(prototypes) {}

AnsiConverter::AnsiConverter(const AnsiSettings& settings, HeaderInput& in, const Prototypes* prototypes, Alone)
    : settings_(settings), in_(in), prototypes_(prototypes), alone_(true) {}

void AnsiConverter::reset() {
    records_.clear();
    names_.param_count = 0;
    decls_.count = 0;
    decls_.directive_at = Pos{};
}

namespace {

// A declaration that begins with a name directly followed by "(" is a call
// or the next function's header, never a parameter declaration.
bool begins_with_call(std::string_view decl) {
    std::size_t p = skip_blanks(decl);
    std::size_t paren = decl.find('(', p);
    if (paren == npos || paren == p) return false;
    return lex::ident_end(decl, p) == paren;
}

// An initialiser is never part of an old-style parameter declaration.
bool has_initialiser(std::string_view decl) { return decl.find('=') != npos; }

// A declaration that holds a NUL byte stays where it is: the header above
// it is not rewritten.
bool holds_nul(std::string_view decl) { return decl.find('\0') != npos; }

// The name a declaration declares when its last word is an attribute macro
// ("struct obj *otmp UNUSED"): the declared name of the text before that word.
bool name_before_last_word(std::string_view decl, std::string* name) {
    const std::size_t start = trailing_attribute(decl);
    return start != npos && declared_name(decl.substr(0, start), name);
}

bool is_param_name(const ParamNames& names, std::string_view name) {
    for (int i = 0; i < names.param_count; ++i)
        if (names.param_names[static_cast<std::size_t>(i)] == name) return true;
    return false;
}

// "if (x) {" is a statement, however the braces around it were counted.
bool follows_keyword(std::string_view out) {
    return lex::in_word_sets(word_before_paren(out), {lex::WordSet::paren_keyword});
}

}  // namespace

namespace {

// A function pointer's name is the identifier after the "*" that opens its
// first parentheses, wherever blanks stand: "int (*fp) ()", "int
// FDECL((*fn), (int))", "struct tm *(* const cv) __P((...))". False when the
// first parentheses open no pointer ("SHIM(char **p)", "UNUSED(x)").
bool function_pointer_name(std::string_view decl, std::string* name) {
    std::size_t i = decl.find('(');
    if (i == npos) return false;
    while (i < decl.size() && (decl[i] == '(' || is_blank(decl[i]))) ++i;
    if (i >= decl.size() || decl[i] != '*') return false;
    for (;;) {
        while (i < decl.size() && (decl[i] == '*' || is_blank(decl[i]))) ++i;
        std::size_t j = i;
        while (j < decl.size() && is_word_byte(decl[j])) ++j;
        std::string_view word = decl.substr(i, j - i);
        if (lex::in_word_sets(word, {lex::WordSet::cv_qualifier}) || word == "restrict") {
            i = j;
            continue;
        }
        if (word.empty() || is_digit(word[0])) return false;
        name->assign(word);
        return true;
    }
}

// The name declared by text without comments.
bool name_in_code(std::string_view decl, std::string* name) {
    if (function_pointer_name(decl, name)) return true;
    const std::string_view text = without_trailing_blanks(decl.substr(0, decl.find('[')));
    // The name follows the last star or blank; the first character never
    // counts as one.
    std::size_t split = 0;
    for (std::size_t i = text.size(); i-- > 1;) {
        if (in_set(text[i], "* \t")) {
            split = i;
            break;
        }
    }
    if (split == 0) return false;
    const std::string_view last = text.substr(split + 1);
    // A macro around the name: "int UNUSED(y)" declares y.
    const std::size_t paren = last.find('(');
    if (paren != npos) {
        std::size_t end = last.size();
        while (end > paren && !is_word_byte(last[end - 1])) --end;
        std::size_t start = end;
        while (start > 0 && is_word_byte(last[start - 1])) --start;
        if (start > paren && start < end && !is_digit(last[start])) {
            name->assign(last.substr(start, end - start));
            return true;
        }
    }
    name->clear();
    for (char c : last)
        if (!in_set(c, "()*")) name->push_back(c);
    // Parentheses between two words join no name: "x s)t" declares none.
    return last.find(*name) != npos;
}

}  // namespace

bool declared_name(std::string_view decl, std::string* name) {
    if (decl.find("/*") == npos) return name_in_code(decl, name);
    // A comment in a declaration names nothing: "int a /* the a */"; nor
    // does the text after one left open.
    std::string code(decl);
    strip_comments(code);
    code.resize(std::min(code.size(), code.find("/*")));
    return name_in_code(without_trailing_blanks(code), name);
}

Pos AnsiConverter::gather_kr_decls(Pos text) {
    decls_.count = 0;
    decls_.grouped = false;
    decls_.directive_at = Pos{};
    Pos p = skip_to_code(in_, text, Lift::before_declarations);
    decls_.lead_to = in_.lifted.pending_length;
    if (p.c() == '#' && first_on_line(p)) decls_.directive_at = p;
    // A comment that begins its line begins the first declaration there; a
    // second comment on the line of the first makes the text no header.
    const bool comment_first = p.c() == '/' && p.c(1) == '*' && first_on_line(p);
    if (!(is_ident_start(p.c()) || p.c() == '{' || comment_first)) return Pos{};
    // The last entry of the declaration read last, whose comments are
    // still being lifted; -1 for none.
    int open = -1;
    for (;;) {
        if (p.c() == '{') {
            close_comments(open);
            // A declaration of no parameter, or a second one, would be lost.
            return declarations_name_params() ? p : Pos{};
        }
        if (p.at_end()) {
            // What is lifted from here on stood on lines of its own.
            if (open >= 0 && decls_[open].own_from == npos) decls_[open].own_from = in_.lifted.pending_length;
            p = lift_comments(in_, start_of(in_.lines.next_line()), Lift::declarations);
            continue;
        }
        close_comments(open);
        // A directive between a header and its brace means it is no header.
        if (p.c() == '#' && first_on_line(p)) {
            decls_.directive_at = p;
            return Pos{};
        }
        // So does the next function's header, behind a macro call that
        // defines a function and has no ";" ("STR_TO_TYPE_FUNC(f, int)").
        if (first_on_line(p) && begins_like_header(p.line->text)) return Pos{};
        Pos stop;
        const Pos r = read_declaration(p, &stop);
        // A "{" before the ";" ends them: "int a, b {".
        if (r.none()) return !stop.none() && declarations_name_params() ? stop : Pos{};
        // The comments after its ";" go with its last entry.
        open = decls_.count - 1;
        decls_[open].comment_from = in_.lifted.pending_length;
        decls_[open].own_from = npos;
        p = lift_comments(in_, r, Lift::declarations);
    }
}

// The comments of the open entry end where the lifted ones end now.
void AnsiConverter::close_comments(int& open) {
    if (open < 0) return;
    Declaration& d = decls_[open];
    d.comment_to = in_.lifted.pending_length;
    if (d.own_from > d.comment_to) d.own_from = d.comment_to;
    open = -1;
}

// An entry without comments yet; `from` and `after` are none for the
// later declarators of a grouped declaration.
void AnsiConverter::add_entry(std::string_view text, Pos from, Pos after) {
    // The 64th ends the run, as the 64th name of a list does.
    if (decls_.count + 1 >= MAX_PARAMS) in_.reporter.fatal(MSG_TOO_MANY_PARAMS);
    Declaration& d = decls_[decls_.count++];
    d.text.assign(text);
    d.from = from;
    d.after = after;
    d.comment_from = d.own_from = d.comment_to = 0;
}

Pos AnsiConverter::read_declaration(Pos p, Pos* stop) {
    *stop = Pos{};
    std::string& decl = decl_;
    bool stray = false;
    const Pos r = read_declarator(in_.lines, decl, p, nullptr, &stray);
    if (stray || has_initialiser(decl) || begins_with_call(decl) || holds_nul(decl)) return Pos{};
    // A declaration that runs into a "{" is a definition or a body of
    // its own (a macro call without ";" before it leaves one behind):
    // taking it for a parameter would swallow code up to a later brace.
    if (r.none()) return Pos{};
    trim_right(decl);
    add_entry(decl, p, r);
    if (r.before() != ',') return r;
    decls_.grouped = true;
    note_shared_type();
    return read_grouped_declarators(r, stop);
}

// Several declarators share the base type; stars stay with each. The type
// ends before the first declarator (in decl_), which may hold blanks of its
// own: "int (*f) (), (*g) ();". Into base_, a blank after it.
void AnsiConverter::note_shared_type() {
    // A comment in the type stays with the first declarator alone.
    std::string code;
    std::string_view first(decl_);
    if (first.find("/*") != npos) {
        code = decl_;
        strip_comments(code);
        first = trim_right(code);
    }
    // An attribute macro after the first name is no part of the type.
    std::string& named_param = named_param_;
    if (!(declared_name(first, &named_param) && is_param_name(names_, named_param)) &&
        name_before_last_word(first, &named_param) && is_param_name(names_, named_param)) {
        first = without_trailing_blanks(first.substr(0, trailing_attribute(first)));
    }
    std::size_t paren = first.find('(');
    if (paren != npos && find_any(first.substr(0, paren), " \t") != npos) first = first.substr(0, paren);
    split_at_last(first, " \t", base_, more_);
    trim_right(base_);
    base_ += ' ';
    delete_chars(base_, "*");
}

// The declarators after the first's "," (r), each with the shared type, up
// to the ";".
Pos AnsiConverter::read_grouped_declarators(Pos r, Pos* stop) {
    std::string& decl = decl_;
    bool stray = false;
    Pos brace;
    do {
        // A comment after a comma, on the declarator's line, goes
        // with that declarator: "const char *orig, /* old */".
        Declaration& prev = decls_[decls_.count - 1];
        const std::size_t lifted_from = in_.lifted.pending_length;
        const Pos q = lift_comments(in_, r, Lift::declarations);
        // A directive after the comments that end a line means it is no
        // header, as between declarations.
        if (q.c() == '#' && q.line != r.line && first_on_line(q)) return Pos{};
        if (in_.lifted.pending_length > lifted_from) {
            prev.comment_from = lifted_from;
            prev.own_from = prev.comment_to = in_.lifted.pending_length;
        }
        r = read_declarator(in_.lines, decl, q, &brace, &stray);
        if (stray || has_initialiser(decl) || holds_nul(decl)) return Pos{};
        trim_right(decl);
        add_entry(base_ + decl, Pos{}, Pos{});
        // A "{" before the ";" ends the declarations: "int a, b {".
        if (r.none()) {
            *stop = brace;
            return Pos{};
        }
    } while (r.before() != ';');
    return r;
}

namespace {

// Blanks, then one comment that ends on the line.
bool blanks_and_comment(std::string_view text) {
    std::size_t p = skip_blanks(text);
    if (lex::opens_line_comment(text, p)) return true;
    if (!lex::opens_block_comment(text, p)) return false;
    const std::size_t end = lex::block_comment_end(text, p);
    return end != npos && skip_blanks(text.substr(end)) == text.size() - end;
}

// With -l, when the declarations carry comments and name the parameters
// one to one and in the list's order, each on a line of its own: the
// header keeps its "(" and each declaration line stays as it is, but for
// its ";", which becomes "," (the last one's ")"), so that every comment
// stays beside its parameter and the diff is as small as it can be. The
// lines of comments between the declarations stay as they are too, and so
// does the rest of a comment that the last declaration's line opens.
// Appends the lines after the "(" to dst; false when the lines do not
// stand so (nothing is appended then).
bool lay_out_beside_comments(const ParamNames& names, const KrDecls& decls, const AnsiSettings& settings,
                             const Prototype* proto, LineFeed& lines, Pos end, Pos brace, std::string& dst) {
    const int count = names.param_count;
    if (count == 0 || decls.count != count || decls.grouped) return false;
    // Nothing after the list on its line, and the "{" first on its own.
    if (skip_blanks(end.rest()) != end.rest().size()) return false;
    const std::string_view before_brace = std::string_view(brace.line->text).substr(0, brace.at);
    if (skip_blanks(before_brace) != before_brace.size()) return false;
    // The lines after the list's, in the order they were read.
    const int read = lines.lookahead_count();
    int i = 0;
    for (int j = 0; j < read; ++j)
        if (&lines.lookahead_line(j) == end.line) i = j + 1;
    const Line* prev = end.line;
    std::string text;
    bool open = false;
    int k = 0;
    for (;; ++i) {
        if (i >= read) return false;
        const Line& line = lines.lookahead_line(i);
        if (&line == brace.line) break;
        const std::string_view t = line.text;
        text += line_end(*prev);
        prev = &line;
        const auto at = static_cast<std::size_t>(k);
        if (!open && k < count && decls[k].from.line == &line) {
            const Declaration& d = decls[k];
            const Pos from = d.from;
            const Pos after = d.after;
            const std::string& param = names.param_names[at];
            if (after.line != &line) return false;
            if (!(d.named && d.name == param)) return false;
            // A promoted type is another text than the declaration's.
            if (settings.promote) {
                std::string promoted = d.text;
                normalise_blanks(promoted);
                std::string plain = promoted;
                promote_param(promoted, param, proto, at, settings.promoted_names);
                if (promoted != plain) return false;
            }
            if (skip_blanks(t.substr(0, from.at)) != from.at) return false;
            if (!lex::only_comments(t.substr(after.at), open)) return false;
            text.append(t.substr(0, after.at - 1));
            text += k + 1 < count ? ',' : ')';
            text.append(t.substr(after.at));
            ++k;
            continue;
        }
        // Else a line of comments before the last declaration, or the rest
        // of a comment; a blank line is left to the other layout, and a
        // comment of its own after the last would come before the "{".
        if (!open && (k == count || skip_blanks(t) == t.size())) return false;
        if (!lex::only_comments(t, open)) return false;
        text.append(t);
    }
    if (open || k != count) return false;
    dst += text;
    return true;
}

// The blanks before the first old-style declaration when it begins its
// line; empty when there is none.
std::string declaration_indent(const KrDecls& decls) {
    if (decls.count == 0) return std::string();
    const Pos from = decls[0].from;
    const std::string_view before = std::string_view(from.line->text).substr(0, from.at);
    if (skip_blanks(before) != before.size()) return std::string();
    return std::string(before);
}

// The lines of lifted comments: the text split at the line breaks outside
// comments, empty lines left out. A comment over several lines stays one.
void comment_lines(std::string_view text, std::vector<std::string>& lines) {
    std::string line;
    for (std::size_t i = 0; i < text.size();) {
        if (lex::opens_block_comment(text, i)) {
            const std::size_t end = lex::comment_end(text, i);
            line.append(text.substr(i, end - i));
            i = end;
        } else if (text[i] == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
            ++i;
        } else {
            if (!(line.empty() && is_blank(text[i]))) line.push_back(text[i]);
            ++i;
        }
    }
    if (!line.empty()) lines.push_back(line);
}

// Every comment lifted after the list has its declaration, and the
// declaration its parameter, whose line is the comment's place.
bool comments_have_places(const KrDecls& decls, const LiftedComments& comments, std::size_t noted,
                          const std::vector<int>& declared_by) {
    std::size_t covered = decls.lead_to;
    if (noted > decls.lead_to) return false;
    for (int k = 0; k < decls.count; ++k) {
        const Declaration& d = decls[k];
        if (d.comment_to == 0 && d.comment_from == 0) continue;
        if (d.comment_from != covered) return false;
        covered = d.comment_to;
        if (d.comment_to > d.comment_from &&
            std::find(declared_by.begin(), declared_by.end(), k) == declared_by.end())
            return false;
    }
    return covered == comments.pending_length;
}

// The comments of a declaration: the first lifted on its line stands
// beside the parameter, the later ones stood on lines of their own.
void comments_of(const Declaration& d, std::string_view lifted, std::string& beside, std::vector<std::string>& own) {
    std::vector<std::string> lines;
    comment_lines(lifted.substr(d.comment_from, d.own_from - d.comment_from), lines);
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (j == 0) beside = lines[j];
        else own.push_back(lines[j]);
    }
    comment_lines(lifted.substr(d.own_from, d.comment_to - d.own_from), own);
}

// With -l, when the declarations carry comments but do not stand one to
// one in the list's order (grouped declarators, another order, names
// without a declaration, promoted types): one parameter a line, in the
// list's order, each followed by the comment of its declaration, and the
// comments that stood on lines of their own on lines after it. False, and
// nothing appended, when some lifted comment would have no place.
bool lay_out_one_per_line(const KrDecls& decls, const LiftedComments& comments, std::size_t noted,
                          const std::vector<std::string>& params, const std::vector<int>& declared_by,
                          std::string_view eol, std::string& dst) {
    if (!comments_have_places(decls, comments, noted, declared_by)) return false;
    const std::string_view lifted = comments.pending_comments;
    // Indented as the first declaration was, so that each line reads as
    // the declaration it replaces.
    const std::string indent = declaration_indent(decls);
    std::string text;
    const auto put_lines = [&](const std::vector<std::string>& lines) {
        for (const std::string& c : lines) text.append(eol).append(indent).append(c);
    };
    // Comments before the first declaration open the list.
    std::vector<std::string> lead;
    comment_lines(lifted.substr(noted, decls.lead_to - noted), lead);
    put_lines(lead);
    const int count = static_cast<int>(params.size());
    for (int i = 0; i < count; ++i) {
        // The comments after a grouped declaration's ";" stand by its last
        // entry; one after a comma by the entry before it.
        const int k = declared_by[static_cast<std::size_t>(i)];
        std::string beside;
        std::vector<std::string> own;
        if (k >= 0 && decls[k].comment_to > decls[k].comment_from) comments_of(decls[k], lifted, beside, own);
        const bool last = i + 1 == count;
        // No comment goes between the ")" and the "{": those on lines of
        // their own after the last parameter come before its line.
        if (last) put_lines(own);
        text.append(eol).append(indent).append(params[static_cast<std::size_t>(i)]);
        text += last ? ")" : ",";
        if (!beside.empty()) text.append(" ").append(beside);
        if (!last) put_lines(own);
    }
    dst += text;
    return true;
}

}  // namespace

Outcome AnsiConverter::convert_to_ansi(std::string_view type_line, std::string& out, Pos paren) {
    in_.lines.begin_lookahead();
    // With -l the lines of a list leave the queue only with a header that
    // is converted (all of them go then, up to its "{").
    const Pos end = copy_param_list(in_.lines, list_, skip_line_blanks(paren.plus(1)), !settings_.layout);
    if (end.none()) return Outcome::no_header;
    // A function name ends right before the "(" (blanks aside), so a cast
    // or a parenthesised expression is never taken for a header, nor is a
    // list that holds an argument.
    const bool may_be_header =
        is_ident_char(char_before_paren(out)) && !follows_keyword(out) && !has_argument_entry(list_);
    list_ += ')';
    normalise_blanks(list_);
    const bool names_only = split_names(names_, in_.reporter, list_) && are_identifiers(names_);
    Header h{type_line, paren, end, Pos{}, in_.lifted.pending_length};
    if (may_be_header) h.brace = find_brace(end, names_only);
    // Without -p every branch is read: alternative headers under "#if".
    if (h.brace.none() && names_only && may_be_header && !decls_.directive_at.none() &&
        !settings_.preprocess) {
        withdraw_comments(h.noted);
        const Outcome alternatives = convert_alternatives(h, out);
        if (alternatives != Outcome::no_header) return alternatives;
    }
    space_if_asked(settings_.space_commas, list_);
    if (h.brace.none()) return leave_list(h, out);
    if (names_only) return convert_old_style(h, out);
    // A prototyped definition keeps its list, blanks normalised.
    if (settings_.layout) return keep_header(h, out);
    out += list_;
    return finish(h, out);
}

Pos AnsiConverter::find_brace(Pos end, bool names_only) {
    if (names_only) return gather_kr_decls(end);
    // A prototyped definition has nothing between its list and "{".
    decls_.count = 0;
    const Pos q = skip_to_code(in_, end);
    return q.c() == '{' ? q : Pos{};
}

void AnsiConverter::withdraw_comments(std::size_t noted) { zade::withdraw_comments(in_.lifted, noted); }

// With -l the list stays as it stands, lines and bytes. Else the scan goes
// on after the "(" in a line that holds the rest after the list, which goes
// out as read (blanks normalised, comments in place).
Outcome AnsiConverter::leave_list(const Header& h, std::string& out) {
    if (settings_.layout) {
        keep_list(in_, h.paren, h.end, h.noted);
        return Outcome::no_header;
    }
    withdraw_comments(h.noted);
    out += list_;
    rest_.assign(h.end.rest());
    h.paren.line->text.resize(h.paren.at + 1);
    h.paren.line->text += rest_;
    return Outcome::no_header;
}

// Recorded for the listing as it would be without -l.
Outcome AnsiConverter::keep_header(const Header& h, const std::string& out) {
    if (settings_.records_headers) {
        std::string& header = built_;
        header = out;
        header += list_;
        record_header(h.type_line, header);
    }
    keep_list(in_, h.paren, h.end, h.noted);
    return Outcome::no_header;
}

// An old-style list: the declarations after it give each name its type.
Outcome AnsiConverter::convert_old_style(const Header& h, std::string& out) {
    // The declarations were named when they were gathered.
    const bool macro_list = is_macro_list();
    const bool layout = settings_.layout;
    // "(void)", and a macro list, with nothing declared after them are
    // prototyped already: -l leaves them as they stand.
    if (layout && decls_.count == 0 && names_.param_count == 1 && (macro_list || names_.param_names[0] == "void"))
        return keep_header(h, out);
    // With -f, -w follows the function's prototype.
    const Prototype* proto = nullptr;
    if (settings_.promote && prototypes_ != nullptr)
        proto = prototypes_->find(std::string(word_before_paren(out)));
    params_.clear();
    declared_by_.clear();
    if (macro_list) built_ = list_;
    else build_list(proto);
    if (layout && !macro_list) return lay_out_header(h, proto, out);
    out += built_;
    return finish(h, out);
}

// Each declaration's name is read once, not once per parameter.
void AnsiConverter::name_declarations() {
    for (int k = 0; k < decls_.count; ++k) {
        Declaration& d = decls_[k];
        d.named = declared_name(d.text, &d.name);
        // An attribute macro after the name: "struct obj *otmp UNUSED".
        std::string& before = before_;
        if (!(d.named && is_param_name(names_, d.name)) && name_before_last_word(d.text, &before) &&
            is_param_name(names_, before)) {
            d.name = before;
            d.named = true;
        }
    }
}

bool AnsiConverter::declarations_name_params() {
    name_declarations();
    for (int k = 0; k < decls_.count; ++k) {
        const Declaration& d = decls_[k];
        if (!d.named || !is_param_name(names_, d.name)) return false;
        for (int j = 0; j < k; ++j)
            if (decls_[j].name == d.name) return false;
    }
    return true;
}

int AnsiConverter::declaration_of(const std::string& param) const {
    for (int k = 0; k < decls_.count; ++k)
        if (decls_[k].named && decls_[k].name == param) return k;
    return -1;
}

// One undeclared name spelled as a macro stands for the whole list
// ("ch_get(VOID_PARAM)", defined as void or as nothing): the header is
// already right for either kind of compiler.
bool AnsiConverter::is_macro_list() const {
    const std::string& first = names_.param_names[0];
    return names_.param_count == 1 && !first.empty() && first[0] >= 'A' && first[0] <= 'Z' &&
           declaration_of(first) < 0;
}

// The prototype's list into built_, and its entries into params_: each
// name with its declaration (blanks normalised, with -w promoted), "int
// name" for a name without one, "void" for an empty list.
void AnsiConverter::build_list(const Prototype* proto) {
    std::string& built = built_;
    built.clear();
    const int param_count = names_.param_count;
    if (param_count == 0) built += "void";
    const char* comma = settings_.space_commas ? ", " : ",";
    for (int i = 0; i < param_count; ++i) {
        const std::string& param = names_.param_names[static_cast<std::size_t>(i)];
        const int k = declaration_of(param);
        declared_by_.push_back(k);
        std::string& decl = params_.emplace_back();
        if (k >= 0) {
            decl = decls_[k].text;
            normalise_blanks(decl);
            if (settings_.promote)
                promote_param(decl, param, proto, static_cast<std::size_t>(i), settings_.promoted_names);
            space_if_asked(settings_.space_commas, decl);
        } else {
            if (param != "void") decl += "int ";
            decl += param;
        }
        built += decl;
        if (i + 1 < param_count) built += comma;
    }
    built += ')';
}

// With -l the header is laid out as the code around it; the listing still
// records it on one line.
Outcome AnsiConverter::lay_out_header(const Header& h, const Prototype* proto, std::string& out) {
    std::string& laid = laid_out_;
    laid = out;
    const std::string_view eol = line_end(*h.paren.line);
    // Comments of the declarations stay beside their parameters: the
    // declaration lines as they stand when they can, else one parameter a
    // line. One after the list alone stays on the header's line, which
    // wraps when it is long.
    const bool beside = in_.lifted.pending_length > h.noted &&
                        lay_out_beside_comments(names_, decls_, settings_, proto, in_.lines, h.end, h.brace, laid);
    const bool one_per_line = !beside && in_.lifted.pending_length > decls_.lead_to && names_.param_count > 0 &&
                              lay_out_one_per_line(decls_, in_.lifted, h.noted, params_, declared_by_, eol, laid);
    if (beside || one_per_line) withdraw_comments(h.noted);
    else wrap_list(h, out, eol);
    out += built_;
    finish(h, out);
    out.swap(laid);
    return Outcome::converted;
}

// The list on the header's line, broken after its commas when it is long;
// a comment after it alone stays behind its ")".
void AnsiConverter::wrap_list(const Header& h, const std::string& out, std::string_view eol) {
    if (names_.param_count == 0) params_.assign(1, "void");
    std::string& tail = rest_;
    tail.assign(1, ')');
    std::vector<std::string> lead;
    comment_lines(std::string_view(in_.lifted.pending_comments).substr(h.noted, decls_.lead_to - h.noted), lead);
    // The comment stands on the header's line, after blanks perhaps (else
    // it came from a later line, which the conversion has read), and is
    // not a line comment that a backslash goes on with into the next line.
    if (lead.size() == 1 && in_.lifted.pending_length == decls_.lead_to && blanks_and_comment(h.end.rest()) &&
        !joins_next_line(h.end.line->text, settings_.sjis_source)) {
        tail += h.end.rest();
        withdraw_comments(h.noted);
    }
    laid_out_ = wrap_header(out, params_, tail, settings_.space_commas ? " " : "", declaration_indent(decls_),
                            settings_.layout_columns);
    end_lines_as(laid_out_, eol);
}

Outcome AnsiConverter::finish(const Header& h, const std::string& out) {
    in_.lines.push_back_rest(h.brace.rest(), *h.brace.line);
    if (settings_.records_headers) record_header(h.type_line, out);
    return Outcome::converted;
}

// The header as written, its leading blanks left out; a type alone on the
// line before it joins it when the header has none of its own.
void AnsiConverter::record_header(std::string_view type_line, const std::string& out) {
    std::string_view text = std::string_view(out).substr(skip_blanks(out));
    ProtoNode node;
    if (!type_line.empty() && !has_return_type(text)) {
        node.text = type_line;
        node.text += ' ';
        node.joined = true;
    }
    node.text += text;
    records_.push_back(std::move(node));
}

}  // namespace zade::to_ansi
