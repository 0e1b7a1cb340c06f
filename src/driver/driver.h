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

// How the locale has the program's own texts written.
struct TextLocale {
    bool utf8 = false;     // the character set is UTF-8: Japanese in UTF-8, not Shift-JIS
    bool english = false;  // the language is not Japanese: English
};

// The language of the messages, from the values of LC_ALL, LC_MESSAGES
// and LANG (null: unset): the first that is set and not empty decides.
// True (English) unless it is empty everywhere, or names the C or POSIX
// locale (C.UTF-8 too) or Japanese (ja, ja_JP.eucJP, japanese).
bool english_for_locale(const char* lc_all, const char* lc_messages, const char* lang);

// Runs the whole program on `args` (without the program name) with the
// given streams; returns the exit status. `texts`: what the locale says of
// the program's own texts. Safe to call many times, and from several
// threads at once with different streams.
int run_zade(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
             std::FILE* err, TextLocale texts = {});

// The program: the locale chooses the form of the texts, then run_zade on
// the standard streams.
int run_main(int argc, char** argv);

}  // namespace zade::driver
