// -n without -i: whether the one input would change.
#pragma once

#include "driver/run.h"

namespace zade::driver {

// Converts the input (a named file or standard input) without writing
// anything, and names it on standard output when it would change ("-" for
// standard input). Returns the exit status, as -i -n gives it.
int check_input(Run& run);

}  // namespace zade::driver
