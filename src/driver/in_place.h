// Converting files and trees in place (-i), checking them (-n) and showing
// their changes (--diff): the files of a run go to a pool of threads.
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

}  // namespace zade::driver
