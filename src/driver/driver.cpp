#include "driver/driver.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "cond/cond.h"
#include "cond/symbols.h"
#include "driver/line_source.h"
#include "driver/in_place.h"
#include "driver/listing.h"
#include "driver/messages.h"
#include "scan/scanner.h"
#include "to_ansi/to_ansi.h"
#include "to_kr/to_kr.h"

namespace zade::driver {

namespace {

// Streams this run opened itself; the run closes them at its end.
std::FILE* opened_in = nullptr;
std::FILE* opened_out = nullptr;
std::FILE* opened_err = nullptr;

// Waiting flags of the argument scan.
bool list_name_waiting = false;
bool error_name_waiting = false;

void close_opened(std::FILE*& f) {
    if (f != nullptr) {
        std::fclose(f);
        f = nullptr;
    }
}

}  // namespace

const char* text_of(const SjisText& t) { return t.form((options & OPT_UTF8) != 0); }

void report(int code, std::string_view text) {
    // What was converted so far goes out before the message about it.
    flush_out();
    erase_progress();
    std::FILE* err = err_stream;
    ++message_count;
    if (code == MSG_NO_FILES) {
        std::fputs(text_of(MESSAGES[MSG_NO_FILES]), err);
    } else if (code == MSG_OPEN_FAILED) {
        std::string name(text);
        std::fprintf(err, text_of(MESSAGES[0]), name.c_str());
    } else if (code > 0 && code < MESSAGE_COUNT) {
        std::fprintf(err, text_of(MESSAGES[code]), input_name.c_str(), line_number);
    } else {
        std::fputs(UNKNOWN_ERROR, err);
    }
    std::fflush(err);
}

void end_run(int status) { throw RunEnded{status}; }

void fatal(int code, std::string_view text) {
    report(code, text);
    end_run(1);
}

std::FILE* reopen_or_die(const std::string& name, const char* mode, std::FILE*& which) {
    std::FILE* f = name.empty() ? nullptr : std::fopen(name.c_str(), mode);
    if (f == nullptr) fatal(MSG_OPEN_FAILED, name);
    std::FILE** owner = nullptr;
    if (&which == &in_stream) owner = &opened_in;
    else if (&which == &out_stream) owner = &opened_out;
    else if (&which == &err_stream) owner = &opened_err;
    if (owner != nullptr) {
        close_opened(*owner);
        *owner = f;
    }
    which = f;
    return f;
}

void write_usage(std::FILE* to, int line_count) {
    for (int i = 0; i < line_count && i < USAGE_LINE_COUNT; ++i)
        std::fputs(text_of(USAGE_LINES[i]), to);
    std::fflush(to);
}

void print_usage() { write_usage(start_err, USAGE_LINE_COUNT); }

namespace {

void take_plain_argument(const std::string& arg) {
    if (list_name_waiting) {
        list_name = arg;
        list_named = true;
        list_name_waiting = false;
        return;
    }
    if (error_name_waiting) {
        error_name = arg;
        error_named = true;
        error_name_waiting = false;
        return;
    }
    // With -i every one names a file or a folder; else the first two name
    // the input and the output.
    plain_args.push_back(arg);
    if (!input_named) {
        input_name = arg;
        input_named = true;
    } else if (!output_named) {
        output_name = arg;
        output_named = true;
    }
}

void name_listing(const std::string& rest) {
    options |= OPT_PROTO_FILE | OPT_LIST_PROTOS;
    if (rest.empty()) {
        list_name_waiting = true;
    } else {
        list_name = rest;
        list_named = true;
    }
}

}  // namespace

void examine_argument(const std::string& arg) {
    // The two long options that every Unix tool answers. They end the run at
    // once, as -h does, but write to standard output, which no argument can
    // have redirected yet. Any other argument beginning with "--" is still a
    // group of letters.
    if (arg == "--help" || arg == "--version") {
        write_usage(out_stream, arg == "--help" ? USAGE_LINE_COUNT : VERSION_LINE_COUNT);
        // Asked-for output that cannot be written is a failure.
        if (std::ferror(out_stream)) fatal(MSG_OPEN_FAILED, std::string());
        end_run(0);
    }
    if (arg.empty() || arg[0] != '-') {
        take_plain_argument(arg);
        return;
    }
    for (std::size_t i = 1; i < arg.size(); ++i) {
        char letter = arg[i];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        std::string rest = arg.substr(i + 1);
        switch (letter) {
        case '?':
        case 'H':
            print_usage();
            end_run(0);
        case 'A': options |= OPT_TO_KR; break;
        case 'C': const_word.clear(); break;
        case 'D':
            cond::define_symbol(rest);
            defined_names.push_back(rest);
            return;
        case 'E': options |= OPT_LIST_PROTOS; break;
        case 'I': options |= OPT_IN_PLACE; break;
        case 'J':
            if (i + 1 < arg.size() && arg[i + 1] == '0') {
                sjis_source = 0;
                ++i;
            } else if (i + 1 < arg.size() && arg[i + 1] == '1') {
                sjis_source = 1;
                ++i;
            } else {
                sjis_source = 1;
            }
            break;
        case 'O':
            name_listing(rest);
            return;
        case 'N': options |= OPT_CHECK; break;
        case 'P': options |= OPT_PREPROCESS; break;
        case 'Q':
            only_nonstatic = 1;
            name_listing(rest);
            return;
        case 'S': options |= OPT_SPACE_COMMAS; break;
        case 'U': options |= OPT_UTF8; break;
        case 'V': options |= OPT_KEEP_VOID; break;
        case 'W':
            // The rest of the argument names typedefs; a bare -w takes none
            // and never waits for the next argument.
            options |= OPT_PROMOTE;
            for (std::size_t from = 0; from < rest.size();) {
                std::size_t comma = rest.find(',', from);
                if (comma == std::string::npos) comma = rest.size();
                if (comma > from) promoted_names.push_back(rest.substr(from, comma - from));
                from = comma + 1;
            }
            return;
        case 'X':
            options |= OPT_XC;
            const_word.clear();
            break;
        case 'Y':
            if (rest.empty()) {
                error_name_waiting = true;
            } else {
                // "-yFILE" and "-y=FILE" both name FILE.
                error_name = rest[0] == '=' ? rest.substr(1) : rest;
                error_named = true;
            }
            return;
        default: break;
        }
    }
}

void reset_all() {
    options = 0;
    const_word = "const";
    sjis_source = 1;
    only_nonstatic = 0;
    input_name.clear();
    input_named = false;
    output_name.clear();
    output_named = false;
    list_name.clear();
    list_named = false;
    error_name.clear();
    error_named = false;
    promoted_names.clear();
    defined_names.clear();
    plain_args.clear();
    message_count = 0;
    list_name_waiting = false;
    error_name_waiting = false;
    reset_conversion();
}

void reset_conversion() {
    reset_line_source();
    scan::reset();
    to_ansi::reset();
    to_kr::reset();
    cond::reset();
    cond::reset_symbols();
    for (const std::string& d : defined_names) cond::define_symbol(d);
}

void open_error_stream() {
    // Until the message file is open, a failure to open it is reported on
    // the standard error stream as it was at start.
    if (error_named) reopen_or_die(error_name, "a", err_stream);
}

namespace {

// The same file as input and output would be emptied before it is read.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    bool same = std::filesystem::equivalent(a, b, ec);
    return !ec && same;
}

void open_input() {
    if (input_named) {
        std::error_code ec;
        if (std::filesystem::is_directory(input_name, ec)) fatal(MSG_OPEN_FAILED, input_name);
        reopen_or_die(input_name, "r", in_stream);
    } else {
        input_name.clear();
    }
}

void open_streams() {
    open_error_stream();
    open_input();
    if (output_named) {
        if (input_named && same_file(input_name, output_name))
            fatal(MSG_OPEN_FAILED, output_name);
        reopen_or_die(output_name, "w", out_stream);
    }
}

std::string current_out_name;  // name of the file out_stream writes, empty for stdout

void flush_or_die() {
    flush_out();
    if (std::fflush(out_stream) != 0 || std::ferror(out_stream)) {
        fatal(MSG_OPEN_FAILED, current_out_name);
    }
}

int run(const std::vector<std::string>& args) {
    current_out_name.clear();
    for (const std::string& arg : args) examine_argument(arg);
    if (options & OPT_IN_PLACE) {
        open_error_stream();
        return convert_in_place(plain_args);
    }
    if (options & OPT_CHECK) {
        open_error_stream();
        open_input();
        return check_input();
    }
    open_streams();
    current_out_name = output_named ? output_name : std::string();
    convert_input();
    if ((options & OPT_LIST_PROTOS) && to_ansi::proto_list.next != nullptr) {
        if (options & OPT_PROTO_FILE) {
            flush_or_die();
            current_out_name = list_name;
        }
        write_listing(list_name, to_ansi::proto_list.next);
    }
    flush_or_die();
    return 0;
}

}  // namespace

int run_zade(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
             std::FILE* err) {
    in_stream = in;
    out_stream = out;
    err_stream = err;
    start_err = err;
    start_out = out;
    // The symbol list and the prototype list are empty before the options
    // are read: -d defines its name at once.
    reset_all();
    int status = 0;
    try {
        status = run(args);
    } catch (const RunEnded& e) {
        status = e.status;
    }
    // Whatever was written stays: a fatal end flushes as a normal one
    // (a normal end has checked its writes already).
    flush_out();
    std::fflush(out_stream);
    std::fflush(err_stream);
    close_opened(opened_in);
    close_opened(opened_out);
    close_opened(opened_err);
    in_stream = in;
    out_stream = out;
    err_stream = err;
    return status;
}

}  // namespace zade::driver
