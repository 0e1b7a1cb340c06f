// The lexical state scanner: copies a line into out_line following
// comments, strings, escapes and braces, and hands "(" to the converters.
#pragma once

#include <string>

#include "driver/line_source.h"

namespace zade::scan {

struct ScanState {
    int comment_depth = 0;   // -1 line comment, 0 none, n nested block comments
    int in_string = 0;       // inside a string literal
    int escape_pending = 0;  // the next character is escaped
    int in_define = 0;       // the line belongs to a preprocessor directive
    int brace_depth = 0;     // "{" minus "}" outside comments and strings
    int header_state = 0;    // 0 none, 1 header candidate, 2 other code (-a)
};

inline ScanState state;

// Local to one scan_line call in the original; kept here so that the
// converters called from the scan can read them.
inline Pos candidate;          // where a header-like declaration has its "("
inline unsigned char prev_byte = 0;

void reset();

// Empties dst and scans the text from src to the end of its line into dst.
void scan_line(Pos src, std::string& dst);

}  // namespace zade::scan
