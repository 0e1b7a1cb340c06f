// The files of -i, -n and --diff: those named, and the *.c and *.h files
// below the folders named.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "driver/run.h"

namespace zade::driver {

// One file to convert: the name messages and -n show, and the regular
// file that is read and replaced (for a link named on the command line,
// the file it points to, so that the link stays a link).
struct Target {
    std::string shown;
    std::filesystem::path file;
    std::filesystem::path key;  // the canonical path: a file named twice is one file
};

// Every file the arguments name, in byte order of their names, each once:
// below a folder, the *.c and *.h files but those in folders whose names
// begin with "." and those that --exclude names. A name that cannot be
// read gets message 0 and makes it false.
bool collect(Run& run, const std::vector<std::string>& paths, std::vector<Target>& files);

// The message file of -y, else the listing file of -o or -q, when it is
// one of `files` (the same device and inode); null when neither is.
const std::string* own_file_among(const Run& run, const std::vector<Target>& files);

}  // namespace zade::driver
