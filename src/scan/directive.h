// What a line is to the preprocessor, read once: whether it begins a
// directive, the directive's word and argument, and whether the directive
// goes on into the next line. The conversion's line and block paths, the
// branch braces and the conditional stack all ask here, and the scanner's
// directive state moves only in over_line.
#pragma once

#include <cstddef>
#include <string_view>

#include "scan/lex.h"
#include "scan/scanner.h"
#include "scan/text_utils.h"

namespace zade::scan {

enum class DirectiveWord : unsigned char { if_, ifdef, ifndef, elif, else_, endif, define, undef, other };

// The directive word at the start of text (what follows the "#" and its
// blanks). Only a prefix counts ("ifdefX" is ifdef), as it always did;
// *after is the index past the word and the blanks after it (past the
// blanks alone for other).
DirectiveWord directive_word(std::string_view text, std::size_t* after);

// Index of the "#" that stands first in the text's first line after
// blanks, or npos.
std::size_t directive_hash(std::string_view text);

// Whether a directive on the line (without its line end) goes on into the
// next line: a backslash joins the next line to it, as the reader decides
// it for the lines (the second byte 0x5C of a Shift-JIS character joins
// nothing).
inline bool directive_goes_on(std::string_view line, int sjis_source) { return joins_next_line(line, sjis_source); }

// One line (without its line end), read in the lexical state at its start.
struct DirectiveLine {
    std::size_t hash = npos;  // as directive_hash gives it
    // A backslash joins the line to the one before: a compiler splices the
    // two first, so its "#" begins nothing.
    bool joined = false;
    // The "#" stands outside comments and strings: the line is kept from the
    // converters, joined or not.
    bool in_code = false;
    // In code, not joined, and no directive goes on from the line before:
    // the line begins a directive.
    bool opens = false;
    DirectiveWord word = DirectiveWord::other;  // read wherever hash is found
    std::size_t argument = 0;                   // where the word's argument begins
    bool goes_on = false;  // as directive_goes_on tells it
};

// at_start: the scanner's state where the line begins; sjis_source: which
// backslashes join lines.
DirectiveLine read_directive_line(std::string_view line, int sjis_source, const ScanState& at_start = ScanState{},
                                  bool joined = false);

// A #define's continuation line under -p: it is the macro's text, so
// nothing on it begins a directive, but the macro goes on after it as it
// ends.
DirectiveLine continuation_line(std::string_view line, int sjis_source);

// The one place the scanner's directive state moves over a line: a line
// whose "#" stands in code belongs to a directive while scan_text scans it,
// and the directive ends with the first line that goes on no further.
// scan_text returns false when it left the line unscanned: the state stays
// as it was set, for the line path that reads the line next.
template <typename ScanText>
bool over_line(ScanState& st, const DirectiveLine& line, ScanText&& scan_text) {
    if (line.in_code) st.in_define = true;
    if (!scan_text()) return false;
    if (!line.goes_on) st.in_define = false;
    return true;
}

}  // namespace zade::scan
