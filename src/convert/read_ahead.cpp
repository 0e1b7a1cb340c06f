#include "convert/read_ahead.h"

namespace zade::convert {

Line& ReadAhead::next_line() {
    if (lookahead < pending_count) return slot(lookahead++);
    if (pending_count == MAX_PENDING) reporter_.fatal(MSG_UNDECIDABLE);
    Line& line = slot(pending_count);
    if (!read_line(reader_, reporter_, line)) reporter_.fatal(MSG_UNDECIDABLE);
    ++pending_count;
    ++lookahead;
    return line;
}

bool ReadAhead::has_next_line() {
    if (lookahead < pending_count) return true;
    // A full queue answers like the end of the input, without the fatal message next_line gives.
    if (pending_count == MAX_PENDING) return false;
    // The line read waits in the queue for next_line.
    if (!read_line(reader_, reporter_, slot(pending_count))) return false;
    ++pending_count;
    return true;
}

void ReadAhead::consume_lookahead() {
    queue_head = physical(lookahead);
    pending_count -= lookahead;
    lookahead = 0;
}

// With 5 lines waiting and 4 read, a count of 1 leaves 4 and 3; a count above lookahead would make
// it negative.
void ReadAhead::consume_first(int count) {
    queue_head = physical(count);
    pending_count -= count;
    lookahead -= count;
}

void ReadAhead::push_back_rest(std::string_view text, const Line& from) {
    // `from` may be the slot about to be reused.
    const char eol = from.eol;
    const bool cr_lf = from.cr_lf;
    const bool unended = from.unended;
    if (pending_count == MAX_PENDING) reporter_.fatal(MSG_UNDECIDABLE);
    // The text may lie in a slot that is about to be reused.
    rest.assign(text);
    consume_lookahead();
    queue_head = physical(QUEUE_SLOTS - 1);
    ++pending_count;
    Line& first = slot(0);
    first.text.assign(rest);
    first.seq = reader_.next_seq++;
    first.eol = eol;
    first.cr_lf = cr_lf;
    first.unended = unended;
    // The rest of a line begins after its brace, at no line's start.
    first.continues = false;
}

bool ReadAhead::take_line(Line& line) {
    if (pending_count > 0) {
        Line& first = slot(0);
        line.text.assign(first.text);
        line.seq = first.seq;
        line.eol = first.eol;
        line.cr_lf = first.cr_lf;
        line.unended = first.unended;
        line.continues = first.continues;
        queue_head = physical(1);
        --pending_count;
        return true;
    }
    return read_line(reader_, reporter_, line);
}

void ReadAhead::reset() {
    for (Line& l : read_ahead) reset_line(l);
    queue_head = 0;
    pending_count = 0;
    lookahead = 0;
}

}  // namespace zade::convert
