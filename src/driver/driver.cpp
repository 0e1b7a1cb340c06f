#include "driver/driver.h"

#include <langinfo.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>

#include "convert/conversion.h"
#include "convert/messages.h"
#include "convert/one_input.h"
#include "driver/arguments.h"
#include "driver/byte_streams.h"
#include "driver/check.h"
#include "driver/file_bytes.h"
#include "driver/in_place.h"

namespace zade::driver {

using convert::Conversion;
using convert::reason_of;

void open_error_stream(Run& run) {
    // Until the message file is open, a failure to open it is reported on
    // the standard error stream as it was at start.
    if (run.settings.error_named) reopen_or_die(run, run.settings.error_name, "a", run.err_stream);
}

void read_prototype_files(Run& run) {
    const Settings& s = run.settings;
    if (s.prototype_files.empty() && s.prototype_names_waiting == 0) return;
    // A bare -f whose name never came names no file.
    if (s.prototype_names_waiting > 0) fatal(run, MSG_OPEN_FAILED, std::string(), reason_of(ENOENT));
    const bool space = run.conversion_settings.space_commas;
    std::string text;
    std::vector<char> buf(std::size_t{1} << 16);
    for (const std::string& name : s.prototype_files) {
        errno = 0;
        std::FILE* f = name.empty() ? nullptr : std::fopen(name.c_str(), "rb");
        if (f == nullptr) fatal(run, MSG_OPEN_FAILED, name, reason_of(name.empty() ? ENOENT : errno));
        text.clear();
        std::size_t n = 0;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) text.append(buf.data(), n);
        // A folder opens, and its read fails.
        const int error = std::ferror(f) ? (errno != 0 ? errno : EIO) : 0;
        std::fclose(f);
        if (error != 0) fatal(run, MSG_OPEN_FAILED, name, reason_of(error));
        // A NUL byte would go into the sources: refused as -i refuses a
        // binary input.
        if (is_binary(text)) fatal(run, MSG_BINARY_FILE, name);
        to_ansi::read_prototypes(run.prototype_table, text, space);
    }
    run.prototypes = &run.prototype_table;
}

namespace {

// The same file as input and output would be emptied before it is read.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    bool same = std::filesystem::equivalent(a, b, ec);
    return !ec && same;
}

void open_input(Run& run) {
    Settings& s = run.settings;
    if (s.input_named) {
        std::error_code ec;
        if (std::filesystem::is_directory(s.input_name, ec))
            fatal(run, MSG_OPEN_FAILED, s.input_name, reason_of(EISDIR));
        reopen_or_die(run, s.input_name, "r", run.in_stream);
    } else {
        s.input_name.clear();
    }
}

// True when both streams are one regular file: the run would read what it
// writes (zade < f >> f never ends).
bool same_regular_file(std::FILE* a, std::FILE* b) {
    const int fa = a != nullptr ? fileno(a) : -1;
    const int fb = b != nullptr ? fileno(b) : -1;
    struct stat sa {};
    struct stat sb {};
    if (fa < 0 || fb < 0 || fstat(fa, &sa) != 0 || fstat(fb, &sb) != 0) return false;
    return S_ISREG(sa.st_mode) && S_ISREG(sb.st_mode) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A listing or message file that is the input would be appended to while
// it is read: refused with status 2 before anything is written.
void refuse_input_as_own_file(Run& run) {
    const Settings& s = run.settings;
    struct stat in {};
    if (s.input_named ? ::stat(s.input_name.c_str(), &in) != 0
                      : run.in_stream == nullptr || ::fstat(fileno(run.in_stream), &in) != 0 ||
                            !S_ISREG(in.st_mode))
        return;
    for (const std::string* own : {&s.list_name, &s.error_name}) {
        struct stat st {};
        if (own->empty() || ::stat(own->c_str(), &st) != 0) continue;
        if (st.st_dev == in.st_dev && st.st_ino == in.st_ino) {
            report(run, MSG_OPEN_FAILED, *own, INPUT_IS_OUTPUT);
            end_run(STATUS_USAGE);
        }
    }
}

void open_streams(Run& run) {
    const Settings& s = run.settings;
    open_error_stream(run);
    // Before the output is made: a -f file that cannot be read leaves it.
    read_prototype_files(run);
    open_input(run);
    if (s.output_named) {
        if (s.input_named && same_file(s.input_name, s.output_name))
            fatal(run, MSG_OPEN_FAILED, s.output_name, INPUT_IS_OUTPUT);
        reopen_or_die(run, s.output_name, "w", run.out_stream);
    }
    if (same_regular_file(run.in_stream, run.out_stream))
        fatal(run, MSG_OPEN_FAILED, s.output_named ? s.output_name : std::string("-"),
              INPUT_IS_OUTPUT);
}

int run_args(Run& run, const std::vector<std::string>& args) {
    examine_arguments(run, args);
    const Settings& s = run.settings;
    const DriverSettings& d = run.driver_settings;
    // -i, -n and --diff take any number of files and folders; a plain run
    // an input and an output.
    const bool files = d.in_place || d.diff || (d.check && !s.plain_args.empty());
    if (!files && s.plain_args.size() > 2) {
        report(run, MSG_TOO_MANY_ARGUMENTS, s.plain_args[2]);
        end_run(STATUS_USAGE);
    }
    // -i opens the message file once it knows its files.
    if (files) return convert_in_place(run, s.plain_args, s.threads);
    refuse_input_as_own_file(run);
    if (d.check) {
        open_error_stream(run);
        read_prototype_files(run);
        open_input(run);
        return check_input(run);
    }
    open_streams(run);
    Conversion conv(run.conversion_settings, run.prototypes);
    conv.reader.input_name = s.input_name;
    StreamSink messages(run.err_stream);
    conv.messages = &messages;
    const std::string out_name = s.output_named ? s.output_name : std::string(STANDARD_OUTPUT);
    StreamSource in(run.in_stream);
    StreamSink out(run.out_stream);
    const convert::Converted converted = convert::convert_one_input(conv, in, out, out_name, nullptr);
    if (converted.ended) return 1;
    // -o and -q: the listing goes to its file once the output is complete.
    if (d.listing_to_file && !conv.ansi.records().empty()) {
        reopen_or_die(run, s.list_name, "a", run.out_stream);
        StreamSink listing(run.out_stream);
        if (const int error = convert::write_listing_to(conv, listing); error != 0)
            fatal(run, MSG_OPEN_FAILED, s.list_name, reason_of(error));
    }
    return 0;
}

}  // namespace

bool english_for_locale(const char* lc_all, const char* lc_messages, const char* lang) {
    std::string_view value;
    for (const char* v : {lc_all, lc_messages, lang}) {
        if (v != nullptr && *v != '\0') {
            value = v;
            break;
        }
    }
    // The language is what comes before the territory, the character set
    // and the modifier ("ja" of "ja_JP.eucJP@x").
    const std::string_view language = value.substr(0, value.find_first_of("_.@"));
    return !(language.empty() || language == "C" || language == "POSIX" || language == "ja" ||
             language == "japanese");
}

int run_zade(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
             std::FILE* err, TextLocale texts) {
    Run run;
    // The texts are known before any argument is read: a message about an
    // early argument is in the form that -u later asks for.
    run.conversion_settings.texts.utf8 = texts.utf8 || asks_for_utf8(args);
    run.conversion_settings.texts.english = texts.english;
    run.in_stream = in;
    run.out_stream = out;
    run.err_stream = err;
    run.start_err = err;
    run.start_out = out;
    int status = 0;
    try {
        status = run_args(run, args);
    } catch (const RunEnded& e) {
        status = e.status;
    } catch (const std::bad_alloc&) {
        // Outside a conversion (a tree's names, the -f files): message 2,
        // and the status of any fatal message. The options tell it, as
        // memory may run out before they are resolved.
        status = run.settings.options.on(OPT_CHECK | OPT_DIFF) ? STATUS_USAGE : 1;
        try {
            report(run, MSG_NO_MEMORY);
        } catch (const std::bad_alloc&) {
            // No memory even for the message: the status says it.
        }
    }
    // Whatever was written stays: a fatal end flushes as a normal one
    // (a normal end has checked its writes already; a conversion flushes
    // its output before its message).
    std::fflush(run.out_stream);
    std::fflush(run.err_stream);
    close_opened(run.opened_in);
    close_opened(run.opened_out);
    close_opened(run.opened_err);
    return status;
}

int run_main(int argc, char** argv) {
    // The messages follow the terminal's character set: UTF-8 where the
    // locale says so, Shift-JIS elsewhere; and its language: English for
    // any but Japanese. The language is read from the variables, not from
    // setlocale, which falls back to C for a locale that is not installed
    // (an English one on a bare build machine). Nothing else reads the
    // locale.
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    TextLocale texts;
    texts.utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    texts.english =
        english_for_locale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = run_zade(args, stdin, stdout, stderr, texts);
    // Interrupted: end by the same signal, so that a calling shell or make
    // sees the interruption.
    if (status > INTERRUPTED_STATUS && status < INTERRUPTED_STATUS + 65) {
        const int sig = status - INTERRUPTED_STATUS;
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
    return status;
}

}  // namespace zade::driver
