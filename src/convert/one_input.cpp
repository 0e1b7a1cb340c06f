#include "convert/one_input.h"

#include <cerrno>
#include <new>

#include "convert/listing.h"
#include "convert/messages.h"

namespace zade::convert {

namespace {

// Everything to the output stream; false, after message 0 for
// `out_name`, when it did not take it.
bool flush_checked(Conversion& conv, std::string_view out_name) {
    flush_out(conv.output);
    errno = 0;
    std::FILE* out = conv.output.out_stream;
    if (std::fflush(out) == 0 && !std::ferror(out)) return true;
    const int error = conv.output.write_error != 0 ? conv.output.write_error : errno != 0 ? errno : EIO;
    conv.report_open_failed(out_name, reason_of(error));
    return false;
}

}  // namespace

Converted convert_one_input(Conversion& conv, std::FILE* in, std::FILE* out,
                            std::string_view out_name, const to_ansi::DefinedLists* others,
                            const to_ansi::FunctionUses* uses) {
    const long before = conv.message_count;
    const ConversionSettings& s = conv.settings;
    conv.reader.in_stream = in;
    conv.output.out_stream = out;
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
    conv.reader.in_stream = nullptr;
    conv.output.out_stream = nullptr;
    result.clean = conv.message_count == before;
    return result;
}

bool read_definitions(Conversion& conv, std::FILE* in) {
    const long before = conv.message_count;
    conv.reader.in_stream = in;
    conv.output.out_stream = nullptr;
    try {
        conv.convert_input();
    } catch (const RunEnded&) {
    }
    conv.reader.in_stream = nullptr;
    return conv.message_count == before;
}

int write_listing_to(Conversion& conv, std::FILE* to) {
    std::FILE* out = conv.output.out_stream;
    const int out_error = conv.output.write_error;
    conv.output.out_stream = to;
    conv.output.write_error = 0;
    write_listing_block(conv.output, conv.settings, conv.reader.input_name, conv.ansi.records());
    flush_out(conv.output);
    const int block_error = conv.output.write_error;
    conv.output.out_stream = out;
    conv.output.write_error = out_error;
    errno = 0;
    if (std::fflush(to) != 0 || std::ferror(to))
        return block_error != 0 ? block_error : errno != 0 ? errno : EIO;
    return 0;
}

}  // namespace zade::convert
