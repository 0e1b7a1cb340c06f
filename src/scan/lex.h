// The lexer of the slow paths: where a comment, a string literal, a
// character constant, an identifier or a directive ends, and the sets of C
// words that the rules read. The block and line scanners keep byte tables
// of their own: they look at every byte of the input, this at a few.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace zade {

inline constexpr std::size_t npos = std::string_view::npos;

// A blank is a space or a tab; letters and digits are ASCII only.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_ident_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }
inline bool is_ident_start(char c) { return is_letter(c) || c == '_'; }
// A byte of a word: an identifier's, or one from 0x80 up (Shift-JIS,
// UTF-8), as compilers take them into names.
inline bool is_word_byte(char c) { return is_ident_char(c) || static_cast<unsigned char>(c) >= 0x80; }
// What opens a string literal or a character constant.
inline bool is_quote(char c) { return c == '"' || c == '\''; }
// White space in the C library's sense.
inline bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
// In a text of several lines: a LF, or a CR (alone, or before its LF).
inline bool is_line_end(char c) { return c == '\n' || c == '\r'; }

namespace lex {

inline bool opens_block_comment(std::string_view text, std::size_t i) {
    return i + 1 < text.size() && text[i] == '/' && text[i + 1] == '*';
}
inline bool opens_line_comment(std::string_view text, std::size_t i) {
    return i + 1 < text.size() && text[i] == '/' && text[i + 1] == '/';
}
inline bool opens_comment(std::string_view text, std::size_t i) {
    return i + 1 < text.size() && text[i] == '/' && (text[i + 1] == '*' || text[i + 1] == '/');
}

// Index of the "*/" that closes a block comment, searched from `from`: the
// index after its "/*", or the start of a later line it goes on in. npos
// when the text ends inside the comment. There is no escape in a comment.
inline std::size_t comment_close(std::string_view text, std::size_t from) {
    return text.find("*/", from);
}

// Index after the block comment whose "/*" is at i; npos when it is not
// closed in text: what an unclosed one means, each caller says.
inline std::size_t block_comment_end(std::string_view text, std::size_t i) {
    const std::size_t close = comment_close(text, i + 2);
    return close == npos ? npos : close + 2;
}

// Index after the comment that opens at i (opens_comment holds there):
// after its "*/", or for a line comment the index of its line end; the end
// of the text when neither comes.
inline std::size_t comment_end(std::string_view text, std::size_t i) {
    if (text[i + 1] == '*') {
        const std::size_t end = block_comment_end(text, i);
        return end == npos ? text.size() : end;
    }
    const std::size_t nl = text.find_first_of("\n\r", i + 2);
    return nl == npos ? text.size() : nl;
}

// Where a string literal or a character constant that is not closed ends.
enum class Unclosed {
    at_line_end,  // after the first line end byte, as a compiler stops there
    at_text_end,  // at the end of the text: a line end is one more byte
};

// Index after the string literal or character constant whose quote is at
// i: after the same quote again, a backslash passing over the byte after
// it (a line end too); the end of the text when it ends first.
inline std::size_t quoted_end(std::string_view text, std::size_t i,
                              Unclosed unclosed = Unclosed::at_line_end) {
    const char quote = text[i];
    for (std::size_t k = i + 1; k < text.size(); ++k) {
        if (text[k] == '\\') ++k;
        else if (text[k] == quote || (unclosed == Unclosed::at_line_end && is_line_end(text[k])))
            return k + 1;
    }
    return text.size();
}

// Index after the comment, string literal or character constant that
// opens at i, as comment_end and quoted_end (its line end ending an
// unclosed quote) find it; npos when none opens there.
inline std::size_t comment_or_quoted_end(std::string_view text, std::size_t i) {
    if (opens_comment(text, i)) return comment_end(text, i);
    if (is_quote(text[i])) return quoted_end(text, i);
    return npos;
}

// Index of the first byte at or after i that is no identifier character.
inline std::size_t ident_end(std::string_view text, std::size_t i) {
    while (i < text.size() && is_ident_char(text[i])) ++i;
    return i;
}

// Index where the run of identifier characters that ends at `end` begins
// (`end` when none does).
inline std::size_t ident_start(std::string_view text, std::size_t end) {
    while (end > 0 && is_ident_char(text[end - 1])) --end;
    return end;
}

// text begins with word, and no identifier character follows it there.
inline bool starts_with_word(std::string_view text, std::string_view word) {
    return text.starts_with(word) && (text.size() == word.size() || !is_ident_char(text[word.size()]));
}

// Index of the line end that ends the directive whose "#" is at i: the
// first that no backslash continues (a backslash before a CR LF continues
// it, as a compiler reads it); the end of the text when none does.
std::size_t directive_end(std::string_view text, std::size_t i);

// Blanks and comments alone on a line, a block comment already open at its
// start when `open` is set; `open` tells afterwards whether the last one
// goes on past the line. A line comment that a backslash continues is not
// alone: it takes the next line with it.
bool only_comments(std::string_view text, bool& open);

// The sets of C words that the rules read. Each rule names the sets it
// takes: a word that one rule passes over is a name to another, and a rule
// that took a larger set would read some text otherwise.
enum class WordSet : unsigned char {
    // void, char, short, int, long, float, double, signed, unsigned, _Bool.
    basic_type,
    // bool and _Complex: the later standards' type words that old code meets.
    later_type,
    // __signed, __int128, _Float32, _Decimal64 and the like: compilers' type
    // words and the rarer standard ones, which headers declare with.
    extended_type,
    // struct, union, enum.
    tag,
    // const, volatile.
    cv_qualifier,
    // restrict and its GNU spellings.
    restrict_word,
    // register, auto, static, extern.
    storage_class,
    // __const, _Atomic, inline, _Noreturn, _Thread_local and the like: the
    // other words that qualify a declaration in headers.
    extended_specifier,
    // __attribute__, __asm__, alignas, typeof and the like: a group of their
    // own follows them.
    attribute,
    // if, while, for, switch, return, sizeof, case: a "(" after them opens an
    // expression.
    paren_keyword,
    // else, do, goto, default: with the paren keywords, the words a
    // statement begins with.
    statement_keyword,
    // _Static_assert, static_assert, _Generic, and defined of "#if": a "("
    // after them opens no parameter list either.
    later_paren_keyword,
};

// True when w is a word of one of the sets.
bool in_word_sets(std::string_view w, std::initializer_list<WordSet> sets);

}  // namespace lex

}  // namespace zade
