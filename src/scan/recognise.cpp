/*
 * Classifies pieces of C text by their leading words and punctuation, without a full parse.
 * Indexes run past the end freely, because reads go through a helper that gives NUL there, and
 * npos stands for no match. The header test gives the position of the parameter list's "(", while
 * the others answer questions about a line, a list or the output built so far. No state is kept
 * between calls, and only is_type_line changes its argument.
 */
#include "scan/recognise.h"

#include "scan/byte_table.h"
#include "scan/lex.h"
#include "scan/text_utils.h"

namespace zade {

namespace {

// The test of p comes first because the unsigned subtraction after it would wrap around for a p
// past the end.
bool starts(std::string_view text, std::size_t p, std::string_view word) {
    if (p > text.size() || text.size() - p < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (text[p + i] != word[i]) return false;
    return true;
}

char at(std::string_view text, std::size_t p) { return p < text.size() ? text[p] : '\0'; }

std::size_t skip_blanks_from(std::string_view text, std::size_t p) {
    while (p < text.size() && is_blank(text[p])) ++p;
    return p;
}

}  // namespace

// Wants an optional storage word, an optional union or struct, a type word, then a name with "("
// behind it. In "static int *f (a)" the type word starts at 7, the name at 12, and 14 is returned.
// "f(a)" gives npos, since its "(" comes before any blank has ended a type word.
std::size_t looks_like_header(std::string_view text) {
    // Called for every line and statement: words are told apart by their
    // first letter before they are compared, and characters by table.
    static constexpr ByteTable word_chars = make_byte_table(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_*");
    auto word_at = [&](std::size_t p) { return word_chars[static_cast<unsigned char>(at(text, p))] != 0; };
    std::size_t p = skip_blanks(text);
    switch (at(text, p)) {
    case 'e':
        if (starts(text, p, "else")) return npos;
        if (starts(text, p, "extern")) p = skip_blanks_from(text, p + 6);
        break;
    case 'r':
        if (starts(text, p, "return")) return npos;
        break;
    case 'c':
        // "case" keeps a label's call from being read as a declaration.
        if (starts(text, p, "case") && is_blank(at(text, p + 4))) return npos;
        break;
    case 'd':
        if (starts(text, p, "do") && is_space(at(text, p + 2))) return npos;
        break;
    case 's':
        if (starts(text, p, "static")) p = skip_blanks_from(text, p + 6);
        break;
    default:
        break;
    }
    // Most texts begin with neither: their first letter says so.
    if (at(text, p) == 'u' && starts(text, p, "union")) p = skip_blanks_from(text, p + 5);
    if (at(text, p) == 's' && starts(text, p, "struct")) p = skip_blanks_from(text, p + 6);
    // The type word, which a blank must follow on the same line.
    while (!is_blank(at(text, p))) {
        // The NUL read at the end of the text is no word character, so this also ends the loop
        // there.
        if (!word_at(p)) return npos;
        ++p;
    }
    p = skip_blanks_from(text, p);
    while (at(text, p) == '*') ++p;
    p = skip_blanks_from(text, p);
    // Turns away expressions such as "x = (y)", where an operator stands in the place of the name.
    if (!is_ident_start(at(text, p))) return npos;
    for (;;) {
        char c = at(text, p);
        if (c == '(' || is_blank(c)) {
            p = skip_blanks_from(text, p);
            return at(text, p) == '(' ? p : npos;
        }
        if (!word_at(p)) return npos;
        ++p;
    }
}

bool has_code(std::string_view line) {
    std::size_t p = skip_blanks(line);
    for (;;) {
        if (p >= line.size()) return false;
        if (line[p] != '/') return true;
        if (lex::opens_block_comment(line, p)) {
            const std::size_t end = lex::block_comment_end(line, p);
            // A block comment that does not close on this line covers the rest of it.
            if (end == npos) return false;
            p = skip_blanks_from(line, end);
            continue;
        }
        // A "/" that opens no comment is itself code.
        return !lex::opens_line_comment(line, p);
    }
}

// "int f(a)" gives true; "f (a)" and "f(a, b)" give false, because the "(" is met before a blank
// that separates two words.
bool has_return_type(std::string_view header) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        char c = header[i];
        if (c == '(') return false;
        if (is_blank(c)) return at(header, skip_blanks_from(header, i)) != '(';
    }
    return false;
}

// The last byte of out is taken to be the "(" without a check. For "int f  (" the index goes from
// 7 back to 5, and the "f" at 4 is returned.
char char_before_paren(std::string_view out) {
    std::size_t i = out.empty() ? 0 : out.size() - 1;
    while (i > 0 && is_blank(out[i - 1])) --i;
    return i > 0 ? out[i - 1] : '\0';
}

// The result is a view into out, so it must be used before out is changed.
std::string_view word_before_paren(std::string_view out) {
    std::size_t end = out.empty() ? 0 : out.size() - 1;
    while (end > 0 && is_blank(out[end - 1])) --end;
    const std::size_t start = lex::ident_start(out, end);
    return out.substr(start, end - start);
}

// Only the first non-blank character of each top-level entry counts. In "a, f(1, 2)" the digits
// stand at depth 1, so the answer is false.
bool has_argument_entry(std::string_view text) {
    int depth = 0;
    bool entry_start = true;
    for (char c : text) {
        if (entry_start) {
            if (is_blank(c)) continue;
            if (c == '(' || c == '"' || c == '\'' || is_digit(c)) return true;
            entry_start = false;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // This ")" closes the list itself; what follows is not part of it.
            if (depth == 0) break;
            --depth;
        } else if (c == ',' && depth == 0) {
            entry_start = true;
        }
    }
    return false;
}

TypeText is_type_text(std::string_view line) {
    // Before the first "/" nothing is stripped: a ";", "}" or "#" there
    // decides at once, and a line without "/" needs no stripping.
    static constexpr ByteTable stops = make_byte_table(";}#/");
    const std::size_t i = find_marked(stops, line, 0);
    if (i == line.size()) return skip_blanks(line) < line.size() ? TypeText::yes : TypeText::no;
    return line[i] == '/' ? TypeText::strip_first : TypeText::no;
}

bool is_type_line(std::string& line) {
    const TypeText at_once = is_type_text(line);
    if (at_once != TypeText::strip_first) return at_once == TypeText::yes;
    strip_comments(line);
    // A "/" still left after stripping belongs to no comment, so the line is not a type alone.
    return find_any(line, ";}#/") == npos && skip_blanks(line) < line.size();
}

}  // namespace zade
