// The command line: groups of option letters, long options and plain
// arguments, read in order into the run's settings.
#pragma once

#include <string>
#include <vector>

#include "driver/run.h"

namespace zade::driver {

// Examines the arguments in order, as the run takes them. A wrong long
// option or value ends the run with status 2 before anything is read or
// written; the usage text ends it with 0. Then the run's settings are
// resolved from them.
void examine_arguments(Run& run, const std::vector<std::string>& args);

// True when some argument asks for UTF-8 texts (-u wherever it stands),
// so that even a usage text read before it is written in UTF-8.
bool asks_for_utf8(const std::vector<std::string>& args);

}  // namespace zade::driver
