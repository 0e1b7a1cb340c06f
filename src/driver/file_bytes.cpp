/*
 * Loads a source file whole with the device, inode, size and modification time seen at opening, so
 * that a later stat can tell whether it is still that file. The stream functions read a
 * conversion's output back or compare it with the source; both rewind first, so one can follow the
 * other on the same stream.
 */
#include "driver/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zade::driver {

bool same_identity(const Source& src, const struct stat& st) {
    return st.st_dev == src.dev && st.st_ino == src.ino && st.st_size == src.size &&
           st.st_mtim.tv_sec == src.mtime.tv_sec && st.st_mtim.tv_nsec == src.mtime.tv_nsec;
}

bool read_source(const std::filesystem::path& file, Source& src) {
    src.bytes.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // close may overwrite errno, from which the caller builds its message.
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    src.dev = st.st_dev;
    src.ino = st.st_ino;
    src.mtime = st.st_mtim;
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
    // No file has size -1, so same_identity then fails: 100 bytes by stat but 120 read gives -1.
    if (st.st_size != src.size) src.size = -1;  // it changed while it was read
    return true;
}

bool is_binary(const std::string& bytes) {
    return std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
}

bool read_stream(std::FILE* f, std::string& into) {
    into.clear();
    std::rewind(f);
    char buf[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) into.append(buf, n);
    return !std::ferror(f);
}

bool holds(std::FILE* f, std::string_view bytes) {
    std::rewind(f);
    char buf[1 << 16];
    std::size_t at = 0;
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        // A stream that ends early leaves `at` short of the size and is unequal.
        if (n == 0) return !std::ferror(f) && at == bytes.size();
        // Tested first, the length keeps memcmp within `bytes`; `at` never passes the size, so the
        // subtraction cannot wrap.
        if (n > bytes.size() - at || std::memcmp(buf, bytes.data() + at, n) != 0) return false;
        at += n;
    }
}

}  // namespace zade::driver
