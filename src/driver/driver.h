// The program's frame: it reads the command line, opens the streams and
// runs the conversion, -i or -n that the arguments ask for.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "driver/run.h"

namespace zade::driver {

// Opens the message file named by -y, if any.
void open_error_stream(Run& run);

// Reads the prototypes of the files that -f names, if any. A file that
// cannot be read ends the run with message 0 before anything is converted.
void read_prototype_files(Run& run);

// Runs the whole program on `args` (without the program name) with the
// given streams; returns the exit status. `utf8_texts`: the locale's
// character set is UTF-8, so the program's own texts are written in it.
// Safe to call many times, and from several threads at once with
// different streams.
int run_zade(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
             std::FILE* err, bool utf8_texts = false);

// The program: the locale chooses the form of the texts, then run_zade on
// the standard streams.
int run_main(int argc, char** argv);

}  // namespace zade::driver
