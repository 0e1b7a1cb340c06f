#include "driver/arguments.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "convert/messages.h"
#include "driver/in_place.h"

namespace zade::driver {

using convert::reason_of;
using convert::text_of;
using convert::USAGE_LINE_COUNT;
using convert::USAGE_LINES;
using convert::VERSION_LINE_COUNT;

namespace {

// Writes the first `line_count` lines of the usage text to `to`.
void write_usage(const Options& opt, std::FILE* to, int line_count) {
    for (int i = 0; i < line_count && i < USAGE_LINE_COUNT; ++i)
        std::fputs(text_of(opt, USAGE_LINES[i]), to);
    std::fflush(to);
}

// How a long option takes a value: never, always ("--jobs=4" or
// "--jobs 4"), or only attached with "=" (as the letter it stands for
// never waits for the next argument).
enum class Value { none, required, attached };

struct LongOption {
    const char* name;
    char letter;  // the letter it stands for; 0 for the long-only ones
    Value value;
};

// Named as GNU tools name theirs; every letter a user would guess.
constexpr LongOption LONG_OPTIONS[] = {
    {"to-kr", 'A', Value::none},
    {"keep-const", 'C', Value::none},
    {"define", 'D', Value::required},
    {"append-listing", 'E', Value::none},
    {"prototypes", 'F', Value::required},
    {"help", 'H', Value::none},
    {"in-place", 'I', Value::none},
    {"sjis", 'J', Value::none},
    {"no-sjis", '0', Value::none},
    {"check", 'N', Value::none},
    {"dry-run", 'N', Value::none},
    {"listing", 'O', Value::required},
    {"preprocess", 'P', Value::none},
    {"nonstatic-listing", 'Q', Value::required},
    {"fill-declarations", 'R', Value::none},
    {"space-commas", 'S', Value::none},
    {"jobs", 'T', Value::required},
    {"layout", 'L', Value::attached},
    {"utf8", 'U', Value::none},
    {"keep-void", 'V', Value::none},
    {"promote", 'W', Value::attached},
    {"xc", 'X', Value::none},
    {"messages", 'Y', Value::required},
    {"diff", 0, Value::none},
    {"version", 0, Value::none},
};

const LongOption* find_long(std::string_view name) {
    for (const LongOption& o : LONG_OPTIONS)
        if (name == o.name) return &o;
    return nullptr;
}

// The argument scan. A dry scan only learns the options (for -u wherever
// it stands): it ends nothing and writes nothing.
struct ArgScan {
    Run& run;
    Settings& s;
    bool dry;

    Options& o() { return s.options; }

    void usage(std::FILE* to, int lines) {
        if (dry) return;
        write_usage(o(), to, lines);
        // Asked-for output that cannot be written is a failure.
        if (std::ferror(to)) fatal(run, MSG_OPEN_FAILED, std::string(), reason_of(errno));
        end_run(0);
    }

    void wrong(int code, std::string_view arg) {
        if (dry) return;
        report(run, code, arg);
        end_run(STATUS_USAGE);
    }

    bool flag(char letter);
    void plain(const std::string& arg);
    void name_listing(const std::string& rest);
    void name_prototypes(const std::string& rest);
    void promote(std::string_view rest);
    void threads(std::string_view digits);
    void layout(std::string_view digits);
    void group(const std::string& arg);
    void long_option(const std::vector<std::string>& args, std::size_t& i);
};

// The letters that take no value, as a group and as a long name set them.
// False for any other letter.
bool ArgScan::flag(char letter) {
    Options& opt = o();
    switch (letter) {
    case 'A': opt.options |= OPT_TO_KR; return true;
    case 'C': opt.const_word.clear(); return true;
    case 'E': opt.options |= OPT_LIST_PROTOS; return true;
    case 'I': opt.options |= OPT_IN_PLACE; return true;
    case 'N': opt.options |= OPT_CHECK; return true;
    case 'P': opt.options |= OPT_PREPROCESS; return true;
    case 'R': opt.options |= OPT_FILL_DECLS; return true;
    case 'S': opt.options |= OPT_SPACE_COMMAS; return true;
    case 'U': opt.options |= OPT_UTF8; return true;
    case 'V': opt.options |= OPT_KEEP_VOID; return true;
    case 'X':
        opt.options |= OPT_XC;
        opt.const_word.clear();
        return true;
    default: return false;
    }
}

void ArgScan::plain(const std::string& arg) {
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
    if (s.prototype_names_waiting > 0) {
        s.prototype_files.push_back(arg);
        --s.prototype_names_waiting;
        return;
    }
    // With -i, -n and --diff every one names a file or a folder; else the
    // first two name the input and the output.
    s.plain_args.push_back(arg);
    if (!s.input_named) {
        s.input_name = arg;
        s.input_named = true;
    } else if (!s.output_named) {
        s.output_name = arg;
        s.output_named = true;
    }
}

void ArgScan::name_listing(const std::string& rest) {
    o().options |= OPT_PROTO_FILE | OPT_LIST_PROTOS;
    if (rest.empty()) {
        s.list_name_waiting = true;
    } else {
        s.list_name = rest;
        s.list_named = true;
    }
}

void ArgScan::name_prototypes(const std::string& rest) {
    // Filling declarations is what the prototypes are for.
    o().options |= OPT_FILL_DECLS;
    if (rest.empty()) ++s.prototype_names_waiting;
    else s.prototype_files.push_back(rest);
}

void ArgScan::promote(std::string_view rest) {
    // The rest names typedefs; a bare -w takes none.
    o().options |= OPT_PROMOTE;
    for (std::size_t from = 0; from < rest.size();) {
        std::size_t comma = rest.find(',', from);
        if (comma == std::string_view::npos) comma = rest.size();
        if (comma > from) o().promoted_names.emplace_back(rest.substr(from, comma - from));
        from = comma + 1;
    }
}

void ArgScan::threads(std::string_view digits) {
    // None, or 0, asks for one per core.
    int n = 0;
    for (char c : digits) {
        n = n * 10 + (c - '0');
        if (n > MAX_THREADS) n = MAX_THREADS;
    }
    s.threads = n;
}

void ArgScan::layout(std::string_view digits) {
    // None, or 0, asks for the usual width.
    int n = 0;
    for (char c : digits) {
        n = n * 10 + (c - '0');
        if (n > MAX_LAYOUT_COLUMNS) n = MAX_LAYOUT_COLUMNS;
    }
    o().options |= OPT_LAYOUT;
    o().layout_columns = n == 0 ? DEFAULT_LAYOUT_COLUMNS : n;
}

// The digits of a letter that takes a number, from arg[i + 1]: their
// length. The group goes on after them.
std::size_t digits_after(const std::string& arg, std::size_t i) {
    std::size_t end = i + 1;
    while (end < arg.size() && arg[end] >= '0' && arg[end] <= '9') ++end;
    return end - i - 1;
}

void ArgScan::group(const std::string& arg) {
    Options& opt = o();
    for (std::size_t i = 1; i < arg.size(); ++i) {
        char letter = arg[i];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (flag(letter)) continue;
        const std::string rest = arg.substr(i + 1);
        switch (letter) {
        case '?':
        case 'H': usage(run.start_err, USAGE_LINE_COUNT); break;
        case 'D': opt.defined_names.push_back(rest); return;
        case 'F': name_prototypes(rest); return;
        case 'J':
            if (i + 1 < arg.size() && arg[i + 1] == '0') {
                opt.sjis_source = 0;
                ++i;
            } else if (i + 1 < arg.size() && arg[i + 1] == '1') {
                opt.sjis_source = 1;
                ++i;
            } else {
                opt.sjis_source = 1;
            }
            break;
        case 'O': name_listing(rest); return;
        case 'Q':
            opt.only_nonstatic = 1;
            name_listing(rest);
            return;
        case 'L':
        case 'T': {
            // The digits right after it; the group goes on after them.
            const std::size_t count = digits_after(arg, i);
            const std::string_view digits = std::string_view(arg).substr(i + 1, count);
            if (letter == 'L') layout(digits);
            else threads(digits);
            i += count;
            break;
        }
        case 'W': promote(rest); return;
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

void ArgScan::long_option(const std::vector<std::string>& args, std::size_t& i) {
    const std::string& arg = args[i];
    std::string_view body = std::string_view(arg).substr(2);
    const std::size_t eq = body.find('=');
    const std::string_view name = body.substr(0, eq);
    const LongOption* opt = find_long(name);
    if (opt == nullptr) return wrong(MSG_UNKNOWN_OPTION, arg);
    const bool attached = eq != std::string_view::npos;
    std::string value = attached ? std::string(body.substr(eq + 1)) : std::string();
    if (opt->value == Value::none && attached) return wrong(MSG_BAD_OPTION_VALUE, arg);
    if (opt->value == Value::required) {
        if (!attached) {
            if (i + 1 >= args.size()) return wrong(MSG_BAD_OPTION_VALUE, arg);
            value = args[++i];
        }
        if (value.empty()) return wrong(MSG_BAD_OPTION_VALUE, arg);
    }
    if (flag(opt->letter)) return;
    Options& o = s.options;
    switch (opt->letter) {
    case 0:
        if (name == "diff") o.options |= OPT_DIFF;
        else usage(run.out_stream, VERSION_LINE_COUNT);
        return;
    // The usage text asked for by name goes to standard output, which no
    // argument can have redirected yet.
    case 'H': usage(run.out_stream, USAGE_LINE_COUNT); return;
    case 'D': o.defined_names.push_back(value); return;
    case 'F': name_prototypes(value); return;
    case 'J': o.sjis_source = 1; return;
    case '0': o.sjis_source = 0; return;
    case 'O': name_listing(value); return;
    case 'Q':
        o.only_nonstatic = 1;
        name_listing(value);
        return;
    case 'T':
        if (value.find_first_not_of("0123456789") != std::string::npos)
            return wrong(MSG_BAD_OPTION_VALUE, arg);
        threads(value);
        return;
    case 'L':
        // "--layout" alone is -l; "--layout=" wants a number.
        if ((attached && value.empty()) || value.find_first_not_of("0123456789") != std::string::npos)
            return wrong(MSG_BAD_OPTION_VALUE, arg);
        layout(value);
        return;
    case 'W': promote(value); return;
    case 'Y':
        s.error_name = value;
        s.error_named = true;
        return;
    default: return;
    }
}

void scan_arguments(ArgScan& scan, const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (scan.s.options_ended || arg.empty() || arg[0] != '-') {
            scan.plain(arg);
        } else if (arg == "--") {
            scan.s.options_ended = true;
        } else if (arg.compare(0, 2, "--") == 0) {
            scan.long_option(args, i);
        } else {
            scan.group(arg);
        }
    }
}

}  // namespace

void examine_arguments(Run& run, const std::vector<std::string>& args) {
    ArgScan scan{run, run.settings, false};
    scan_arguments(scan, args);
}

bool asks_for_utf8(const std::vector<std::string>& args) {
    Run scratch;
    ArgScan scan{scratch, scratch.settings, true};
    scan_arguments(scan, args);
    return scratch.settings.options.on(OPT_UTF8);
}

}  // namespace zade::driver
