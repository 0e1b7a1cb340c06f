// What a conversion reads and where it writes: the driver hands it an input
// a block at a time and sinks for the converted text, the listing and the
// messages, so that the engine itself opens, reads and writes no stream.
#pragma once

#include <cstddef>
#include <string_view>

namespace zade::convert {

// An input: a file's bytes already in memory, or a pipe read as it comes.
struct ByteSource {
    virtual ~ByteSource() = default;
    // The next bytes of the input, valid until the next call: `most` of
    // them, fewer only at the end. Empty at the end of the input, or when
    // a read failed: then `error` is set to why.
    virtual std::string_view next_block(std::size_t most, int& error) = 0;
};

// Where bytes go.
struct ByteSink {
    virtual ~ByteSink() = default;
    // Takes the bytes; 0, or the errno value of a write that failed.
    virtual int write(std::string_view bytes) = 0;
    // Hands on what the sink still holds; 0, or why a write to it failed
    // since it was made (a stream remembers it failed, not always why).
    virtual int flush() { return 0; }
};

}  // namespace zade::convert
