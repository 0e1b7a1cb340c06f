// The lexical state scanner: copies a line into its output following
// comments, strings, escapes and braces, and hands each "(" in code (and,
// with -a, each word void) to the code sink that the conversion provides.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "scan/line.h"
#include "scan/settings.h"

namespace zade::scan {

// Converting to old style, what the code since the last ";" or "{" is:
// nothing yet, the start of something that looks like a header (a
// declaration whose list the converter may read), or other code.
enum class HeaderState : unsigned char { none, candidate, other_code };

struct ScanState {
    int comment_depth = 0;        // -1 line comment, 0 none, 1 block comment
    bool in_string = false;       // inside a string literal
    bool escape_pending = false;  // the next character is escaped
    bool in_define = false;       // the line belongs to a preprocessor directive
    int brace_depth = 0;          // "{" minus "}" outside comments and strings
    HeaderState header_state = HeaderState::none;
};

// What a converter is told of the scan where it is handed a "(".
struct ParenHint {
    int brace_depth = 0;  // 0: at file scope
    // Converting to old style: the "(" follows the start of a header-like
    // declaration, whose own "(" is at `candidate` (none when unknown).
    bool in_candidate = false;
    Pos candidate;
};

// Without -p every branch of a conditional is scanned. Braces of the
// branches after the first are not counted twice ("#if A ... { #else ... {
// #endif" opens one block): each branch starts from the depth at its "#if",
// and after "#endif" the depth is the smallest that a branch left. Where
// branches end at different depths, one of them leaves a block open that
// the code after "#endif" does not close; counting it would keep every
// later definition of the file inside a body.
struct BranchBraces {
    int at_if = 0;         // brace depth at the "#if"
    int least_end = 0;     // smallest depth at the end of a branch so far
    bool alternative = false;  // an "#elif" or "#else" has been met
};
inline constexpr int BRANCH_LEVELS = 64;

struct Scanner {
    ScanState state;
    // Where a header-like declaration has its "(" (with -a), as the scan of
    // the current line found it; handed on in a ParenHint.
    Pos candidate;
    unsigned char prev_byte = 0;
    std::array<BranchBraces, BRANCH_LEVELS> branches{};
    int branch_level = 0;  // open conditionals, also those past BRANCH_LEVELS
};

// What the scan hands on; the conversion chooses the converter.
class CodeSink {
public:
    // A "(" in code outside a directive: at brace depth 0, or at any depth
    // when converting to old style or with -x. dst ends with it. Returns
    // where the scan goes on, or none when the rest of the line has been
    // queued (the line is done).
    virtual Pos code_paren(std::string& dst, Pos paren, const ParenHint& hint) = 0;
    // With -a, a "void" in code, maybe the start of a longer word
    // (at_line_start: the first byte the line is scanned from). Appends the
    // replacement of a word void to dst, or does nothing; true when it
    // replaced one.
    virtual bool void_word(std::string& dst, Pos at, bool at_line_start, const ScanState& st) = 0;
    // A "(" that code_paren would be given stands at or past CONVERT_LIMIT
    // in its line: it is copied as it stands.
    virtual void paren_past_limit(Pos paren, const ParenHint& hint) = 0;

protected:
    ~CodeSink() = default;
};

// Takes what the scan hands on and changes nothing: a line passed as it
// stands is scanned only for its comments, strings and escapes.
class FollowOnly final : public CodeSink {
public:
    Pos code_paren(std::string&, Pos paren, const ParenHint&) override { return paren.plus(1); }
    bool void_word(std::string&, Pos, bool, const ScanState&) override { return false; }
    void paren_past_limit(Pos, const ParenHint&) override {}
};

void reset(Scanner& sc);

void branch_opened(Scanner& sc);       // #if, #ifdef, #ifndef
void branch_alternative(Scanner& sc);  // #elif, #else
void branch_closed(Scanner& sc);       // #endif

// Empties dst and scans the text from src to the end of its line into dst.
void scan_line(Scanner& sc, const ScanSettings& settings, CodeSink& sink, Pos src, std::string& dst);

// How the block scan finds the bytes it stops at: sixty-four at a time with
// AVX2 where the machine has it (best), with SSE2, or one at a time. All
// give the same result; the tests run each. A way the machine lacks falls
// back to the next.
enum class MarkSearch { best, avx2, sse2, portable };

// The marks the block scan looks for: in the default direction at file
// scope or in a body, or converting to old style. is_block_mark: the scan
// stops at c where it looks for them.
enum class MarkSet { file_scope, body, to_kr };
bool is_block_mark(MarkSet set, char c);

// What scan_block_state took: whole lines from the start of the block.
struct BlockRun {
    std::size_t length = 0;     // their bytes, newlines included
    int lines = 0;
    std::size_t last_line = 0;  // where the last of them begins
};

// What scan_line does to the state for the lines at the start of `block`
// that it would copy unchanged: in the default direction without -x, where
// only a "(" in code at brace depth 0 reaches a converter and the header
// state is read by no one; converting to old style, where every "(" in code
// and every word void may reach one, and the header state is followed. The
// lines are not copied. The run ends before the first line that is not
// whole in the block (no newline in it), is longer than CONVERT_LIMIT,
// begins with "#" after blanks (unless hash_lines_too: the caller has
// read its directive), would hand a "(" or a void to a converter, or, with
// outside_comments_stop, begins outside a comment. The state is the one
// after the last line taken; the candidate is none.
BlockRun scan_block_state(Scanner& sc, const ScanSettings& settings, std::string_view block,
                          bool outside_comments_stop, bool hash_lines_too = false,
                          MarkSearch search = MarkSearch::best);

// True, with the scanner left as scan_block_state of `line` and its newline
// (hash_lines_too) would leave it, when that run would take the line and
// change nothing but the header state: outside comments, strings and
// escapes, on a line without quotes, "/", backslashes or braces (nor a "("
// but in a directive; converting to old style, nor a "(", ";" or "v").
// False, with the scanner untouched, otherwise: a quick way for the many
// short directive lines.
bool pass_quiet_line(Scanner& sc, const ScanSettings& settings, std::string_view line);

}  // namespace zade::scan
