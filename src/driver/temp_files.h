// How -i replaces a file without ever leaving it half-written: the
// conversion goes to a temporary file beside it, which is renamed over it
// only when the original is still as it was read; a signal that ends the
// run is only noted, so that every thread removes its own temporary file.
#pragma once

#include <signal.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "driver/file_bytes.h"
#include "driver/tree.h"

namespace zade::convert {
class Conversion;
}

namespace zade::driver {

// The signals that end a process and can be caught: a closed terminal
// (SIGHUP), a quit key and a reader that went away (SIGPIPE) as well,
// where the system has them.
inline constexpr int CAUGHT_SIGNALS[] = {
    SIGINT, SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
#ifdef SIGQUIT
    SIGQUIT,
#endif
#ifdef SIGPIPE
    SIGPIPE,
#endif
};
inline constexpr std::size_t CAUGHT_COUNT = sizeof CAUGHT_SIGNALS / sizeof CAUGHT_SIGNALS[0];

// Puts the signal handlers in place for the length of a run, but for the
// signals that were ignored at its start. Calls that a
// signal interrupts go on (SA_RESTART), so no read or write fails for it.
struct SignalGuard {
    struct sigaction old[CAUGHT_COUNT];
    SignalGuard();
    ~SignalGuard();
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;
};

// The signal that ends the run, 0 while none came.
int ending_signal();
// True once a signal came: the threads stop taking files and replace none.
bool ending();

// The temporary file of one thread, and its source of names.
struct TempFile {
    std::string path;  // the temporary file being written, empty for none
    std::mt19937_64 random{std::random_device{}()};
};

// A new file beside `file`, opened for writing, that no one but those
// `mode` lets read `file` may read; its name is in temp.path. errno is the
// reason when there is none.
std::FILE* open_temp_beside(TempFile& temp, const std::filesystem::path& file, mode_t mode);

// Removes the temporary file, also from a folder made read-only while the
// run went on (its owner may write it again for a moment). What cannot be
// removed is emptied at least, and named in a message of `conv`.
void remove_temp(TempFile& temp, convert::Conversion& conv);

// Closes and removes it.
void drop_temp(TempFile& temp, std::FILE* f, convert::Conversion& conv);

// Gives the temporary file `out` the original's mode and puts it in the
// place of t's file, unless that changed since it was read as `read` or
// the run is ending. False after a message of `conv`, or silently when the
// run is ending.
bool replace_file(TempFile& temp, std::FILE* out, const Target& t, const Source& read,
                  convert::Conversion& conv);

}  // namespace zade::driver
