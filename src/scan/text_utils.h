// Small operations on byte strings that every rewrite is built from. The
// character classes (blanks, letters, digits) come from the lexer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scan/lex.h"

namespace zade {

// The sets are a few characters long: a plain loop beats a library search.
inline bool in_set(char c, std::string_view set) {
    if (c == '\0') return false;
    for (char s : set)
        if (s == c) return true;
    return false;
}

// Index of the first character that is not a blank (the size when none).
inline std::size_t skip_blanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    return i;
}

// True when the text's last character is a backslash.
inline bool ends_with_backslash(std::string_view text) { return !text.empty() && text.back() == '\\'; }

// A byte that begins a two-byte Shift-JIS character.
inline bool is_sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Is a backslash after `prev` the second byte of a Shift-JIS character, as
// sjis_source (as ScanSettings holds it) reads it? By default only on a line
// that is not UTF-8: line_is_utf8 says, and it is asked only here, after a
// lead byte, so that other lines cost nothing.
template <typename LineIsUtf8>
bool is_sjis_trail(int sjis_source, unsigned char prev, LineIsUtf8&& line_is_utf8) {
    if (sjis_source == 0 || !is_sjis_lead(prev)) return false;
    return sjis_source == 1 || !line_is_utf8();
}

// True when the line ends with a backslash that joins the next line to it,
// as a compiler splices lines before it reads any; not when the backslash
// is the second byte of a Shift-JIS character, as the scanner's escapes
// tell it (sjis_source as ScanSettings holds it).
bool joins_next_line(std::string_view line, int sjis_source);

// True when text is valid UTF-8: no overlong form, no surrogate, nothing
// past U+10FFFF (plain ASCII is too).
bool is_utf8(std::string_view text);

// Where an attribute after a declarator begins: a word, or a word and one
// parenthesised group ("UNUSED", "__attribute__ ((__unused__))"), at the
// end of text after a blank; npos when there is none.
std::size_t trailing_attribute(std::string_view text);

// Removes the blanks at the end of text; returns text.
std::string& trim_right(std::string& text);

// The text without the blanks at its end, and without those at both ends.
inline std::string_view without_trailing_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}
inline std::string_view without_outer_blanks(std::string_view text) {
    return without_trailing_blanks(text.substr(skip_blanks(text)));
}

// Copies src into dst up to the first member of set; returns the index
// right after that delimiter, or npos when there is none (dst holds all).
std::size_t copy_until(std::string& dst, std::string_view src, std::string_view set);

// Copies src into dst up to its first "," that stands outside parentheses
// and comments (an entry of a parameter list); returns the index right after
// that comma, or npos when there is none (dst holds all).
std::size_t copy_entry(std::string& dst, std::string_view src);

// One blank after each comma and none before it, outside comments, string
// literals and character constants; a comma that ends the text gets none.
void space_commas(std::string& text);

// Splits src after its last member of set, not counting its first
// character. Returns true with head and tail filled, or false with head a
// copy of src and tail untouched.
bool split_at_last(std::string_view src, std::string_view set, std::string& head,
                  std::string& tail);

// Removes the first whole-word occurrence of word; an empty word does nothing.
std::string& remove_word(std::string& text, std::string_view word);

// Replaces each `from` by `to`, at most `limit` times (0: no limit); a NUL
// `to` cuts the text there. Returns the number of replacements.
int replace_char(std::string& text, char from, char to, int limit);

// Reduces every run of blanks to its first character.
std::string& collapse_blanks(std::string& text);

// Tabs become blanks, and each run of blanks one blank: replace_char of
// tabs and collapse_blanks in one pass.
std::string& normalise_blanks(std::string& text);

// Removes every member of set.
void delete_chars(std::string& text, std::string_view set);

// Index of the first member of set in text (as in_set tells them); npos
// when none.
std::size_t find_any(std::string_view text, std::string_view set);

// Writes into dst only the members of set, in order; returns their number.
std::size_t keep_chars(std::string& dst, std::string_view src, std::string_view set);

// Reads the decimal digits of text from index p, negated when `negative`,
// into value (saturating at the 32-bit bounds); returns the index after them.
std::size_t read_digits(std::string_view text, std::size_t p, bool negative,
                        std::int32_t& value);

// Reads an optionally negative decimal after blanks into value (saturating
// at the 32-bit bounds); returns the index after the last character read.
std::size_t read_decimal(std::string_view text, std::int32_t& value);

// Removes every closed block comment and cuts the text at a line comment.
void strip_comments(std::string& text);

// dst = src with each closed block comment made one blank, ended at a line
// comment or an unclosed block comment. dst may be the string src views.
std::string& blank_comments(std::string& dst, std::string_view src);

}  // namespace zade
