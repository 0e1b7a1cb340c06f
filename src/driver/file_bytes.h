// The bytes of a file of -i, -n and --diff: read whole and told apart from
// text.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace zade::driver {

// A file's bytes as they were read, and which file it was then: it is
// replaced only if it is still that file, unchanged.
struct Source {
    std::string bytes;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    // An edit whose modification time was put back (touch -r, cp -p)
    // still moves the change time.
    timespec ctime{};
    mode_t mode = 0;
    bool not_regular = false;  // the read failed: a pipe, a device, a link
};

// The reason given for a name that is no regular file.
inline constexpr const char* NOT_REGULAR = "not a regular file";

// True when `st` is still the file `src` was read from, unchanged.
bool same_identity(const Source& src, const struct stat& st);

// Reads the whole file, without following a link in its last part and
// without waiting for a pipe's writer; errno is the reason when it fails,
// or src.not_regular when it is no regular file.
bool read_source(const std::filesystem::path& file, Source& src);

// A text file holds no NUL byte.
bool is_binary(const std::string& bytes);

}  // namespace zade::driver
