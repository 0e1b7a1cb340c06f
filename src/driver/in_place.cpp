#include "driver/in_place.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <system_error>
#include <thread>

#include "convert/conversion.h"
#include "convert/messages.h"
#include "convert/one_input.h"
#include "diff/unified_diff.h"

namespace zade::driver {

using convert::Conversion;
using convert::text_of;
using convert::SUMMARY;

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

// The signals that end a process and can be caught: a closed terminal
// (SIGHUP), a quit key and a reader that went away (SIGPIPE) as well,
// where the system has them.
constexpr int CAUGHT_SIGNALS[] = {
    SIGINT, SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
#ifdef SIGQUIT
    SIGQUIT,
#endif
#ifdef SIGPIPE
    SIGPIPE,
#endif
};
constexpr std::size_t CAUGHT_COUNT = sizeof CAUGHT_SIGNALS / sizeof CAUGHT_SIGNALS[0];

// Puts the signal handlers in place for the length of a run. Calls that a
// signal interrupts go on (SA_RESTART), so no read or write fails for it.
struct SignalGuard {
    struct sigaction old[CAUGHT_COUNT];
    SignalGuard() {
        run_ending.store(0);
        struct sigaction sa {};
        sa.sa_handler = note_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < CAUGHT_COUNT; ++i) sigaction(CAUGHT_SIGNALS[i], &sa, &old[i]);
    }
    ~SignalGuard() {
        for (std::size_t i = 0; i < CAUGHT_COUNT; ++i) sigaction(CAUGHT_SIGNALS[i], &old[i], nullptr);
    }
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;
};

bool ending() { return run_ending.load() != 0; }

// One file to convert: the name messages and -n show, and the regular
// file that is read and replaced (for a link named on the command line,
// the file it points to, so that the link stays a link).
struct Target {
    std::string shown;
    fs::path file;
    fs::path key;  // the canonical path: a file named twice is one file
};

bool is_source_name(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".c" || ext == ".h";
}

std::string reason_of(const std::error_code& ec) { return ec ? ec.message() : std::string(); }

// The files below a folder, without following the links met inside it.
// False when some part of the tree could not be read.
bool collect_tree(Run& run, const std::string& root, std::vector<Target>& out) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    if (ec) {
        report(run, MSG_OPEN_FAILED, root, reason_of(ec));
        return false;
    }
    bool ok = true;
    for (const fs::recursive_directory_iterator end; it != end;) {
        const fs::directory_entry entry = *it;  // a copy: the iterator moves on
        std::error_code e;
        if (!entry.is_symlink(e) && entry.is_regular_file(e) && is_source_name(entry.path())) {
            Target t{entry.path().string(), entry.path(), fs::canonical(entry.path(), e)};
            if (e) t.key = entry.path();
            out.push_back(std::move(t));
        }
        it.increment(ec);
        if (ec) {
            // A folder below that cannot be read.
            report(run, MSG_OPEN_FAILED, entry.path().string(), reason_of(ec));
            ok = false;
            ec.clear();
        }
    }
    return ok;
}

// Every file the arguments name, in byte order of their names, each once.
bool collect(Run& run, const std::vector<std::string>& paths, std::vector<Target>& files) {
    bool ok = true;
    for (const std::string& p : paths) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) {
            report(run, MSG_OPEN_FAILED, p, convert::reason_of(errno));
            ok = false;
        } else if (S_ISDIR(st.st_mode)) {
            ok = collect_tree(run, p, files) && ok;
        } else if (S_ISREG(st.st_mode)) {
            std::error_code ec;
            const fs::path real = fs::canonical(p, ec);
            if (ec) {
                report(run, MSG_OPEN_FAILED, p, reason_of(ec));
                ok = false;
                continue;
            }
            files.push_back(Target{p, fs::is_symlink(fs::symlink_status(p, ec)) ? real : fs::path(p), real});
        } else {
            // A device or a pipe: nothing that can be replaced.
            report(run, MSG_OPEN_FAILED, p);
            ok = false;
        }
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const Target& a, const Target& b) { return a.shown < b.shown; });
    std::set<fs::path> seen;
    std::vector<Target> once;
    for (Target& t : files)
        if (seen.insert(t.key).second) once.push_back(std::move(t));
    files = std::move(once);
    return ok;
}

// A file's bytes as they were read, and which file it was then: it is
// replaced only if it is still that file, unchanged.
struct Source {
    std::string bytes;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
};

bool same_identity(const Source& src, const struct stat& st) {
    return st.st_dev == src.dev && st.st_ino == src.ino && st.st_size == src.size &&
           st.st_mtim.tv_sec == src.mtime.tv_sec && st.st_mtim.tv_nsec == src.mtime.tv_nsec;
}

// Reads the whole file; errno is the reason when it fails.
bool read_source(const fs::path& file, Source& src) {
    src.bytes.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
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
    if (st.st_size != src.size) src.size = -1;  // it changed while it was read
    return true;
}

// A text file holds no NUL byte.
bool is_binary(const std::string& bytes) {
    return std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
}

// The whole content of a stream from its start.
bool read_stream(std::FILE* f, std::string& into) {
    into.clear();
    std::rewind(f);
    char buf[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) into.append(buf, n);
    return !std::ferror(f);
}

// True when the stream holds exactly `bytes` from its start.
bool holds(std::FILE* f, std::string_view bytes) {
    std::rewind(f);
    char buf[1 << 16];
    std::size_t at = 0;
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n == 0) return !std::ferror(f) && at == bytes.size();
        if (n > bytes.size() - at || std::memcmp(buf, bytes.data() + at, n) != 0) return false;
        at += n;
    }
}

// The progress line: on a terminal only, once the run has taken a second,
// redrawn at most ten times a second, and erased before a message and at
// the end, so that nothing of it stays on the screen.
struct Progress {
    using Clock = std::chrono::steady_clock;
    std::FILE* to = nullptr;
    bool enabled = false;
    bool visible = false;
    Clock::time_point start;
    Clock::time_point last;
    std::size_t files = 0;
    std::uintmax_t bytes = 0;

    void draw(std::size_t done, std::uintmax_t bytes_done) {
        if (!enabled) return;
        const auto now = Clock::now();
        if (now - start < std::chrono::seconds(1)) return;
        if (visible && now - last < std::chrono::milliseconds(100)) return;
        last = now;
        std::fprintf(to, "\rzade: %zu/%zu files, %.1f/%.1f MiB\033[K", done, files,
                     static_cast<double>(bytes_done) / (1 << 20),
                     static_cast<double>(bytes) / (1 << 20));
        std::fflush(to);
        visible = true;
    }
    void erase() {
        if (!visible) return;
        std::fputs("\r\033[K", to);
        std::fflush(to);
        visible = false;
    }
};

enum class Outcome { unchanged, changed, failed };

// What one file's conversion left for the run to write, in file order.
struct FileResult {
    bool ready = false;
    Outcome outcome = Outcome::failed;
    std::string messages;
    std::string diff;  // --diff: the changes of the file
};

// The state the threads of one -i run share; the mutex guards everything
// below it but next_file.
struct Batch {
    Batch(Run& r, const std::vector<Target>& f) : run(r), files(f), results(f.size()) {}
    Run& run;
    const Options& options = run.settings.options;
    const bool check = options.on(OPT_CHECK | OPT_DIFF);  // nothing is written
    const std::vector<Target>& files;
    std::vector<std::uintmax_t> sizes;
    std::atomic<std::size_t> next_file{0};

    std::mutex mutex;
    std::condition_variable turn;  // next_emit moved on, or the run stops
    std::vector<FileResult> results;
    std::size_t next_emit = 0;     // files whose results went out
    std::uintmax_t bytes_done = 0;
    bool stop = false;             // the listing failed: the run ends
    bool ok = true;
    std::size_t counts[3] = {0, 0, 0};  // files by Outcome
    int out_error = 0;             // why standard output could not be written
    std::FILE* listing = nullptr;  // the -o or -q file, once opened
    Progress progress;
    const to_ansi::DefinedLists* others = nullptr;  // -r: the definitions of the run
};

// One thread's tools: its conversion, its temporary file and its source of
// temporary names.
struct Worker {
    explicit Worker(const Options& o) : conv(o), random(std::random_device{}()) {}
    Conversion conv;
    std::string temp_path;  // the temporary file being written, empty for none
    std::mt19937_64 random;
    std::string messages;
    std::string diff;
    Source source;
    std::string converted;         // --diff: the converted text
    to_ansi::DefinedLists found;  // -r: the non-static definitions of its files
};

// A new file beside `file`, opened for writing; its name is in temp_path.
// errno is the reason when there is none.
std::FILE* open_temp_beside(Worker& w, const fs::path& file) {
    const fs::path dir = file.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, ".zade-%016llx.tmp",
                      static_cast<unsigned long long>(w.random()));
        w.temp_path = (dir / name).string();
        // "x": never takes over a file that exists.
        std::FILE* f = std::fopen(w.temp_path.c_str(), "w+x");
        if (f != nullptr) return f;
        const int e = errno;
        w.temp_path.clear();
        if (e != EEXIST) {
            errno = e;
            return nullptr;
        }
    }
    errno = EEXIST;
    return nullptr;
}

// Removes the temporary file, also from a folder made read-only while the
// run went on (its owner may write it again for a moment). What cannot be
// removed is emptied at least, and named in a message.
void remove_temp(Worker& w) {
    if (w.temp_path.empty()) return;
    const std::string path = std::move(w.temp_path);
    w.temp_path.clear();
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
    w.conv.report_open_failed(path, convert::reason_of(first));
}

void drop_temp(Worker& w, std::FILE* f) {
    std::fclose(f);
    remove_temp(w);
}

// Gives the converted file the original's mode and puts it in its place,
// unless the original changed since it was read or the run is ending.
// False after a message, or silently when the run is ending.
bool replace_file(Worker& w, std::FILE* out, const Target& t) {
    errno = 0;
    const bool written = std::fclose(out) == 0;
    const int write_error = errno;
    struct stat now {};
    if (::stat(t.file.c_str(), &now) != 0) {
        w.conv.report_open_failed(t.shown, convert::reason_of(errno));
        remove_temp(w);
        return false;
    }
    if (!same_identity(w.source, now)) {
        w.conv.report(MSG_FILE_CHANGED, t.shown);
        remove_temp(w);
        return false;
    }
    if (!written) {
        w.conv.report_open_failed(t.shown, convert::reason_of(write_error != 0 ? write_error : EIO));
        remove_temp(w);
        return false;
    }
    if (ending()) {
        remove_temp(w);
        return false;
    }
    ::chmod(w.temp_path.c_str(), now.st_mode & 07777);
    if (::rename(w.temp_path.c_str(), t.file.c_str()) != 0) {
        w.conv.report_open_failed(t.shown, convert::reason_of(errno));
        remove_temp(w);
        return false;
    }
    w.temp_path.clear();
    return true;
}

// The results of the files from next_emit on that are ready go out: their
// messages, with -n the names of those that would change, with --diff
// their changes. Called with the mutex held. Once the run is ending,
// nothing more goes out.
void emit_ready(Batch& b) {
    while (!ending() && b.next_emit < b.files.size() && b.results[b.next_emit].ready) {
        FileResult& r = b.results[b.next_emit];
        if (!r.messages.empty()) {
            b.progress.erase();
            std::fputs(r.messages.c_str(), b.run.err_stream);
            std::fflush(b.run.err_stream);
            std::string().swap(r.messages);
        }
        if (r.outcome == Outcome::failed) b.ok = false;
        ++b.counts[static_cast<int>(r.outcome)];
        if (r.outcome == Outcome::changed && b.check) {
            b.progress.erase();
            if (b.options.on(OPT_DIFF))
                std::fwrite(r.diff.data(), 1, r.diff.size(), b.run.start_out);
            else
                std::fprintf(b.run.start_out, "%s\n", b.files[b.next_emit].shown.c_str());
            errno = 0;
            if (std::fflush(b.run.start_out) != 0 && b.out_error == 0) b.out_error = errno;
            std::string().swap(r.diff);
        }
        b.bytes_done += b.sizes[b.next_emit];
        ++b.next_emit;
        b.progress.draw(b.next_emit, b.bytes_done);
    }
    b.turn.notify_all();
}

// The size of the listing file now, to cut a block off again.
off_t listing_size(std::FILE* f) {
    struct stat st {};
    return std::fflush(f) == 0 && ::fstat(fileno(f), &st) == 0 ? st.st_size : -1;
}

// The listing block of the file just converted goes to the -o or -q file;
// `before` is the file's size before it (-1: unknown, 0 when no block was
// written). False when the file cannot be opened or written (the message
// is out).
bool append_listing_block(Batch& b, Conversion& conv, off_t& before) {
    before = -1;
    if (conv.ansi.proto_list.next == nullptr) return true;
    const std::string& list_name = b.run.settings.list_name;
    if (b.listing == nullptr) {
        errno = 0;
        b.listing = list_name.empty() ? nullptr : std::fopen(list_name.c_str(), "a");
        if (b.listing == nullptr) {
            b.progress.erase();
            report(b.run, MSG_OPEN_FAILED, list_name, convert::reason_of(list_name.empty() ? ENOENT : errno));
            return false;
        }
    }
    before = listing_size(b.listing);
    if (const int error = convert::write_listing_to(conv, b.listing); error != 0) {
        b.progress.erase();
        report(b.run, MSG_OPEN_FAILED, list_name, convert::reason_of(error));
        return false;
    }
    return true;
}

// Puts a changed file's temporary file in its place, or removes it; the
// outcome after that.
Outcome settle_temp(Worker& w, const Target& t, Outcome result, std::FILE* temp) {
    if (temp == nullptr) return result;
    if (result != Outcome::changed) {
        drop_temp(w, temp);
        return result;
    }
    return replace_file(w, temp, t) ? result : Outcome::failed;
}

// Stores file i's result and writes out what is ready. Called with the
// mutex held.
void publish(Batch& b, Worker& w, std::size_t i, Outcome result) {
    b.results[i].outcome = result;
    b.results[i].messages.swap(w.messages);
    b.results[i].diff.swap(w.diff);
    b.results[i].ready = true;
    emit_ready(b);
}

// Publishes file i's result. A file with a listing block waits for its
// turn, so that blocks go out in the order of the files; its block is
// written before it is replaced, so that a file is never converted without
// it, and cut off again when the file is not replaced after all.
void finish_file(Batch& b, Worker& w, std::size_t i, Outcome result, std::FILE* temp) {
    const bool by_turn = b.options.on(OPT_PROTO_FILE) && !b.check && result != Outcome::failed;
    if (!by_turn) {
        result = settle_temp(w, b.files[i], result, temp);
        std::lock_guard<std::mutex> lock(b.mutex);
        publish(b, w, i, result);
        return;
    }
    std::unique_lock<std::mutex> lock(b.mutex);
    // A signal wakes no one: the wait looks at the run again now and then.
    while (!b.turn.wait_for(lock, std::chrono::milliseconds(50),
                            [&] { return b.stop || ending() || b.next_emit == i; })) {
    }
    off_t before = -1;
    if (b.stop || ending() || !append_listing_block(b, w.conv, before)) {
        if (!ending()) b.stop = true;
        if (temp != nullptr) drop_temp(w, temp);
        b.turn.notify_all();
        return;
    }
    result = settle_temp(w, b.files[i], result, temp);
    if (result == Outcome::failed && before >= 0) {
        std::fflush(b.listing);
        if (::ftruncate(fileno(b.listing), before) != 0) b.stop = true;
    }
    publish(b, w, i, result);
}

void convert_file(Batch& b, Worker& w, std::size_t i) {
    const Target& t = b.files[i];
    Conversion& conv = w.conv;
    conv.reset();
    conv.reader.input_name = t.shown;
    w.messages.clear();
    w.diff.clear();
    if (!read_source(t.file, w.source)) {
        conv.report_open_failed(t.shown, convert::reason_of(errno));
        finish_file(b, w, i, Outcome::failed, nullptr);
        return;
    }
    // A file with a NUL byte is no source text: an object file, an image.
    if (is_binary(w.source.bytes)) {
        conv.report(MSG_BINARY_FILE, t.shown);
        finish_file(b, w, i, Outcome::failed, nullptr);
        return;
    }
    // A folder that cannot be written still has its unchanged files
    // checked: they are converted into an anonymous file instead.
    std::FILE* out = b.check ? nullptr : open_temp_beside(w, t.file);
    const int temp_error = errno;
    const bool beside = out != nullptr;
    if (out == nullptr) out = std::tmpfile();
    std::FILE* in = fmemopen(w.source.bytes.data(), w.source.bytes.size(), "r");
    if (out == nullptr || in == nullptr) {
        const int e = errno;
        if (in != nullptr) std::fclose(in);
        if (out != nullptr) {
            if (beside) drop_temp(w, out);
            else std::fclose(out);
        }
        conv.report_open_failed(t.shown, convert::reason_of(e));
        finish_file(b, w, i, Outcome::failed, nullptr);
        return;
    }
    const bool clean = convert::convert_one_input(conv, in, out, t.shown, b.others).clean;
    std::fclose(in);
    Outcome result = Outcome::failed;
    if (clean) result = holds(out, w.source.bytes) ? Outcome::unchanged : Outcome::changed;
    if (result == Outcome::changed && b.options.on(OPT_DIFF)) {
        if (read_stream(out, w.converted)) {
            w.diff = diff::unified_diff(w.source.bytes, w.converted, t.shown);
        } else {
            conv.report_open_failed(t.shown, convert::reason_of(errno != 0 ? errno : EIO));
            result = Outcome::failed;
        }
        std::string().swap(w.converted);
    }
    if (b.check || !beside) {
        std::fclose(out);
        if (!b.check && result == Outcome::changed) {
            // Why the temporary file could not be made: a folder without
            // write permission, a full disk.
            conv.report_open_failed(t.shown, convert::reason_of(temp_error));
            result = Outcome::failed;
        }
        finish_file(b, w, i, result, nullptr);
        return;
    }
    // A file the user may not write is left alone, though its folder
    // would let it be replaced.
    if (result == Outcome::changed && ::access(t.file.c_str(), W_OK) != 0) {
        conv.report_open_failed(t.shown, convert::reason_of(errno));
        result = Outcome::failed;
    }
    if (result == Outcome::failed) {
        drop_temp(w, out);
        out = nullptr;
    }
    finish_file(b, w, i, result, out);
}

// -r, before any file is written: the non-static definitions of every
// file that converts without a message, for the declarations of all.
void gather(Batch& b, Worker& w) {
    Conversion& conv = w.conv;
    conv.held_messages = &w.messages;
    for (;;) {
        if (ending()) return;
        const std::size_t i = b.next_file.fetch_add(1);
        if (i >= b.files.size()) return;
        const Target& t = b.files[i];
        conv.reset();
        conv.reader.input_name = t.shown;
        if (!read_source(t.file, w.source) || is_binary(w.source.bytes)) continue;
        std::FILE* in = fmemopen(w.source.bytes.data(), w.source.bytes.size(), "r");
        if (in == nullptr) continue;
        const bool clean = convert::read_definitions(conv, in);
        std::fclose(in);
        // The messages come again when the file is converted.
        w.messages.clear();
        // A file left as it was still defines what it defines: no
        // prototype of -f takes the place of its lists.
        to_ansi::add_headers(w.found, conv.ansi.proto_list.next, false, !clean);
    }
}

// The line -i ends with on a terminal.
std::string format_counts(const Options& o, std::size_t converted, std::size_t unchanged,
                          std::size_t failed) {
    const char* format = text_of(o, SUMMARY);
    const int n = std::snprintf(nullptr, 0, format, converted, unchanged, failed);
    if (n <= 0) return std::string();
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, converted, unchanged, failed);
    text.pop_back();
    return text;
}

// Runs `body` on `count` threads.
template <typename Body>
void on_threads(std::size_t count, Body body) {
    std::vector<std::thread> pool;
    for (std::size_t k = 0; k < count; ++k) pool.emplace_back([&body, k] { body(k); });
    for (std::thread& t : pool) t.join();
}

void work(Batch& b, Worker& w) {
    w.conv.held_messages = &w.messages;
    for (;;) {
        if (ending()) return;
        const std::size_t i = b.next_file.fetch_add(1);
        if (i >= b.files.size()) return;
        {
            std::lock_guard<std::mutex> lock(b.mutex);
            if (b.stop) return;
        }
        convert_file(b, w, i);
    }
}

}  // namespace

int convert_in_place(Run& run, const std::vector<std::string>& paths, int threads) {
    const Options& o = run.settings.options;
    const bool check = o.on(OPT_CHECK | OPT_DIFF);
    if (paths.empty()) {
        report(run, MSG_NO_FILES);
        end_run(check ? STATUS_USAGE : 1);
    }
    SignalGuard guard;
    std::vector<Target> files;
    bool ok = collect(run, paths, files);
    // The listing and message files are written by the run, not converted.
    for (const std::string* own : {&run.settings.list_name, &run.settings.error_name}) {
        std::error_code ec;
        if (own->empty()) continue;
        const fs::path key = fs::canonical(*own, ec);
        if (ec) continue;
        std::erase_if(files, [&](const Target& t) { return t.key == key; });
    }
    Batch b(run, files);
    b.ok = ok;
    const bool terminal = isatty(fileno(run.start_err)) != 0;
    b.progress.to = run.start_err;
    b.progress.enabled = terminal;
    b.progress.start = Progress::Clock::now();
    b.progress.files = files.size();
    for (const Target& t : files) {
        std::error_code ec;
        const std::uintmax_t n = fs::file_size(t.file, ec);
        b.sizes.push_back(ec ? 0 : n);
        b.progress.bytes += b.sizes.back();
    }

    std::size_t count = threads > 0 ? static_cast<std::size_t>(threads)
                                     : std::max(1u, std::thread::hardware_concurrency());
    count = std::min({count, files.size(), static_cast<std::size_t>(MAX_THREADS)});
    count = std::max<std::size_t>(count, 1);
    std::vector<std::unique_ptr<Worker>> workers;
    for (std::size_t k = 0; k < count; ++k) {
        workers.push_back(std::make_unique<Worker>(o));
        workers.back()->conv.ansi.prototypes = run.prototypes;
    }
    to_ansi::DefinedLists others;
    if (o.on(OPT_FILL_DECLS) && !o.on(OPT_TO_KR)) {
        // The table is complete before any file is filled, so the result
        // depends neither on the order of the files nor on the threads.
        on_threads(count, [&](std::size_t k) { gather(b, *workers[k]); });
        for (const auto& w : workers) others.merge(w->found);
        b.others = &others;
        b.next_file.store(0);
    }
    if (!ending()) on_threads(count, [&](std::size_t k) { work(b, *workers[k]); });

    b.progress.erase();
    if (b.listing != nullptr) std::fclose(b.listing);
    errno = 0;
    const bool out_failed = std::fflush(run.start_out) != 0 || std::ferror(run.start_out);
    const int out_error = b.out_error != 0 ? b.out_error : errno != 0 ? errno : EIO;
    if (const int sig = run_ending.load(); sig != 0) {
        // Quietly: one line, where a reader still listens.
        if (sig != SIGPIPE) report(run, MSG_INTERRUPTED);
        return INTERRUPTED_STATUS + sig;
    }
    if (b.stop) end_run(1);
    // Names or changes that did not reach standard output are no success.
    if (out_failed) {
        report(run, MSG_OPEN_FAILED, std::string(), convert::reason_of(out_error));
        return check ? STATUS_USAGE : 1;
    }
    if (terminal && !check) {
        const std::string line = format_counts(o, b.counts[static_cast<int>(Outcome::changed)],
                                               b.counts[static_cast<int>(Outcome::unchanged)],
                                               b.counts[static_cast<int>(Outcome::failed)]);
        std::fputs(line.c_str(), run.start_err);
        std::fflush(run.start_err);
    }
    if (check) {
        if (!b.ok) return STATUS_USAGE;
        return b.counts[static_cast<int>(Outcome::changed)] > 0 ? 1 : 0;
    }
    return b.ok ? 0 : 1;
}

int check_input(Run& run) {
    const std::string& name = run.settings.input_name;
    // The input is kept, so that the converted text can be compared with it.
    std::string bytes;
    std::vector<char> buf(std::size_t{1} << 16);
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), run.in_stream)) > 0) bytes.append(buf.data(), n);
    if (std::ferror(run.in_stream)) {
        report(run, MSG_OPEN_FAILED, name, convert::reason_of(errno != 0 ? errno : EIO));
        return STATUS_USAGE;
    }
    std::FILE* in = fmemopen(bytes.data(), bytes.size(), "r");
    std::FILE* out = std::tmpfile();
    if (in == nullptr || out == nullptr) {
        const int e = errno;
        if (in != nullptr) std::fclose(in);
        if (out != nullptr) std::fclose(out);
        report(run, MSG_OPEN_FAILED, name, convert::reason_of(e));
        return STATUS_USAGE;
    }
    Conversion conv(run.settings.options);
    conv.ansi.prototypes = run.prototypes;
    conv.reader.input_name = name;
    conv.err_stream = run.err_stream;
    const bool clean = convert::convert_one_input(conv, in, out, name, nullptr).clean;
    const bool changed = clean && !holds(out, bytes);
    std::fclose(in);
    std::fclose(out);
    if (changed) {
        std::fprintf(run.start_out, "%s\n", run.settings.input_named ? name.c_str() : "-");
        errno = 0;
        if (std::fflush(run.start_out) != 0 || std::ferror(run.start_out)) {
            report(run, MSG_OPEN_FAILED, std::string(), convert::reason_of(errno != 0 ? errno : EIO));
            return STATUS_USAGE;
        }
    }
    if (!clean) return STATUS_USAGE;
    return changed ? 1 : 0;
}

}  // namespace zade::driver
