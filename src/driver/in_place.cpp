#include "driver/in_place.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <system_error>

#include "driver/driver.h"
#include "driver/line_source.h"
#include "driver/listing.h"
#include "to_ansi/to_ansi.h"

namespace zade::driver {

namespace fs = std::filesystem;

namespace {

// The temporary file being written, removed when a signal ends the run so
// that nothing but the original or its whole conversion is left behind.
char temp_path[4096];
volatile std::sig_atomic_t temp_live = 0;

extern "C" void remove_temp_and_die(int sig) {
    if (temp_live != 0) std::remove(temp_path);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Puts the signal handlers in place for the length of a run.
// The signals that end a process and can be caught: a closed terminal
// (SIGHUP) and a quit key as well, where the system has them.
constexpr int CAUGHT_SIGNALS[] = {
    SIGINT, SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
#ifdef SIGQUIT
    SIGQUIT,
#endif
};
constexpr std::size_t CAUGHT_COUNT = sizeof CAUGHT_SIGNALS / sizeof CAUGHT_SIGNALS[0];

struct SignalGuard {
    using Handler = void (*)(int);
    Handler old[CAUGHT_COUNT];
    SignalGuard() {
        for (std::size_t i = 0; i < CAUGHT_COUNT; ++i)
            old[i] = std::signal(CAUGHT_SIGNALS[i], remove_temp_and_die);
    }
    ~SignalGuard() {
        for (std::size_t i = 0; i < CAUGHT_COUNT; ++i) std::signal(CAUGHT_SIGNALS[i], old[i]);
    }
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;
};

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

// The files below a folder, without following the links met inside it.
// False when some part of the tree could not be read.
bool collect_tree(const std::string& root, std::vector<Target>& out) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    if (ec) {
        report(MSG_OPEN_FAILED, root);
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
            report(MSG_OPEN_FAILED, entry.path().string());
            ok = false;
            ec.clear();
        }
    }
    return ok;
}

// Every file the arguments name, in byte order of their names, each once.
bool collect(const std::vector<std::string>& paths, std::vector<Target>& files) {
    bool ok = true;
    for (const std::string& p : paths) {
        std::error_code ec;
        const fs::file_status st = fs::status(p, ec);
        if (!ec && fs::is_directory(st)) {
            ok = collect_tree(p, files) && ok;
        } else if (!ec && fs::is_regular_file(st)) {
            const fs::path real = fs::canonical(p, ec);
            if (ec) {
                report(MSG_OPEN_FAILED, p);
                ok = false;
                continue;
            }
            files.push_back(Target{p, fs::is_symlink(fs::symlink_status(p, ec)) ? real : fs::path(p), real});
        } else {
            report(MSG_OPEN_FAILED, p);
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

// True when the two streams hold the same bytes from their start.
bool same_bytes(std::FILE* a, std::FILE* b) {
    std::rewind(a);
    std::rewind(b);
    static char ba[1 << 16];
    static char bb[1 << 16];
    for (;;) {
        const std::size_t na = std::fread(ba, 1, sizeof ba, a);
        const std::size_t nb = std::fread(bb, 1, sizeof bb, b);
        if (na != nb || std::memcmp(ba, bb, na) != 0) return false;
        if (na == 0) return !std::ferror(a) && !std::ferror(b);
    }
}

// Converts in_stream into out_stream as one run does, its listing appended
// with -e. True when it ended without a message.
bool convert_stream(const std::string& shown) {
    const long before = message_count;
    try {
        convert_input();
        // With -n too: a file that -ie would change again (its listing
        // appended once more) is named.
        if ((options & OPT_LIST_PROTOS) && !(options & OPT_PROTO_FILE) &&
            to_ansi::proto_list.next != nullptr)
            write_listing_block(to_ansi::proto_list.next);
        flush_out();
        if (std::fflush(out_stream) != 0 || std::ferror(out_stream))
            report(MSG_OPEN_FAILED, shown);
    } catch (const RunEnded&) {
        flush_out();
    }
    return message_count == before;
}

// A new file beside `file`, opened for writing; its name is in temp_path.
std::FILE* open_temp_beside(const fs::path& file) {
    static std::mt19937_64 random{std::random_device{}()};
    const fs::path dir = file.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, ".zade-%016llx.tmp",
                      static_cast<unsigned long long>(random()));
        const std::string path = (dir / name).string();
        if (path.size() >= sizeof temp_path) return nullptr;
        std::memcpy(temp_path, path.c_str(), path.size() + 1);
        temp_live = 1;
        // "x": never takes over a file that exists.
        std::FILE* f = std::fopen(temp_path, "w+x");
        if (f != nullptr) return f;
        temp_live = 0;
        std::error_code ec;
        if (!fs::exists(path, ec)) return nullptr;
    }
    return nullptr;
}

void drop_temp(std::FILE* f) {
    std::fclose(f);
    std::remove(temp_path);
    temp_live = 0;
}

// The listing block of the file just converted goes to the -o or -q file.
void append_listing_block(std::FILE*& listing) {
    if (to_ansi::proto_list.next == nullptr) return;
    std::FILE* out = out_stream;
    if (listing == nullptr) {
        listing = std::fopen(list_name.c_str(), "a");
        if (listing == nullptr) fatal(MSG_OPEN_FAILED, list_name);
    }
    out_stream = listing;
    write_listing_block(to_ansi::proto_list.next);
    flush_out();
    const bool failed = std::fflush(listing) != 0 || std::ferror(listing);
    out_stream = out;
    if (failed) fatal(MSG_OPEN_FAILED, list_name);
}

// The progress line: on a terminal only, once the run has taken a second,
// redrawn at most ten times a second, and erased before a message and at
// the end, so that nothing of it stays on the screen.
struct Progress {
    using Clock = std::chrono::steady_clock;
    bool enabled = false;
    bool visible = false;
    Clock::time_point start;
    Clock::time_point last;
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
};
Progress progress;

void draw_progress(std::size_t done, std::uintmax_t bytes_done) {
    if (!progress.enabled) return;
    const auto now = Progress::Clock::now();
    if (now - progress.start < std::chrono::seconds(1)) return;
    if (progress.visible && now - progress.last < std::chrono::milliseconds(100)) return;
    progress.last = now;
    std::fprintf(start_err, "\rzade: %zu/%zu files, %.1f/%.1f MiB\033[K", done, progress.files,
                 static_cast<double>(bytes_done) / (1 << 20),
                 static_cast<double>(progress.bytes) / (1 << 20));
    std::fflush(start_err);
    progress.visible = true;
}

enum class Outcome { unchanged, changed, failed };

Outcome convert_file(const Target& t, std::FILE*& listing) {
    const bool check = (options & OPT_CHECK) != 0;
    reset_conversion();
    input_name = t.shown;
    std::FILE* in = std::fopen(t.file.c_str(), "r");
    if (in == nullptr) {
        report(MSG_OPEN_FAILED, t.shown);
        return Outcome::failed;
    }
    // A folder that cannot be written still has its unchanged files
    // checked: they are converted into an anonymous file instead.
    std::FILE* out = check ? nullptr : open_temp_beside(t.file);
    const bool beside = out != nullptr;
    if (out == nullptr) out = std::tmpfile();
    if (out == nullptr) {
        std::fclose(in);
        report(MSG_OPEN_FAILED, t.shown);
        return Outcome::failed;
    }
    in_stream = in;
    out_stream = out;
    const bool clean = convert_stream(t.shown);
    in_stream = nullptr;
    out_stream = start_out;
    Outcome result = Outcome::failed;
    if (clean) result = same_bytes(in, out) ? Outcome::unchanged : Outcome::changed;
    std::fclose(in);
    if (check || !beside) {
        std::fclose(out);
        if (!check && result == Outcome::changed) {
            report(MSG_OPEN_FAILED, t.shown);
            return Outcome::failed;
        }
        return result;
    }
    if (result == Outcome::failed) {
        drop_temp(out);
        return result;
    }
    // The listing block is written before the file is replaced: a file is
    // never converted without its block.
    if (options & OPT_PROTO_FILE) {
        try {
            append_listing_block(listing);
        } catch (const RunEnded&) {
            drop_temp(out);
            throw;
        }
    }
    if (result == Outcome::unchanged) {
        drop_temp(out);
        return result;
    }
    std::error_code ec;
    const fs::perms mode = fs::status(t.file, ec).permissions();
    if (!ec) fs::permissions(temp_path, mode, ec);
    const bool written = std::fclose(out) == 0;
    if (written && !ec) fs::rename(temp_path, t.file, ec);
    if (!written || ec) {
        std::remove(temp_path);
        temp_live = 0;
        report(MSG_OPEN_FAILED, t.shown);
        return Outcome::failed;
    }
    temp_live = 0;
    return result;
}

}  // namespace

void erase_progress() {
    if (!progress.visible) return;
    std::fputs("\r\033[K", start_err);
    std::fflush(start_err);
    progress.visible = false;
}

int convert_in_place(const std::vector<std::string>& paths) {
    if (paths.empty()) fatal(MSG_NO_FILES);
    SignalGuard guard;
    std::vector<Target> files;
    bool ok = collect(paths, files);
    // The listing and message files are written by the run, not converted.
    for (const std::string* own : {&list_name, &error_name}) {
        std::error_code ec;
        if (own->empty()) continue;
        const fs::path key = fs::canonical(*own, ec);
        if (ec) continue;
        std::erase_if(files, [&](const Target& t) { return t.key == key; });
    }
    bool any_changed = false;
    std::FILE* listing = nullptr;
    struct CloseListing {
        std::FILE*& f;
        ~CloseListing() {
            if (f != nullptr) std::fclose(f);
        }
    } close_listing{listing};
    progress = Progress{};
    progress.enabled = isatty(fileno(start_err)) != 0;
    progress.start = Progress::Clock::now();
    progress.files = files.size();
    std::vector<std::uintmax_t> sizes;
    for (const Target& t : files) {
        std::error_code ec;
        const std::uintmax_t n = fs::file_size(t.file, ec);
        sizes.push_back(ec ? 0 : n);
        progress.bytes += sizes.back();
    }
    std::uintmax_t bytes_done = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Target& t = files[i];
        draw_progress(i, bytes_done);
        const Outcome r = convert_file(t, listing);
        bytes_done += sizes[i];
        if (r == Outcome::failed) ok = false;
        if (r == Outcome::changed) {
            any_changed = true;
            // At once, so that names and messages keep the order of the files.
            if (options & OPT_CHECK) {
                erase_progress();
                std::fprintf(start_out, "%s\n", t.shown.c_str());
                std::fflush(start_out);
            }
        }
    }
    erase_progress();
    progress.enabled = false;
    std::fflush(start_out);
    if (!ok) return 1;
    return (options & OPT_CHECK) && any_changed ? 1 : 0;
}

int check_input() {
    // The input is kept, so that the converted text can be compared with it.
    std::FILE* copy = std::tmpfile();
    std::FILE* out = std::tmpfile();
    if (copy == nullptr || out == nullptr) {
        if (copy != nullptr) std::fclose(copy);
        if (out != nullptr) std::fclose(out);
        fatal(MSG_OPEN_FAILED, input_name);
    }
    static char buf[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, in_stream)) > 0) std::fwrite(buf, 1, n, copy);
    const bool read_ok = !std::ferror(in_stream) && std::fflush(copy) == 0;
    std::rewind(copy);
    std::FILE* in = in_stream;
    in_stream = copy;
    out_stream = out;
    bool clean = read_ok;
    if (!read_ok) report(MSG_OPEN_FAILED, input_name);
    else clean = convert_stream(input_name);
    const bool changed = clean && !same_bytes(copy, out);
    in_stream = in;
    out_stream = start_out;
    std::fclose(copy);
    std::fclose(out);
    if (changed) {
        std::fprintf(start_out, "%s\n", input_named ? input_name.c_str() : "-");
        std::fflush(start_out);
    }
    return clean && !changed ? 0 : 1;
}

}  // namespace zade::driver
