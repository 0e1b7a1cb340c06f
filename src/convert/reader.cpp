#include "convert/reader.h"

#include <algorithm>
#include <cstring>

#include "scan/text_utils.h"

namespace zade::convert {

namespace {

constexpr std::size_t NOT_LOOKED = static_cast<std::size_t>(-1);

// Reads the next block, or starts on a new source; false at the end of
// the input. The output is flushed before the program may wait for more
// input. A read error is reported as the input that cannot be read.
bool read_block(Reader& reader, Reporter& reporter) {
    if (reader.from != reader.source) {
        reader.from = reader.source;
        reader.pos = reader.len = 0;
        reader.eof = false;
        reader.after_backslash = false;
    }
    if (reader.pos < reader.len) return true;
    if (reader.eof) return false;
    flush_out(reader.output);
    int error = 0;
    const std::string_view block = reader.source->next_block(READ_BLOCK, error);
    reader.data = block.data();
    reader.len = block.size();
    reader.pos = 0;
    if (reader.len == 0) {
        if (error != 0) {
            reader.read_error = error;
            reporter.fatal(MSG_OPEN_FAILED, reader.input_name);
        }
        reader.eof = true;
        return false;
    }
    // Looked for once per block, so that the lines of a plain block are
    // not searched for it one by one.
    reader.plain = std::memchr(reader.data, '\r', reader.len) == nullptr;
    reader.next_lf = reader.next_cr = NOT_LOOKED;
    return true;
}

// Makes sure the block holds unread bytes; false at the end of the input.
// Most calls find bytes left, and take no call for it.
inline bool fill_block(Reader& reader, Reporter& reporter) {
    if (reader.from == reader.source && reader.pos < reader.len) return true;
    return read_block(reader, reporter);
}

// The index of the next `byte` at or after the reading position, or the
// block's length; `found` keeps it.
std::size_t next_in_block(const Reader& reader, std::size_t& found, char byte) {
    if (found == NOT_LOOKED || found < reader.pos) {
        const char* from = reader.data + reader.pos;
        const void* at = std::memchr(from, byte, reader.len - reader.pos);
        found = at != nullptr ? reader.pos + static_cast<std::size_t>(static_cast<const char*>(at) - from)
                              : reader.len;
    }
    return found;
}

}  // namespace

bool read_line(Reader& reader, Reporter& reporter, Line& buffer) {
    std::string& text = buffer.text;
    text.clear();
    buffer.eol = '\n';
    buffer.cr_lf = false;
    buffer.unended = false;
    // A line of any length is read whole, up to a LF, a CR LF (read as a
    // LF, as it always was, unless -l keeps it) or a CR that no LF
    // follows: that one ends the line as its own end, so that old Mac
    // sources keep their lines. The bytes are taken from the block a run
    // at a time.
    bool any = false;
    while (fill_block(reader, reporter)) {
        any = true;
        std::size_t end = next_in_block(reader, reader.next_lf, '\n');
        if (!reader.plain) end = std::min(end, next_in_block(reader, reader.next_cr, '\r'));
        text.append(reader.data + reader.pos, end - reader.pos);
        reader.pos = end;
        if (end == reader.len) {
            buffer.unended = reader.keep_ends;
            continue;
        }
        buffer.unended = false;
        const char stop = reader.data[end];
        ++reader.pos;
        // The LF after a CR may begin the next block.
        if (stop == '\r') {
            if (fill_block(reader, reporter) && reader.data[reader.pos] == '\n') {
                ++reader.pos;
                buffer.cr_lf = reader.keep_ends;
            } else {
                buffer.eol = '\r';
            }
        }
        break;
    }
    if (!any) return false;
    ++reader.line_number;
    buffer.seq = reader.next_seq++;
    buffer.continues = reader.after_backslash;
    reader.after_backslash = joins_next_line(text, reader.sjis_source);
    return true;
}

bool plain_block_ready(const Reader& reader) {
    return reader.plain && reader.from == reader.source && reader.pos < reader.len;
}

std::string_view unread_block(const Reader& reader) {
    return std::string_view(reader.data + reader.pos, reader.len - reader.pos);
}

void take_plain_lines(Reader& reader, std::size_t length, int count) {
    Output& out = reader.output;
    out.out_buffer.append(reader.data + reader.pos, length);
    // Whole lines: the last byte is the last one's LF.
    const std::string_view taken(reader.data + reader.pos, length > 0 ? length - 1 : 0);
    if (ends_with_backslash(taken)) {
        const std::size_t nl = taken.rfind('\n');
        reader.after_backslash = joins_next_line(taken.substr(nl == npos ? 0 : nl + 1), reader.sjis_source);
    } else {
        reader.after_backslash = false;
    }
    reader.pos += length;
    reader.line_number += count;
    reader.next_seq += static_cast<std::uint64_t>(count);
    if (out.out_buffer.size() >= OUT_BLOCK) flush_out(out);
}

void reset_line(Line& line) {
    line.text.clear();
    line.text.reserve(LINE_SIZE);
    line.seq = 0;
    line.eol = '\n';
    line.cr_lf = false;
    line.unended = false;
    line.continues = false;
}

void reset_reader(Reader& reader) {
    reader.line_number = 0;
    reader.next_seq = 1;
    reader.from = nullptr;
    reader.data = nullptr;
    reader.read_error = 0;
    reader.pos = reader.len = 0;
    reader.eof = false;
    reader.after_backslash = false;
}

}  // namespace zade::convert
