/*
 * Reads the whole input into memory, converts it into a second string and compares the two, so the
 * converted text reaches no stream. Messages still go to the run's error stream, and the result
 * comes back as an exit status: 0 unchanged, 1 changed, STATUS_USAGE for a failed read, conversion
 * or write.
 */
#include "driver/check.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/messages.h"
#include "convert/one_input.h"
#include "diff/unified_diff.h"
#include "driver/byte_streams.h"

namespace zade::driver {

int check_input(Run& run) {
    const std::string& name = run.settings.input_name;
    // The input is kept, so that the converted text can be compared with it.
    std::string bytes;
    std::vector<char> buf(std::size_t{1} << 16);
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), run.in_stream)) > 0) bytes.append(buf.data(), n);
    if (std::ferror(run.in_stream)) {
        report(run, MSG_OPEN_FAILED, name, convert::reason_of(errno != 0 ? errno : EIO));
        return STATUS_USAGE;
    }
    convert::Conversion conv(run.conversion_settings, run.prototypes);
    conv.reader.input_name = name;
    StreamSink messages(run.err_stream);
    conv.messages = &messages;
    BytesSource in(bytes);
    std::string converted;
    StringSink out(converted);
    const bool clean = convert::convert_one_input(conv, in, out, name, nullptr).clean;
    // A conversion that was not clean never counts as changed, so its input is not named.
    const bool changed = clean && converted != bytes;
    if (changed) {
        std::fprintf(run.start_out, "%s\n", run.settings.input_named ? diff::quoted_name(name).c_str() : "-");
        errno = 0;
        // Flushing here brings out a failed write while the status can still tell it.
        if (std::fflush(run.start_out) != 0 || std::ferror(run.start_out)) {
            report(run, MSG_OPEN_FAILED, STANDARD_OUTPUT, convert::reason_of(errno != 0 ? errno : EIO));
            return STATUS_USAGE;
        }
    }
    if (!clean) return STATUS_USAGE;
    return changed ? 1 : 0;
}

}  // namespace zade::driver
