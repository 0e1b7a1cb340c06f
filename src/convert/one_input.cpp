#include "convert/one_input.h"

#include <new>

#include "convert/listing.h"
#include "convert/messages.h"

namespace zade::convert {

namespace {

// Everything to the output sink; false, after message 0 for `out_name`,
// when it did not take it.
bool flush_checked(Conversion& conv, std::string_view out_name) {
    flush_out(conv.output);
    const int flushed = conv.output.sink->flush();
    if (flushed == 0) return true;
    // The first write that failed knows best why.
    const int error = conv.output.write_error != 0 ? conv.output.write_error : flushed;
    conv.report_open_failed(out_name, reason_of(error));
    return false;
}

// The conversion reads from `in` and writes to `out` for the guard's
// life: it forgets them however it ends, so that nothing later (message
// 2 after memory ran out in a sink) writes to a sink that is gone.
struct Attached {
    Conversion& conv;
    Attached(Conversion& c, ByteSource& in, ByteSink* out) : conv(c) {
        conv.reader.source = &in;
        conv.output.sink = out;
    }
    ~Attached() {
        conv.reader.source = nullptr;
        conv.output.sink = nullptr;
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
};

}  // namespace

Converted convert_one_input(Conversion& conv, ByteSource& in, ByteSink& out,
                            std::string_view out_name, const to_ansi::DefinedLists* others,
                            const to_ansi::FunctionUses* uses) {
    const long before = conv.message_count;
    const ConversionSettings& s = conv.settings;
    const Attached attached(conv, in, &out);
    Converted result;
    try {
        if (s.fill_declarations) conv.convert_filling(others, uses);
        else conv.convert_input();
        // With -n too: a file that -ie would change again (its listing
        // appended once more) is named.
        if (s.listing_in_output && !conv.ansi.records().empty())
            write_listing_block(conv.output, s, conv.reader.input_name, conv.ansi.records());
        result.ended = !flush_checked(conv, out_name);
    } catch (const RunEnded&) {
        flush_out(conv.output);
        result.ended = true;
    } catch (const std::bad_alloc&) {
        // Beside the conversion itself: the listing.
        conv.report(MSG_NO_MEMORY);
        result.ended = true;
    }
    result.clean = conv.message_count == before;
    return result;
}

bool read_definitions(Conversion& conv, ByteSource& in) {
    const long before = conv.message_count;
    const Attached attached(conv, in, nullptr);
    try {
        conv.convert_input();
    } catch (const RunEnded&) {
    }
    return conv.message_count == before;
}

int write_listing_to(Conversion& conv, ByteSink& to) {
    // The output's sink and its error come back however the block ends.
    struct Swapped {
        Output& output;
        ByteSink* sink;
        int error;
        ~Swapped() {
            output.sink = sink;
            output.write_error = error;
        }
    };
    const Swapped swapped{conv.output, conv.output.sink, conv.output.write_error};
    conv.output.sink = &to;
    conv.output.write_error = 0;
    write_listing_block(conv.output, conv.settings, conv.reader.input_name, conv.ansi.records());
    flush_out(conv.output);
    const int block_error = conv.output.write_error;
    if (const int flushed = to.flush(); flushed != 0) return block_error != 0 ? block_error : flushed;
    return 0;
}

}  // namespace zade::convert
