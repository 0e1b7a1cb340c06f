// The lexical state scanner: copies a line into out_line following
// comments, strings, escapes and braces, and hands "(" to the converters.
#pragma once

#include <array>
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

// Without -p every branch of a conditional is scanned. Braces of the
// branches after the first are not counted twice ("#if A ... { #else ... {
// #endif" opens one block): each branch starts from the depth at its "#if",
// and after "#endif" the depth is the one the first branch left.
struct BranchBraces {
    int at_if = 0;         // brace depth at the "#if"
    int first_end = 0;     // depth at the end of the first branch
    bool alternative = false;  // an "#elif" or "#else" has been met
};
inline constexpr int BRANCH_LEVELS = 64;
inline std::array<BranchBraces, BRANCH_LEVELS> branches;
inline int branch_level = 0;  // open conditionals, also those past BRANCH_LEVELS

void branch_opened();       // #if, #ifdef, #ifndef
void branch_alternative();  // #elif, #else
void branch_closed();       // #endif

void reset();

// Empties dst and scans the text from src to the end of its line into dst.
void scan_line(Pos src, std::string& dst);

}  // namespace zade::scan
