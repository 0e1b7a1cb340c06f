// A conversion reads a byte source and writes to byte sinks: the same text
// whichever source hands the bytes, and a sink or a source that fails is
// reported with the reason it gave.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "convert/conversion.h"
#include "convert/one_input.h"
#include "driver/byte_streams.h"
#include "stream_text.h"

namespace {

using zade::convert::ByteSink;
using zade::convert::ByteSource;
using zade::convert::Conversion;
using zade::convert::ConversionSettings;
using zade::convert::READ_BLOCK;
using zade::driver::BytesSource;
using zade::driver::StreamSink;
using zade::driver::StreamSource;
using zade::driver::StringSink;

const std::string OLD_STYLE = "int\nf(a, b)\nint a;\nchar *b;\n{\n    return a;\n}\n";

ConversionSettings english() {
    ConversionSettings s;
    s.texts.english = true;
    return s;
}

// Takes `room` bytes, then fails every write with `write_error` and its
// flush with `flush_error` (0: it takes everything).
struct FailingSink final : ByteSink {
    std::size_t room = 0;
    int write_error = 0;
    int flush_error = 0;
    std::string taken;
    int write(std::string_view bytes) override {
        const std::size_t n = std::min(bytes.size(), room - std::min(room, taken.size()));
        taken.append(bytes.substr(0, n));
        return n < bytes.size() ? write_error : 0;
    }
    int flush() override { return flush_error; }
};

// Hands its text in one block, then fails with `error`.
struct FailingSource final : ByteSource {
    std::string text;
    int error = 0;
    bool handed = false;
    std::string_view next_block(std::size_t most, int& e) override {
        if (!handed) {
            handed = true;
            return std::string_view(text).substr(0, most);
        }
        e = error;
        return {};
    }
};

struct Result {
    std::string out, messages;
    bool clean = false, ended = false;
};

Result convert(ByteSource& in, ByteSink& out, const ConversionSettings& s = english()) {
    Result r;
    Conversion conv(s);
    conv.reader.input_name = "in.c";
    StringSink messages(r.messages);
    conv.messages = &messages;
    const zade::convert::Converted c = zade::convert::convert_one_input(conv, in, out, "out.c", nullptr);
    r.clean = c.clean;
    r.ended = c.ended;
    return r;
}

// Bytes in memory and a stream of the same bytes convert alike, also where
// lines and headers cross the edges of the blocks.
TEST(ByteIo, MemoryAndStreamSourcesConvertAlike) {
    std::string text;
    // A unit of odd length: the block edges fall in every place of it.
    while (text.size() < 3 * READ_BLOCK + 100) text += OLD_STYLE + "/* x */\n";
    for (const bool layout : {false, true}) {
        ConversionSettings s = english();
        s.layout = layout;
        std::string from_memory, from_stream;
        BytesSource bytes(text);
        StringSink to_memory(from_memory);
        const Result a = convert(bytes, to_memory, s);
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
        StreamSource stream(f);
        StringSink to_stream(from_stream);
        const Result b = convert(stream, to_stream, s);
        std::fclose(f);
        EXPECT_TRUE(a.clean && b.clean) << a.messages << b.messages;
        EXPECT_EQ(from_memory, from_stream) << "layout " << layout;
        EXPECT_NE(from_memory.find("f(int a,char *b)"), std::string::npos);
    }
}

// An output that does not take the text ends the conversion with message 0
// for the output: the first write that failed gives the reason, else the
// flush.
TEST(ByteIo, AFailingSinkIsReportedWithItsReason) {
    struct Row {
        std::size_t room;
        int write_error, flush_error;
        const char* reason;  // nullptr: no message
    } rows[] = {
        {0, ENOSPC, EIO, "No space left on device"},
        {10, EPIPE, EIO, "Broken pipe"},
        {1000, ENOSPC, EIO, "Input/output error"},  // the writes went, the flush did not
        {1000, ENOSPC, 0, nullptr},
    };
    for (const Row& row : rows) {
        BytesSource in(OLD_STYLE);
        FailingSink out;
        out.room = row.room;
        out.write_error = row.write_error;
        out.flush_error = row.flush_error;
        const Result r = convert(in, out);
        if (row.reason == nullptr) {
            EXPECT_TRUE(r.clean && !r.ended) << r.messages;
            EXPECT_EQ(out.taken.substr(0, 4), "int\n");
            continue;
        }
        EXPECT_TRUE(r.ended && !r.clean) << row.reason;
        EXPECT_NE(r.messages.find("'out.c'"), std::string::npos) << r.messages;
        EXPECT_NE(r.messages.find(row.reason), std::string::npos) << r.messages;
    }
}

// A read that fails is message 0 for the input with the source's reason;
// what was converted before it went out first.
TEST(ByteIo, AFailingSourceIsReportedAfterWhatItHanded) {
    FailingSource in;
    in.text = "int x;\n" + OLD_STYLE;
    in.error = EISDIR;
    std::string out;
    StringSink sink(out);
    const Result r = convert(in, sink);
    EXPECT_TRUE(r.ended);
    EXPECT_NE(r.messages.find("'in.c'"), std::string::npos) << r.messages;
    EXPECT_NE(r.messages.find(std::strerror(EISDIR)), std::string::npos) << r.messages;
    EXPECT_EQ(out.substr(0, 7), "int x;\n");
}

// The listing goes to its own sink, and its failure comes back as the
// reason; the output's sink is the conversion's again after it.
TEST(ByteIo, TheListingGoesToItsOwnSink) {
    ConversionSettings s = english();
    s.records_headers = s.to_ansi.records_headers = true;
    Conversion conv(s);
    std::string messages;
    StringSink message_sink(messages);
    conv.messages = &message_sink;
    BytesSource in(OLD_STYLE);
    std::string out;
    StringSink out_sink(out);
    ASSERT_TRUE(zade::convert::convert_one_input(conv, in, out_sink, "-", nullptr).clean) << messages;
    std::string listing;
    StringSink listing_sink(listing);
    EXPECT_EQ(zade::convert::write_listing_to(conv, listing_sink), 0);
    EXPECT_NE(listing.find("int f(int a,char *b);"), std::string::npos) << listing;
    EXPECT_EQ(out.find("int f(int a,char *b);"), std::string::npos) << out;
    FailingSink full;
    full.write_error = ENOSPC;
    full.flush_error = EIO;
    EXPECT_EQ(zade::convert::write_listing_to(conv, full), ENOSPC);
    EXPECT_EQ(conv.output.sink, nullptr);
}

}  // namespace
