// The read-ahead queue of one conversion: the lines a converter has read
// past the current one wait here until the next line is taken. It is the
// line feed the converters read through.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "convert/reader.h"
#include "scan/line.h"
#include "scan/report.h"

namespace zade::convert {

class ReadAhead final : public LineFeed {
public:
    // Lines come from `reader`; `reporter` gets message 1 when a construct
    // runs past the end of the input or past the queue.
    ReadAhead(Reader& reader, Reporter& reporter) : reader_(reader), reporter_(reporter) {}
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // A ring, so taking a line costs one copy and a line still being
    // scanned is never overwritten by reading further ahead.
    std::array<Line, QUEUE_SLOTS> read_ahead;
    int queue_head = 0;       // physical index of logical slot 0
    int pending_count = 0;    // lines waiting, logical slots 0..pending_count-1
    int lookahead = 0;        // waiting lines the current construct has read
    std::string rest;  // push_back_rest's copy of a text that may lie in a slot

    // Logical slot i of the queue.
    Line& slot(int i) { return read_ahead[static_cast<std::size_t>(physical(i))]; }

    // Takes the first waiting line, or reads one, into `line`; false at
    // the end of the input.
    bool take_line(Line& line);

    // Every slot emptied, nothing waiting.
    void reset();

    Line& next_line() override;
    bool has_next_line() override;
    void begin_lookahead() override { lookahead = 0; }
    void consume_lookahead() override;
    int lookahead_count() const override { return lookahead; }
    void consume_first(int count) override;
    void rewind_lookahead(int count) override { lookahead = count; }
    Line& lookahead_line(int i) override { return slot(i); }
    // The pushed line ends as `from` does.
    void push_back_rest(std::string_view text, const Line& from) override;

private:
    int physical(int logical) const { return (queue_head + logical) % QUEUE_SLOTS; }

    Reader& reader_;
    Reporter& reporter_;
};

}  // namespace zade::convert
