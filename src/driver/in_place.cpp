#include "driver/in_place.h"

#include <pthread.h>
#include <signal.h>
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

#include "driver/conversion.h"
#include "driver/listing.h"

namespace zade::driver {

namespace fs = std::filesystem;

namespace {

// The temporary files being written, one slot per thread, removed when a
// signal ends the run so that nothing but the original or its whole
// conversion is left behind. Process-wide because a signal handler can
// reach nothing else. The signals are taken on the main thread only, which
// writes no file; while the handler runs, the threads go on, so a slot says
// whether its file is being created (wait for it), exists (remove it) or
// neither, and counts its changes, so that a path read while it changed is
// never used. No thread creates a file once the run is ending.
enum : unsigned { SLOT_FREE = 0, SLOT_CREATING = 1, SLOT_LIVE = 2 };
struct TempSlot {
    char path[4096] = {};
    std::atomic<unsigned> state{SLOT_FREE};  // change count * 4 + kind
};
static_assert(std::atomic<unsigned>::is_always_lock_free, "a signal handler reads the slots");
// Zero at load time: an initialiser that ran at start would touch every
// page of the megabyte on each run.
constinit TempSlot temp_slots[MAX_THREADS]{};
constinit std::atomic<int> run_ending{0};

void set_slot(TempSlot& slot, unsigned kind) {
    slot.state.store(((slot.state.load() >> 2) + 1) << 2 | kind);
}

extern "C" void remove_temp_and_die(int sig) {
    run_ending.store(1);
    for (TempSlot& slot : temp_slots) {
        unsigned before = slot.state.load();
        while ((before & 3) == SLOT_CREATING) before = slot.state.load();
        if ((before & 3) != SLOT_LIVE) continue;
        char path[sizeof slot.path];
        std::memcpy(path, slot.path, sizeof path);
        path[sizeof path - 1] = '\0';
        if (slot.state.load() == before) std::remove(path);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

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

// Puts the signal handlers in place for the length of a run.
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
bool collect_tree(Run& run, const std::string& root, std::vector<Target>& out) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    if (ec) {
        report(run, MSG_OPEN_FAILED, root);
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
            report(run, MSG_OPEN_FAILED, entry.path().string());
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
        std::error_code ec;
        const fs::file_status st = fs::status(p, ec);
        if (!ec && fs::is_directory(st)) {
            ok = collect_tree(run, p, files) && ok;
        } else if (!ec && fs::is_regular_file(st)) {
            const fs::path real = fs::canonical(p, ec);
            if (ec) {
                report(run, MSG_OPEN_FAILED, p);
                ok = false;
                continue;
            }
            files.push_back(Target{p, fs::is_symlink(fs::symlink_status(p, ec)) ? real : fs::path(p), real});
        } else {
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

// Buffers for comparing two streams, one pair per thread.
struct CompareBuffers {
    std::vector<char> a = std::vector<char>(std::size_t{1} << 16);
    std::vector<char> b = std::vector<char>(std::size_t{1} << 16);
};

// True when the two streams hold the same bytes from their start.
bool same_bytes(CompareBuffers& buf, std::FILE* a, std::FILE* b) {
    std::rewind(a);
    std::rewind(b);
    for (;;) {
        const std::size_t na = std::fread(buf.a.data(), 1, buf.a.size(), a);
        const std::size_t nb = std::fread(buf.b.data(), 1, buf.b.size(), b);
        if (na != nb || std::memcmp(buf.a.data(), buf.b.data(), na) != 0) return false;
        if (na == 0) return !std::ferror(a) && !std::ferror(b);
    }
}

// Converts the conversion's input into its output as one run does, its
// listing appended with -e; with -r the declarations are filled from the
// file's definitions or else from `others`. True when it ended without a
// message.
bool convert_stream(Conversion& conv, const std::string& shown,
                    const to_ansi::DefinedLists* others) {
    const long before = conv.message_count;
    const Options& o = conv.options;
    try {
        if (o.on(OPT_FILL_DECLS) && !o.on(OPT_TO_KR)) conv.convert_filling(others);
        else conv.convert_input();
        // With -n too: a file that -ie would change again (its listing
        // appended once more) is named.
        if (o.on(OPT_LIST_PROTOS) && !o.on(OPT_PROTO_FILE) && conv.ansi.proto_list.next != nullptr)
            write_listing_block(conv.lines, o, conv.ansi.proto_list.next);
        flush_out(conv.lines);
        if (std::fflush(conv.lines.out_stream) != 0 || std::ferror(conv.lines.out_stream))
            conv.report(MSG_OPEN_FAILED, shown);
    } catch (const RunEnded&) {
        flush_out(conv.lines);
    }
    return conv.message_count == before;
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
};

// The state the threads of one -i run share; the mutex guards everything
// below it but next_file.
struct Batch {
    Batch(Run& r, const std::vector<Target>& f) : run(r), files(f), results(f.size()) {}
    Run& run;
    const Options& options = run.settings.options;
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
    bool any_changed = false;
    std::FILE* listing = nullptr;  // the -o or -q file, once opened
    Progress progress;
    const to_ansi::DefinedLists* others = nullptr;  // -r: the definitions of the run
};

// One thread's tools: its conversion, its slot for the temporary file, its
// buffers and its source of temporary names.
struct Worker {
    Worker(const Options& o, TempSlot& s) : conv(o), slot(s), random(std::random_device{}()) {}
    Conversion conv;
    TempSlot& slot;
    CompareBuffers buffers;
    std::mt19937_64 random;
    std::string messages;
    to_ansi::DefinedLists found;  // -r: the non-static definitions of its files
};

// A new file beside `file`, opened for writing; its name is in the slot.
std::FILE* open_temp_beside(Worker& w, const fs::path& file) {
    const fs::path dir = file.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, ".zade-%016llx.tmp",
                      static_cast<unsigned long long>(w.random()));
        const std::string path = (dir / name).string();
        if (path.size() >= sizeof w.slot.path) return nullptr;
        std::memcpy(w.slot.path, path.c_str(), path.size() + 1);
        set_slot(w.slot, SLOT_CREATING);
        if (run_ending.load() != 0) {
            set_slot(w.slot, SLOT_FREE);
            return nullptr;
        }
        // "x": never takes over a file that exists.
        std::FILE* f = std::fopen(w.slot.path, "w+x");
        set_slot(w.slot, f != nullptr ? SLOT_LIVE : SLOT_FREE);
        if (f != nullptr) return f;
        std::error_code ec;
        if (!fs::exists(path, ec)) return nullptr;
    }
    return nullptr;
}

void drop_temp(Worker& w, std::FILE* f) {
    std::fclose(f);
    std::remove(w.slot.path);
    set_slot(w.slot, SLOT_FREE);
}

// Gives the converted file the original's mode and puts it in its place.
bool replace_file(Worker& w, std::FILE* out, const fs::path& file) {
    std::error_code ec;
    const fs::perms mode = fs::status(file, ec).permissions();
    if (!ec) fs::permissions(w.slot.path, mode, ec);
    const bool written = std::fclose(out) == 0;
    if (written && !ec) fs::rename(w.slot.path, file, ec);
    if (!written || ec) {
        std::remove(w.slot.path);
        set_slot(w.slot, SLOT_FREE);
        return false;
    }
    set_slot(w.slot, SLOT_FREE);
    return true;
}

// The results of the files from next_emit on that are ready go out: their
// messages, and with -n the names of those that would change. Called with
// the mutex held.
void emit_ready(Batch& b) {
    while (b.next_emit < b.files.size() && b.results[b.next_emit].ready) {
        FileResult& r = b.results[b.next_emit];
        if (!r.messages.empty()) {
            b.progress.erase();
            std::fputs(r.messages.c_str(), b.run.err_stream);
            std::fflush(b.run.err_stream);
            std::string().swap(r.messages);
        }
        if (r.outcome == Outcome::failed) b.ok = false;
        if (r.outcome == Outcome::changed) {
            b.any_changed = true;
            if (b.options.on(OPT_CHECK)) {
                b.progress.erase();
                std::fprintf(b.run.start_out, "%s\n", b.files[b.next_emit].shown.c_str());
                std::fflush(b.run.start_out);
            }
        }
        b.bytes_done += b.sizes[b.next_emit];
        ++b.next_emit;
        b.progress.draw(b.next_emit, b.bytes_done);
    }
    b.turn.notify_all();
}

// The listing block of the file just converted goes to the -o or -q file.
// False when the file cannot be opened or written (the message is out).
bool append_listing_block(Batch& b, Conversion& conv) {
    if (conv.ansi.proto_list.next == nullptr) return true;
    const std::string& list_name = b.run.settings.list_name;
    if (b.listing == nullptr) {
        b.listing = std::fopen(list_name.c_str(), "a");
        if (b.listing == nullptr) {
            b.progress.erase();
            report(b.run, MSG_OPEN_FAILED, list_name);
            return false;
        }
    }
    std::FILE* out = conv.lines.out_stream;
    conv.lines.out_stream = b.listing;
    write_listing_block(conv.lines, conv.options, conv.ansi.proto_list.next);
    flush_out(conv.lines);
    conv.lines.out_stream = out;
    if (std::fflush(b.listing) != 0 || std::ferror(b.listing)) {
        b.progress.erase();
        report(b.run, MSG_OPEN_FAILED, list_name);
        return false;
    }
    return true;
}

// Puts a changed file's temporary file in its place, or removes it; the
// outcome after that.
Outcome settle_temp(Batch& b, Worker& w, std::size_t i, Outcome result, std::FILE* temp) {
    if (temp == nullptr) return result;
    if (result != Outcome::changed) {
        drop_temp(w, temp);
        return result;
    }
    if (replace_file(w, temp, b.files[i].file)) return result;
    w.conv.report(MSG_OPEN_FAILED, b.files[i].shown);
    return Outcome::failed;
}

// Stores file i's result and writes out what is ready. Called with the
// mutex held.
void publish(Batch& b, Worker& w, std::size_t i, Outcome result) {
    b.results[i].outcome = result;
    b.results[i].messages.swap(w.messages);
    b.results[i].ready = true;
    emit_ready(b);
}

// Publishes file i's result. A file with a listing block waits for its
// turn, so that blocks go out in the order of the files, and is replaced
// only once its block is written: a file is never converted without it.
void finish_file(Batch& b, Worker& w, std::size_t i, Outcome result, std::FILE* temp) {
    const bool by_turn = b.options.on(OPT_PROTO_FILE) && !b.options.on(OPT_CHECK) &&
                         result != Outcome::failed;
    if (!by_turn) {
        result = settle_temp(b, w, i, result, temp);
        std::lock_guard<std::mutex> lock(b.mutex);
        publish(b, w, i, result);
        return;
    }
    std::unique_lock<std::mutex> lock(b.mutex);
    b.turn.wait(lock, [&] { return b.stop || b.next_emit == i; });
    if (b.stop || !append_listing_block(b, w.conv)) {
        b.stop = true;
        if (temp != nullptr) drop_temp(w, temp);
        b.turn.notify_all();
        return;
    }
    publish(b, w, i, settle_temp(b, w, i, result, temp));
}

void convert_file(Batch& b, Worker& w, std::size_t i) {
    const Target& t = b.files[i];
    const bool check = b.options.on(OPT_CHECK);
    Conversion& conv = w.conv;
    conv.reset();
    conv.lines.input_name = t.shown;
    w.messages.clear();
    std::FILE* in = std::fopen(t.file.c_str(), "r");
    if (in == nullptr) {
        conv.report(MSG_OPEN_FAILED, t.shown);
        finish_file(b, w, i, Outcome::failed, nullptr);
        return;
    }
    // A folder that cannot be written still has its unchanged files
    // checked: they are converted into an anonymous file instead.
    std::FILE* out = check ? nullptr : open_temp_beside(w, t.file);
    const bool beside = out != nullptr;
    if (out == nullptr) out = std::tmpfile();
    if (out == nullptr) {
        std::fclose(in);
        conv.report(MSG_OPEN_FAILED, t.shown);
        finish_file(b, w, i, Outcome::failed, nullptr);
        return;
    }
    conv.lines.in_stream = in;
    conv.lines.out_stream = out;
    const bool clean = convert_stream(conv, t.shown, b.others);
    conv.lines.in_stream = nullptr;
    Outcome result = Outcome::failed;
    if (clean) result = same_bytes(w.buffers, in, out) ? Outcome::unchanged : Outcome::changed;
    std::fclose(in);
    if (check || !beside) {
        std::fclose(out);
        conv.lines.out_stream = nullptr;
        if (!check && result == Outcome::changed) {
            conv.report(MSG_OPEN_FAILED, t.shown);
            result = Outcome::failed;
        }
        finish_file(b, w, i, result, nullptr);
        return;
    }
    if (result == Outcome::failed) {
        drop_temp(w, out);
        out = nullptr;
    }
    finish_file(b, w, i, result, out);
    conv.lines.out_stream = nullptr;
}

// -r, before any file is written: the non-static definitions of every
// file that converts without a message, for the declarations of all.
void gather(Batch& b, Worker& w) {
    Conversion& conv = w.conv;
    conv.held_messages = &w.messages;
    for (;;) {
        const std::size_t i = b.next_file.fetch_add(1);
        if (i >= b.files.size()) return;
        const Target& t = b.files[i];
        conv.reset();
        conv.lines.input_name = t.shown;
        std::FILE* in = std::fopen(t.file.c_str(), "r");
        if (in == nullptr) continue;
        conv.lines.in_stream = in;
        conv.lines.out_stream = nullptr;
        const long before = conv.message_count;
        try {
            conv.convert_input();
        } catch (const RunEnded&) {
        }
        std::fclose(in);
        conv.lines.in_stream = nullptr;
        // The messages come again when the file is converted.
        w.messages.clear();
        if (conv.message_count == before) to_ansi::add_headers(w.found, conv.ansi.proto_list.next, false);
    }
}

// Runs `body` on `count` threads that start with the caught signals
// blocked, so that the handler runs on this thread, which only waits.
template <typename Body>
void on_threads(std::size_t count, Body body) {
    sigset_t caught, old;
    sigemptyset(&caught);
    for (int sig : CAUGHT_SIGNALS) sigaddset(&caught, sig);
    pthread_sigmask(SIG_BLOCK, &caught, &old);
    std::vector<std::thread> pool;
    for (std::size_t k = 0; k < count; ++k) pool.emplace_back([&body, k] { body(k); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    for (std::thread& t : pool) t.join();
}

void work(Batch& b, Worker& w) {
    w.conv.held_messages = &w.messages;
    for (;;) {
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
    if (paths.empty()) fatal(run, MSG_NO_FILES);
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
    b.progress.to = run.start_err;
    b.progress.enabled = isatty(fileno(run.start_err)) != 0;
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
    for (std::size_t k = 0; k < count; ++k)
        workers.push_back(std::make_unique<Worker>(run.settings.options, temp_slots[k]));
    const Options& o = run.settings.options;
    to_ansi::DefinedLists others;
    if (o.on(OPT_FILL_DECLS) && !o.on(OPT_TO_KR)) {
        // The table is complete before any file is filled, so the result
        // depends neither on the order of the files nor on the threads.
        on_threads(count, [&](std::size_t k) { gather(b, *workers[k]); });
        for (const auto& w : workers) others.merge(w->found);
        b.others = &others;
        b.next_file.store(0);
    }
    on_threads(count, [&](std::size_t k) { work(b, *workers[k]); });

    b.progress.erase();
    if (b.listing != nullptr) std::fclose(b.listing);
    std::fflush(run.start_out);
    if (b.stop) end_run(1);
    if (!b.ok) return 1;
    return run.settings.options.on(OPT_CHECK) && b.any_changed ? 1 : 0;
}

int check_input(Run& run) {
    const std::string& name = run.settings.input_name;
    // The input is kept, so that the converted text can be compared with it.
    std::FILE* copy = std::tmpfile();
    std::FILE* out = std::tmpfile();
    if (copy == nullptr || out == nullptr) {
        if (copy != nullptr) std::fclose(copy);
        if (out != nullptr) std::fclose(out);
        fatal(run, MSG_OPEN_FAILED, name);
    }
    std::vector<char> buf(std::size_t{1} << 16);
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), run.in_stream)) > 0)
        std::fwrite(buf.data(), 1, n, copy);
    const bool read_ok = !std::ferror(run.in_stream) && std::fflush(copy) == 0;
    std::rewind(copy);
    Conversion conv(run.settings.options);
    conv.lines.in_stream = copy;
    conv.lines.out_stream = out;
    conv.lines.input_name = name;
    conv.err_stream = run.err_stream;
    bool clean = read_ok;
    if (!read_ok) report(run, MSG_OPEN_FAILED, name);
    else clean = convert_stream(conv, name, nullptr);
    CompareBuffers buffers;
    const bool changed = clean && !same_bytes(buffers, copy, out);
    std::fclose(copy);
    std::fclose(out);
    conv.lines.in_stream = conv.lines.out_stream = nullptr;
    if (changed) {
        std::fprintf(run.start_out, "%s\n", run.settings.input_named ? name.c_str() : "-");
        std::fflush(run.start_out);
    }
    return clean && !changed ? 0 : 1;
}

}  // namespace zade::driver
