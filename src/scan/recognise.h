// Text recognisers: does a text begin like a function header, hold code,
// have a return type, or hold a type alone?
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zade {

// Index of the "(" of the header that begins text, or npos.
std::size_t looks_like_header(std::string_view text);

// True when line holds a character that is neither a blank nor in a comment.
bool has_code(std::string_view line);

// True when the first run of blanks before the first "(" is followed by
// something other than "(".
bool has_return_type(std::string_view header);

// The last character before the final "(" of out (the output line built so
// far), blanks skipped; NUL when there is none.
char char_before_paren(std::string_view out);

// The name that ends right before the final "(" of out, blanks skipped;
// empty when none does.
std::string_view word_before_paren(std::string_view out);

// True when an entry of the list at text (up to its closing ")" or the end of
// text) begins with "(", a quote or a digit: the list holds arguments, as
// in "__attribute__((unused))" or "ATTR(1, 2)"; no parameter begins so.
bool has_argument_entry(std::string_view text);

// Strips the comments of line in place; true when no ";}#/" is left and
// some non-blank character is.
bool is_type_line(std::string& line);

// What is_type_text tells of a line without stripping its comments.
enum class TypeText : unsigned char {
    no,
    yes,
    // A "/" comes before any ";", "}" or "#": is_type_line must strip the
    // comments first.
    strip_first,
};

// The same test on a line that holds no comment to strip.
TypeText is_type_text(std::string_view line);

}  // namespace zade
