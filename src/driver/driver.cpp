#include "driver/driver.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "driver/conversion.h"
#include "driver/in_place.h"
#include "driver/listing.h"
#include "driver/messages.h"

namespace zade::driver {

namespace {

void close_opened(std::FILE*& f) {
    if (f != nullptr) {
        std::fclose(f);
        f = nullptr;
    }
}

}  // namespace

std::string format_message(const char* format, const char* name, long long number) {
    // Filled in by hand rather than by printf: the number may pass the
    // range of %d. A "%" is never the second byte of a Shift-JIS
    // character, so every "%" of a format is one of its own.
    std::string text;
    for (const char* f = format; *f != '\0'; ++f) {
        if (f[0] == '%' && f[1] == 's') {
            text += name;
            ++f;
        } else if (f[0] == '%' && f[1] == 'd') {
            text += std::to_string(number);
            ++f;
        } else if (f[0] == '%' && f[1] == '%') {
            text += '%';
            ++f;
        } else {
            text += *f;
        }
    }
    return text;
}

const char* text_of(const Options& opt, const SjisText& t) { return t.form(opt.on(OPT_UTF8)); }

std::string message_text(const Options& opt, int code, std::string_view text,
                         const std::string& input_name, long long line_number) {
    if (code == MSG_NO_FILES) return text_of(opt, MESSAGES[MSG_NO_FILES]);
    if (code == MSG_OPEN_FAILED) {
        const std::string name(text);
        return format_message(text_of(opt, MESSAGES[0]), name.c_str(), 0);
    }
    if (code > 0 && code < MESSAGE_COUNT)
        return format_message(text_of(opt, MESSAGES[code]), input_name.c_str(), line_number);
    return UNKNOWN_ERROR;
}

void report(Run& run, int code, std::string_view text) {
    const std::string message =
        message_text(run.settings.options, code, text, run.settings.input_name, 0);
    std::fputs(message.c_str(), run.err_stream);
    std::fflush(run.err_stream);
}

void end_run(int status) { throw RunEnded{status}; }

void fatal(Run& run, int code, std::string_view text) {
    report(run, code, text);
    end_run(1);
}

std::FILE* reopen_or_die(Run& run, const std::string& name, const char* mode, std::FILE*& which) {
    std::FILE* f = name.empty() ? nullptr : std::fopen(name.c_str(), mode);
    if (f == nullptr) fatal(run, MSG_OPEN_FAILED, name);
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

void write_usage(const Options& opt, std::FILE* to, int line_count) {
    for (int i = 0; i < line_count && i < USAGE_LINE_COUNT; ++i)
        std::fputs(text_of(opt, USAGE_LINES[i]), to);
    std::fflush(to);
}

namespace {

void take_plain_argument(Settings& s, const std::string& arg) {
    if (s.list_name_waiting) {
        s.list_name = arg;
        s.list_named = true;
        s.list_name_waiting = false;
        return;
    }
    if (s.error_name_waiting) {
        s.error_name = arg;
        s.error_named = true;
        s.error_name_waiting = false;
        return;
    }
    // With -i every one names a file or a folder; else the first two name
    // the input and the output.
    s.plain_args.push_back(arg);
    if (!s.input_named) {
        s.input_name = arg;
        s.input_named = true;
    } else if (!s.output_named) {
        s.output_name = arg;
        s.output_named = true;
    }
}

void name_listing(Settings& s, const std::string& rest) {
    s.options.options |= OPT_PROTO_FILE | OPT_LIST_PROTOS;
    if (rest.empty()) {
        s.list_name_waiting = true;
    } else {
        s.list_name = rest;
        s.list_named = true;
    }
}

}  // namespace

void examine_argument(Run& run, const std::string& arg) {
    Settings& s = run.settings;
    Options& o = s.options;
    // The two long options that every Unix tool answers. They end the run at
    // once, as -h does, but write to standard output, which no argument can
    // have redirected yet. Any other argument beginning with "--" is still a
    // group of letters.
    if (arg == "--help" || arg == "--version") {
        write_usage(o, run.out_stream, arg == "--help" ? USAGE_LINE_COUNT : VERSION_LINE_COUNT);
        // Asked-for output that cannot be written is a failure.
        if (std::ferror(run.out_stream)) fatal(run, MSG_OPEN_FAILED, std::string());
        end_run(0);
    }
    if (arg.empty() || arg[0] != '-') {
        take_plain_argument(s, arg);
        return;
    }
    for (std::size_t i = 1; i < arg.size(); ++i) {
        char letter = arg[i];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        std::string rest = arg.substr(i + 1);
        switch (letter) {
        case '?':
        case 'H':
            write_usage(o, run.start_err, USAGE_LINE_COUNT);
            end_run(0);
        case 'A': o.options |= OPT_TO_KR; break;
        case 'C': o.const_word.clear(); break;
        case 'D':
            o.defined_names.push_back(rest);
            return;
        case 'E': o.options |= OPT_LIST_PROTOS; break;
        case 'I': o.options |= OPT_IN_PLACE; break;
        case 'J':
            if (i + 1 < arg.size() && arg[i + 1] == '0') {
                o.sjis_source = 0;
                ++i;
            } else if (i + 1 < arg.size() && arg[i + 1] == '1') {
                o.sjis_source = 1;
                ++i;
            } else {
                o.sjis_source = 1;
            }
            break;
        case 'O':
            name_listing(s, rest);
            return;
        case 'N': o.options |= OPT_CHECK; break;
        case 'P': o.options |= OPT_PREPROCESS; break;
        case 'Q':
            o.only_nonstatic = 1;
            name_listing(s, rest);
            return;
        case 'R': o.options |= OPT_FILL_DECLS; break;
        case 'S': o.options |= OPT_SPACE_COMMAS; break;
        case 'T': {
            // The digits that follow give the number of threads; none, or
            // 0, asks for one per core.
            int n = 0;
            while (i + 1 < arg.size() && arg[i + 1] >= '0' && arg[i + 1] <= '9') {
                n = n * 10 + (arg[i + 1] - '0');
                if (n > MAX_THREADS) n = MAX_THREADS;
                ++i;
            }
            s.threads = n;
            break;
        }
        case 'U': o.options |= OPT_UTF8; break;
        case 'V': o.options |= OPT_KEEP_VOID; break;
        case 'W':
            // The rest of the argument names typedefs; a bare -w takes none
            // and never waits for the next argument.
            o.options |= OPT_PROMOTE;
            for (std::size_t from = 0; from < rest.size();) {
                std::size_t comma = rest.find(',', from);
                if (comma == std::string::npos) comma = rest.size();
                if (comma > from) o.promoted_names.push_back(rest.substr(from, comma - from));
                from = comma + 1;
            }
            return;
        case 'X':
            o.options |= OPT_XC;
            o.const_word.clear();
            break;
        case 'Y':
            if (rest.empty()) {
                s.error_name_waiting = true;
            } else {
                // "-yFILE" and "-y=FILE" both name FILE.
                s.error_name = rest[0] == '=' ? rest.substr(1) : rest;
                s.error_named = true;
            }
            return;
        default: break;
        }
    }
}

void open_error_stream(Run& run) {
    // Until the message file is open, a failure to open it is reported on
    // the standard error stream as it was at start.
    if (run.settings.error_named) reopen_or_die(run, run.settings.error_name, "a", run.err_stream);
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
        if (std::filesystem::is_directory(s.input_name, ec)) fatal(run, MSG_OPEN_FAILED, s.input_name);
        reopen_or_die(run, s.input_name, "r", run.in_stream);
    } else {
        s.input_name.clear();
    }
}

void open_streams(Run& run) {
    const Settings& s = run.settings;
    open_error_stream(run);
    open_input(run);
    if (s.output_named) {
        if (s.input_named && same_file(s.input_name, s.output_name))
            fatal(run, MSG_OPEN_FAILED, s.output_name);
        reopen_or_die(run, s.output_name, "w", run.out_stream);
    }
}

void flush_or_die(Run& run, Conversion& conv) {
    flush_out(conv.lines);
    if (std::fflush(run.out_stream) != 0 || std::ferror(run.out_stream)) {
        fatal(run, MSG_OPEN_FAILED, run.current_out_name);
    }
}

int run_args(Run& run, const std::vector<std::string>& args) {
    run.current_out_name.clear();
    for (const std::string& arg : args) examine_argument(run, arg);
    const Settings& s = run.settings;
    const Options& o = s.options;
    if (o.on(OPT_IN_PLACE)) {
        open_error_stream(run);
        return convert_in_place(run, s.plain_args, s.threads);
    }
    if (o.on(OPT_CHECK)) {
        open_error_stream(run);
        open_input(run);
        return check_input(run);
    }
    open_streams(run);
    run.current_out_name = s.output_named ? s.output_name : std::string();
    Conversion conv(o);
    conv.lines.in_stream = run.in_stream;
    conv.lines.out_stream = run.out_stream;
    conv.lines.input_name = s.input_name;
    conv.err_stream = run.err_stream;
    if (o.on(OPT_FILL_DECLS) && !o.on(OPT_TO_KR)) conv.convert_filling(nullptr);
    else conv.convert_input();
    if (o.on(OPT_LIST_PROTOS) && conv.ansi.proto_list.next != nullptr) {
        if (o.on(OPT_PROTO_FILE)) {
            flush_or_die(run, conv);
            run.current_out_name = s.list_name;
            reopen_or_die(run, s.list_name, "a", run.out_stream);
            conv.lines.out_stream = run.out_stream;
        }
        write_listing_block(conv.lines, o, conv.ansi.proto_list.next);
    }
    flush_or_die(run, conv);
    return 0;
}

}  // namespace

int run_zade(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
             std::FILE* err) {
    Run run;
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

}  // namespace zade::driver
