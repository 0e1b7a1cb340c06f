// Converting files and trees in place (-i) and checking without writing (-n).
#pragma once

#include <string>
#include <vector>

#include "driver/run.h"

namespace zade::driver {

// The most threads -i converts on.
inline constexpr int MAX_THREADS = 256;

// A run of -i that a signal ended returns this plus the signal's number,
// as a shell shows it; the program then ends by that signal.
inline constexpr int INTERRUPTED_STATUS = 128;

// -i: converts every file named and every *.c and *.h file below each folder
// named, each as if alone, replacing a file only when its conversion gave no
// message and changed it. Files are converted on `threads` threads (0: one
// per core), each with its own conversion; messages, the listing and the
// names of -n come out in the order of the files. With -n nothing is
// written and the names of the files that would change go to standard
// output; with --diff their changes, as a unified diff. Returns the exit
// status: with -n and --diff 0 when nothing would change, 1 when something
// would, 2 after a message.
int convert_in_place(Run& run, const std::vector<std::string>& paths, int threads);

// -n without -i: converts the input (a named file or standard input) without
// writing anything, and names it on standard output when it would change
// ("-" for standard input). Returns the exit status, as -i -n gives it.
int check_input(Run& run);

}  // namespace zade::driver
