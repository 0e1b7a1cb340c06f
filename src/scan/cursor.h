// A token cursor over a text: comments, strings, character constants,
// directives, words, numbers and marks, read exactly as the scanner reads
// comments, strings and escapes, so that a reader built on it and the
// block scan never disagree about where a construct begins or ends.
#pragma once

#include <cstddef>
#include <string_view>

namespace zade::scan {

enum class TokenKind : unsigned char {
    block_comment,  // "/*" to its "*/", or the part of one on a line
    line_comment,   // "//" to its line end (each line a backslash joins to it is a token of its own)
    string,         // a string literal, or the part of one on a line
    char_const,     // a character constant whose bytes no scan reads otherwise
    directive,      // a "#" that begins a directive, its blanks and its name
    identifier,     // letters, digits, "_" and bytes from 0x80 up
    number,         // a digit (or "." and a digit) and what follows in a number
    punct,          // one byte of anything else; an escape and the byte it escapes
    blank,          // spaces, tabs, CR, VT and FF
    newline,        // "\n"
    end,            // the text is read
};

// What the scanner carries from one byte to the next, at a token
// boundary: the fields of its state that the text decides, and what
// decides whether a "#" begins a directive. At a line start the first
// four are ScanState's comment_depth, in_string, escape_pending and
// in_define; line_joined is the line's `continues`.
struct LexState {
    int comment_depth = 0;        // -1 line comment, 0 none, 1 block comment
    bool in_string = false;       // inside a string literal (it goes on over a line end)
    bool escape_pending = false;  // the next byte is escaped
    bool in_directive = false;    // the line belongs to a directive
    // The current line continues the one before it (a backslash joined
    // them): a "#" on it begins no directive.
    bool line_joined = false;
};

// A token: its kind and the bytes [begin, end) of the text.
struct Token {
    TokenKind kind = TokenKind::end;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Reads the text from its first byte, which begins a line, in the state
// `from`; sjis_source as ScanSettings holds it. No token crosses a line end: a
// comment or a string that goes on is one token on each of its lines,
// and state() tells after each whether it is still open. A block comment
// that closes at a "/" which opens another ("*/*", "*//") goes on as one
// token, of the kind of its last part: the scanner reads that "/" twice.
class Cursor {
public:
    Cursor(std::string_view text, int sjis_source, LexState from = LexState{});

    // The next token; kind end (at the text's size) once the text is read.
    Token next();
    // The state after the last token, where the next one begins.
    LexState state() const { return st_; }
    std::size_t position() const { return pos_; }

private:
    Token code_token();
    Token directive_token();
    Token char_const_token();
    Token backslash_token();
    Token word_token();
    Token newline_token();
    Token string_token(std::size_t begin, std::size_t from);
    Token block_comment_token(std::size_t begin, std::size_t from);
    Token line_comment_token(std::size_t begin, std::size_t from);
    Token token(TokenKind kind, std::size_t begin, std::size_t end);
    // The byte at i, or NUL past the text.
    char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
    // The byte before i in its line, as the scanner's quote and slash
    // rules read it: NUL at the start of a line.
    char before(std::size_t i) const { return i > line_start_ ? text_[i - 1] : '\0'; }
    // A backslash at i is the second byte of a Shift-JIS character.
    bool sjis_trail(std::size_t i);
    bool line_is_utf8();

    std::string_view text_;
    int sjis_source_;
    LexState st_;
    std::size_t pos_ = 0;
    std::size_t line_start_ = 0;
    // Only spaces and tabs stand before pos_ in its line.
    bool only_blanks_ = true;
    // The byte an escape passed over last.
    std::size_t escaped_;
    // The line whose UTF-8 validity was asked last, and the answer.
    std::size_t coded_line_;
    bool coded_utf8_ = false;
};

}  // namespace zade::scan
