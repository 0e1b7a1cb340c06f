// Converting files and trees in place (-i) and checking without writing (-n).
#pragma once

#include <string>
#include <vector>

namespace zade::driver {

// -i: converts every file named and every *.c and *.h file below each folder
// named, each as if alone, replacing a file only when its conversion gave no
// message and changed it. With -n nothing is written and the names of the
// files that would change go to standard output. Returns the exit status.
int convert_in_place(const std::vector<std::string>& paths);

// Takes the progress line of -i off the terminal, if it is shown; a
// message or the end of the run comes next.
void erase_progress();

// -n without -i: converts the input (a named file or standard input) without
// writing anything, and names it on standard output when it would change
// ("-" for standard input). Returns the exit status.
int check_input();

}  // namespace zade::driver
