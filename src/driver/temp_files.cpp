#include "driver/temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "convert/conversion.h"
#include "convert/messages.h"

namespace zade::driver {

namespace fs = std::filesystem;

namespace {

// The signal that ends the run, 0 while none came. Process-wide because
// a signal handler can reach nothing else. The handler only records it:
// the threads see it, stop taking files and replace none, and each removes
// its own temporary file, so that no file is left half-done and nothing
// is written for the files never reached.
constinit std::atomic<int> run_ending{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler sets it");

extern "C" void note_signal(int sig) {
    const int before = run_ending.exchange(sig);
    // A second interruption from the keyboard or a kill ends the process
    // at once; a broken pipe comes again at every write and does not.
    if (before != 0 && before != SIGPIPE && sig != SIGPIPE) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}

}  // namespace

SignalGuard::SignalGuard() {
    run_ending.store(0);
    struct sigaction sa {};
    sa.sa_handler = note_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < CAUGHT_COUNT; ++i) {
        sigaction(CAUGHT_SIGNALS[i], nullptr, &old[i]);
        // A signal ignored at start stays ignored: a run under nohup goes
        // on after a hang-up.
        if (old[i].sa_handler != SIG_IGN) sigaction(CAUGHT_SIGNALS[i], &sa, nullptr);
    }
}

SignalGuard::~SignalGuard() {
    for (std::size_t i = 0; i < CAUGHT_COUNT; ++i) sigaction(CAUGHT_SIGNALS[i], &old[i], nullptr);
}

int ending_signal() { return run_ending.load(); }

bool ending() { return run_ending.load() != 0; }

namespace {

// A file that did not exist, with the permissions given (less the umask's),
// from its creation on.
std::FILE* create_new(const std::string& path, mode_t mode) {
    // O_EXCL: never takes over a file that exists.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "w+");
    if (f == nullptr) {
        const int e = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = e;
    }
    return f;
}

}  // namespace

std::FILE* open_temp_beside(TempFile& temp, const fs::path& file, mode_t mode) {
    const fs::path dir = file.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, ".zade-%016llx.tmp",
                      static_cast<unsigned long long>(temp.random()));
        temp.path = (dir / name).string();
        std::FILE* f = create_new(temp.path, mode);
        if (f != nullptr) return f;
        const int e = errno;
        temp.path.clear();
        if (e != EEXIST) {
            errno = e;
            return nullptr;
        }
    }
    errno = EEXIST;
    return nullptr;
}

void remove_temp(TempFile& temp, convert::Conversion& conv) {
    if (temp.path.empty()) return;
    const std::string path = std::move(temp.path);
    temp.path.clear();
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
    const int first = errno;
    const std::string dir = fs::path(path).parent_path().string();
    const char* d = dir.empty() ? "." : dir.c_str();
    struct stat st {};
    if ((first == EACCES || first == EPERM) && ::stat(d, &st) == 0 && st.st_uid == ::geteuid() &&
        ::chmod(d, st.st_mode | S_IWUSR | S_IXUSR) == 0) {
        const bool removed = ::unlink(path.c_str()) == 0;
        ::chmod(d, st.st_mode & 07777);
        if (removed) return;
    }
    ::truncate(path.c_str(), 0);
    conv.report_open_failed(path, convert::reason_of(first));
}

void drop_temp(TempFile& temp, std::FILE* f, convert::Conversion& conv) {
    std::fclose(f);
    remove_temp(temp, conv);
}

bool replace_file(TempFile& temp, std::FILE* out, const Target& t, const Source& read,
                  convert::Conversion& conv) {
    errno = 0;
    const bool written = std::fclose(out) == 0;
    const int write_error = errno;
    struct stat now {};
    // lstat: a link put in the file's place is no longer the file read.
    if (::lstat(t.file.c_str(), &now) != 0) {
        conv.report_open_failed(t.shown, convert::reason_of(errno));
        remove_temp(temp, conv);
        return false;
    }
    if (!same_identity(read, now)) {
        conv.report(MSG_FILE_CHANGED, t.shown);
        remove_temp(temp, conv);
        return false;
    }
    if (!written) {
        conv.report_open_failed(t.shown, convert::reason_of(write_error != 0 ? write_error : EIO));
        remove_temp(temp, conv);
        return false;
    }
    if (ending()) {
        remove_temp(temp, conv);
        return false;
    }
    ::chmod(temp.path.c_str(), now.st_mode & 07777);
    if (::rename(temp.path.c_str(), t.file.c_str()) != 0) {
        conv.report_open_failed(t.shown, convert::reason_of(errno));
        remove_temp(temp, conv);
        return false;
    }
    temp.path.clear();
    return true;
}

}  // namespace zade::driver
