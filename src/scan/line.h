// Lines of source text, positions in them, and the read-ahead queue as the
// converters see it: they read further lines of a construct through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zade {

// Lines are read whole at any length, but the converters look at the
// first CONVERT_LIMIT characters of a line only: as much as a buffer of
// LINE_SIZE bytes holds with the newline and a NUL. A "(" or a word void
// further on is copied and scanned, never handed to a converter.
inline constexpr std::size_t LINE_SIZE = 4096;
inline constexpr std::size_t CONVERT_LIMIT = LINE_SIZE - 2;
inline constexpr int QUEUE_SLOTS = 128;          // one more than can wait
inline constexpr int MAX_PENDING = 127;          // lines that may wait at once
inline constexpr std::size_t COMMENT_BUF_SIZE = 0x10000;  // lifted comments and NUL
inline constexpr std::size_t MAX_COMMENT_LENGTH = COMMENT_BUF_SIZE - 1;
inline constexpr int MAX_PARAMS = 64;            // table size; 63 entries usable
inline constexpr std::size_t DECL_SIZE = 1024;   // usual size of one table entry

// One line of source text, without its line end. A NUL byte in it is an
// ordinary byte.
// `seq` orders lines in reading order (later lines have larger numbers).
// `eol` is the line end it is written with: '\n' (also for a CR LF and for
// a last line without one), or '\r' for a CR that no LF followed. With -l,
// which keeps the lines it does not convert as they were, `cr_lf` marks a
// line that ended with CR LF and `unended` the last line without a line
// end: they are written so. `continues`: the line before it in the input
// ended with a backslash, and a compiler splices the two before it reads
// any directive: this line begins none, whatever it holds.
struct Line {
    std::string text;
    std::uint64_t seq = 0;
    char eol = '\n';
    bool cr_lf = false;
    bool unended = false;
    bool continues = false;
};

// The bytes written after the text of `line`.
inline std::string_view line_end(const Line& line) {
    if (line.cr_lf) return "\r\n";
    if (line.unended) return "";
    return line.eol == '\r' ? "\r" : "\n";
}

// A position in a line: the C original's char pointer, as a line and an
// index, so that a line may grow without leaving a dangling position.
// `line` null means none.
struct Pos {
    Line* line = nullptr;
    std::size_t at = 0;

    bool none() const { return line == nullptr; }
    // The byte k places on; NUL at or past the end of the line. A NUL of
    // the text reads the same: where the two must differ, ask at_end.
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

// A place in the text that outlives the buffer holding its line: the
// line's number and an index in it.
struct Mark {
    std::uint64_t seq = 0;
    std::size_t at = 0;
};
inline Mark mark_of(const Pos& p) { return Mark{p.line->seq, p.at}; }
inline bool before_mark(const Pos& p, const Mark& m) {
    return p.line->seq < m.seq || (p.line->seq == m.seq && p.at < m.at);
}

// True when a lies after b in reading order.
inline bool pos_after(const Pos& a, const Pos& b) {
    if (a.line->seq != b.line->seq) return a.line->seq > b.line->seq;
    return a.at > b.at;
}

// The read-ahead queue of one conversion, as a converter reads a construct
// that goes on over several lines.
class LineFeed {
public:
    // The next line of the construct being read: a waiting line the
    // construct has not read yet, or a new line from the input. Ends the
    // run with message 1 at the end of the input or when MAX_PENDING lines
    // wait.
    virtual Line& next_line() = 0;
    // Whether next_line has a line to give without ending the run: false
    // at the end of the input and when the queue is full.
    virtual bool has_next_line() = 0;
    // A converter starts reading ahead from the first waiting line.
    virtual void begin_lookahead() = 0;
    // The lines the construct has read leave the queue (the last of them
    // may still be scanned: the ring keeps it until 127 more are read).
    virtual void consume_lookahead() = 0;
    // How many waiting lines the construct has read; the first `count` of
    // them leave the queue (the construct goes on reading after them).
    virtual int lookahead_count() const = 0;
    virtual void consume_first(int count) = 0;
    // The construct gives back the waiting lines it read after the first
    // `count` (count <= lookahead_count()): they are read again next.
    virtual void rewind_lookahead(int count) = 0;
    // The i-th waiting line the construct has read, 0 <= i < lookahead_count().
    virtual Line& lookahead_line(int i) = 0;
    // Puts `text` (the rest of line `from` from its brace) first in the
    // queue, in place of the lines the construct has read; it keeps the
    // line end of `from`. Message 1 when full.
    virtual void push_back_rest(std::string_view text, const Line& from) = 0;

protected:
    ~LineFeed() = default;
};

}  // namespace zade
