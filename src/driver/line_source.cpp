#include "driver/line_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cond/cond.h"
#include "driver/driver.h"
#include "scan/recognise.h"
#include "scan/scanner.h"
#include "scan/text_utils.h"

namespace zade::driver {

namespace {

// A block reader over in_stream: lines are cut from it byte by byte
// without a library call per byte.
struct Reader {
    std::FILE* file = nullptr;
    char buf[1 << 16];
    std::size_t pos = 0;
    std::size_t len = 0;
    bool eof = false;
    bool plain = false;  // the block holds no carriage return and no NUL
};
Reader reader;

// Output collects here and goes to out_stream a block at a time.
constexpr std::size_t OUT_BLOCK = 1 << 16;
std::string out_buffer;

// Makes sure the block holds unread bytes; false at the end of the input.
// The output is flushed before the program may wait for more input. A
// read error is reported as the input that cannot be read.
bool fill_block() {
    if (reader.file != in_stream) {
        reader.file = in_stream;
        reader.pos = reader.len = 0;
        reader.eof = false;
    }
    if (reader.pos < reader.len) return true;
    if (reader.eof) return false;
    flush_out();
    reader.len = std::fread(reader.buf, 1, sizeof reader.buf, in_stream);
    reader.pos = 0;
    if (reader.len == 0) {
        if (std::ferror(in_stream)) fatal(MSG_OPEN_FAILED, input_name);
        reader.eof = true;
        return false;
    }
    // Looked for once per block, so that the lines of a plain block are
    // not searched for them one by one.
    reader.plain = std::memchr(reader.buf, '\r', reader.len) == nullptr &&
                   std::memchr(reader.buf, '\0', reader.len) == nullptr;
    return true;
}

// Appends n bytes to text without their carriage returns; returns the
// number of bytes appended.
std::size_t append_without_cr(std::string& text, const char* from, std::size_t n) {
    std::size_t added = 0;
    while (n > 0) {
        const void* cr = std::memchr(from, '\r', n);
        const std::size_t run =
            cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : n;
        text.append(from, run);
        added += run;
        if (cr == nullptr) break;
        from += run + 1;
        n -= run + 1;
    }
    return added;
}

int physical(int logical) { return (queue_head + logical) % QUEUE_SLOTS; }

}  // namespace

Line& slot(int i) { return read_ahead[physical(i)]; }

bool read_line(Line& buffer) {
    std::string& text = buffer.text;
    text.clear();
    // At most LINE_SIZE - 1 characters, the newline included, as a line
    // buffer of LINE_SIZE bytes holds. Carriage returns are dropped before
    // they are counted, so CRLF sources read as LF sources. The bytes are
    // taken from the block a run at a time.
    std::size_t count = 0;
    bool newline = false;
    bool plain = true;
    while (count < LINE_SIZE - 1) {
        if (!fill_block()) break;
        const char* start = reader.buf + reader.pos;
        // Raw bytes that may still belong to this line: without carriage
        // returns they cannot exceed the room left.
        const std::size_t window = std::min(reader.len - reader.pos, LINE_SIZE - 1 - count);
        const void* nl = std::memchr(start, '\n', window);
        const std::size_t take =
            nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : window;
        if (reader.plain) {
            text.append(start, take);
            count += take;
        } else {
            plain = false;
            count += append_without_cr(text, start, take);
        }
        reader.pos += take;
        if (nl != nullptr) {
            ++reader.pos;
            ++count;
            newline = true;
            break;
        }
    }
    if (count == 0) return false;
    ++line_number;
    buffer.seq = next_seq++;
    // A NUL byte ends the line's text.
    std::size_t nul = plain ? std::string::npos : text.find('\0');
    if (nul != std::string::npos) {
        text.resize(nul);
        return true;
    }
    if (!newline && count >= LINE_SIZE - 1) report(MSG_LINE_TOO_LONG);
    return true;
}

Line& next_line() {
    if (lookahead < pending_count) return slot(lookahead++);
    if (pending_count == MAX_PENDING) fatal(MSG_UNDECIDABLE);
    Line& line = slot(pending_count);
    if (!read_line(line)) fatal(MSG_UNDECIDABLE);
    ++pending_count;
    ++lookahead;
    return line;
}

void begin_lookahead() { lookahead = 0; }

void consume_lookahead() {
    queue_head = physical(lookahead);
    pending_count -= lookahead;
    lookahead = 0;
}

void push_back_rest(std::string_view text) {
    if (pending_count == MAX_PENDING) fatal(MSG_UNDECIDABLE);
    // The text may lie in a slot that is about to be reused.
    static std::string rest;
    rest.assign(text);
    consume_lookahead();
    queue_head = physical(QUEUE_SLOTS - 1);
    ++pending_count;
    Line& first = slot(0);
    first.text.assign(rest);
    first.seq = next_seq++;
}

int ends_with_backslash(std::string_view text) {
    return !text.empty() && text.back() == '\\' ? 1 : 0;
}

void flush_out() {
    if (!out_buffer.empty()) std::fwrite(out_buffer.data(), 1, out_buffer.size(), out_stream);
    out_buffer.clear();
}

void write_out(std::string_view text) {
    out_buffer.append(text);
    if (out_buffer.size() >= OUT_BLOCK) flush_out();
}

void write_line(std::string_view text) {
    out_buffer.append(text);
    out_buffer.push_back('\n');
    if (out_buffer.size() >= OUT_BLOCK) flush_out();
}

void reset_line_source() {
    in_line.text.clear();
    in_line.text.reserve(LINE_SIZE);
    in_line.seq = 0;
    out_line.clear();
    out_line.reserve(LINE_SIZE);
    type_line.text.clear();
    line_number = 0;
    for (Line& l : read_ahead) {
        l.text.clear();
        l.text.reserve(LINE_SIZE);
        l.seq = 0;
    }
    queue_head = 0;
    pending_count = 0;
    lookahead = 0;
    pending_comments.clear();
    pending_comments.reserve(COMMENT_BUF_SIZE);
    pending_length = 0;
    for (std::string& d : out_decls) d.clear();
    out_decl_count = 0;
    next_seq = 1;
    reader.file = nullptr;
    reader.pos = reader.len = 0;
    reader.eof = false;
    out_buffer.clear();
    out_buffer.reserve(OUT_BLOCK + LINE_SIZE);
}

namespace {

// Counts the braces of alternative branches once (without -p, where every
// branch is scanned). text[hash] is the directive's "#".
void follow_branch(std::string_view text, std::size_t hash) {
    std::string_view rest = text.substr(hash + 1);
    rest.remove_prefix(skip_blanks(rest));
    std::size_t after = 0;
    switch (cond::directive_kind(rest, &after)) {
    case cond::DIR_IF:
    case cond::DIR_IFDEF:
    case cond::DIR_IFNDEF: scan::branch_opened(); break;
    case cond::DIR_ELIF:
    case cond::DIR_ELSE: scan::branch_alternative(); break;
    case cond::DIR_ENDIF: scan::branch_closed(); break;
    default: break;
    }
}

}  // namespace

int dispatch_line(Line& in, std::string& out) {
    scan::ScanState& st = scan::state;
    if (cond::in_macro()) {
        cond::pass_macro_line(in, out);
        return 0;
    }
    // Every preprocessor line, not only #define, is kept from the
    // converters: its parentheses are never a parameter list.
    std::size_t p = skip_blanks(in.text);
    const bool directive =
        p < in.text.size() && in.text[p] == '#' && st.comment_depth == 0 && st.in_string == 0;
    // in_define still set means this line continues the one before.
    const bool opens_directive = directive && st.in_define == 0;
    if (directive) st.in_define = 1;
    if (!(options & OPT_PREPROCESS) || st.comment_depth != 0) {
        if (opens_directive) follow_branch(in.text, p);
        scan::scan_line(Pos{&in, 0}, out);
        return 1;
    }
    cond::filter_line(in, out);
    return 1;
}

void convert_input() {
    scan::reset();
    cond::reset();
    pending_count = 0;
    lookahead = 0;
    line_number = 0;
    for (;;) {
        if (pending_count > 0) {
            Line& first = slot(0);
            in_line.text.assign(first.text);
            in_line.seq = first.seq;
            queue_head = physical(1);
            --pending_count;
        } else if (!read_line(in_line)) {
            flush_out();
            return;
        }
        lookahead = 0;
        out_decl_count = 0;
        pending_comments.clear();
        pending_length = 0;

        int result = dispatch_line(in_line, out_line);

        if (scan::state.in_define == 1 && !ends_with_backslash(in_line.text))
            scan::state.in_define = 0;

        write_line(out_line);

        if (options & OPT_TO_KR) {
            for (int i = 0; i < out_decl_count; ++i) {
                std::string& decl = out_decls[static_cast<std::size_t>(i)];
                remove_word(decl, const_word);
                collapse_blanks(decl);
                write_out(decl);
                write_out(";\n");
            }
        } else if ((options & OPT_LIST_PROTOS) && is_type_line(out_line) == 1 && result == 1) {
            // The type-only line is read for the listing alone.
            trim_right(out_line);
            type_line.text.assign(out_line, skip_blanks(out_line));
        } else {
            type_line.text.clear();
        }

        if (pending_length > 0) write_out(pending_comments);
    }
}

}  // namespace zade::driver
