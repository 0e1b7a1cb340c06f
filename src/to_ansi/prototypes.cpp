#include "to_ansi/prototypes.h"

#include "scan/lex.h"
#include "scan/recognise.h"
#include "scan/text_utils.h"

namespace zade::to_ansi {

namespace {

// Words that qualify a type or a declaration and are no type themselves.
bool is_qualifier(std::string_view w) {
    using lex::WordSet;
    return lex::in_word_sets(w, {WordSet::cv_qualifier, WordSet::restrict_word,
                                 WordSet::storage_class, WordSet::extended_specifier});
}

// The words of the language that make or qualify a type: never a name.
bool is_type_keyword(std::string_view w) {
    using lex::WordSet;
    return is_qualifier(w) ||
           lex::in_word_sets(w, {WordSet::basic_type, WordSet::later_type, WordSet::extended_type,
                                 WordSet::tag}) ||
           w == "typedef";
}

// Words that stand before a "(" in statements and expressions.
bool is_statement_word(std::string_view w) {
    using lex::WordSet;
    return lex::in_word_sets(w, {WordSet::paren_keyword, WordSet::statement_keyword,
                                 WordSet::later_paren_keyword});
}

// The tag gcc -aux-info writes before each declaration, "/* FILE:LINE:NC */":
// its first letter (N new style, O old style, I implicit), or 0 when the
// comment is no such tag.
char aux_info_tag(std::string_view comment) {
    if (comment.size() < 4 || comment[1] != '*') return 0;
    const std::string_view body = without_outer_blanks(comment.substr(2, comment.size() - 4));
    const std::size_t colon = body.rfind(':');
    if (colon == npos || body.size() - colon != 3 || colon == 0) return 0;
    const std::string_view tag = body.substr(colon + 1);
    if (!in_set(tag[0], "NOI") || !in_set(tag[1], "CF")) return 0;
    std::size_t d = colon;
    while (d > 0 && is_digit(body[d - 1])) --d;
    if (d == colon || d == 0 || body[d - 1] != ':') return 0;
    for (char c : body.substr(0, d))
        if (is_space(c)) return 0;
    return tag[0];
}

struct Token {
    enum Kind { NAME, STAR, COMMA, SEMI, OPEN, CLOSE, GROUP, QUOTED, OTHER } kind;
    std::size_t at;
    std::size_t end;
    char tag = 0;             // the -aux-info tag just before it, 0 for none
    bool directive = false;   // a group that a directive line cuts
};

// The ")" that closes the "(" at t[open], over comments, quotes and nested
// groups, or npos when the text ends first; *directive when a directive
// line cuts the group.
std::size_t group_close(std::string_view t, std::size_t open, bool* directive) {
    int depth = 0;
    bool at_line_start = false;
    *directive = false;
    for (std::size_t e = open; e < t.size();) {
        const char d = t[e];
        if (is_line_end(d)) {
            at_line_start = true;
            ++e;
            continue;
        }
        if (at_line_start && d == '#') *directive = true;
        if (!is_space(d)) at_line_start = false;
        if (const std::size_t end = lex::comment_or_quoted_end(t, e); end != npos) {
            e = end;
            continue;
        }
        if (d == '(') ++depth;
        if (d == ')' && --depth == 0) return e;
        ++e;
    }
    return npos;
}

// The kind of a token of one character (or a number) that is no name,
// quote or group.
Token::Kind mark_kind(char c) {
    switch (c) {
    case '*': return Token::STAR;
    case ',': return Token::COMMA;
    case ';': return Token::SEMI;
    case '{': return Token::OPEN;
    case '}': return Token::CLOSE;
    default: return Token::OTHER;
    }
}

// The tokens of the text: names, groups of balanced parentheses, braces
// and the marks a declaration is made of; comments and directives left out.
void tokenise(std::string_view t, std::vector<Token>& out) {
    char tag = 0;
    bool line_start = true;
    for (std::size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (is_line_end(c) || is_space(c)) {
            line_start = line_start || is_line_end(c);
            ++i;
            continue;
        }
        if (line_start && c == '#') {
            i = lex::directive_end(t, i);
            continue;
        }
        line_start = false;
        if (lex::opens_comment(t, i)) {
            const std::size_t e = lex::comment_end(t, i);
            if (const char found = aux_info_tag(t.substr(i, e - i)); found != 0) tag = found;
            i = e;
            continue;
        }
        Token token{Token::OTHER, i, i + 1, tag};
        if (is_ident_start(c)) {
            token.kind = Token::NAME;
            token.end = lex::ident_end(t, i);
        } else if (is_quote(c)) {
            token.kind = Token::QUOTED;
            token.end = lex::quoted_end(t, i);
        } else if (c == '(') {
            const std::size_t close = group_close(t, i, &token.directive);
            if (close == npos) return;  // an open group ends the text
            token.kind = Token::GROUP;
            token.end = close + 1;
        } else {
            token.kind = mark_kind(c);
            if (is_digit(c)) token.end = lex::ident_end(t, i);
        }
        out.push_back(token);
        tag = 0;
        i = token.end;
    }
}

// The text of a group without its parentheses: comments out, every run of
// white space one blank, none at the ends.
std::string clean_list(std::string_view group) {
    const std::string_view inner = group.substr(1, group.size() - 2);
    std::string list;
    list.reserve(inner.size());
    auto blank = [&] {
        if (!list.empty() && list.back() != ' ') list += ' ';
    };
    for (std::size_t i = 0; i < inner.size();) {
        const char c = inner[i];
        if (lex::opens_comment(inner, i)) {
            i = lex::comment_end(inner, i);
            blank();
        } else if (is_quote(c)) {
            const std::size_t e = lex::quoted_end(inner, i);
            list.append(inner.substr(i, e - i));
            i = e;
        } else if (is_space(c)) {
            blank();
            ++i;
        } else {
            list += c;
            ++i;
        }
    }
    if (!list.empty() && list.back() == ' ') list.pop_back();
    return list;
}

struct Reader {
    std::string_view text;
    const std::vector<Token>& tokens;
    Prototypes& table;
    bool space;
    int count = 0;

    std::string_view word(const Token& t) const { return text.substr(t.at, t.end - t.at); }
    bool is_group(std::size_t k, std::size_t end) const { return k < end && tokens[k].kind == Token::GROUP; }

    bool declarator(std::size_t from, std::size_t to, bool first);
    bool declaration(std::size_t from, std::size_t to);
};

// One declarator of tokens [from, to): type words and stars, then
// "name(list)", then only attribute macros. True when it declared a
// function (whether or not its list gave a prototype).
bool Reader::declarator(std::size_t from, std::size_t to, bool first) {
    int type_words = 0;
    std::size_t k = from;
    while (k < to) {
        const Token& t = tokens[k];
        if (t.kind == Token::STAR) {
            ++k;
            continue;
        }
        if (t.kind != Token::NAME) return false;
        const std::string_view w = word(t);
        if (is_group(k + 1, to)) {
            // An attribute before the name: "__attribute__ ((x)) int f (int)".
            if (lex::in_word_sets(w, {lex::WordSet::attribute})) {
                k += 2;
                continue;
            }
            if (is_type_keyword(w) || is_statement_word(w)) return false;
            break;
        }
        ++type_words;
        ++k;
    }
    if (k >= to) return false;
    // A declaration's first declarator names its type before its name.
    if (first && type_words == 0) return false;
    const std::string name(word(tokens[k]));
    const Token& group = tokens[k + 1];
    // After the list only attribute macros: "__THROW", "__attribute__
    // ((__nonnull__ (1)))", "__asm__ ("" "x")"; a type word after it is an
    // old-style declaration.
    for (std::size_t r = k + 2; r < to; ++r) {
        if (tokens[r].kind == Token::GROUP) continue;
        if (tokens[r].kind != Token::NAME || is_type_keyword(word(tokens[r]))) return false;
    }
    if (group.directive) return true;
    std::string list = clean_list(word(group));
    // "FDECL(f, (int))" and "ATTR(1, 2)" hold arguments, not a list.
    if (list.empty() || has_argument_entry(list)) return true;
    if (space) space_commas(list);
    table.add(name, list);
    ++count;
    return true;
}

// A declaration of tokens [from, to). True when some declarator in it
// declared a function.
bool Reader::declaration(std::size_t from, std::size_t to) {
    if (from >= to) return false;
    // gcc -aux-info writes the lists of old-style definitions as their
    // declarations stand, unpromoted, and "(/* ??? */)" for implicit ones.
    if (tokens[from].tag == 'O' || tokens[from].tag == 'I') return false;
    for (std::size_t k = from; k < to; ++k)
        if (tokens[k].kind == Token::NAME && word(tokens[k]) == "typedef") return false;
    bool any = false;
    bool first = true;
    std::size_t start = from;
    for (std::size_t k = from; k <= to; ++k) {
        if (k < to && tokens[k].kind != Token::COMMA) continue;
        any = declarator(start, k, first) || any;
        first = false;
        start = k + 1;
    }
    return any;
}

// Index of the "}" that closes the "{" at k, or the end.
std::size_t closing_brace(const std::vector<Token>& tokens, std::size_t k) {
    int depth = 0;
    for (; k < tokens.size(); ++k) {
        if (tokens[k].kind == Token::OPEN) ++depth;
        else if (tokens[k].kind == Token::CLOSE && --depth == 0) return k;
    }
    return tokens.size();
}

}  // namespace

void split_entries(std::string_view list, std::vector<std::string>& entries) {
    entries.clear();
    int depth = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= list.size(); ++i) {
        if (i < list.size() && list[i] == '(') {
            ++depth;
        } else if (i < list.size() && list[i] == ')' && depth > 0) {
            --depth;
        } else if (i == list.size() || (list[i] == ',' && depth == 0)) {
            entries.emplace_back(without_outer_blanks(list.substr(from, i - from)));
            from = i + 1;
        }
    }
}

std::string parameter_type(std::string_view entry) {
    std::string out;
    // A type has been read since the last "(" or ",": the next plain word
    // is the name it declares.
    bool typed = false;
    bool after_tag_word = false;  // the word before was struct, union or enum
    for (std::size_t i = 0; i < entry.size();) {
        const char c = entry[i];
        if (is_ident_start(c)) {
            const std::size_t e = lex::ident_end(entry, i);
            const std::string_view w = entry.substr(i, e - i);
            const bool tag_word = lex::in_word_sets(w, {lex::WordSet::tag});
            if (typed && !after_tag_word && !is_type_keyword(w)) {
                // The parameter's name: left out.
            } else if (lex::in_word_sets(w, {lex::WordSet::restrict_word})) {
                // It changes no call: gcc -aux-info leaves it out where
                // the header writes it.
            } else {
                if (!out.empty() && is_ident_char(out.back())) out += ' ';
                out.append(w);
                if (!tag_word && !is_qualifier(w)) typed = true;
            }
            after_tag_word = tag_word;
            i = e;
            continue;
        }
        after_tag_word = false;
        if (c == '(' || c == ',') typed = false;
        if (c == '*') typed = true;
        if (!is_space(c)) out += c;
        ++i;
    }
    return out;
}

void Prototypes::add(const std::string& name, std::string_view list) {
    if (conflicting.count(name) != 0) return;
    std::vector<std::string> entries;
    split_entries(list, entries);
    std::vector<std::string> types;
    for (const std::string& e : entries) types.push_back(parameter_type(e));
    // "(void)" declares no parameter.
    if (types.size() == 1 && types[0] == "void") types.clear();
    auto it = by_name.find(name);
    if (it == by_name.end()) {
        by_name.emplace(name, Prototype{std::string(list), std::move(types)});
    } else if (types != it->second.types) {
        by_name.erase(it);
        conflicting.insert(name);
    }
}

const Prototype* Prototypes::find(const std::string& name) const {
    auto it = by_name.find(name);
    return it == by_name.end() ? nullptr : &it->second;
}

int read_prototypes(Prototypes& table, std::string_view text, bool space_commas) {
    std::vector<Token> tokens;
    tokenise(text, tokens);
    Reader r{text, tokens, table, space_commas};
    std::size_t start = 0;
    bool body = false;  // the statement holds braces: a struct, an initialiser
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.kind == Token::SEMI) {
            if (!body) r.declaration(start, k);
            start = k + 1;
            body = false;
        } else if (t.kind == Token::OPEN) {
            // 'extern "C" {' holds declarations, and its "}" ends nothing;
            // what 'extern "C++" {' holds C never sees.
            if (k == start + 2 && tokens[start].kind == Token::NAME && r.word(tokens[start]) == "extern" &&
                tokens[start + 1].kind == Token::QUOTED) {
                if (r.word(tokens[start + 1]) == "\"C++\"") k = closing_brace(tokens, k);
                start = k + 1;
                continue;
            }
            // A body follows a function's declarator, or an old-style
            // definition's declarations; other braces belong to the
            // statement (a struct, an initialiser).
            const bool declared = !body && r.declaration(start, k);
            const bool block = declared || k == start || tokens[k - 1].kind == Token::GROUP;
            k = closing_brace(tokens, k);
            if (block) {
                start = k + 1;
                body = false;
            } else {
                body = true;
            }
        } else if (t.kind == Token::CLOSE) {
            start = k + 1;
            body = false;
        }
    }
    return r.count;
}

}  // namespace zade::to_ansi
