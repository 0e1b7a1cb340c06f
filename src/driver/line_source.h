// Line buffers, the read-ahead queue and the per-line conversion loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zade {

inline constexpr std::size_t LINE_SIZE = 4096;   // one line and its NUL
inline constexpr int QUEUE_SLOTS = 128;          // one more than can wait
inline constexpr int MAX_PENDING = 127;          // lines that may wait at once
inline constexpr std::size_t COMMENT_BUF_SIZE = 0x10000;  // lifted comments and NUL
inline constexpr std::size_t MAX_COMMENT_LENGTH = COMMENT_BUF_SIZE - 1;
inline constexpr int MAX_PARAMS = 64;            // table size; 63 entries usable
inline constexpr std::size_t DECL_SIZE = 1024;   // usual size of one table entry

// One line of source text, without its newline and never holding a NUL.
// `seq` orders lines in reading order (later lines have larger numbers).
struct Line {
    std::string text;
    std::uint64_t seq = 0;
};

// A position in a line: the C original's char pointer, as a line and an
// index, so that a line may grow without leaving a dangling position.
// `line` null means none.
struct Pos {
    Line* line = nullptr;
    std::size_t at = 0;

    bool none() const { return line == nullptr; }
    // The byte k places on; NUL at or past the end of the line.
    char c(std::size_t k = 0) const {
        std::size_t i = at + k;
        return i < line->text.size() ? line->text[i] : '\0';
    }
    // The byte before; none (NUL) at the first character of a line.
    char before() const { return at == 0 ? '\0' : line->text[at - 1]; }
    bool at_end() const { return at >= line->text.size(); }
    std::string_view rest() const {
        return at >= line->text.size() ? std::string_view{}
                                       : std::string_view(line->text).substr(at);
    }
    Pos plus(std::size_t k) const { return Pos{line, at + k}; }
};

// True when a lies after b in reading order.
inline bool pos_after(const Pos& a, const Pos& b) {
    if (a.line->seq != b.line->seq) return a.line->seq > b.line->seq;
    return a.at > b.at;
}

namespace driver {

inline Line in_line;             // the line being converted
inline std::string out_line;     // the converted line
inline Line type_line;           // previous output line when it held a type alone
inline int line_number = 0;      // physical lines read so far

// The read-ahead queue: a ring, so taking a line costs one copy and a line
// still being scanned is never overwritten by reading further ahead.
inline std::array<Line, QUEUE_SLOTS> read_ahead;
inline int queue_head = 0;       // physical index of logical slot 0
inline int pending_count = 0;    // lines waiting, logical slots 0..pending_count-1
inline int lookahead = 0;        // waiting lines the current construct has read

inline std::string pending_comments;  // comments moved out of a header
inline std::size_t pending_length = 0;

inline std::array<std::string, MAX_PARAMS> out_decls;  // -a declarations
inline int out_decl_count = 0;

inline std::uint64_t next_seq = 1;

// Logical slot i of the queue.
Line& slot(int i);

// Reads the next physical line of in_stream into `buffer`; false at the end.
bool read_line(Line& buffer);

// The next line of the construct being read: a waiting line the construct
// has not read yet, or a new line from the input. Ends the run with
// message 1 at the end of the input or when MAX_PENDING lines wait.
Line& next_line();

// A converter starts reading ahead from the first waiting line.
void begin_lookahead();

// The lines the construct has read leave the queue (the last of them may
// still be scanned: the ring keeps it until 127 more lines are read).
void consume_lookahead();

// Puts `text` (the rest of a line from its brace) first in the queue, in
// place of the lines the construct has read. Message 1 when the queue is full.
void push_back_rest(std::string_view text);

// 1 when the text's last character is a backslash.
int ends_with_backslash(std::string_view text);

// Converts the whole input.
void convert_input();

// Hands one line to the scanner or the conditional filter; 0 for a
// #define continuation line passed through under -p.
int dispatch_line(Line& in, std::string& out);

// Writes text to out_stream (bytes as they are), through a buffer that
// flush_out empties; anything else that writes to out_stream, or reports
// a message, flushes it first.
void write_out(std::string_view text);
void write_line(std::string_view text);  // text and a newline
void flush_out();

void reset_line_source();

}  // namespace driver
}  // namespace zade
