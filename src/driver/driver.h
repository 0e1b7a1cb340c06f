// Command line, streams and diagnostics: the program's frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zade {

struct SjisText;

// Option bits of driver::options.
inline constexpr int OPT_TO_KR = 0x01;        // -a: prototyped to old style
inline constexpr int OPT_XC = 0x02;           // -x: prototypes for XC Ver1.0
inline constexpr int OPT_KEEP_VOID = 0x04;    // -v: leave the word void
inline constexpr int OPT_LIST_PROTOS = 0x20;  // -e, -o, -q: write the listing
inline constexpr int OPT_PROTO_FILE = 0x40;   // -o, -q: listing to list_name
inline constexpr int OPT_PREPROCESS = 0x80;   // -p: follow conditionals
inline constexpr int OPT_UTF8 = 0x100;        // -u: own texts in UTF-8
inline constexpr int OPT_PROMOTE = 0x200;     // -w: promote narrow parameters
inline constexpr int OPT_SPACE_COMMAS = 0x400;  // -s: a blank after each comma
inline constexpr int OPT_IN_PLACE = 0x800;    // -i: convert files and trees in place
inline constexpr int OPT_CHECK = 0x1000;      // -n: name what would change, write nothing

// Message codes; their texts live in driver.cpp.
enum MsgCode : int {
    MSG_OPEN_FAILED = 0,
    MSG_UNDECIDABLE = 1,
    MSG_NO_MEMORY = 2,
    MSG_TOO_MANY_PARAMS = 3,
    MSG_NESTING_TOO_DEEP = 4,
    MSG_COMMENT_TOO_LONG = 5,
    MSG_LINE_TOO_LONG = 6,
    MSG_NO_FILES = 7,
};

// Thrown by end_run: unwinds a run to run_zade, which flushes the streams
// and returns the status. Nothing else throws it.
struct RunEnded {
    int status;
};

namespace driver {

inline int options = 0;                // set by the option letters
inline std::string const_word = "const";  // -c and -x empty it
inline int sjis_source = 1;            // -j0 clears it: source is not Shift-JIS
inline int only_nonstatic = 0;         // -q: leave static prototypes out
inline std::string input_name;         // shown in every message and the banner
inline bool input_named = false;       // a plain argument named the input
inline std::string output_name;        // valid when output_named
inline bool output_named = false;
inline std::string list_name;          // -o / -q
inline bool list_named = false;
inline std::string error_name;         // -y
inline std::vector<std::string> promoted_names;  // -wNAME,...: typedefs promoted to int
inline std::vector<std::string> defined_names;   // the values of -d, in order
inline std::vector<std::string> plain_args;      // plain arguments no waiting letter took
inline long message_count = 0;                   // messages reported in this run
inline bool error_named = false;

// The three streams. A run starts from the ones given to run_zade; naming a
// file replaces the stream (and the run closes what it opened).
inline std::FILE* in_stream = nullptr;
inline std::FILE* out_stream = nullptr;
inline std::FILE* err_stream = nullptr;
inline std::FILE* start_err = nullptr;  // standard error as it was at start
inline std::FILE* start_out = nullptr;  // standard output as it was at start

// Writes one numbered message to err_stream.
void report(int code, std::string_view text = {});

// Ends the run at once with the given status (1 after a fatal message).
[[noreturn]] void end_run(int status);

// Reports message `code` and ends the run with status 1.
[[noreturn]] void fatal(int code, std::string_view text = {});

// Opens `name` with `mode` and makes it the stream `which` refers to.
// Reports message 0 and ends the run when the file cannot be opened.
std::FILE* reopen_or_die(const std::string& name, const char* mode, std::FILE*& which);

// The form of one of the program's own texts that this run writes:
// UTF-8 once -u has been read, Shift-JIS otherwise.
const char* text_of(const SjisText& t);

// Writes the first `line_count` lines of the usage text to `to`.
void write_usage(std::FILE* to, int line_count);

// Writes the whole usage text to start_err.
void print_usage();

// Examines one argument (option group or plain argument).
void examine_argument(const std::string& arg);

// Sets every piece of run state to its start value, in all subsystems.
void reset_all();

// Sets the state of one conversion to its start value, keeping the options
// and the names defined by -d: the next input converts as if alone.
void reset_conversion();

// Opens the message file named by -y, if any.
void open_error_stream();

// Runs the whole program on `args` (without the program name) with the
// given streams; returns the exit status. Safe to call many times.
int run_zade(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
             std::FILE* err);

}  // namespace driver
}  // namespace zade
