// The output block of one conversion: converted text collects here and goes
// to the output sink a block at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "convert/byte_io.h"

namespace zade::convert {

inline constexpr std::size_t OUT_BLOCK = 1 << 18;

struct Output {
    ByteSink* sink = nullptr;  // the driver's; none: the text is dropped
    std::string* out_text = nullptr;  // when set, the output collects here instead
    std::string out_buffer;
    // The reason the first write to the sink failed, 0 while none did:
    // a stream's own errno is gone by the time its error flag is seen.
    int write_error = 0;
};

// Writes text to the sink (bytes as they are), through a buffer that
// flush_out empties; anything else that writes to the sink, or reports
// a message, flushes it first.
void write_out(Output& out, std::string_view text);
void write_line(Output& out, std::string_view text, std::string_view eol);  // text and a line end
// Writes text whose lines end with "\n", each of those ends as eol.
void write_lines(Output& out, std::string_view text, std::string_view eol);
void flush_out(Output& out);

// The buffer and the write error to their start values; the sink stays.
void reset_output(Output& out);

}  // namespace zade::convert
