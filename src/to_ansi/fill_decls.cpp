#include "to_ansi/fill_decls.h"

#include <vector>

#include "lists/wrap_header.h"
#include "scan/lex.h"
#include "scan/text_utils.h"
#include "to_ansi/to_ansi.h"

namespace zade::to_ansi {

namespace {

// Two lists that differ only in their parameters' names ("char *text" and
// "char *exp", alternatives under #if) declare one function.
bool same_types(std::string_view a, std::string_view b) {
    std::vector<std::string> ea, eb;
    split_entries(a, ea);
    split_entries(b, eb);
    if (ea.size() != eb.size()) return false;
    for (std::size_t k = 0; k < ea.size(); ++k)
        if (parameter_type(ea[k]) != parameter_type(eb[k])) return false;
    return true;
}

}  // namespace

void DefinedLists::add(const std::string& name, const std::string& list) {
    if (conflicting.count(name) != 0) return;
    auto [it, added] = lists.emplace(name, list);
    if (added || it->second == list) return;
    if (same_types(it->second, list)) {
        // The smaller of the two, whichever file or thread came first.
        if (list < it->second) it->second = list;
        return;
    }
    lists.erase(it);
    conflicting.insert(name);
}

void DefinedLists::merge(const DefinedLists& other) {
    for (const auto& [name, list] : other.lists) add(name, list);
    for (const std::string& name : other.conflicting) {
        lists.erase(name);
        conflicting.insert(name);
    }
    unlisted.insert(other.unlisted.begin(), other.unlisted.end());
}

const std::string* DefinedLists::find(const std::string& name) const {
    auto it = lists.find(name);
    return it == lists.end() ? nullptr : &it->second;
}

bool DefinedLists::defines(const std::string& name) const {
    return lists.count(name) != 0 || conflicting.count(name) != 0 || unlisted.count(name) != 0;
}

bool split_header(std::string_view header, std::string* name, std::string* list,
                  bool* is_static) {
    std::size_t end = header.size();
    while (end > 0 && is_blank(header[end - 1])) --end;
    if (end == 0 || header[end - 1] != ')') return false;
    // The "(" that opens the last group.
    std::size_t open = end - 1;
    int depth = 0;
    for (;;) {
        const char c = header[open];
        if (c == ')') ++depth;
        if (c == '(' && --depth == 0) break;
        if (open == 0) return false;
        --open;
    }
    std::size_t name_end = open;
    while (name_end > 0 && is_blank(header[name_end - 1])) --name_end;
    const std::size_t name_start = lex::ident_start(header, name_end);
    if (name_start == name_end || is_digit(header[name_start])) return false;
    name->assign(header.substr(name_start, name_end - name_start));
    list->assign(header.substr(open + 1, end - 1 - open - 1));
    normalise_blanks(*list);
    const std::string_view lead = header.substr(skip_blanks(header));
    *is_static = lex::starts_with_word(lead, "static");
    return true;
}

void add_headers(DefinedLists& table, const std::vector<ProtoNode>& records, bool with_static, bool without_lists) {
    std::string name, list;
    bool is_static = false;
    for (const ProtoNode& n : records) {
        if (n.directive || !split_header(n.text, &name, &list, &is_static)) continue;
        if (is_static && !with_static) continue;
        if (without_lists) table.unlisted.insert(name);
        else table.add(name, list);
    }
}

namespace {

// One token of a statement: a name, a "*", a ",", a parenthesised group
// (from its "(" to after its ")"), or anything else.
struct Token {
    enum Kind { NAME, STAR, COMMA, GROUP, OTHER } kind;
    std::size_t at;
    std::size_t end;
    bool empty_group = false;  // a group holding only blanks
};

// A word that begins a statement, or a typedef: no declaration of a
// function that -r fills.
bool is_statement_word(std::string_view w) {
    return lex::in_word_sets(w, {lex::WordSet::paren_keyword, lex::WordSet::statement_keyword}) ||
           w == "typedef";
}

// The tokens of text[from, to); false at a token no declaration holds
// before its ";" (then the statement is left).
bool tokenise(std::string_view text, std::size_t from, std::size_t to, std::vector<Token>& out) {
    out.clear();
    std::size_t i = from;
    while (i < to) {
        const char c = text[i];
        if (is_space(c)) {
            ++i;
        } else if (lex::opens_comment(text, i)) {
            // text[to] is the statement's ";", no part of a comment or a
            // name: read on past `to`, they end where they did.
            i = lex::comment_end(text, i);
        } else if (is_ident_start(c)) {
            const std::size_t e = lex::ident_end(text, i);
            out.push_back(Token{Token::NAME, i, e});
            i = e;
        } else if (c == '*' || c == ',') {
            out.push_back(Token{c == '*' ? Token::STAR : Token::COMMA, i, i + 1});
            ++i;
        } else if (c == '(') {
            int depth = 0;
            bool empty = true;
            std::size_t e = i;
            for (; e < to; ++e) {
                if (text[e] == '(') ++depth;
                else if (text[e] == ')' && --depth == 0) break;
                else if (!is_space(text[e])) empty = false;
            }
            if (e >= to) return false;
            out.push_back(Token{Token::GROUP, i, e + 1, empty});
            i = e + 1;
        } else {
            return false;
        }
    }
    return true;
}

struct Fill {
    std::size_t at;   // the group's "("
    std::size_t end;  // after its ")"
    const std::string* list;
};

// The list that fills an empty one of a declaration of name, or null.
const std::string* list_for(const std::string& name, const DefinedLists& own, const DefinedLists* others,
                            const Prototypes* known) {
    const std::string* list = own.find(name);
    if (list == nullptr && others != nullptr && own.conflicting.count(name) == 0) list = others->find(name);
    // What the run defines, it defines: the compiler's knowledge serves
    // only the others.
    if (list == nullptr && known != nullptr && !own.defines(name) &&
        !(others != nullptr && others->defines(name))) {
        if (const Prototype* p = known->find(name)) list = &p->list;
    }
    return list;
}

// Reads the statement's tokens as declarators sharing one type and notes
// the empty groups of the functions that the tables know.
void declarators(std::string_view text, const std::vector<Token>& tokens, const DefinedLists& own,
                 const DefinedLists* others, const Prototypes* known, std::vector<Fill>& fills) {
    std::vector<Fill> found;
    std::size_t k = 0;
    bool first = true;
    std::string name;
    while (k < tokens.size()) {
        // One declarator: names and stars, the last name its own, then
        // perhaps a group, then a comma or the end.
        std::size_t names = 0;
        std::size_t last_name = 0;
        std::size_t begin = k;
        while (k < tokens.size() && (tokens[k].kind == Token::NAME || tokens[k].kind == Token::STAR)) {
            if (tokens[k].kind == Token::NAME) {
                ++names;
                last_name = k;
            }
            ++k;
        }
        if (names == 0 || last_name + 1 != k) return;  // the name comes last
        // The first declarator carries the type: a word before the name.
        if (first) {
            if (tokens[begin].kind != Token::NAME || names < 2) return;
            const Token& t = tokens[begin];
            if (is_statement_word(text.substr(t.at, t.end - t.at))) return;
        }
        const Token& n = tokens[last_name];
        name.assign(text.substr(n.at, n.end - n.at));
        if (is_statement_word(name)) return;
        if (k < tokens.size() && tokens[k].kind == Token::GROUP) {
            const Token& g = tokens[k];
            if (g.empty_group) {
                if (const std::string* list = list_for(name, own, others, known))
                    found.push_back(Fill{g.at, g.end, list});
            }
            ++k;
        }
        if (k < tokens.size()) {
            if (tokens[k].kind != Token::COMMA) return;
            ++k;
            if (k == tokens.size()) return;
        }
        first = false;
    }
    fills.insert(fills.end(), found.begin(), found.end());
}

// A filled declaration alone on its line, laid out within `columns`: the
// text of its line from `line_start` to `line_end`.
std::string laid_out_line(std::string_view text, std::size_t line_start, std::size_t line_end,
                          const Fill& f, int columns, std::string_view comma_blank) {
    std::vector<std::string> entries;
    split_entries(*f.list, entries);
    const std::string head = std::string(text.substr(line_start, f.at - line_start)) + "(";
    std::string tail(1, ')');
    tail.append(text.substr(f.end, line_end - f.end));
    std::string out = wrap_header(head, entries, tail, comma_blank, std::string_view(), columns);
    // The lines it makes end as the declaration's line does.
    const bool cr_lf = line_end + 1 < text.size() && text[line_end] == '\r' && text[line_end + 1] == '\n';
    const bool cr = line_end < text.size() && text[line_end] == '\r';
    end_lines_as(out, cr_lf ? "\r\n" : cr ? "\r" : "\n");
    return out;
}

// The empty lists of the declarations in text that the tables fill, in
// the order of the text.
std::vector<Fill> find_fills(std::string_view t, const DefinedLists& own, const DefinedLists* others,
                             const Prototypes* known) {
    std::vector<Fill> fills;
    std::vector<Token> tokens;
    std::size_t start = 0;  // where the current statement began
    int depth = 0;          // parentheses open in it
    bool line_start = true;
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (is_line_end(c)) {
            line_start = true;
            ++i;
            continue;
        }
        if (line_start && c == '#') {
            // A directive, with its continuation lines, is no declaration:
            // with -l a line keeps its CR LF, and a backslash before it
            // continues the directive as well.
            i = lex::directive_end(t, i);
            start = i;
            depth = 0;
            continue;
        }
        if (!is_blank(c)) line_start = false;
        if (const std::size_t end = lex::comment_or_quoted_end(t, i); end != npos) {
            i = end;
            continue;
        }
        if (c == '(') ++depth;
        else if (c == ')' && depth > 0) --depth;
        else if (c == '{' || c == '}') {
            start = i + 1;
            depth = 0;
        } else if (c == ';' && depth == 0) {
            if (tokenise(t, start, i, tokens)) declarators(t, tokens, own, others, known, fills);
            start = i + 1;
        }
        ++i;
    }
    return fills;
}

// With -l, the line of fills[k] when that fill is alone on it and nothing
// before `from` (the text already written) belongs to it: its start and end.
bool alone_on_line(std::string_view text, const std::vector<Fill>& fills, std::size_t k, std::size_t from,
                   std::size_t& line_start, std::size_t& line_end) {
    const Fill& f = fills[k];
    line_start = f.at;
    while (line_start > 0 && !is_line_end(text[line_start - 1])) --line_start;
    line_end = f.end;
    while (line_end < text.size() && !is_line_end(text[line_end])) ++line_end;
    return line_start >= from && (k + 1 == fills.size() || fills[k + 1].at >= line_end) &&
           (k == 0 || fills[k - 1].end <= line_start);
}

// Drops the fills whose list the code around them cannot live with: a
// definition's list its calls or its callers' arguments do not fit, a list
// that names a tag the declaration cannot see.
void leave_unfit(std::string_view t, std::vector<Fill>& fills, const Prototypes* known,
                 const FunctionUses& uses) {
    const TagsSeen tags(t);
    std::string name;
    std::erase_if(fills, [&](const Fill& f) {
        std::size_t end = f.at;
        while (end > 0 && is_space(t[end - 1])) --end;
        name.assign(t.substr(lex::ident_start(t, end), end - lex::ident_start(t, end)));
        const Prototype* p = known != nullptr ? known->find(name) : nullptr;
        const bool defined = p == nullptr || &p->list != f.list;
        return (defined && !definition_fits(uses, name, *f.list)) || !tags.visible(*f.list, f.at);
    });
}

}  // namespace

int fill_declarations(std::string& text, const DefinedLists& own, const DefinedLists* others,
                      int columns, std::string_view comma_blank, const Prototypes* known,
                      const FunctionUses* uses) {
    const std::string_view t(text);
    std::vector<Fill> fills = find_fills(t, own, others, known);
    if (fills.empty()) return 0;
    if (uses != nullptr) leave_unfit(t, fills, known, *uses);
    if (fills.empty()) return 0;
    std::string filled;
    filled.reserve(text.size() + 64 * fills.size());
    std::size_t from = 0;
    for (std::size_t k = 0; k < fills.size(); ++k) {
        const Fill& f = fills[k];
        std::size_t line_start = 0;
        std::size_t line_end = 0;
        if (columns > 0 && alone_on_line(t, fills, k, from, line_start, line_end)) {
            filled.append(text, from, line_start - from);
            filled += laid_out_line(t, line_start, line_end, f, columns, comma_blank);
            from = line_end;
            continue;
        }
        filled.append(text, from, f.at - from);
        filled += '(';
        filled += *f.list;
        filled += ')';
        from = f.end;
    }
    filled.append(text, from, npos);
    text.swap(filled);
    return static_cast<int>(fills.size());
}

}  // namespace zade::to_ansi
