#include "driver/in_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "convert/conversion.h"
#include "convert/messages.h"
#include "convert/one_input.h"
#include "diff/unified_diff.h"
#include "driver/byte_streams.h"
#include "driver/driver.h"
#include "driver/file_bytes.h"
#include "driver/progress.h"
#include "driver/temp_files.h"
#include "driver/tree.h"

namespace zade::driver {

using convert::Conversion;

namespace fs = std::filesystem;

namespace {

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
    const DriverSettings& settings = run.driver_settings;
    const bool check = settings.writes_nothing();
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
    // The listing is a file whose blocks can be cut off again (not a pipe
    // or a device).
    bool listing_cuttable = true;
    Progress progress;
    const to_ansi::DefinedLists* others = nullptr;  // -r: the definitions of the run
    const to_ansi::FunctionUses* uses = nullptr;     // -r: the calls of the run
};

// One thread's tools: its conversion and its temporary file.
struct Worker {
    Worker(const convert::ConversionSettings& s, const to_ansi::Prototypes* prototypes)
        : conv(s, prototypes) {}
    Conversion conv;
    TempFile temp;
    std::string messages;
    StringSink held{messages};     // the conversion's messages, held for their turn
    std::string diff;
    Source source;
    std::string converted;         // the converted text, compared with the source
    to_ansi::DefinedLists found;  // -r: the non-static definitions of its files
    to_ansi::FunctionUses uses;   // -r: the calls in its files
    bool out_of_memory = false;   // -r: memory ran out while they were read
};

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
            if (b.settings.diff)
                std::fwrite(r.diff.data(), 1, r.diff.size(), b.run.start_out);
            else
                std::fprintf(b.run.start_out, "%s\n", diff::quoted_name(b.files[b.next_emit].shown).c_str());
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

// Message 2 at the line of `conv`'s file where memory ran out, outside the
// file's own messages.
void report_out_of_memory(Batch& b, const Conversion& conv) {
    b.progress.erase();
    const std::string message = convert::message_text(b.run.conversion_settings.texts, MSG_NO_MEMORY, {},
                                                      conv.reader.input_name, conv.reader.line_number);
    std::fputs(message.c_str(), b.run.err_stream);
    std::fflush(b.run.err_stream);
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
    if (conv.ansi.records().empty()) return true;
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
    int error = 0;
    try {
        StreamSink listing(b.listing);
        error = convert::write_listing_to(conv, listing);
    } catch (const std::bad_alloc&) {
        report_out_of_memory(b, conv);
        return false;
    }
    if (error != 0) {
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
        drop_temp(w.temp, temp, w.conv);
        return result;
    }
    return replace_file(w.temp, temp, t, w.source, w.conv) ? result : Outcome::failed;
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
    const bool by_turn = b.settings.listing_to_file && !b.check && result != Outcome::failed;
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
        if (temp != nullptr) drop_temp(w.temp, temp, w.conv);
        b.turn.notify_all();
        return;
    }
    result = settle_temp(w, b.files[i], result, temp);
    // A pipe keeps the block of a file left alone now; the run goes on.
    if (result == Outcome::failed && before >= 0 && b.listing_cuttable) {
        std::fflush(b.listing);
        if (::ftruncate(fileno(b.listing), before) != 0) {
            const int e = errno;
            b.progress.erase();
            report(b.run, MSG_OPEN_FAILED, b.run.settings.list_name, convert::reason_of(e));
            b.stop = true;
        }
    }
    publish(b, w, i, result);
}

// Reads t's file into w.source; false, after its message, when it cannot
// be read or holds no text.
bool read_target(Worker& w, const Target& t) {
    if (!read_source(t.file, w.source)) {
        w.conv.report_open_failed(t.shown, w.source.not_regular ? NOT_REGULAR : convert::reason_of(errno));
        return false;
    }
    // A file with a NUL byte is no source text: an object file, an image.
    if (is_binary(w.source.bytes)) {
        w.conv.report(MSG_BINARY_FILE, t.shown);
        return false;
    }
    return true;
}

// What converting t's file into w.converted did to it; with --diff the
// changes go to w.diff.
Outcome compare_output(const Batch& b, Worker& w, const Target& t, bool clean) {
    Outcome result = Outcome::failed;
    if (clean) result = w.converted == w.source.bytes ? Outcome::unchanged : Outcome::changed;
    if (result == Outcome::changed && b.settings.diff)
        w.diff = diff::unified_diff(w.source.bytes, w.converted, t.shown);
    return result;
}

// A file whose mode gives its owner no write permission is left alone,
// also when root runs zade, whom open() would let write it; so is one the
// user may not write, though its folder would let it be replaced. False
// with errno set to the reason.
bool may_replace(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || ::access(file.c_str(), W_OK) != 0) return false;
    if ((st.st_mode & S_IWUSR) != 0) return true;
    errno = EACCES;
    return false;
}

// The temporary file beside the file that a conversion writes into, when
// there is one.
struct Written {
    std::FILE* out = nullptr;
};

void close_written(Worker& w, Written& to) {
    if (to.out == nullptr) return;
    drop_temp(w.temp, to.out, w.conv);
    to.out = nullptr;
}

// Converts the bytes of w.source into w.converted and, when it is open,
// into the temporary file as well; true when it converted without a
// message.
bool convert_source(const Batch& b, Worker& w, const Target& t, const Written& to) {
    BytesSource in(w.source.bytes);
    w.converted.clear();
    StringSink kept(w.converted);
    if (to.out == nullptr) return convert::convert_one_input(w.conv, in, kept, t.shown, b.others, b.uses).clean;
    StreamSink temp(to.out);
    CopyingSink both(temp, w.converted);
    return convert::convert_one_input(w.conv, in, both, t.shown, b.others, b.uses).clean;
}

// Converts t's file; what it did to it, with the temporary file to put in
// its place left open in `to.out` when it changed.
Outcome convert_target(const Batch& b, Worker& w, const Target& t, Written& to) {
    Conversion& conv = w.conv;
    if (!read_target(w, t)) return Outcome::failed;
    // A folder that cannot be written still has its unchanged files
    // checked: they are converted into memory alone.
    to.out = b.check ? nullptr : open_temp_beside(w.temp, t.file, w.source.mode);
    const int temp_error = errno;
    const bool clean = convert_source(b, w, t, to);
    Outcome result = compare_output(b, w, t, clean);
    if (to.out == nullptr) {
        if (!b.check && result == Outcome::changed) {
            // Why the temporary file could not be made: a folder without
            // write permission, a full disk.
            conv.report_open_failed(t.shown, convert::reason_of(temp_error));
            result = Outcome::failed;
        }
        return result;
    }
    if (result == Outcome::changed && !may_replace(t.file)) {
        conv.report_open_failed(t.shown, convert::reason_of(errno));
        result = Outcome::failed;
    }
    if (result == Outcome::failed) close_written(w, to);
    return result;
}

void convert_file(Batch& b, Worker& w, std::size_t i) {
    const Target& t = b.files[i];
    Conversion& conv = w.conv;
    conv.reset();
    conv.reader.input_name = t.shown;
    w.messages.clear();
    w.diff.clear();
    Written to;
    Outcome result = Outcome::failed;
    try {
        result = convert_target(b, w, t, to);
    } catch (const std::bad_alloc&) {
        // Memory ran out beside the conversion (reading the file, its
        // diff): the file is left alone with message 2, as a conversion
        // that runs out is; its buffers go first.
        close_written(w, to);
        result = Outcome::failed;
        std::string().swap(w.source.bytes);
        std::string().swap(w.converted);
        std::string().swap(w.diff);
        try {
            conv.report(MSG_NO_MEMORY);
        } catch (const std::bad_alloc&) {
            // Not even the message: the file is left alone all the same.
        }
    }
    finish_file(b, w, i, result, to.out);
}

// The non-static definitions of t's file for -r, in w.found.
void gather_file(Worker& w, const Target& t) {
    Conversion& conv = w.conv;
    conv.reset();
    conv.reader.input_name = t.shown;
    if (!read_source(t.file, w.source) || is_binary(w.source.bytes)) return;
    // Every file's calls count, also those of a file left as it was.
    to_ansi::read_uses(w.source.bytes, w.uses);
    BytesSource in(w.source.bytes);
    const bool clean = convert::read_definitions(conv, in);
    // The messages come again when the file is converted.
    w.messages.clear();
    // A file left as it was still defines what it defines: no
    // prototype of -f takes the place of its lists.
    to_ansi::add_headers(w.found, conv.ansi.records(), false, !clean);
}

// -r, before any file is written: the non-static definitions of every
// file that converts without a message, for the declarations of all.
void gather(Batch& b, Worker& w) {
    Conversion& conv = w.conv;
    conv.messages = &w.held;
    for (;;) {
        if (ending()) return;
        const std::size_t i = b.next_file.fetch_add(1);
        if (i >= b.files.size()) return;
        try {
            gather_file(w, b.files[i]);
        } catch (const std::bad_alloc&) {
            // Without one file's definitions the others would be filled
            // otherwise: the run ends before any file is written.
            std::string().swap(w.source.bytes);
            w.messages.clear();
            w.out_of_memory = true;
            b.next_file.store(b.files.size());
            return;
        }
    }
}

// Runs `body` on `count` threads, or on as many as can be started (each
// thread's stack takes address space): the bodies take the files one by
// one, so fewer of them do the same work. None started: on this one.
template <typename Body>
void on_threads(std::size_t count, Body body) {
    std::vector<std::thread> pool;
    pool.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        try {
            pool.emplace_back([&body, k] { body(k); });
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    if (pool.empty()) body(0);
    for (std::thread& t : pool) t.join();
}

// Memory that ran out while file i was put in place or left: its
// temporary file goes, and it counts as left alone with message 2, so that
// the files after it still go out.
void give_up_file(Batch& b, Worker& w, std::size_t i) {
    if (!w.temp.path.empty()) ::unlink(w.temp.path.c_str());
    w.temp.path.clear();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (b.results[i].ready) return;
    try {
        w.conv.report(MSG_NO_MEMORY);
    } catch (const std::bad_alloc&) {
        // Left alone without its message.
    }
    publish(b, w, i, Outcome::failed);
}

void work(Batch& b, Worker& w) {
    w.conv.messages = &w.held;
    for (;;) {
        if (ending()) return;
        const std::size_t i = b.next_file.fetch_add(1);
        if (i >= b.files.size()) return;
        {
            std::lock_guard<std::mutex> lock(b.mutex);
            if (b.stop) return;
        }
        try {
            convert_file(b, w, i);
        } catch (const std::bad_alloc&) {
            give_up_file(b, w, i);
        }
    }
}

// The progress line counts the bytes of the files as they are now.
void start_progress(Batch& b, bool terminal) {
    b.progress.to = b.run.start_err;
    b.progress.enabled = terminal;
    b.progress.start = Progress::Clock::now();
    b.progress.files = b.files.size();
    for (const Target& t : b.files) {
        std::error_code ec;
        const std::uintmax_t n = fs::file_size(t.file, ec);
        b.sizes.push_back(ec ? 0 : n);
        b.progress.bytes += b.sizes.back();
    }
}

// The threads asked for (0: one per core), never more than there are
// files, nor MAX_THREADS, and at least one.
std::size_t thread_count(int threads, std::size_t files) {
    std::size_t count = threads > 0 ? static_cast<std::size_t>(threads)
                                     : std::max(1u, std::thread::hardware_concurrency());
    count = std::min({count, files, static_cast<std::size_t>(MAX_THREADS)});
    return std::max<std::size_t>(count, 1);
}

// Converts every file of the batch on `count` threads, each with a
// conversion of its own.
void convert_files(Batch& b, std::size_t count) {
    const convert::ConversionSettings& s = b.run.conversion_settings;
    std::vector<std::unique_ptr<Worker>> workers;
    for (std::size_t k = 0; k < count; ++k) {
        workers.push_back(std::make_unique<Worker>(s, b.run.prototypes));
    }
    to_ansi::DefinedLists others;
    to_ansi::FunctionUses uses;
    if (s.fill_declarations) {
        // The table is complete before any file is filled, so the result
        // depends neither on the order of the files nor on the threads.
        on_threads(count, [&](std::size_t k) { gather(b, *workers[k]); });
        for (const auto& w : workers) {
            if (!w->out_of_memory) continue;
            report_out_of_memory(b, w->conv);
            end_run(b.check ? STATUS_USAGE : 1);
        }
        for (const auto& w : workers) {
            others.merge(w->found);
            uses.merge(w->uses);
        }
        b.others = &others;
        b.uses = &uses;
        b.next_file.store(0);
    }
    if (!ending()) on_threads(count, [&](std::size_t k) { work(b, *workers[k]); });
    b.others = nullptr;
    b.uses = nullptr;
}

// The end of the run once its files are done: the interruption, a failed
// listing or standard output, the counts on a terminal; the exit status.
int end_status(Batch& b, bool terminal) {
    Run& run = b.run;
    b.progress.erase();
    if (b.listing != nullptr) std::fclose(b.listing);
    errno = 0;
    const bool out_failed = std::fflush(run.start_out) != 0 || std::ferror(run.start_out);
    const int out_error = b.out_error != 0 ? b.out_error : errno != 0 ? errno : EIO;
    if (const int sig = ending_signal(); sig != 0) {
        // Quietly: one line, where a reader still listens.
        if (sig != SIGPIPE) report(run, MSG_INTERRUPTED);
        return INTERRUPTED_STATUS + sig;
    }
    if (b.stop) end_run(1);
    // Names or changes that did not reach standard output are no success.
    if (out_failed) {
        report(run, MSG_OPEN_FAILED, STANDARD_OUTPUT, convert::reason_of(out_error));
        return b.check ? STATUS_USAGE : 1;
    }
    const std::size_t changed = b.counts[static_cast<int>(Outcome::changed)];
    if (terminal && !b.check) {
        const std::string line = format_counts(b.run.conversion_settings.texts, changed,
                                               b.counts[static_cast<int>(Outcome::unchanged)],
                                               b.counts[static_cast<int>(Outcome::failed)]);
        std::fputs(line.c_str(), run.start_err);
        std::fflush(run.start_err);
    }
    if (b.check) {
        if (!b.ok) return STATUS_USAGE;
        return changed > 0 ? 1 : 0;
    }
    return b.ok ? 0 : 1;
}

// Standard error held in memory while the tree is walked.
struct HeldMessages {
    explicit HeldMessages(Run& r) : run(r), err(r.err_stream) {
        held = open_memstream(&bytes, &size);
        if (held != nullptr) run.err_stream = held;
    }
    ~HeldMessages() {
        run.err_stream = err;
        if (held != nullptr) std::fclose(held);
        std::free(bytes);
    }
    // What was held goes to the run's message stream.
    void release() {
        if (held == nullptr) return;
        std::fflush(held);
        std::fwrite(bytes, 1, size, err);
        std::fflush(err);
    }
    Run& run;
    std::FILE* err;
    std::FILE* held = nullptr;
    char* bytes = nullptr;
    std::size_t size = 0;
};

// The files of the run are known before the message file is opened and the
// -f files are read: a listing or message file that is one of them would be
// written while it is converted, and is refused before anything is written.
bool collect_first(Run& run, const std::vector<std::string>& paths, std::vector<Target>& files) {
    bool ok = false;
    {
        HeldMessages held(run);
        ok = collect(run, paths, files);
        const std::string* own = own_file_among(run, files);
        // A message file that is one of them is not opened: the message
        // goes to the standard error stream.
        if (own == &run.settings.error_name) {
            run.err_stream = held.err;
            held.release();
            report(run, MSG_OPEN_FAILED, *own, INPUT_IS_OUTPUT);
            end_run(STATUS_USAGE);
        }
        run.err_stream = held.err;
        open_error_stream(run);
        held.err = run.err_stream;
        held.release();
        if (own != nullptr) {
            report(run, MSG_OPEN_FAILED, *own, INPUT_IS_OUTPUT);
            end_run(STATUS_USAGE);
        }
    }
    read_prototype_files(run);
    return ok;
}

}  // namespace

int convert_in_place(Run& run, const std::vector<std::string>& paths, int threads) {
    if (paths.empty()) {
        open_error_stream(run);
        report(run, MSG_NO_FILES);
        end_run(run.driver_settings.writes_nothing() ? STATUS_USAGE : 1);
    }
    SignalGuard guard;
    std::vector<Target> files;
    const bool ok = collect_first(run, paths, files);
    Batch b(run, files);
    b.ok = ok;
    struct stat st {};
    const std::string& list_name = run.settings.list_name;
    b.listing_cuttable = list_name.empty() || ::stat(list_name.c_str(), &st) != 0 || S_ISREG(st.st_mode);
    const bool terminal = isatty(fileno(run.start_err)) != 0;
    start_progress(b, terminal);
    convert_files(b, thread_count(threads, files.size()));
    return end_status(b, terminal);
}

}  // namespace zade::driver
