#include "to_ansi/to_ansi.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "lists/param_list.h"
#include "lists/wrap_header.h"
#include "scan/lex.h"
#include "scan/recognise.h"
#include "scan/text_utils.h"
#include "to_ansi/alternatives.h"
#include "to_ansi/promote.h"

namespace zade::to_ansi {

void reset(AnsiState& st) {
    ProtoNode* n = st.proto_list.next;
    while (n != nullptr) {
        ProtoNode* next = n->next;
        delete n;
        n = next;
    }
    st.proto_list.next = nullptr;
    st.proto_tail = &st.proto_list;
    st.names.param_count = 0;
    st.kr_decl_count = 0;
    st.directive_at = Pos{};
    st.closed_groups = 0;
    if (st.alternative) reset(*st.alternative);
}

AnsiState::~AnsiState() { reset(*this); }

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
bool follows_keyword(std::string_view out) { return lex::is_paren_keyword(word_before_paren(out)); }

void space_if_asked(const Options& opt, std::string& list) {
    if (opt.on(OPT_SPACE_COMMAS)) space_commas(list);
}

void record_header(AnsiState& st, Reporter& reporter, std::string_view type_line,
                   const std::string& out) {
    std::string_view text = std::string_view(out).substr(skip_blanks(out));
    ProtoNode* node = new (std::nothrow) ProtoNode;
    if (node == nullptr) reporter.fatal(MSG_NO_MEMORY);
    if (!type_line.empty() && has_return_type(text) == 0) {
        node->text = type_line;
        node->text += ' ';
        node->joined = true;
    }
    node->text += text;
    st.proto_tail->next = node;
    st.proto_tail = node;
}

// With -l, a prototyped definition: recorded for the listing as it would
// be without -l, and left as it stands.
int keep_header(AnsiState& st, const Options& opt, HeaderInput& in, std::string_view type_line,
                const std::string& out, Pos paren, Pos end, std::size_t noted) {
    if (opt.on(OPT_LIST_PROTOS | OPT_FILL_DECLS)) {
        std::string& header = st.built;
        header = out;
        header += st.list;
        record_header(st, in.reporter, type_line, header);
    }
    keep_list(in, paren, end, noted);
    return 0;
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
        const std::size_t j = lex::ident_end(decl, i);
        std::string_view word = decl.substr(i, j - i);
        if (lex::is_cv_qualifier(word) || word == "restrict") {
            i = j;
            continue;
        }
        if (word.empty() || is_digit(word[0])) return false;
        name->assign(word);
        return true;
    }
}

}  // namespace

bool declared_name(std::string_view decl, std::string* name) {
    if (function_pointer_name(decl, name)) return true;
    std::string_view text = decl.substr(0, decl.find('['));
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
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
    name->clear();
    for (char c : text.substr(split + 1))
        if (!in_set(c, "()*")) name->push_back(c);
    return true;
}

Pos gather_kr_decls(AnsiState& st, HeaderInput& in, Pos text) {
    st.kr_decl_count = 0;
    st.grouped_decls = false;
    st.directive_at = Pos{};
    Pos p = skip_to_code(in, text);
    st.lead_to = in.lifted.pending_length;
    if (p.c() == '#' && first_on_line(p)) st.directive_at = p;
    if (!(is_ident_start(p.c()) || p.c() == '{')) return Pos{};
    std::string decl, base, more;
    // The last entry of the declaration read last, whose comments are
    // still being lifted; -1 for none.
    int open = -1;
    auto close_open = [&]() {
        if (open < 0) return;
        const auto at = static_cast<std::size_t>(open);
        st.comment_to[at] = in.lifted.pending_length;
        if (st.own_from[at] > st.comment_to[at]) st.own_from[at] = st.comment_to[at];
        open = -1;
    };
    auto entry_without_comments = [&](int k) {
        const auto at = static_cast<std::size_t>(k);
        st.comment_from[at] = st.own_from[at] = st.comment_to[at] = 0;
    };
    for (;;) {
        if (p.c() == '{') {
            close_open();
            return p;
        }
        if (p.at_end()) {
            // What is lifted from here on stood on lines of its own.
            if (open >= 0 && st.own_from[static_cast<std::size_t>(open)] == npos)
                st.own_from[static_cast<std::size_t>(open)] = in.lifted.pending_length;
            p = lift_comments(in, start_of(in.lines.next_line()));
            continue;
        }
        close_open();
        // A directive between a header and its brace means it is no header.
        if (p.c() == '#' && first_on_line(p)) {
            st.directive_at = p;
            return Pos{};
        }
        // So does the next function's header, behind a macro call that
        // defines a function and has no ";" ("STR_TO_TYPE_FUNC(f, int)").
        if (first_on_line(p) && begins_like_header(p.line->text)) return Pos{};
        bool stray = false;
        Pos brace;
        Pos r = read_declarator(in.lines, decl, p, &brace, &stray);
        if (stray || has_initialiser(decl) || begins_with_call(decl) || holds_nul(decl)) return Pos{};
        // A declaration that runs into a "{" is a definition or a body of
        // its own (a macro call without ";" before it leaves one behind):
        // taking it for a parameter would swallow code up to a later brace.
        if (r.none()) return Pos{};
        trim_right(decl);
        st.decl_from[static_cast<std::size_t>(st.kr_decl_count)] = p;
        st.decl_after[static_cast<std::size_t>(st.kr_decl_count)] = r;
        entry_without_comments(st.kr_decl_count);
        store(in.reporter, st.kr_decls, st.kr_decl_count, decl);
        std::size_t comments_begin = in.lifted.pending_length;
        if (r.before() == ',') {
            st.grouped_decls = true;
            // Several declarators share the base type; stars stay with each.
            // The type ends before the first declarator, which may hold
            // blanks of its own: "int (*f) (), (*g) ();".
            std::string_view first(decl);
            // An attribute macro after the first name is no part of the type.
            std::string& named_param = st.named_param;
            if (!(declared_name(decl, &named_param) && is_param_name(st.names, named_param)) &&
                name_before_last_word(decl, &named_param) && is_param_name(st.names, named_param)) {
                first = first.substr(0, trailing_attribute(first));
                while (!first.empty() && is_blank(first.back())) first.remove_suffix(1);
            }
            std::size_t paren = first.find('(');
            if (paren != npos && find_any(first.substr(0, paren), " \t") != 0)
                first = first.substr(0, paren);
            split_at_last(first, " \t", base, more);
            trim_right(base);
            base += ' ';
            delete_chars(base, "*");
            do {
                // A comment after a comma, on the declarator's line, goes
                // with that declarator: "const char *orig, /* old */".
                const auto prev = static_cast<std::size_t>(st.kr_decl_count - 1);
                const std::size_t lifted_from = in.lifted.pending_length;
                Pos q = lift_comments(in, r);
                if (in.lifted.pending_length > lifted_from) {
                    st.comment_from[prev] = lifted_from;
                    st.own_from[prev] = st.comment_to[prev] = in.lifted.pending_length;
                }
                r = read_declarator(in.lines, decl, q, &brace, &stray);
                if (stray || has_initialiser(decl) || holds_nul(decl)) return Pos{};
                trim_right(decl);
                st.decl_from[static_cast<std::size_t>(st.kr_decl_count)] = Pos{};
                st.decl_after[static_cast<std::size_t>(st.kr_decl_count)] = Pos{};
                entry_without_comments(st.kr_decl_count);
                store(in.reporter, st.kr_decls, st.kr_decl_count, base + decl);
                if (r.none()) return brace;
            } while (r.before() != ';');
            comments_begin = in.lifted.pending_length;
        }
        open = st.kr_decl_count - 1;
        st.comment_from[static_cast<std::size_t>(open)] = comments_begin;
        st.own_from[static_cast<std::size_t>(open)] = npos;
        p = lift_comments(in, r);
    }
}

namespace {

// Blanks, then at most one comment that ends on the line.
bool blanks_and_comment(std::string_view text) {
    std::size_t p = skip_blanks(text);
    if (p == text.size()) return true;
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
bool lay_out_beside_comments(const AnsiState& st, const Options& opt, const Prototype* proto,
                             LineFeed& lines, Pos end, Pos brace, std::string& dst) {
    const int count = st.names.param_count;
    if (count == 0 || st.kr_decl_count != count || st.grouped_decls) return false;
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
        if (!open && k < count && st.decl_from[at].line == &line) {
            const Pos from = st.decl_from[at];
            const Pos after = st.decl_after[at];
            const std::string& param = st.names.param_names[at];
            if (after.line != &line) return false;
            if (!(st.named[at] && st.decl_names[at] == param)) return false;
            // A promoted type is another text than the declaration's.
            if (opt.on(OPT_PROMOTE)) {
                std::string promoted = st.kr_decls[at];
                normalise_blanks(promoted);
                std::string plain = promoted;
                promote_param(promoted, param, proto, at, opt.promoted_names);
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
std::string declaration_indent(const AnsiState& st) {
    if (st.kr_decl_count == 0) return std::string();
    const Pos from = st.decl_from[0];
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

// With -l, when the declarations carry comments but do not stand one to
// one in the list's order (grouped declarators, another order, names
// without a declaration, promoted types): one parameter a line, in the
// list's order, each followed by the comment of its declaration, and the
// comments that stood on lines of their own on lines after it. False, and
// nothing appended, when some lifted comment would have no place.
bool lay_out_one_per_line(const AnsiState& st, const HeaderInput& in, std::size_t noted,
                          const std::vector<std::string>& params, const std::vector<int>& declared_by,
                          std::string_view eol, std::string& dst) {
    const std::string& lifted = in.lifted.pending_comments;
    // Every comment lifted after the list has its declaration.
    std::size_t covered = st.lead_to;
    if (noted > st.lead_to) return false;
    for (int k = 0; k < st.kr_decl_count; ++k) {
        const auto at = static_cast<std::size_t>(k);
        if (st.comment_to[at] == 0 && st.comment_from[at] == 0) continue;
        if (st.comment_from[at] != covered) return false;
        covered = st.comment_to[at];
        // Their place is the line of the parameter it declares.
        if (st.comment_to[at] > st.comment_from[at] &&
            std::find(declared_by.begin(), declared_by.end(), k) == declared_by.end())
            return false;
    }
    if (covered != in.lifted.pending_length) return false;
    // Indented as the first declaration was, so that each line reads as
    // the declaration it replaces.
    const std::string indent = declaration_indent(st);
    std::vector<std::string> lines;
    std::string text;
    // Comments before the first declaration open the list.
    comment_lines(std::string_view(lifted).substr(noted, st.lead_to - noted), lines);
    for (const std::string& c : lines) text.append(eol).append(indent).append(c);
    const int count = static_cast<int>(params.size());
    for (int i = 0; i < count; ++i) {
        // The comments after a grouped declaration's ";" stand by its last
        // entry; one after a comma by the entry before it.
        const int k = declared_by[static_cast<std::size_t>(i)];
        const auto at = static_cast<std::size_t>(k < 0 ? 0 : k);
        const bool commented = k >= 0 && st.comment_to[at] > st.comment_from[at];
        // The first comment lifted on the declaration's line stands beside
        // the parameter; the later ones stood on lines of their own.
        std::string beside;
        std::vector<std::string> own;
        if (commented) {
            lines.clear();
            comment_lines(std::string_view(lifted).substr(st.comment_from[at], st.own_from[at] - st.comment_from[at]),
                          lines);
            for (std::size_t j = 0; j < lines.size(); ++j) {
                if (j == 0) beside = lines[j];
                else own.push_back(lines[j]);
            }
            comment_lines(std::string_view(lifted).substr(st.own_from[at], st.comment_to[at] - st.own_from[at]),
                          own);
        }
        const bool last = i + 1 == count;
        // No comment goes between the ")" and the "{": those on lines of
        // their own after the last parameter come before its line.
        if (last)
            for (const std::string& c : own) text.append(eol).append(indent).append(c);
        text.append(eol).append(indent).append(params[static_cast<std::size_t>(i)]);
        text += last ? ")" : ",";
        if (!beside.empty()) text.append(" ").append(beside);
        if (!last)
            for (const std::string& c : own) text.append(eol).append(indent).append(c);
    }
    dst += text;
    return true;
}

}  // namespace

int convert_to_ansi(AnsiState& st, const Options& opt, HeaderInput& in,
                    std::string_view type_line, std::string& out, Pos paren) {
    in.lines.begin_lookahead();
    std::string& list = st.list;
    // A function name ends right before the "(" (blanks aside), so a cast
    // or a parenthesised expression is never taken for a header.
    bool may_be_header = is_ident_char(char_before_paren(out)) && !follows_keyword(out);
    // With -l the lines of a list leave the queue only with a header that
    // is converted (all of them go then, up to its "{").
    const bool layout = opt.on(OPT_LAYOUT);
    Pos end = copy_param_list(in.lines, list, skip_line_blanks(paren.plus(1)), !layout);
    if (end.none()) return 0;
    if (may_be_header && has_argument_entry(list) == 1) may_be_header = false;
    list += ')';
    normalise_blanks(list);
    const int names_only = split_names(st.names, in.reporter, list);
    const ParamNames& names = st.names;

    const std::size_t noted = in.lifted.pending_length;
    Pos brace;
    if (may_be_header) {
        if (names_only == 1) {
            brace = gather_kr_decls(st, in, end);
        } else {
            // A prototyped definition has nothing between its list and "{".
            st.kr_decl_count = 0;
            Pos q = skip_to_code(in, end);
            if (q.c() == '{') brace = q;
        }
    }

    // Without -p every branch is read: alternative headers under "#if".
    if (brace.none() && names_only == 1 && may_be_header && !st.directive_at.none() &&
        !opt.on(OPT_PREPROCESS)) {
        in.lifted.pending_comments.resize(noted);
        in.lifted.pending_length = noted;
        if (convert_alternatives(st, opt, in, type_line, out, paren, end) == 1) return 1;
    }
    space_if_asked(opt, list);
    if (brace.none() && layout) {
        keep_list(in, paren, end, noted);
        return 0;
    }
    if (brace.none()) {
        in.lifted.pending_comments.resize(noted);
        in.lifted.pending_length = noted;
        out += list;
        std::string& rest = st.rest;
        rest.assign(end.rest());
        paren.line->text.resize(paren.at + 1);
        paren.line->text += rest;
        return 0;
    }

    if (names_only == 1) {
        // Each declaration's name is read once, not once per parameter.
        std::array<std::string, MAX_PARAMS>& decl_names = st.decl_names;
        std::array<bool, MAX_PARAMS>& named = st.named;
        for (int k = 0; k < st.kr_decl_count; ++k) {
            const auto at = static_cast<std::size_t>(k);
            named[at] = declared_name(st.kr_decls[at], &decl_names[at]);
            // An attribute macro after the name: "struct obj *otmp UNUSED".
            std::string& before = st.before;
            if (!(named[at] && is_param_name(names, decl_names[at])) &&
                name_before_last_word(st.kr_decls[at], &before) && is_param_name(names, before)) {
                decl_names[at] = before;
                named[at] = true;
            }
        }
        auto declares = [&](const std::string& param) {
            for (int k = 0; k < st.kr_decl_count; ++k) {
                const auto at = static_cast<std::size_t>(k);
                if (named[at] && decl_names[at] == param) return k;
            }
            return -1;
        };
        const auto& param_names = names.param_names;
        const int param_count = names.param_count;
        // One undeclared name spelled as a macro stands for the whole list
        // ("ch_get(VOID_PARAM)", defined as void or as nothing): the header
        // is already right for either kind of compiler.
        const bool macro_list = param_count == 1 && !param_names[0].empty() && param_names[0][0] >= 'A' &&
                                param_names[0][0] <= 'Z' && declares(param_names[0]) < 0;
        // "(void)", and a macro list, with nothing declared after them are
        // prototyped already: -l leaves them as they stand.
        if (layout && st.kr_decl_count == 0 && param_count == 1 &&
            (macro_list || param_names[0] == "void"))
            return keep_header(st, opt, in, type_line, out, paren, end, noted);
        std::string& built = st.built;
        built.clear();
        std::vector<std::string>& params = st.params;
        params.clear();
        std::vector<int>& declared_by = st.declared_by;
        declared_by.clear();
        // With -f, -w follows the function's prototype.
        const Prototype* proto = nullptr;
        if (opt.on(OPT_PROMOTE) && st.prototypes != nullptr)
            proto = st.prototypes->find(std::string(word_before_paren(out)));
        if (macro_list) {
            built = list;
        } else {
            if (param_count == 0) built += "void";
            const char* comma = opt.on(OPT_SPACE_COMMAS) ? ", " : ",";
            for (int i = 0; i < param_count; ++i) {
                const std::string& param = param_names[static_cast<std::size_t>(i)];
                const int k = declares(param);
                declared_by.push_back(k);
                std::string& decl = params.emplace_back();
                if (k >= 0) {
                    decl = st.kr_decls[static_cast<std::size_t>(k)];
                    normalise_blanks(decl);
                    if (opt.on(OPT_PROMOTE))
                        promote_param(decl, param, proto, static_cast<std::size_t>(i), opt.promoted_names);
                    space_if_asked(opt, decl);
                } else {
                    if (param != "void") decl += "int ";
                    decl += param;
                }
                built += decl;
                if (i + 1 < param_count) built += comma;
            }
            built += ')';
        }
        if (layout && !macro_list) {
            // With -l the header is laid out as the code around it; the
            // listing still records it on one line.
            std::string& laid = st.laid_out;
            laid = out;
            const std::string_view eol = line_end(*paren.line);
            // Comments of the declarations stay beside their parameters:
            // the declaration lines as they stand when they can, else one
            // parameter a line. One after the list alone stays on the
            // header's line, which wraps when it is long.
            const bool beside =
                in.lifted.pending_length > noted && lay_out_beside_comments(st, opt, proto, in.lines, end, brace, laid);
            const bool one_per_line =
                !beside && in.lifted.pending_length > st.lead_to && param_count > 0 &&
                lay_out_one_per_line(st, in, noted, params, declared_by, eol, laid);
            if (beside || one_per_line) {
                in.lifted.pending_comments.resize(noted);
                in.lifted.pending_length = noted;
            } else {
                if (param_count == 0) params.assign(1, "void");
                std::string& tail = st.rest;
                tail = ")";
                std::vector<std::string> lead;
                comment_lines(std::string_view(in.lifted.pending_comments).substr(noted, st.lead_to - noted),
                              lead);
                if (lead.size() == 1 && in.lifted.pending_length == st.lead_to && !end.at_end() &&
                    blanks_and_comment(end.rest())) {
                    tail += end.rest();
                    in.lifted.pending_comments.resize(noted);
                    in.lifted.pending_length = noted;
                }
                laid = wrap_header(out, params, tail, opt.on(OPT_SPACE_COMMAS) ? " " : "",
                                   declaration_indent(st), opt.layout_columns);
                end_lines_as(laid, eol);
            }
            out += built;
            if (opt.on(OPT_LIST_PROTOS | OPT_FILL_DECLS)) record_header(st, in.reporter, type_line, out);
            out.swap(laid);
            in.lines.push_back_rest(brace.rest(), *brace.line);
            return 1;
        }
        out += built;
    } else {
        if (layout) return keep_header(st, opt, in, type_line, out, paren, end, noted);
        out += list;
    }

    in.lines.push_back_rest(brace.rest(), *brace.line);
    // Only a listing and -r read the recorded headers: without them, memory
    // stays the same whatever the size of the input.
    if (opt.on(OPT_LIST_PROTOS | OPT_FILL_DECLS)) record_header(st, in.reporter, type_line, out);
    return 1;
}

}  // namespace zade::to_ansi
