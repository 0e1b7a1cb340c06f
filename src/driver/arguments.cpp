#include "driver/arguments.h"

#include <cerrno>
#include <cstdio>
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
void write_usage(const convert::MessageTexts& texts, std::FILE* to, int line_count) {
    for (int i = 0; i < line_count && i < USAGE_LINE_COUNT; ++i)
        std::fputs(text_of(texts, USAGE_LINES[i]), to);
    std::fflush(to);
}

// Where an option's value came from: a group of letters ("-oFILE") or a
// long option ("--listing=FILE").
enum class From { group, long_name };

// The argument scan. A dry scan only learns the options (for -u wherever
// it stands): it ends nothing and writes nothing.
struct ArgScan {
    Run& run;
    Settings& s;
    bool dry;

    Options& o() { return s.options; }

    void usage(std::FILE* to, int lines) {
        if (dry) return;
        write_usage(run.conversion_settings.texts, to, lines);
        // Asked-for output that cannot be written is a failure.
        if (std::ferror(to)) fatal(run, MSG_OPEN_FAILED, std::string(), reason_of(errno));
        end_run(0);
    }

    void wrong(int code, std::string_view arg) {
        if (dry) return;
        report(run, code, arg);
        end_run(STATUS_USAGE);
    }

    // What the options do with their values, beside the bits they set.
    void keep_const(std::string_view, From) { o().const_word.clear(); }
    void help(std::string_view, From from);
    void version(std::string_view, From) { usage(run.out_stream, VERSION_LINE_COUNT); }
    void define(std::string_view value, From) { o().defined_names.emplace_back(value); }
    void name_prototypes(std::string_view value, From);
    void sjis(std::string_view value, From) { o().sjis_source = value == "0" ? 0 : 1; }
    void name_listing(std::string_view value, From);
    void name_nonstatic_listing(std::string_view value, From from);
    void threads(std::string_view digits, From);
    void layout(std::string_view digits, From);
    void promote(std::string_view names, From);
    void name_messages(std::string_view value, From from);
    void exclude(std::string_view pattern, From) { s.excludes.emplace_back(pattern); }

    void plain(const std::string& arg);
    void group(const std::string& arg);
    void long_option(const std::vector<std::string>& args, std::size_t& i);
};

// What an option does: the OPT_ bits it sets, then what it does with its
// value (none for the bits alone).
struct Effect {
    int bits = 0;
    void (ArgScan::*with_value)(std::string_view value, From from) = nullptr;
};

// How a letter takes its value in a group.
enum class Takes {
    nothing,     // "-e": the group goes on
    digits,      // "-t4e": the digits right after it, then the group goes on
    sjis_digit,  // "-j", "-j0", "-j1": a 0 or a 1 right after it
    rest,        // "-oFILE": the rest of the group, which ends there
};

struct Letter {
    char letter;     // lower case
    bool any_case;   // the original letters count in either case; the
                     // later ones in lower case alone, so that a
                     // compiler's -I. or -L. is no -i or -l
    Takes takes;
    Effect effect;
};

// The option letters. A new option is one row here, and one in
// LONG_OPTIONS for its long name.
constexpr Letter LETTERS[] = {
    {'a', true, Takes::nothing, {OPT_TO_KR}},
    {'c', true, Takes::nothing, {0, &ArgScan::keep_const}},
    {'d', true, Takes::rest, {0, &ArgScan::define}},
    {'e', true, Takes::nothing, {OPT_LIST_PROTOS}},
    // Without -r the prototypes serve -w alone, and nothing is filled.
    {'f', false, Takes::rest, {0, &ArgScan::name_prototypes}},
    {'h', true, Takes::nothing, {0, &ArgScan::help}},
    {'?', true, Takes::nothing, {0, &ArgScan::help}},
    {'i', false, Takes::nothing, {OPT_IN_PLACE}},
    {'j', true, Takes::sjis_digit, {0, &ArgScan::sjis}},
    {'l', false, Takes::digits, {OPT_LAYOUT, &ArgScan::layout}},
    {'n', false, Takes::nothing, {OPT_CHECK}},
    {'o', true, Takes::rest, {OPT_PROTO_FILE | OPT_LIST_PROTOS, &ArgScan::name_listing}},
    {'p', true, Takes::nothing, {OPT_PREPROCESS}},
    {'q', true, Takes::rest, {OPT_PROTO_FILE | OPT_LIST_PROTOS, &ArgScan::name_nonstatic_listing}},
    {'r', false, Takes::nothing, {OPT_FILL_DECLS}},
    {'s', false, Takes::nothing, {OPT_SPACE_COMMAS}},
    {'t', false, Takes::digits, {0, &ArgScan::threads}},
    {'u', false, Takes::nothing, {OPT_UTF8}},
    {'v', true, Takes::nothing, {OPT_KEEP_VOID}},
    {'w', false, Takes::rest, {OPT_PROMOTE, &ArgScan::promote}},
    {'x', true, Takes::nothing, {OPT_XC, &ArgScan::keep_const}},
    {'y', true, Takes::rest, {0, &ArgScan::name_messages}},
};

const Letter* find_letter(char letter) {
    for (const Letter& l : LETTERS)
        if (l.letter == letter) return &l;
    return nullptr;
}

// How a long option takes a value: never, always ("--jobs=4" or
// "--jobs 4"), or only attached with "=" (as the letter it stands for
// never waits for the next argument).
enum class Value { none, required, attached };

struct LongOption {
    const char* name;
    char letter;  // the letter whose effect it has; 0 for the long-only ones
    Value value;
    const char* letter_value = nullptr;  // the value it gives the letter: "--no-sjis" is "-j0"
    Effect effect = {};                  // the long-only ones': what they do
};

// Named as GNU tools name theirs; every letter a user would guess.
constexpr LongOption LONG_OPTIONS[] = {
    {"to-kr", 'a', Value::none},
    {"keep-const", 'c', Value::none},
    {"define", 'd', Value::required},
    {"append-listing", 'e', Value::none},
    {"prototypes", 'f', Value::required},
    {"help", 'h', Value::none},
    {"in-place", 'i', Value::none},
    {"sjis", 'j', Value::none},
    {"no-sjis", 'j', Value::none, "0"},
    {"check", 'n', Value::none},
    {"dry-run", 'n', Value::none},
    {"listing", 'o', Value::required},
    {"preprocess", 'p', Value::none},
    {"nonstatic-listing", 'q', Value::required},
    {"fill-declarations", 'r', Value::none},
    {"space-commas", 's', Value::none},
    {"jobs", 't', Value::required},
    {"layout", 'l', Value::attached},
    {"utf8", 'u', Value::none},
    {"keep-void", 'v', Value::none},
    {"promote", 'w', Value::attached},
    {"xc", 'x', Value::none},
    {"messages", 'y', Value::required},
    {"diff", 0, Value::none, nullptr, {OPT_DIFF}},
    {"version", 0, Value::none, nullptr, {0, &ArgScan::version}},
    {"exclude", 0, Value::required, nullptr, {0, &ArgScan::exclude}},
};

const LongOption* find_long(std::string_view name) {
    for (const LongOption& o : LONG_OPTIONS)
        if (name == o.name) return &o;
    return nullptr;
}

void apply(ArgScan& scan, const Effect& effect, std::string_view value, From from) {
    scan.o().options |= effect.bits;
    if (effect.with_value != nullptr) (scan.*effect.with_value)(value, from);
}

void ArgScan::help(std::string_view, From from) {
    // The usage text asked for by name goes to standard output, which no
    // argument can have redirected yet.
    usage(from == From::long_name ? run.out_stream : run.start_err, USAGE_LINE_COUNT);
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

void ArgScan::name_listing(std::string_view value, From) {
    // Without a name the next plain argument names the file.
    if (value.empty()) {
        s.list_name_waiting = true;
    } else {
        s.list_name = value;
        s.list_named = true;
    }
}

void ArgScan::name_nonstatic_listing(std::string_view value, From from) {
    o().only_nonstatic = true;
    name_listing(value, from);
}

void ArgScan::name_prototypes(std::string_view value, From) {
    if (value.empty()) ++s.prototype_names_waiting;
    else s.prototype_files.emplace_back(value);
}

void ArgScan::name_messages(std::string_view value, From from) {
    if (value.empty()) {
        s.error_name_waiting = true;
        return;
    }
    // "-yFILE" and "-y=FILE" both name FILE; a long option's "=" is gone.
    if (from == From::group && value[0] == '=') value.remove_prefix(1);
    s.error_name = value;
    s.error_named = true;
}

void ArgScan::promote(std::string_view names, From) {
    // The names are typedefs; a bare -w gives none.
    for (std::size_t from = 0; from < names.size();) {
        std::size_t comma = names.find(',', from);
        if (comma == std::string_view::npos) comma = names.size();
        if (comma > from) o().promoted_names.emplace_back(names.substr(from, comma - from));
        from = comma + 1;
    }
}

void ArgScan::threads(std::string_view digits, From) {
    // None, or 0, asks for one per core.
    int n = 0;
    for (char c : digits) {
        n = n * 10 + (c - '0');
        if (n > MAX_THREADS) n = MAX_THREADS;
    }
    s.threads = n;
}

void ArgScan::layout(std::string_view digits, From) {
    // None, or 0, asks for the usual width.
    int n = 0;
    for (char c : digits) {
        n = n * 10 + (c - '0');
        if (n > MAX_LAYOUT_COLUMNS) n = MAX_LAYOUT_COLUMNS;
    }
    o().layout_columns = n == 0 ? DEFAULT_LAYOUT_COLUMNS : n;
}

// The value of the letter at arg[i], as the letter takes it; `i` moves to
// the last character it takes.
std::string_view letter_value(const std::string& arg, std::size_t& i, Takes takes) {
    const std::string_view after = std::string_view(arg).substr(i + 1);
    std::size_t length = 0;
    switch (takes) {
    case Takes::nothing: break;
    case Takes::digits:
        while (length < after.size() && after[length] >= '0' && after[length] <= '9') ++length;
        break;
    case Takes::sjis_digit:
        if (!after.empty() && (after[0] == '0' || after[0] == '1')) length = 1;
        break;
    case Takes::rest: length = after.size(); break;
    }
    i += length;
    return after.substr(0, length);
}

void ArgScan::group(const std::string& arg) {
    for (std::size_t i = 1; i < arg.size(); ++i) {
        char c = arg[i];
        const bool upper = c >= 'A' && c <= 'Z';
        if (upper) c = static_cast<char>(c - 'A' + 'a');
        // Unknown letters are ignored.
        const Letter* letter = find_letter(c);
        if (letter == nullptr) continue;
        // The upper-case form of a letter that counts in lower case alone
        // is a compiler's option, and the rest of it its value: read as
        // letters, -Wall would be -a and -I/usr/include -i.
        if (upper && !letter->any_case) return;
        const std::string_view value = letter_value(arg, i, letter->takes);
        apply(*this, letter->effect, value, From::group);
    }
}

bool all_digits(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

void ArgScan::long_option(const std::vector<std::string>& args, std::size_t& i) {
    const std::string& arg = args[i];
    // "--help", or "-help" as many tools take it.
    std::string_view body = std::string_view(arg).substr(arg[1] == '-' ? 2 : 1);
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
    const Letter* letter = opt->letter != 0 ? find_letter(opt->letter) : nullptr;
    // The number of a letter that takes digits must be one: "--jobs=x"
    // and "--layout=" are wrong, "--layout" alone is -l.
    const bool given = attached || opt->value == Value::required;
    if (letter != nullptr && letter->takes == Takes::digits && given && (value.empty() || !all_digits(value)))
        return wrong(MSG_BAD_OPTION_VALUE, arg);
    if (opt->letter_value != nullptr) value = opt->letter_value;
    apply(*this, letter != nullptr ? letter->effect : opt->effect, value, From::long_name);
}

// The long names that users write behind one dash: read as letters,
// "-version" would be -v -e -r -s -i -o with a listing named "n".
bool is_single_dash_long(const std::string& arg) { return arg == "-help" || arg == "-version"; }

void scan_arguments(ArgScan& scan, const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (scan.s.options_ended || arg.empty() || arg[0] != '-') {
            scan.plain(arg);
        } else if (arg == "--") {
            scan.s.options_ended = true;
        } else if (arg.compare(0, 2, "--") == 0 || is_single_dash_long(arg)) {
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
    resolve_settings(run);
}

bool asks_for_utf8(const std::vector<std::string>& args) {
    Run scratch;
    ArgScan scan{scratch, scratch.settings, true};
    scan_arguments(scan, args);
    return scratch.settings.options.on(OPT_UTF8);
}

}  // namespace zade::driver
