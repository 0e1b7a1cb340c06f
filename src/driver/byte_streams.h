// The sources and sinks the driver gives a conversion: stdio streams for a
// plain run, bytes in memory for the files of -i, -n and --diff.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "convert/byte_io.h"

namespace zade::driver {

// A stream read a block at a time as the conversion asks: a large pipe
// takes no more memory than a block.
class StreamSource final : public convert::ByteSource {
public:
    explicit StreamSource(std::FILE* in) : in_(in) {}
    std::string_view next_block(std::size_t most, int& error) override;

private:
    std::FILE* in_;
    std::vector<char> block_;
};

// Bytes already in memory, handed in blocks of the size asked for, so that
// blocks end where they would in a stream of the same bytes.
class BytesSource final : public convert::ByteSource {
public:
    explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
    std::string_view next_block(std::size_t most, int& error) override;

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// A stdio stream; a flush hands its buffer on and tells whether any write
// to it failed.
class StreamSink final : public convert::ByteSink {
public:
    explicit StreamSink(std::FILE* out) : out_(out) {}
    int write(std::string_view bytes) override;
    int flush() override;

private:
    std::FILE* out_;
};

// A string that collects what is written; it never fails.
class StringSink final : public convert::ByteSink {
public:
    explicit StringSink(std::string& into) : into_(into) {}
    int write(std::string_view bytes) override {
        into_.append(bytes);
        return 0;
    }

private:
    std::string& into_;
};

// Writes to `to` and keeps what it wrote in `copy`, whether or not `to`
// took it: -i compares the copy with the file without reading `to` back.
class CopyingSink final : public convert::ByteSink {
public:
    CopyingSink(convert::ByteSink& to, std::string& copy) : to_(to), copy_(copy) {}
    int write(std::string_view bytes) override {
        copy_.append(bytes);
        return to_.write(bytes);
    }
    int flush() override { return to_.flush(); }

private:
    convert::ByteSink& to_;
    std::string& copy_;
};

}  // namespace zade::driver
