// One conversion of one input: the state of every subsystem, the read-only
// settings it was given, and the per-line loop that drives them. Conversions
// share nothing, so several may run at once on different threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cond/cond.h"
#include "cond/symbols.h"
#include "convert/byte_io.h"
#include "convert/output.h"
#include "convert/read_ahead.h"
#include "convert/reader.h"
#include "convert/settings.h"
#include "lists/param_list.h"
#include "scan/directive.h"
#include "scan/line.h"
#include "scan/report.h"
#include "scan/scanner.h"
#include "to_ansi/fill_decls.h"
#include "to_ansi/to_ansi.h"
#include "to_kr/to_kr.h"

namespace zade::convert {

class Conversion final : public Reporter, public scan::CodeSink {
public:
    // `prototypes` (-f, may be null) are the run's, shared by its conversions.
    explicit Conversion(const ConversionSettings& settings, const to_ansi::Prototypes* prototypes = nullptr);
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    const ConversionSettings settings;
    Output output;
    Reader reader{output};
    ReadAhead queue{reader, *this};
    Line in_line;             // the line being converted
    std::string out_line;     // the converted line
    Line type_line;           // previous output line when it held a type alone
    std::uint64_t limit_noted_seq = 0;  // the line message 6 was last written for
    scan::Scanner scanner;
    cond::CondStack conds;
    cond::Symbols symbols;
    LiftedComments lifted;
    HeaderInput input{queue, lifted, *this};
    // The output block as the converter to old style writes to it.
    struct KrOutput final : to_kr::TextOut {
        Output& out;
        explicit KrOutput(Output& o) : out(o) {}
        void write(std::string_view text) override { write_out(out, text); }
    };
    KrOutput kr_output{output};
    to_kr::KrConverter kr{settings.to_kr, input, kr_output};
    to_ansi::AnsiConverter ansi;  // after input, which it reads through
    // The lines of the conditionals open here, innermost last (as many as
    // the scanner follows), for the listing of alternative headers.
    struct Condition {
        std::string line, type_line;
        std::size_t listed_before = 0;
    };
    std::vector<Condition> open_conditions;

    // Where messages go, the driver's: its standard error stream, or a
    // string that holds them (a conversion on a thread of its own: the
    // run writes them in order).
    ByteSink* messages = nullptr;
    long message_count = 0;

    // Sets the state of the conversion to its start value, keeping the
    // settings and defining the names of -d again: the next input converts
    // as if alone. The source, the sinks and the input's name stay.
    void reset();

    // Converts the whole input.
    void convert_input();

    // -r: converts the whole input, then fills the empty lists of its
    // declarations from its own definitions or else from `others` (the
    // definitions of other files, may be null), and writes the text. The
    // converted text waits in memory: about the size of the input.
    // `uses` are the run's (may be null: then the input's own count): a
    // definition whose calls pass another number of arguments serves no
    // declaration, and gets message 14 at its line, a note.
    void convert_filling(const to_ansi::DefinedLists* others, const to_ansi::FunctionUses* uses = nullptr);

    // How the line path takes a line: the block path takes the same lines
    // the same way where it can.
    enum class LineWay : unsigned char {
        macro_text,   // -p: a #define's continuation line, out as it is
        scanned,      // scanned as it stands (with -p, a line in a comment)
        joined_hash,  // -p: a "#" line a backslash joins to the one before
        filtered,     // -p: through the conditional filter
    };
    struct LineStart {
        scan::DirectiveLine line;
        LineWay way = LineWay::scanned;
    };
    // What the line `text` (joined: a backslash ended the line before) is
    // in the state the conversion is in at its start.
    LineStart line_start(std::string_view text, bool joined) const;

    // Hands one line to the scanner or the conditional filter; true for a
    // #define continuation line passed through under -p (it holds no type
    // for the header below it).
    bool dispatch_line(Line& in, std::string& out, const LineStart& at);

    // Converts the next lines straight from the read block while no
    // converter can look at them (in the default direction lines in a body,
    // in a comment, without any "(" at file scope; converting to old style
    // lines without "(" or a word void in code), so that they go out
    // unchanged in one piece; false when not even the first line may go
    // that way.
    bool copy_unchanged_lines();
    // With -p, takes from the block the lines of an inactive branch up to
    // the next directive line or the block's last whole line; `last` is
    // the last line taken.
    // True when a directive line ended them.
    bool take_inactive_lines(std::string_view block, std::string_view& last);

    // Where the scan hands a "(" and a word void: the converter is chosen here.
    Pos code_paren(std::string& dst, Pos paren, const scan::ParenHint& hint) override;
    bool void_word(std::string& dst, Pos at, bool at_line_start,
                   const scan::ScanState& st) override;
    // Message 6, once per line, where a list may have been left unconverted.
    void paren_past_limit(Pos paren, const scan::ParenHint& hint) override;

    // Messages with the input's name and line number.
    void report(int code, std::string_view text = {}) override;
    // Message 0 for `name` with the reason the system gave.
    void report_open_failed(std::string_view name, std::string_view reason);
    [[noreturn]] void fatal(int code, std::string_view text = {}) override;
    // A note: written as a message, but it leaves the conversion clean, so
    // -i still writes the file and the status stays.
    void note(const std::string& message);

    // To the message sink, which hands it on at once.
    void write_message(const std::string& message);

private:
    // Message 14 for each definition of the input whose calls do not fit
    // its list.
    void note_calls_differ(std::string_view text, const to_ansi::DefinedLists& own,
                           const to_ansi::FunctionUses& uses);
    const to_ansi::FunctionUses* with_own_statics(std::string_view text, const to_ansi::FunctionUses& run,
                                                  to_ansi::FunctionUses& own, to_ansi::FunctionUses& mixed) const;
    // The lines of the input, one after another, to its end.
    void convert_lines();
    // The line just taken into in_line, through the scanner and the
    // converters, to the output block.
    void convert_line();

    // With -p in the default direction the directive lines are read from
    // the block as the conditional filter reads them.
    bool filters_directives() const {
        return settings.preprocess && settings.direction == Direction::to_prototypes;
    }
    // The step of copy_unchanged_lines that takes the line `at` at the
    // start of the block, in the branch the scan is in.
    enum class BlockStep : unsigned char { stop, filtered_directive, directive_line, inactive_lines, code_lines };
    BlockStep block_step(const LineStart& at, bool branch_active) const;
    // The steps. Each takes lines from the start of `block`, the unread
    // block, and sets `last` to the last line taken; `at` is the first.
    // One directive line, or a line that continues one; false when it is
    // not taken.
    bool take_directive_line(std::string_view block, const scan::DirectiveLine& at, std::string_view& last);
    // With -p in the default direction, a directive line that opens at the
    // start of `block` (`directive_line` holds it where its text is
    // scanned); false when it is not taken.
    bool take_filtered_directive(std::string_view block, const scan::DirectiveLine& at, std::string_view& last);
    // Follows the comments and strings of the line's text from `from`.
    void scan_directive_body(std::string_view block, std::string_view line, std::size_t from);
    Line directive_line;
    // The run of lines no converter can look at; true when a directive
    // line ended it and the run may go on with it.
    bool take_code_lines(std::string_view block, bool branch_active, bool directives,
                         std::string_view& last);
    // What the lines taken leave for the next line: the type line.
    void end_unchanged_lines(std::string_view last);
};

}  // namespace zade::convert
