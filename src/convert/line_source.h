// Line buffers, the read-ahead queue and the output block of one conversion.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "scan/line.h"
#include "scan/report.h"

namespace zade::convert {

// The input is read a block of this size at a time.
inline constexpr std::size_t READ_BLOCK = std::size_t{1} << 18;

// A block reader over in_stream: lines are cut from it byte by byte
// without a library call per byte.
struct Reader {
    std::FILE* file = nullptr;
    std::vector<char> buf = std::vector<char>(READ_BLOCK);
    std::size_t pos = 0;
    std::size_t len = 0;
    bool eof = false;
    bool plain = false;  // the block holds no carriage return: its lines end with LF
    // Where the next LF and the next CR lie in the block (len when there is
    // none), looked for again only once the reading has passed them: in a
    // block of CR lines a LF is looked for once, not once per line.
    std::size_t next_lf = 0;
    std::size_t next_cr = 0;
};

// Output collects in out_buffer and goes to out_stream a block at a time.
inline constexpr std::size_t OUT_BLOCK = 1 << 18;

struct LineSource {
    std::FILE* in_stream = nullptr;
    std::FILE* out_stream = nullptr;
    std::string* out_text = nullptr;  // when set, the output collects here instead
    bool keep_ends = false;  // a CR LF, and no end at the end, are written back (-l)
    std::string input_name;  // shown in every message and the banner

    Line in_line;             // the line being converted
    std::string out_line;     // the converted line
    Line type_line;           // previous output line when it held a type alone
    long long line_number = 0;  // physical lines read so far: past 2^31 in a long run
    std::uint64_t limit_noted_seq = 0;  // the line message 6 was last written for

    // The read-ahead queue: a ring, so taking a line costs one copy and a
    // line still being scanned is never overwritten by reading further ahead.
    std::array<Line, QUEUE_SLOTS> read_ahead;
    int queue_head = 0;       // physical index of logical slot 0
    int pending_count = 0;    // lines waiting, logical slots 0..pending_count-1
    int lookahead = 0;        // waiting lines the current construct has read
    std::uint64_t next_seq = 1;

    Reader reader;
    std::string out_buffer;
    std::string rest;  // push_back_rest's copy of a text that may lie in a slot
};

// Logical slot i of the queue.
Line& slot(LineSource& ls, int i);

// Reads the next physical line of in_stream, whatever its length, into
// `buffer`; false at the end. Message 0 when the input cannot be read.
bool read_line(LineSource& ls, Reporter& reporter, Line& buffer);

// The queue's side of the LineFeed a converter reads through.
Line& next_line(LineSource& ls, Reporter& reporter);
bool has_next_line(LineSource& ls, Reporter& reporter);
void begin_lookahead(LineSource& ls);
void consume_lookahead(LineSource& ls);
void consume_first(LineSource& ls, int count);
// The pushed line ends as `from` does.
void push_back_rest(LineSource& ls, Reporter& reporter, std::string_view text, const Line& from);

// Takes the first waiting line, or reads one, into in_line; false at the
// end of the input.
bool take_line(LineSource& ls, Reporter& reporter);

// True when no line waits and the current block holds unread bytes and no
// carriage return: read_line would take its lines as they stand.
bool plain_block_ready(const LineSource& ls);

// The bytes of the block not read yet.
std::string_view unread_block(const LineSource& ls);

// Takes `length` bytes, `count` whole lines, from the start of the unread
// block as they stand, and writes them out in one piece.
void take_plain_lines(LineSource& ls, std::size_t length, int count);

// Writes text to out_stream (bytes as they are), through a buffer that
// flush_out empties; anything else that writes to out_stream, or reports
// a message, flushes it first.
void write_out(LineSource& ls, std::string_view text);
void write_line(LineSource& ls, std::string_view text, std::string_view eol);  // text and a line end
// Writes text whose lines end with "\n", each of those ends as eol.
void write_lines(LineSource& ls, std::string_view text, std::string_view eol);
void flush_out(LineSource& ls);

// Every buffer to its start value; the streams and the name stay.
void reset_line_source(LineSource& ls);

}  // namespace zade::convert
