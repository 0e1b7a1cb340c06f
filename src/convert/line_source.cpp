#include "convert/line_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zade::convert {

namespace {

constexpr std::size_t NOT_LOOKED = static_cast<std::size_t>(-1);

// Makes sure the block holds unread bytes; false at the end of the input.
// The output is flushed before the program may wait for more input. A
// read error is reported as the input that cannot be read.
bool fill_block(LineSource& ls, Reporter& reporter) {
    Reader& reader = ls.reader;
    if (reader.file != ls.in_stream) {
        reader.file = ls.in_stream;
        reader.pos = reader.len = 0;
        reader.eof = false;
    }
    if (reader.pos < reader.len) return true;
    if (reader.eof) return false;
    flush_out(ls);
    reader.len = std::fread(reader.buf.data(), 1, reader.buf.size(), ls.in_stream);
    reader.pos = 0;
    if (reader.len == 0) {
        if (std::ferror(ls.in_stream)) reporter.fatal(MSG_OPEN_FAILED, ls.input_name);
        reader.eof = true;
        return false;
    }
    // Looked for once per block, so that the lines of a plain block are
    // not searched for it one by one.
    reader.plain = std::memchr(reader.buf.data(), '\r', reader.len) == nullptr;
    reader.next_lf = reader.next_cr = NOT_LOOKED;
    return true;
}

// The index of the next `byte` at or after the reading position, or the
// block's length; `found` keeps it.
std::size_t next_in_block(const Reader& reader, std::size_t& found, char byte) {
    if (found == NOT_LOOKED || found < reader.pos) {
        const char* from = reader.buf.data() + reader.pos;
        const void* at = std::memchr(from, byte, reader.len - reader.pos);
        found = at != nullptr ? reader.pos + static_cast<std::size_t>(static_cast<const char*>(at) - from)
                              : reader.len;
    }
    return found;
}

int physical(const LineSource& ls, int logical) { return (ls.queue_head + logical) % QUEUE_SLOTS; }

}  // namespace

Line& slot(LineSource& ls, int i) { return ls.read_ahead[static_cast<std::size_t>(physical(ls, i))]; }

bool read_line(LineSource& ls, Reporter& reporter, Line& buffer) {
    Reader& reader = ls.reader;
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
    while (fill_block(ls, reporter)) {
        any = true;
        std::size_t end = next_in_block(reader, reader.next_lf, '\n');
        if (!reader.plain) end = std::min(end, next_in_block(reader, reader.next_cr, '\r'));
        text.append(reader.buf.data() + reader.pos, end - reader.pos);
        reader.pos = end;
        if (end == reader.len) {
            buffer.unended = ls.keep_ends;
            continue;
        }
        buffer.unended = false;
        const char stop = reader.buf[end];
        ++reader.pos;
        // The LF after a CR may begin the next block.
        if (stop == '\r') {
            if (fill_block(ls, reporter) && reader.buf[reader.pos] == '\n') {
                ++reader.pos;
                buffer.cr_lf = ls.keep_ends;
            } else {
                buffer.eol = '\r';
            }
        }
        break;
    }
    if (!any) return false;
    ++ls.line_number;
    buffer.seq = ls.next_seq++;
    return true;
}

Line& next_line(LineSource& ls, Reporter& reporter) {
    if (ls.lookahead < ls.pending_count) return slot(ls, ls.lookahead++);
    if (ls.pending_count == MAX_PENDING) reporter.fatal(MSG_UNDECIDABLE);
    Line& line = slot(ls, ls.pending_count);
    if (!read_line(ls, reporter, line)) reporter.fatal(MSG_UNDECIDABLE);
    ++ls.pending_count;
    ++ls.lookahead;
    return line;
}

bool has_next_line(LineSource& ls, Reporter& reporter) {
    if (ls.lookahead < ls.pending_count) return true;
    if (ls.pending_count == MAX_PENDING) return false;
    // The line read waits in the queue for next_line.
    if (!read_line(ls, reporter, slot(ls, ls.pending_count))) return false;
    ++ls.pending_count;
    return true;
}

void begin_lookahead(LineSource& ls) { ls.lookahead = 0; }

void consume_lookahead(LineSource& ls) {
    ls.queue_head = physical(ls, ls.lookahead);
    ls.pending_count -= ls.lookahead;
    ls.lookahead = 0;
}

void consume_first(LineSource& ls, int count) {
    ls.queue_head = physical(ls, count);
    ls.pending_count -= count;
    ls.lookahead -= count;
}

void push_back_rest(LineSource& ls, Reporter& reporter, std::string_view text, const Line& from) {
    // `from` may be the slot about to be reused.
    const char eol = from.eol;
    const bool cr_lf = from.cr_lf;
    const bool unended = from.unended;
    if (ls.pending_count == MAX_PENDING) reporter.fatal(MSG_UNDECIDABLE);
    // The text may lie in a slot that is about to be reused.
    ls.rest.assign(text);
    consume_lookahead(ls);
    ls.queue_head = physical(ls, QUEUE_SLOTS - 1);
    ++ls.pending_count;
    Line& first = slot(ls, 0);
    first.text.assign(ls.rest);
    first.seq = ls.next_seq++;
    first.eol = eol;
    first.cr_lf = cr_lf;
    first.unended = unended;
}

bool take_line(LineSource& ls, Reporter& reporter) {
    if (ls.pending_count > 0) {
        Line& first = slot(ls, 0);
        ls.in_line.text.assign(first.text);
        ls.in_line.seq = first.seq;
        ls.in_line.eol = first.eol;
        ls.in_line.cr_lf = first.cr_lf;
        ls.in_line.unended = first.unended;
        ls.queue_head = physical(ls, 1);
        --ls.pending_count;
        return true;
    }
    return read_line(ls, reporter, ls.in_line);
}

bool plain_block_ready(const LineSource& ls) {
    const Reader& reader = ls.reader;
    return ls.pending_count == 0 && reader.plain && reader.file == ls.in_stream &&
           reader.pos < reader.len;
}

std::string_view unread_block(const LineSource& ls) {
    const Reader& reader = ls.reader;
    return std::string_view(reader.buf.data() + reader.pos, reader.len - reader.pos);
}

void take_plain_lines(LineSource& ls, std::size_t length, int count) {
    Reader& reader = ls.reader;
    ls.out_buffer.append(reader.buf.data() + reader.pos, length);
    reader.pos += length;
    ls.line_number += count;
    ls.next_seq += static_cast<std::uint64_t>(count);
    if (ls.out_buffer.size() >= OUT_BLOCK) flush_out(ls);
}

void flush_out(LineSource& ls) {
    // Without an output stream the text is dropped (a run that only reads
    // the definitions).
    if (ls.out_text != nullptr) ls.out_text->append(ls.out_buffer);
    else if (!ls.out_buffer.empty() && ls.out_stream != nullptr)
        std::fwrite(ls.out_buffer.data(), 1, ls.out_buffer.size(), ls.out_stream);
    ls.out_buffer.clear();
}

void write_out(LineSource& ls, std::string_view text) {
    ls.out_buffer.append(text);
    if (ls.out_buffer.size() >= OUT_BLOCK) flush_out(ls);
}

void write_line(LineSource& ls, std::string_view text, std::string_view eol) {
    ls.out_buffer.append(text);
    ls.out_buffer.append(eol);
    if (ls.out_buffer.size() >= OUT_BLOCK) flush_out(ls);
}

void write_lines(LineSource& ls, std::string_view text, std::string_view eol) {
    if (eol == "\n") {
        write_out(ls, text);
        return;
    }
    for (std::size_t from = 0; from < text.size();) {
        std::size_t nl = text.find('\n', from);
        if (nl == std::string_view::npos) {
            ls.out_buffer.append(text.substr(from));
            break;
        }
        ls.out_buffer.append(text.substr(from, nl - from));
        ls.out_buffer.append(eol);
        from = nl + 1;
    }
    if (ls.out_buffer.size() >= OUT_BLOCK) flush_out(ls);
}

void reset_line_source(LineSource& ls) {
    Line& in_line = ls.in_line;
    std::string& out_line = ls.out_line;
    Reader& reader = ls.reader;
    in_line.text.clear();
    in_line.text.reserve(LINE_SIZE);
    in_line.seq = 0;
    in_line.eol = '\n';
    in_line.cr_lf = false;
    in_line.unended = false;
    out_line.clear();
    out_line.reserve(LINE_SIZE);
    ls.type_line.text.clear();
    ls.line_number = 0;
    ls.limit_noted_seq = 0;
    for (Line& l : ls.read_ahead) {
        l.text.clear();
        l.text.reserve(LINE_SIZE);
        l.seq = 0;
        l.eol = '\n';
        l.cr_lf = false;
        l.unended = false;
    }
    ls.queue_head = 0;
    ls.pending_count = 0;
    ls.lookahead = 0;
    ls.next_seq = 1;
    reader.file = nullptr;
    reader.pos = reader.len = 0;
    reader.eof = false;
    ls.out_buffer.clear();
    ls.out_buffer.reserve(OUT_BLOCK + LINE_SIZE);
}

}  // namespace zade::convert
