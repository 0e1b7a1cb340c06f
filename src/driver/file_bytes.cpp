#include "driver/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zade::driver {

bool same_identity(const Source& src, const struct stat& st) {
    return st.st_dev == src.dev && st.st_ino == src.ino && st.st_size == src.size &&
           st.st_mtim.tv_sec == src.mtime.tv_sec && st.st_mtim.tv_nsec == src.mtime.tv_nsec &&
           st.st_ctim.tv_sec == src.ctime.tv_sec && st.st_ctim.tv_nsec == src.ctime.tv_nsec;
}

namespace {

// Opens the file for reading if it is a regular file: a link or a pipe put
// in its place since the tree was read is neither followed nor waited for.
int open_regular(const std::filesystem::path& file, Source& src, struct stat& st) {
    src.not_regular = false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int e = errno;
        struct stat lst {};
        if (e == ELOOP && ::lstat(file.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) src.not_regular = true;
        errno = e;
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        src.not_regular = true;
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool read_source(const std::filesystem::path& file, Source& src) {
    src.bytes.clear();
    struct stat st {};
    errno = 0;
    const int fd = open_regular(file, src, st);
    if (fd < 0) return false;
    src.dev = st.st_dev;
    src.ino = st.st_ino;
    src.mtime = st.st_mtim;
    src.ctime = st.st_ctim;
    src.mode = st.st_mode;
    if (st.st_size > 0) src.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
        if (n == 0) break;
        src.bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // The bytes read, not the size stat saw, are what is compared later.
    src.size = static_cast<off_t>(src.bytes.size());
    if (st.st_size != src.size) src.size = -1;  // it changed while it was read
    return true;
}

bool is_binary(const std::string& bytes) {
    return std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
}

}  // namespace zade::driver
