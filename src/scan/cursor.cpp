#include "scan/cursor.h"

#include <cstring>

#include "scan/text_utils.h"

namespace zade::scan {

Cursor::Cursor(std::string_view text, int sjis_source, LexState from)
    : text_(text), sjis_source_(sjis_source), st_(from), escaped_(npos), coded_line_(npos) {}

Token Cursor::next() {
    const std::size_t n = text_.size();
    if (pos_ >= n) return Token{TokenKind::end, n, n};
    const std::size_t begin = pos_;
    if (text_[begin] == '\n') return newline_token();
    std::size_t from = begin;
    // The byte a backslash before the text escapes is passed over in any
    // state, as the scanner passes over it.
    if (st_.escape_pending) {
        st_.escape_pending = false;
        escaped_ = begin;
        from = begin + 1;
        if (st_.comment_depth == 0 && !st_.in_string) return token(TokenKind::punct, begin, from);
    }
    if (st_.comment_depth > 0) return block_comment_token(begin, from);
    if (st_.comment_depth < 0) return line_comment_token(begin, from);
    if (st_.in_string) return string_token(begin, from);
    return code_token();
}

Token Cursor::token(TokenKind kind, std::size_t begin, std::size_t end) {
    if (kind != TokenKind::blank) only_blanks_ = false;
    pos_ = end;
    return Token{kind, begin, end};
}

Token Cursor::code_token() {
    const std::size_t i = pos_;
    const char c = text_[i];
    switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\v':
    case '\f': {
        std::size_t e = i;
        bool plain = true;
        for (; e < text_.size() && is_space(text_[e]) && text_[e] != '\n'; ++e) plain = plain && is_blank(text_[e]);
        // Only spaces and tabs may stand before the "#" of a directive.
        if (!plain) only_blanks_ = false;
        return token(TokenKind::blank, i, e);
    }
    case '/':
        // A slash after a backslash opens nothing, even where the
        // backslash escapes nothing (a Shift-JIS trail byte, an escaped one).
        if (before(i) != '\\' && at(i + 1) == '*') {
            st_.comment_depth = 1;
            return block_comment_token(i, i + 2);
        }
        if (before(i) != '\\' && at(i + 1) == '/') {
            st_.comment_depth = -1;
            return line_comment_token(i, i + 2);
        }
        return token(TokenKind::punct, i, i + 1);
    case '"':
        // The scanner takes a quote between single quotes for a character
        // constant's, wherever it stands.
        if (before(i) == '\'' && at(i + 1) == '\'') return token(TokenKind::punct, i, i + 1);
        st_.in_string = true;
        return string_token(i, i + 1);
    case '\'': return char_const_token();
    case '\\': return backslash_token();
    case '#':
        if (only_blanks_ && !st_.line_joined) return directive_token();
        return token(TokenKind::punct, i, i + 1);
    default: break;
    }
    if (is_ident_start(c) || static_cast<unsigned char>(c) >= 0x80) return word_token();
    if (is_digit(c) || (c == '.' && is_digit(at(i + 1)))) {
        std::size_t e = i + 1;
        for (; e < text_.size(); ++e) {
            const char d = text_[e];
            const bool sign = (d == '+' || d == '-') && in_set(text_[e - 1], "eEpP");
            if (!is_ident_char(d) && d != '.' && !sign) break;
        }
        return token(TokenKind::number, i, e);
    }
    return token(TokenKind::punct, i, i + 1);
}

Token Cursor::directive_token() {
    const std::size_t i = pos_;
    std::size_t e = i + 1;
    while (e < text_.size() && is_blank(text_[e])) ++e;
    if (e < text_.size() && is_ident_start(text_[e])) e = lex::ident_end(text_, e);
    st_.in_directive = true;
    return token(TokenKind::directive, i, e);
}

// A character constant only where the scanner, which knows none, reads
// nothing in it either: one byte that is no quote, backslash or line end,
// or an escape or a letter and then letters and digits ('\n', '\x41',
// 'ab'). Elsewhere the quote is a mark alone and what follows is read on.
Token Cursor::char_const_token() {
    const std::size_t i = pos_;
    const std::size_t n = text_.size();
    const char x = at(i + 1);
    if (i + 2 < n && x != '\n' && x != '\'' && x != '\\' && text_[i + 2] == '\'')
        return token(TokenKind::char_const, i, i + 3);
    std::size_t e = npos;
    if (x == '\\' && i + 2 < n && text_[i + 2] != '\n') e = i + 3;
    else if (i + 1 < n && is_ident_char(x)) e = i + 2;
    if (e != npos) {
        e = lex::ident_end(text_, e);
        if (e < n && text_[e] == '\'') return token(TokenKind::char_const, i, e + 1);
    }
    return token(TokenKind::punct, i, i + 1);
}

// A backslash in code escapes the byte after it: the two are one mark.
// Before a line end it escapes nothing the line's text holds.
Token Cursor::backslash_token() {
    const std::size_t i = pos_;
    if (sjis_trail(i) || at(i + 1) == '\n') return token(TokenKind::punct, i, i + 1);
    if (i + 1 >= text_.size()) {
        st_.escape_pending = true;
        return token(TokenKind::punct, i, i + 1);
    }
    escaped_ = i + 1;
    return token(TokenKind::punct, i, i + 2);
}

// A word takes the Shift-JIS characters in it whole, backslash trail bytes
// included.
Token Cursor::word_token() {
    const std::size_t i = pos_;
    std::size_t e = i + 1;
    while (e < text_.size() && (is_word_byte(text_[e]) || (text_[e] == '\\' && sjis_trail(e)))) ++e;
    return token(TokenKind::identifier, i, e);
}

// A line comment ends with its line, unless a backslash joins the next one
// to it; a directive too. An escape ends with its line.
Token Cursor::newline_token() {
    const std::size_t i = pos_;
    const bool joins = joins_next_line(text_.substr(line_start_, i - line_start_), sjis_source_);
    if (st_.comment_depth == -1 && !joins) st_.comment_depth = 0;
    if (!joins) st_.in_directive = false;
    st_.escape_pending = false;
    st_.line_joined = joins;
    line_start_ = i + 1;
    only_blanks_ = true;
    pos_ = i + 1;
    return Token{TokenKind::newline, i, i + 1};
}

// The string's bytes from `from` to its closing quote, or to the line end
// it goes on over.
Token Cursor::string_token(std::size_t begin, std::size_t from) {
    const std::size_t n = text_.size();
    std::size_t e = from;
    while (e < n) {
        const char c = text_[e];
        if (c == '\n') return token(TokenKind::string, begin, e);
        if (c == '"' && !(before(e) == '\'' && at(e + 1) == '\'')) {
            st_.in_string = false;
            return token(TokenKind::string, begin, e + 1);
        }
        if (c == '\\' && !sjis_trail(e)) {
            if (e + 1 == n) {
                st_.escape_pending = true;
                return token(TokenKind::string, begin, n);
            }
            // An escaped line end still ends the line.
            if (text_[e + 1] != '\n') escaped_ = ++e;
        }
        ++e;
    }
    return token(TokenKind::string, begin, n);
}

// A block comment ends at the first "*/", as in C: a "/*" inside opens
// none. The "*" of a "/*" closes nothing ("/*/" is open), and the "/" of a
// "*/" opens nothing after it.
Token Cursor::block_comment_token(std::size_t begin, std::size_t from) {
    const std::size_t n = text_.size();
    std::size_t e = from;
    while (e < n) {
        const char c = text_[e];
        if (c == '\n') return token(TokenKind::block_comment, begin, e);
        if (c == '*' && at(e + 1) == '/') {
            st_.comment_depth = 0;
            return token(TokenKind::block_comment, begin, e + 2);
        }
        ++e;
    }
    return token(TokenKind::block_comment, begin, n);
}

// Up to the line end; its escapes matter only to the state where the text
// stops.
Token Cursor::line_comment_token(std::size_t begin, std::size_t from) {
    const std::size_t n = text_.size();
    std::size_t e = from;
    for (; e < n && text_[e] != '\n'; ++e) {
        if (text_[e] != '\\' || sjis_trail(e)) continue;
        if (e + 1 == n) {
            st_.escape_pending = true;
            return token(TokenKind::line_comment, begin, n);
        }
        if (text_[e + 1] != '\n') escaped_ = ++e;
    }
    return token(TokenKind::line_comment, begin, e);
}

// The byte before it decides, unless an escape passed over that byte or
// the line begins there.
bool Cursor::sjis_trail(std::size_t i) {
    const unsigned char prev = i > line_start_ && i - 1 != escaped_ ? static_cast<unsigned char>(text_[i - 1]) : 0;
    return is_sjis_trail(sjis_source_, prev, [this] { return line_is_utf8(); });
}

bool Cursor::line_is_utf8() {
    if (coded_line_ != line_start_) {
        const void* nl = std::memchr(text_.data() + line_start_, '\n', text_.size() - line_start_);
        const std::size_t end =
            nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - text_.data()) : text_.size();
        coded_line_ = line_start_;
        coded_utf8_ = is_utf8(text_.substr(line_start_, end - line_start_));
    }
    return coded_utf8_;
}

}  // namespace zade::scan
