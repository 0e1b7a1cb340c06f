// The block reader of one conversion: the input is read a block at a time
// and cut into lines without a library call per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/byte_io.h"
#include "convert/output.h"
#include "scan/line.h"
#include "scan/report.h"

namespace zade::convert {

// The input is read a block of this size at a time.
inline constexpr std::size_t READ_BLOCK = std::size_t{1} << 18;

struct Reader {
    // The output goes out before a read that may wait for more input.
    explicit Reader(Output& out) : output(out) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    ByteSource* source = nullptr;  // the input, the driver's
    std::string input_name;  // shown in every message and the banner
    bool keep_ends = false;  // a CR LF, and no end at the end, are read as such (-l)
    long long line_number = 0;  // physical lines read so far: past 2^31 in a long run
    std::uint64_t next_seq = 1;  // the seq of the next line read
    // The last line read or taken ended with a backslash that joins the
    // next one to it (Line::continues), a Shift-JIS character's second byte
    // read as sjis_source says (as ScanSettings holds it).
    bool after_backslash = false;
    int sjis_source = 2;

    Output& output;
    ByteSource* from = nullptr;  // the source the block came from
    const char* data = nullptr;  // the block, the source's
    int read_error = 0;          // why the last read failed, 0 while none did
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

// Reads the next physical line of the source, whatever its length, into
// `buffer`; false at the end. Message 0 when the input cannot be read.
bool read_line(Reader& reader, Reporter& reporter, Line& buffer);

// True when the current block holds unread bytes and no carriage return:
// read_line would take its lines as they stand.
bool plain_block_ready(const Reader& reader);

// The bytes of the block not read yet.
std::string_view unread_block(const Reader& reader);

// Takes `length` bytes, `count` whole lines, from the start of the unread
// block as they stand, and writes them out in one piece.
void take_plain_lines(Reader& reader, std::size_t length, int count);

// Whether the first line of the unread block continues the one before it.
inline bool block_line_continues(const Reader& reader) { return reader.after_backslash; }

// A line buffer to its start value, with room for a line the converters
// read whole.
void reset_line(Line& line);

// The block and the counts to their start value; the source, the name and
// keep_ends stay.
void reset_reader(Reader& reader);

}  // namespace zade::convert
