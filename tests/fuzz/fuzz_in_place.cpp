// libFuzzer target: -i, -n and --diff on a small tree built from the fuzz
// input.
//
// Each input builds a fresh folder under TMPDIR (removed after the run),
// runs the program on it in-process and checks what it left:
//   - no temporary file of -i is left anywhere; the exit status is 0, 1 or 2;
//   - with -n and --diff nothing in the folder changes but the -y file (no
//     listing either), and the names printed (the diffs of --diff) are
//     those of the files whose own conversion is clean and differs from
//     what they hold; -n takes files and folders as -i does;
//   - with -i every file reached holds what the program writes for it alone
//     when that run drew no message, and is left as it was when it drew one;
//     nothing else changes but the listing and message files; a link stays
//     the same link; permission bits are kept;
//   - the messages and the listing are those of the single-file runs, in the
//     order of the files; the exit status follows from them (with -n and
//     --diff 2 after a message, else 1 when a file would change);
//   - a listing file that cannot be opened ends -i at the first file with a
//     block, which and whose followers stay as they were; a message file
//     that cannot be opened ends the run before anything is touched;
//   - a listing or message file that is one of the files of the run ends it
//     with status 2 before anything is written;
//   - on request the same run on one thread gives the same bytes.
// The single-file runs name the file as -i shows it, so that the banner of
// a listing and the messages read the same. ZADE_FUZZ_DEBUG=1 shows the
// tree and what each file gave alone.
//
// Input layout:
//   byte 0   0x03 mode: 0 -i, 1 -i -n, 2 -n alone, 3 -in in one group
//            0x04 -e  0x08 -r  0x10 -w  0x20 -a  0x40 -p  0x80 -u
//   byte 1   0x03 threads - 1 (-t1..-t4)
//            0x0C listing: 0 none, 1 -oFILE, 2 -qFILE, 3 "-o" "FILE"
//            0x10 listing and message files inside the tree, with source
//                 names (t/proto.h, t/errs.c), instead of beside it
//            0x20 -y  0x40 --diff  0x80 options after the paths
//   byte 2   0x07 what is named (see named_paths)
//            0x08 a path that does not exist is named too
//            0x10 a nested folder t/sub (and t/sub/deep), and t/sub.c, which
//                 comes before them in byte order and after them by path
//                 components; the order of leaf names is another again
//            0x20 symbolic links t/link.c -> a.c and t/sublink -> sub
//            0x40 t/a.c is its text repeated past 64 KiB
//            0x80 the run is made again on one thread and must match
//   byte 3   0x03 mode of t/a.c: 0644 0755 0444 0600
//            0x04 -w takes names ("-wbyte,flag_t")  0x08 -s  0x10 -j0
//            0x20 -v  0x40 "-y" "FILE" instead of -yFILE
//            0x80 the listing and message files hold text before the run
//   byte 4   0x03 the listing file cannot be opened or written: 1 it is the
//                 folder t, 2 its folder does not exist, 3 it is a link to
//                 the full device (where there is one; else as 1)
//            0x04 the message file's folder does not exist
//   rest     the texts of t/a.c, t/b.h, t/notes.txt, t/sub/0.c,
//            t/sub/deep/e.h, t/sub.c and of the listing and message files,
//            in this order, separated by "~~~"; missing ones are empty.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "../support/keeps_words.h"
#include "convert/messages.h"
#include "diff/unified_diff.h"
#include "driver/driver.h"

namespace {

namespace fs = std::filesystem;

// The arguments of the run under test, shown with a finding.
std::vector<std::string> last_args;

[[noreturn]] void fail(const char* what, const std::string& detail = std::string()) {
    std::fprintf(stderr, "fuzz_in_place: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::fprintf(stderr, "fuzz_in_place: the run was: zade");
    for (const std::string& a : last_args) std::fprintf(stderr, " '%s'", a.c_str());
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    std::abort();
}

// Fails unless the two texts are equal, showing where they part.
void expect_same(const char* what, const std::string& got, const std::string& want) {
    if (got == want) return;
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    const std::size_t from = at < 40 ? 0 : at - 40;
    fail(what, "they part at byte " + std::to_string(at) + " of " + std::to_string(got.size()) + " (wanted " +
                   std::to_string(want.size()) + ")\n--- got from byte " + std::to_string(from) + ":\n" +
                   got.substr(from, 200) + "\n--- wanted:\n" + want.substr(from, 200));
}

struct Cursor {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string rest() {
        std::string s(reinterpret_cast<const char*>(data + at), size - at);
        at = size;
        return s;
    }
};

std::vector<std::string> split_pieces(const std::string& text, std::size_t count) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (pieces.size() + 1 < count) {
        const std::size_t sep = text.find("~~~", from);
        if (sep == std::string::npos) break;
        pieces.push_back(text.substr(from, sep - from));
        from = sep + 3;
    }
    pieces.push_back(from <= text.size() ? text.substr(from) : std::string());
    pieces.resize(count);
    return pieces;
}

std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file(const fs::path& p, const std::string& text, unsigned mode = 0644) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
    f.close();
    if (!f) fail("cannot write a file of the tree", p.string());
    if (::chmod(p.c_str(), mode) != 0) fail("cannot set a mode", p.string());
}

struct Captured {
    int status = 0;
    std::string out;
    std::string err;
};

Captured run_captured(const std::vector<std::string>& args) {
    std::FILE* in = std::fopen("/dev/null", "r");
    char* out_buf = nullptr;
    std::size_t out_len = 0;
    char* err_buf = nullptr;
    std::size_t err_len = 0;
    std::FILE* out = open_memstream(&out_buf, &out_len);
    std::FILE* err = open_memstream(&err_buf, &err_len);
    if (in == nullptr || out == nullptr || err == nullptr) fail("cannot open the streams of a run");
    Captured c;
    c.status = zade::driver::run_zade(args, in, out, err);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    c.out.assign(out_buf, out_len);
    c.err.assign(err_buf, err_len);
    std::free(out_buf);
    std::free(err_buf);
    return c;
}

// Everything below a folder, links not followed: kind ('f', 'd', 'l'),
// contents or link target, permission bits.
struct Entry {
    char kind = 0;
    std::string data;
    unsigned mode = 0;
    bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

Snapshot snapshot(const fs::path& base) {
    Snapshot s;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0) fail("cannot stat", p.string());
        Entry e;
        e.mode = st.st_mode & 07777;
        if (S_ISLNK(st.st_mode)) {
            e.kind = 'l';
            e.data = fs::read_symlink(p).string();
            e.mode = 0;
        } else if (S_ISDIR(st.st_mode)) {
            e.kind = 'd';
        } else {
            e.kind = 'f';
            e.data = read_file(p);
        }
        // lexically: relative() would resolve the links.
        s[p.lexically_relative(base).string()] = std::move(e);
    }
    if (ec) fail("cannot walk the scratch folder", ec.message());
    return s;
}

void check_no_temp(const Snapshot& s) {
    for (const auto& [name, e] : s) {
        const std::string leaf = fs::path(name).filename().string();
        if (leaf.starts_with(".zade-") && leaf.ends_with(".tmp")) fail("a temporary file is left", name);
    }
}

bool is_source(const std::string& rel) { return rel.ends_with(".c") || rel.ends_with(".h"); }

// A fresh folder under TMPDIR (which the smoke run points into its own
// folder), named for this process so that the workers of a fork run never
// meet, and removed by the caller. libFuzzer ends without running atexit
// handlers, so nothing may outlive the run that made it.
fs::path make_root() {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zade-fuzz-in-place-" +
                        std::to_string(::getpid()) + ".XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) fail("cannot make a scratch folder", templ);
    return fs::path(templ);
}

void remove_root(const fs::path& root) {
    std::error_code ec;
    fs::remove_all(root, ec);
    if (ec) fail("cannot remove a scratch folder", ec.message());
}

// Writes to it fail as on a full disk. Only a character device will do: a
// link to a name that is not there would make a file outside the scratch
// folder.
bool full_device() {
    static const bool there = [] {
        struct stat st;
        return ::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode);
    }();
    return there;
}

struct Plan {
    // Options
    bool in_place = false, check = false, grouped = false;
    bool e = false, r = false, w = false, a = false, p = false, u = false;
    bool w_names = false, s = false, j0 = false, v = false;
    int threads = 1;
    int listing = 0;  // 0 none, 1 -o, 2 -q, 3 "-o" "FILE"
    bool aux_in_tree = false, y = false, y_bare = false, diff = false, opts_last = false;
    bool aux_text = false;
    int bad_list = 0;  // 1: the listing names a folder, 2: a file in no folder, 3: a full device
    bool bad_y = false;
    // Tree
    int naming = 0;
    bool missing = false, nested = false, links = false, big = false, again = false;
    unsigned a_mode = 0644;
    std::vector<std::string> texts;
};

Plan plan_from(Cursor& c) {
    Plan pl;
    const std::uint8_t b0 = c.byte(), b1 = c.byte(), b2 = c.byte(), b3 = c.byte(), b4 = c.byte();
    const int mode = b0 & 3;
    pl.in_place = mode != 2;
    pl.check = mode != 0;
    pl.grouped = mode == 3;
    pl.e = b0 & 0x04;
    pl.r = b0 & 0x08;
    pl.w = b0 & 0x10;
    pl.a = b0 & 0x20;
    pl.p = b0 & 0x40;
    pl.u = b0 & 0x80;
    pl.threads = (b1 & 3) + 1;
    pl.listing = (b1 >> 2) & 3;
    pl.aux_in_tree = b1 & 0x10;
    pl.y = b1 & 0x20;
    pl.diff = b1 & 0x40;
    pl.opts_last = b1 & 0x80;
    pl.naming = b2 & 7;
    pl.missing = b2 & 0x08;
    pl.nested = b2 & 0x10;
    pl.links = b2 & 0x20;
    pl.big = b2 & 0x40;
    pl.again = b2 & 0x80;
    static constexpr unsigned modes[] = {0644, 0755, 0444, 0600};
    pl.a_mode = modes[b3 & 3];
    // A file its owner may not write is left alone by -i with a message,
    // which a run alone does not give, also when root runs it.
    if (pl.a_mode == 0444 && (::geteuid() != 0 || (pl.in_place && !pl.check && !pl.diff))) pl.a_mode = 0644;
    pl.w_names = b3 & 0x04;
    pl.s = b3 & 0x08;
    pl.j0 = b3 & 0x10;
    pl.v = b3 & 0x20;
    pl.y_bare = b3 & 0x40;
    pl.aux_text = b3 & 0x80;
    pl.bad_list = pl.listing != 0 ? b4 & 3 : 0;
    if (pl.bad_list == 3 && !full_device()) pl.bad_list = 1;
    pl.bad_y = pl.y && (b4 & 0x04) != 0;
    pl.texts = split_pieces(c.rest(), 7);
    return pl;
}

// The scratch folder of one run and the names in it.
struct Scratch {
    fs::path root;  // holds the tree's folder and the single-file listings
    fs::path dir;
    std::string abs(const std::string& rel) const { return (dir / rel).string(); }
    // The listing and message files as named, and as followed when they
    // can be written (empty when not asked for or not writable).
    std::string list_arg, msg_arg;
    std::string list_rel, msg_rel;
};

std::string list_name(const Plan& pl) { return pl.aux_in_tree ? "t/proto.h" : "list.txt"; }
std::string msg_name(const Plan& pl) { return pl.aux_in_tree ? "t/errs.c" : "msgs.txt"; }

void build_tree(const Plan& pl, Scratch& sc) {
    std::error_code ec;
    fs::remove_all(sc.dir, ec);
    fs::create_directories(sc.dir / "t");
    std::string a = pl.texts[0];
    if (pl.big && !a.empty()) {
        const std::string unit = a;
        while (a.size() <= (std::size_t{1} << 16) + 100) a += unit;
    }
    write_file(sc.dir / "t/a.c", a, pl.a_mode);
    write_file(sc.dir / "t/b.h", pl.texts[1]);
    write_file(sc.dir / "t/notes.txt", pl.texts[2]);
    if (pl.nested) {
        fs::create_directories(sc.dir / "t/sub/deep");
        write_file(sc.dir / "t/sub/0.c", pl.texts[3]);
        write_file(sc.dir / "t/sub/deep/e.h", pl.texts[4]);
        write_file(sc.dir / "t/sub.c", pl.texts[5]);
    }
    if (pl.links) {
        fs::create_symlink("a.c", sc.dir / "t/link.c");
        if (pl.nested) fs::create_directory_symlink("sub", sc.dir / "t/sublink");
    }
    sc.list_rel = pl.listing != 0 && pl.bad_list == 0 ? list_name(pl) : std::string();
    sc.msg_rel = pl.y && !pl.bad_y ? msg_name(pl) : std::string();
    sc.list_arg = pl.listing == 0 ? std::string()
                  : pl.bad_list == 1 ? sc.abs("t")
                  : pl.bad_list == 2 ? sc.abs("nowhere/list.txt")
                  : pl.bad_list == 3 ? sc.abs("full.txt")
                                     : sc.abs(sc.list_rel);
    if (pl.bad_list == 3) fs::create_symlink("/dev/full", sc.dir / "full.txt");
    sc.msg_arg = !pl.y ? std::string() : pl.bad_y ? sc.abs("nowhere/msgs.txt") : sc.abs(sc.msg_rel);
    if (pl.aux_text) {
        if (!sc.list_rel.empty()) write_file(sc.dir / sc.list_rel, pl.texts[6]);
        if (!sc.msg_rel.empty()) write_file(sc.dir / sc.msg_rel, pl.texts[6]);
    }
}

// The paths named, relative to the scratch folder. "t/" names the folder
// with a separator at its end; a file reached twice is converted once.
std::vector<std::string> named_paths(const Plan& pl) {
    std::vector<std::string> v;
    const std::string a_or_link = pl.links ? "t/link.c" : "t/a.c";
    switch (pl.naming) {
    case 1:
        v = {"t", a_or_link};
        if (pl.nested) v.push_back("t/sub/0.c");
        break;
    case 2: v = {a_or_link, "t/b.h", "t/notes.txt"}; break;
    case 3:
        v = {pl.nested ? "t/sub" : "t/b.h", "t/a.c"};
        if (pl.links) v.push_back("t/link.c");
        break;
    case 4: break;
    case 5: v = {"t", "t/"}; break;
    case 6: v = {"t/b.h", a_or_link}; break;
    default:
        // -n alone takes a file: a folder is no input.
        v = {pl.in_place ? "t" : a_or_link};
        break;
    }
    if (pl.missing) v.insert(v.begin() + (v.empty() ? 0 : 1), "t/missing.c");
    return v;
}

struct Target {
    std::string shown;  // as -i names it
    std::string real;   // the file written, relative to the scratch folder
};

// What -i converts, as documented: each file named (a link: the file it
// points to), each *.c and *.h file below a folder named, links inside
// folders not followed, in byte order of the shown names, each file once,
// the listing and message files left out.
std::vector<Target> targets_of(const Scratch& sc, const std::vector<std::string>& named,
                               const std::set<std::string>& regular_files, bool list_existed) {
    std::vector<Target> all;
    for (const std::string& n : named) {
        std::string rel = n;
        while (rel.size() > 1 && rel.back() == '/') rel.pop_back();
        if (regular_files.count(rel)) {
            all.push_back({sc.abs(n), rel});
        } else if (rel == "t/link.c" && regular_files.count("t/a.c")) {
            all.push_back({sc.abs(n), "t/a.c"});
        } else if (rel == "t" || rel == "t/sub" || rel == "t/sub/deep") {
            const std::string prefix = rel + "/";
            const std::string shown_prefix = n.back() == '/' ? sc.abs(n) : sc.abs(n) + "/";
            for (const std::string& f : regular_files)
                if (f.starts_with(prefix) && is_source(f))
                    all.push_back({shown_prefix + f.substr(prefix.size()), f});
        }
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Target& x, const Target& y) { return x.shown < y.shown; });
    std::set<std::string> seen;
    if (!sc.msg_rel.empty()) seen.insert(sc.msg_rel);
    if (!sc.list_rel.empty() && list_existed) seen.insert(sc.list_rel);
    std::vector<Target> once;
    for (Target& t : all)
        if (seen.insert(t.real).second) once.push_back(std::move(t));
    return once;
}

// The -y file, else the listing file, as named, when it is a file of the
// run before it starts (empty when neither is): the run refuses it.
std::string own_file_refused(const Scratch& sc, const std::vector<std::string>& named,
                             const Snapshot& before_full) {
    std::set<std::string> regular_files;
    for (const auto& [name, e] : before_full)
        if (e.kind == 'f') regular_files.insert(name);
    const Scratch none{sc.root, sc.dir, "", "", "", ""};
    bool list = false, msg = false;
    for (const Target& t : targets_of(none, named, regular_files, false)) {
        list = list || (!sc.list_rel.empty() && t.real == sc.list_rel);
        msg = msg || (!sc.msg_rel.empty() && t.real == sc.msg_rel);
    }
    return msg ? sc.msg_arg : list ? sc.list_arg : std::string();
}

// The options that the single-file runs share with the run under test.
std::vector<std::string> common_options(const Plan& pl) {
    std::vector<std::string> o;
    if (pl.e) o.push_back("-e");
    if (pl.r) o.push_back("-r");
    if (pl.w) o.push_back(pl.w_names ? "-wbyte,flag_t" : "-w");
    if (pl.a) o.push_back("-a");
    if (pl.p) o.push_back("-p");
    if (pl.u) o.push_back("-u");
    if (pl.s) o.push_back("-s");
    if (pl.j0) o.push_back("-j0");
    if (pl.v) o.push_back("-v");
    return o;
}

// In the default direction, without -w, every file converted in place
// keeps every word it held (see keeps_words.h); one left alone keeps them
// all anyway.
void check_keeps_words(const Plan& pl, const std::vector<Target>& targets, const Snapshot& before,
                       const Snapshot& after) {
    if (!zade_test::keeps_words_checked()) return;
    const zade_test::Rules rules = zade_test::rules_for(common_options(pl));
    for (const Target& t : targets) {
        const auto was = before.find(t.real);
        const auto now = after.find(t.real);
        if (was == before.end() || now == after.end()) continue;
        const std::string why = zade_test::lost_words(was->second.data, now->second.data, rules);
        if (!why.empty()) fail("a file converted in place lost words", t.shown + ":\n" + why);
    }
}

std::vector<std::string> run_args(const Plan& pl, const Scratch& sc, const std::vector<std::string>& named,
                                  int threads) {
    std::vector<std::string> opts;
    if (pl.grouped) {
        opts.push_back("-in");
    } else {
        if (pl.in_place) opts.push_back("-i");
        if (pl.check) opts.push_back("-n");
    }
    if (pl.in_place) opts.push_back("-t" + std::to_string(threads));
    for (std::string& o : common_options(pl)) opts.push_back(std::move(o));
    if (pl.diff) opts.push_back("--diff");
    const std::string& list = sc.list_arg;
    switch (pl.listing) {
    case 1: opts.push_back("-o" + list); break;
    case 2: opts.push_back("-q" + list); break;
    case 3:
        opts.push_back("-o");
        opts.push_back(list);
        break;
    default: break;
    }
    if (pl.y) {
        if (pl.y_bare) {
            opts.push_back("-y");
            opts.push_back(sc.msg_arg);
        } else {
            opts.push_back("-y" + sc.msg_arg);
        }
    }
    std::vector<std::string> paths;
    for (const std::string& n : named) paths.push_back(sc.abs(n));
    std::vector<std::string> args;
    if (pl.opts_last) {
        args = paths;
        args.insert(args.end(), opts.begin(), opts.end());
    } else {
        args = opts;
        args.insert(args.end(), paths.begin(), paths.end());
    }
    return args;
}

// One file converted alone: its output, messages and listing block.
struct Reference {
    Captured run;
    std::string block;
    bool clean = false;    // no message
    bool changed = false;  // clean, and the output differs from the file
};

Reference reference(const Plan& pl, const Scratch& sc, const std::string& shown,
                    const std::string& original) {
    std::vector<std::string> args = common_options(pl);
    const fs::path list = sc.root / "reference-list";
    std::error_code ec;
    fs::remove(list, ec);
    if (pl.listing == 1 || pl.listing == 3) args.push_back("-o" + list.string());
    if (pl.listing == 2) args.push_back("-q" + list.string());
    args.push_back(shown);
    Reference ref;
    // A file with a NUL byte is left alone with one message, which a run
    // alone, a filter, does not give.
    if (original.find('\0') != std::string::npos) {
        zade::convert::MessageTexts o;
        o.utf8 = pl.u;
        ref.run.status = 1;
        ref.run.err = zade::convert::message_text(o, zade::MSG_BINARY_FILE, shown, std::string(), 0);
        return ref;
    }
    ref.run = run_captured(args);
    if (fs::exists(list)) ref.block = read_file(list);
    fs::remove(list, ec);
    ref.clean = ref.run.err.empty();
    ref.changed = ref.clean && ref.run.out != original;
    return ref;
}

// What a run wrote: its streams and the folder afterwards, with the
// listing and message files taken out of the snapshot.
struct Result {
    Captured run;
    Snapshot rest;
    bool list_exists = false, msg_exists = false;
    std::string list, msg;
};

Result take_result(const Scratch& sc, Captured run) {
    Result r;
    r.run = std::move(run);
    r.rest = snapshot(sc.dir);
    check_no_temp(r.rest);
    for (auto [rel, exists, text] : {std::tie(sc.list_rel, r.list_exists, r.list),
                                     std::tie(sc.msg_rel, r.msg_exists, r.msg)}) {
        if (rel.empty()) continue;
        auto it = r.rest.find(rel);
        if (it == r.rest.end()) continue;
        if (it->second.kind != 'f') fail("the listing or message file is not a file", rel);
        exists = true;
        text = it->second.data;
        r.rest.erase(it);
    }
    return r;
}

// The part of `after` that a run appended to `before`.
std::string appended(const std::string& before, const std::string& after, const char* what) {
    if (!after.starts_with(before)) fail("a file opened for appending lost its text", what);
    return after.substr(before.size());
}

void check_same_except(const Snapshot& before, const Snapshot& after, const std::set<std::string>& may_change,
                       const char* what) {
    for (const auto& [name, e] : before) {
        auto it = after.find(name);
        if (it == after.end()) fail("a file vanished", std::string(what) + ": " + name);
        if (may_change.count(name)) {
            if (it->second.kind != e.kind || it->second.mode != e.mode)
                fail("a converted file changed its kind or mode", name);
            continue;
        }
        if (!(it->second == e)) fail("a file changed", std::string(what) + ": " + name);
    }
    for (const auto& [name, e] : after)
        if (!before.count(name)) fail("a file appeared", std::string(what) + ": " + name);
}

void check_status(int status) {
    if (status < 0 || status > 2) fail("exit status out of range", std::to_string(status));
}

void check_lines_end(const std::string& messages) {
    if (!messages.empty() && messages.back() != '\n') fail("a message does not end its line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    last_args.clear();
    Cursor cur{data, size};
    const Plan pl = plan_from(cur);

    Scratch sc;
    sc.root = make_root();
    sc.dir = sc.root / "s";
    build_tree(pl, sc);

    const Snapshot before_full = snapshot(sc.dir);
    Snapshot before = before_full;
    std::string list_before, msg_before;
    bool list_existed = false;
    if (!sc.list_rel.empty() && before.count(sc.list_rel)) {
        list_existed = true;
        list_before = before[sc.list_rel].data;
        before.erase(sc.list_rel);
    }
    if (!sc.msg_rel.empty() && before.count(sc.msg_rel)) {
        msg_before = before[sc.msg_rel].data;
        before.erase(sc.msg_rel);
    }
    std::set<std::string> regular_files;
    for (const auto& [name, e] : before)
        if (e.kind == 'f') regular_files.insert(name);

    const std::vector<std::string> named = named_paths(pl);
    std::vector<Target> targets;
    // -i, --diff and -n with paths take files and folders; -n without any
    // reads standard input.
    const bool files = pl.in_place || pl.diff || !named.empty();
    // Nothing is written: the names, or the changes, go to standard output.
    const bool writes_nothing = pl.check || pl.diff;
    if (files) targets = targets_of(sc, named, regular_files, list_existed);
    // -r fills a file's declarations from the definitions of the others: a
    // file alone is no measure then.
    const bool exact = !(files && pl.r && !pl.a && targets.size() > 1);
    std::vector<Reference> refs;
    if (exact)
        for (const Target& t : targets) refs.push_back(reference(pl, sc, t.shown, before.at(t.real).data));
    if (std::getenv("ZADE_FUZZ_DEBUG") != nullptr) {
        for (const auto& [name, e] : before_full)
            std::fprintf(stderr, "entry %s %c %o\n", name.c_str(), e.kind, e.mode);
        for (std::size_t i = 0; i < refs.size(); ++i)
            std::fprintf(stderr, "alone %s (%s): status %d, %zu bytes out, %zu of messages, %zu of listing\n",
                         targets[i].shown.c_str(), targets[i].real.c_str(), refs[i].run.status,
                         refs[i].run.out.size(), refs[i].run.err.size(), refs[i].block.size());
    }

    const std::vector<std::string> args = run_args(pl, sc, named, pl.threads);
    last_args = args;
    const Result got = take_result(sc, run_captured(args));
    check_status(got.run.status);
    check_lines_end(got.run.err);
    const std::string msgs =
        !sc.msg_rel.empty() ? appended(msg_before, got.msg, "message file") : std::string();
    check_lines_end(msgs);
    if (pl.bad_y) {
        // Nothing is done without the message file.
        check_same_except(before_full, snapshot(sc.dir), {}, "a run whose -y file cannot be opened");
        if (got.run.status != 1 || !got.run.out.empty() || got.run.err.empty())
            fail("a -y file that cannot be opened did not end the run with a message");
        remove_root(sc.root);
        return 0;
    }
    if (const std::string refused = own_file_refused(sc, named, before_full); files && !refused.empty()) {
        // Nothing is written; the refusal is the last message.
        check_same_except(before_full, snapshot(sc.dir), {}, "a run whose listing or message file it converts");
        zade::convert::MessageTexts o;
        o.utf8 = pl.u;
        const std::string want = zade::convert::open_failed_text(o, refused, "input file is output file");
        if (got.run.status != 2 || !got.run.out.empty() || !(got.run.err + msgs).ends_with(want))
            fail("a listing or message file that the run converts was not refused", got.run.err + msgs);
        remove_root(sc.root);
        return 0;
    }
    if (pl.y && !got.run.err.empty()) fail("messages went past the -y file", got.run.err);
    const std::string all_messages = got.run.err + msgs;
    const std::string listed = !sc.list_rel.empty() && got.list_exists
                                   ? appended(list_before, got.list, "listing file") : std::string();
    if (!sc.list_rel.empty() && !list_existed && got.list_exists && got.list.empty())
        fail("an empty listing file was made");

    std::set<std::string> converted;
    if (!writes_nothing)
        for (const Target& t : targets) converted.insert(t.real);
    check_same_except(before, got.rest, converted, writes_nothing ? "a run that writes nothing" : "-i");
    if (!writes_nothing) check_keeps_words(pl, targets, before, got.rest);
    if (writes_nothing && (got.list_exists != list_existed || listed.size() != 0))
        fail("-n or --diff wrote a listing");

    if (exact) {
        // A listing that cannot be opened ends the run at the first file
        // with a block: the files before it are done, it and the rest are
        // not touched.
        std::size_t stop = targets.size();
        if (pl.bad_list != 0 && pl.in_place && !writes_nothing)
            for (std::size_t i = 0; i < targets.size() && stop == targets.size(); ++i)
                if (refs[i].clean && !refs[i].block.empty()) stop = i;
        std::string want_messages, want_names, want_diff, want_listing;
        bool any_message = false, any_changed = false;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const Reference& ref = refs[i];
            if (i >= stop) {
                if (got.rest.at(targets[i].real).data != before.at(targets[i].real).data)
                    fail("a file at or after the failing listing block was written", targets[i].shown);
                continue;
            }
            want_messages += ref.run.err;
            any_message = any_message || !ref.clean;
            any_changed = any_changed || ref.changed;
            if (ref.changed) want_names += targets[i].shown + "\n";
            if (ref.changed)
                want_diff += zade::diff::unified_diff(before.at(targets[i].real).data, ref.run.out,
                                                      targets[i].shown);
            if (ref.clean) want_listing += ref.block;
            if (pl.in_place && !writes_nothing) {
                const std::string& now = got.rest.at(targets[i].real).data;
                const std::string& was = before.at(targets[i].real).data;
                if (ref.clean) expect_same("a file does not hold its own conversion", now, ref.run.out);
                if (!ref.clean && now != was) fail("a file with a message was written", targets[i].shown);
            }
        }
        // A missing path or an empty list is reported before any file.
        const bool run_message = pl.missing || named.empty();
        if (stop < targets.size()) {
            if (got.run.status != 1) fail("a listing that cannot be opened did not fail the run");
            if (!got.run.out.empty()) fail("-i wrote on standard output", got.run.out);
            if (run_message ? all_messages.empty()
                            : !all_messages.starts_with(want_messages) || all_messages == want_messages)
                fail("the messages are not those of the files before the listing failed, and its own",
                     all_messages);
        } else if (files) {
            if (!run_message)
                expect_same("the messages are not those of the files alone, in order", all_messages,
                            want_messages);
            else if (!all_messages.ends_with(want_messages) || all_messages == want_messages)
                fail("the messages are not a message of the run and those of the files alone", all_messages);
            // -i: 1 after a message; -n and --diff: 2 after a message, else
            // 1 when something would change.
            const bool message = run_message || any_message;
            const int want_status = !writes_nothing ? (message ? 1 : 0) : message ? 2 : any_changed ? 1 : 0;
            if (got.run.status != want_status) fail("wrong exit status", std::to_string(got.run.status));
            expect_same("the names or changes printed are not those of the files that would change",
                        got.run.out, pl.diff ? want_diff : pl.check ? want_names : std::string());
            if (!writes_nothing)
                expect_same("the listing is not the blocks of the files alone, in order", listed, want_listing);
        } else if (got.run.status != 0 || !got.run.out.empty() || !all_messages.empty()) {
            fail("-n on an empty standard input did not pass quietly");
        }
    }

    // The same run on one thread, on the same tree rebuilt, writes the same.
    if (pl.in_place && (pl.again || pl.r) && pl.threads > 1) {
        build_tree(pl, sc);
        const Result one = take_result(sc, run_captured(run_args(pl, sc, named, 1)));
        if (one.run.status != got.run.status || one.run.out != got.run.out || one.run.err != got.run.err ||
            one.rest != got.rest || one.list != got.list || one.msg != got.msg ||
            one.list_exists != got.list_exists || one.msg_exists != got.msg_exists)
            fail("one thread and several differ");
    }

    remove_root(sc.root);
    return 0;
}
