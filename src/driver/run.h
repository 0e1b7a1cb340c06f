// One run of the program: its settings, its streams and the messages it
// writes itself.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "convert/settings.h"
#include "driver/options.h"
#include "scan/report.h"
#include "to_ansi/prototypes.h"

namespace zade::driver {

// What the arguments say.
struct Settings {
    Options options;
    std::string input_name;   // shown in every message and the banner
    bool input_named = false;  // a plain argument named the input
    std::string output_name;  // valid when output_named
    bool output_named = false;
    std::string list_name;    // -o / -q
    bool list_named = false;
    std::string error_name;   // -y
    bool error_named = false;
    std::vector<std::string> prototype_files;  // -f, in order
    std::vector<std::string> plain_args;  // plain arguments no waiting letter took
    int threads = 0;  // -tN: threads of -i, 0 for one per core
    std::vector<std::string> excludes;  // --exclude: what the tree walks leave
    // Waiting flags of the argument scan.
    bool list_name_waiting = false;
    bool error_name_waiting = false;
    int prototype_names_waiting = 0;  // bare -f: each takes a plain argument
    bool options_ended = false;  // "--" was read: the rest are plain arguments
};

// What the driver itself does with the files, as the options resolve.
struct DriverSettings {
    bool in_place = false;  // -i: files and trees converted in place
    bool check = false;     // -n: the names of what would change, nothing written
    bool diff = false;      // --diff: a patch of what -i would change, nothing written
    // -o or -q: the listing goes to Settings::list_name, not the output.
    bool listing_to_file = false;
    // -n or --diff: no file is written, and a message makes the status 2.
    bool writes_nothing() const { return check || diff; }
};

// One run of the program: its settings and its streams. A run starts from
// the streams given to run_zade; naming a file replaces the stream (and the
// run closes what it opened).
struct Run {
    Settings settings;
    // What the options resolve to once all are read (resolve_settings);
    // the texts are known before any is read.
    DriverSettings driver_settings;
    convert::ConversionSettings conversion_settings;
    std::FILE* in_stream = nullptr;
    std::FILE* out_stream = nullptr;
    std::FILE* err_stream = nullptr;
    std::FILE* start_err = nullptr;  // standard error as it was at start
    std::FILE* start_out = nullptr;  // standard output as it was at start
    std::FILE* opened_in = nullptr;   // streams this run opened itself
    std::FILE* opened_out = nullptr;
    std::FILE* opened_err = nullptr;
    // -f: what the files named give, read before any input; null without -f.
    const to_ansi::Prototypes* prototypes = nullptr;
    to_ansi::Prototypes prototype_table;
};

// The name messages give standard output.
inline constexpr const char* STANDARD_OUTPUT = "-";

// The reason given when the run would write into a file it reads, as cat
// gives it for the same refusal.
inline constexpr const char* INPUT_IS_OUTPUT = "input file is output file";

// Fills the run's driver and conversion settings from the options read,
// keeping the texts.
void resolve_settings(Run& run);

// Writes a message of the run itself (no input line: messages 0, 7 and
// those about the command line). `reason` follows the name of message 0.
void report(Run& run, int code, std::string_view text = {}, std::string_view reason = {});

// Ends the run at once with the given status (1 after a fatal message).
[[noreturn]] void end_run(int status);

// Reports message `code` and ends the run with status 1.
[[noreturn]] void fatal(Run& run, int code, std::string_view text = {},
                        std::string_view reason = {});

// Opens `name` with `mode` and makes it the stream `which` refers to.
// Reports message 0 and ends the run when the file cannot be opened.
std::FILE* reopen_or_die(Run& run, const std::string& name, const char* mode, std::FILE*& which);

// Closes a stream the run opened, if any, and forgets it.
void close_opened(std::FILE*& f);

}  // namespace zade::driver
