/*
 * Writes the run's own messages, ends the run by throwing RunEnded, and switches its streams to
 * named files while recording which ones it has to close.
 */
#include "driver/run.h"

#include <cerrno>

#include "convert/messages.h"

namespace zade::driver {

void close_opened(std::FILE*& f) {
    if (f != nullptr) {
        std::fclose(f);
        f = nullptr;
    }
}

void report(Run& run, int code, std::string_view text, std::string_view reason) {
    const std::string message =
        code == MSG_OPEN_FAILED
            ? convert::open_failed_text(run.conversion_settings.texts, text, reason)
            : convert::message_text(run.conversion_settings.texts, code, text, run.settings.input_name, 0);
    std::fputs(message.c_str(), run.err_stream);
    std::fflush(run.err_stream);
}

void end_run(int status) { throw RunEnded{status}; }

void fatal(Run& run, int code, std::string_view text, std::string_view reason) {
    report(run, code, text, reason);
    end_run(1);
}

std::FILE* reopen_or_die(Run& run, const std::string& name, const char* mode, std::FILE*& which) {
    errno = 0;
    std::FILE* f = name.empty() ? nullptr : std::fopen(name.c_str(), mode);
    // An empty name is not tried and is reported as ENOENT. A failure ends the run here, before
    // any stream is closed or replaced.
    if (f == nullptr) fatal(run, MSG_OPEN_FAILED, name, convert::reason_of(name.empty() ? ENOENT : errno));
    // The stream is recognised by its address: for a reference to anything but the run's three
    // streams no owner is recorded, and closing the file is left to the caller.
    std::FILE** owner = nullptr;
    if (&which == &run.in_stream) owner = &run.opened_in;
    else if (&which == &run.out_stream) owner = &run.opened_out;
    else if (&which == &run.err_stream) owner = &run.opened_err;
    if (owner != nullptr) {
        close_opened(*owner);
        *owner = f;
    }
    which = f;
    return f;
}

}  // namespace zade::driver
