// Conditional directives and their stack (-p).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cond/symbols.h"
#include "scan/directive.h"
#include "scan/line.h"
#include "scan/report.h"

namespace zade::cond {

// What one level of the stack says of the lines it holds.
enum class CondState : std::uint8_t {
    none,     // no conditional open (level 0 only)
    taken,    // current branch active
    seeking,  // no branch taken yet
    done,     // a branch was taken; skip to #endif
    macro,    // continuation lines of a #define follow
    off,      // opened inside an inactive region
};

// The standard's minimum of nesting levels for conditional inclusion.
inline constexpr int COND_STACK_SIZE = 64;

struct CondStack {
    std::array<CondState, COND_STACK_SIZE> levels{};
    int top_level = 0;  // the index of the innermost level
    // The lines of an inactive branch are read for their comments and
    // quotes alone, as a compiler reads the lines it skips, so that a "#"
    // line inside a comment begun on one is no directive: what goes on
    // past the last of them ('*' a block comment; a line comment '/' or a
    // quote, '"' or '\'', that a backslash joins to the next line), or 0.
    char skipped_open = 0;
    int sjis_source = 2;  // as CondSettings holds it: which backslashes join lines
};

void reset(CondStack& cs);

// Applies a directive line (text: the line after its leading blanks).
// For a #define applied in an active region returns the index in text
// after the character that ended the name, else npos.
// Message 4 past COND_STACK_SIZE levels.
std::size_t process_directive(CondStack& cs, Symbols& symbols, Reporter& reporter,
                              std::string_view text);

// Applies #if, #ifdef or #ifndef with the text after the keyword.
void open_conditional(CondStack& cs, const Symbols& symbols, Reporter& reporter,
                      std::string_view text, scan::DirectiveWord kind);

// True when the top level is CondState::macro.
bool in_macro(const CondStack& cs);

// True when the lines at the top level are converted (no conditional
// open, or its taken branch).
bool in_active_branch(const CondStack& cs);

// The -p side of dispatch_line for a #define continuation line (the top
// level is CondState::macro): out = the line unchanged, the level popped at its last line.
void pass_macro_line(CondStack& cs, const Line& in, std::string& out);
// The same for the text of such a line, which goes out unchanged.
void pass_macro_text(CondStack& cs, std::string_view text);

// The -p side of dispatch_line for any other line not inside a comment:
// applies a directive and says what becomes of the line. Returns the index
// the line is scanned from, the text before it going out as it is (0 for
// an active code line; after the name of a #define, whose body is scanned
// for its comments and strings), or npos: out holds the line unchanged.
std::size_t filter_line(CondStack& cs, Symbols& symbols, Reporter& reporter, const Line& in,
                        std::string& out);
// The same for the text of a line, which goes out unchanged where npos is
// returned.
std::size_t filter_text(CondStack& cs, Symbols& symbols, Reporter& reporter, std::string_view text);

// Whether a directive may open one more level without message 4.
bool has_room(const CondStack& cs);

// Follows the comments and quotes of a line of an inactive branch into
// skipped_open. A quote that no backslash carries over the line's end
// ends there, as in the text a compiler skips.
void skip_line(CondStack& cs, std::string_view text);

}  // namespace zade::cond
