#include "to_ansi/fill_decls.h"

#include <vector>

#include "lists/wrap_header.h"
#include "scan/text_utils.h"
#include "to_ansi/to_ansi.h"

namespace zade::to_ansi {

void DefinedLists::add(const std::string& name, const std::string& list) {
    if (conflicting.count(name) != 0) return;
    auto [it, added] = lists.emplace(name, list);
    if (!added && it->second != list) {
        lists.erase(it);
        conflicting.insert(name);
    }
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
    std::size_t name_start = name_end;
    while (name_start > 0 && is_ident_char(header[name_start - 1])) --name_start;
    if (name_start == name_end || is_digit(header[name_start])) return false;
    name->assign(header.substr(name_start, name_end - name_start));
    list->assign(header.substr(open + 1, end - 1 - open - 1));
    normalise_blanks(*list);
    const std::string_view lead = header.substr(skip_blanks(header));
    *is_static = lead.starts_with("static") && (lead.size() == 6 || !is_ident_char(lead[6]));
    return true;
}

void add_headers(DefinedLists& table, const ProtoNode* first, bool with_static, bool without_lists) {
    std::string name, list;
    bool is_static = false;
    for (const ProtoNode* n = first; n != nullptr; n = n->next) {
        if (n->directive || !split_header(n->text, &name, &list, &is_static)) continue;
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

bool is_statement_word(std::string_view w) {
    for (std::string_view k : {"return", "else", "do", "goto", "case", "default", "if", "while",
                               "for", "switch", "sizeof", "typedef"})
        if (w == k) return true;
    return false;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A line of the converted text ends with a LF, or with a CR that it kept.
bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// Index after the comment that starts at i (text[i] is "/" and text[i+1]
// "*" or "/"), or the end.
std::size_t skip_comment(std::string_view text, std::size_t i) {
    if (text[i + 1] == '*') {
        const std::size_t close = text.find("*/", i + 2);
        return close == npos ? text.size() : close + 2;
    }
    const std::size_t nl = text.find_first_of("\n\r", i + 2);
    return nl == npos ? text.size() : nl;
}

// Index after the string or character constant that starts at i.
std::size_t skip_quoted(std::string_view text, std::size_t i) {
    const char q = text[i];
    for (std::size_t k = i + 1; k < text.size(); ++k) {
        if (text[k] == '\\') ++k;
        else if (text[k] == q || is_line_end(text[k])) return k + 1;
    }
    return text.size();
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
        } else if (c == '/' && i + 1 < to && (text[i + 1] == '*' || text[i + 1] == '/')) {
            i = skip_comment(text, i);
        } else if (is_letter(c) || c == '_') {
            std::size_t e = i;
            while (e < to && is_ident_char(text[e])) ++e;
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
                const std::string* list = own.find(name);
                if (list == nullptr && others != nullptr && own.conflicting.count(name) == 0)
                    list = others->find(name);
                // What the run defines, it defines: the compiler's
                // knowledge serves only the others.
                if (list == nullptr && known != nullptr && !own.defines(name) &&
                    !(others != nullptr && others->defines(name))) {
                    if (const Prototype* p = known->find(name)) list = &p->list;
                }
                if (list != nullptr) found.push_back(Fill{g.at, g.end, list});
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

}  // namespace

namespace {

// The entries of a list as the listing writes it: split at the commas
// outside parentheses, the blank after each left out.
void list_entries(std::string_view list, std::vector<std::string>& entries) {
    entries.clear();
    int depth = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= list.size(); ++i) {
        if (i < list.size() && list[i] == '(') ++depth;
        else if (i < list.size() && list[i] == ')' && depth > 0) --depth;
        else if (i == list.size() || (list[i] == ',' && depth == 0)) {
            std::string_view e = list.substr(from, i - from);
            while (!e.empty() && is_blank(e.front())) e.remove_prefix(1);
            while (!e.empty() && is_blank(e.back())) e.remove_suffix(1);
            entries.emplace_back(e);
            from = i + 1;
        }
    }
}

// A filled declaration alone on its line, laid out within `columns`: the
// text of its line from `line_start` to `line_end`.
std::string laid_out_line(std::string_view text, std::size_t line_start, std::size_t line_end,
                          const Fill& f, int columns, std::string_view comma_blank) {
    std::vector<std::string> entries;
    list_entries(*f.list, entries);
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

}  // namespace

int fill_declarations(std::string& text, const DefinedLists& own, const DefinedLists* others,
                      int columns, std::string_view comma_blank, const Prototypes* known) {
    std::vector<Fill> fills;
    std::vector<Token> tokens;
    const std::string_view t(text);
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
            // A directive, with its continuation lines, is no declaration.
            while (i < t.size() && !(is_line_end(t[i]) && t[i - 1] != '\\')) ++i;
            start = i;
            depth = 0;
            continue;
        }
        if (!is_blank(c)) line_start = false;
        if (c == '/' && i + 1 < t.size() && (t[i + 1] == '*' || t[i + 1] == '/')) {
            i = skip_comment(t, i);
            continue;
        }
        if (c == '"' || c == '\'') {
            i = skip_quoted(t, i);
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
    if (fills.empty()) return 0;
    std::string filled;
    filled.reserve(text.size() + 64 * fills.size());
    std::size_t from = 0;
    for (std::size_t k = 0; k < fills.size(); ++k) {
        const Fill& f = fills[k];
        if (columns > 0) {
            std::size_t line_start = f.at;
            while (line_start > 0 && !is_line_end(text[line_start - 1])) --line_start;
            std::size_t line_end = f.end;
            while (line_end < text.size() && !is_line_end(text[line_end])) ++line_end;
            // Alone on its line: no other fill shares it.
            const bool alone = line_start >= from && (k + 1 == fills.size() || fills[k + 1].at >= line_end) &&
                               (k == 0 || fills[k - 1].end <= line_start);
            if (alone) {
                filled.append(text, from, line_start - from);
                filled += laid_out_line(t, line_start, line_end, f, columns, comma_blank);
                from = line_end;
                continue;
            }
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
