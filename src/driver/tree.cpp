#include "driver/tree.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <system_error>

#include "convert/messages.h"
#include "driver/file_bytes.h"

namespace zade::driver {

namespace fs = std::filesystem;

namespace {

bool is_source_name(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".c" || ext == ".h";
}

std::string reason_of(const std::error_code& ec) { return ec ? ec.message() : std::string(); }

// False, after its message, for a folder below that cannot be read; true
// for anything else.
bool readable_folder(Run& run, const fs::directory_entry& entry) {
    std::error_code ec;
    if (entry.is_symlink(ec) || !entry.is_directory(ec)) return true;
    const fs::directory_iterator probe(entry.path(), ec);
    if (!ec) return true;
    report(run, MSG_OPEN_FAILED, entry.path().string(), reason_of(ec));
    return false;
}

// --exclude: a pattern without "/" is matched against the name of each file
// and folder, one with "/" against its path below the folder named, "/"
// matched by no wildcard; a leading "/" changes nothing, a trailing one
// matches folders alone. As rsync reads its patterns.
bool excluded(const std::vector<std::string>& patterns, const std::string& below, bool folder) {
    for (std::string_view p : patterns) {
        if (p.size() > 1 && p.back() == '/') {
            if (!folder) continue;
            p.remove_suffix(1);
        }
        const bool whole = p.find('/') != std::string_view::npos;
        if (p.size() > 1 && p.front() == '/') p.remove_prefix(1);
        const std::size_t slash = below.rfind('/');
        const std::string text = whole || slash == std::string::npos ? below : below.substr(slash + 1);
        if (::fnmatch(std::string(p).c_str(), text.c_str(), whole ? FNM_PATHNAME : 0) == 0) return true;
    }
    return false;
}

// A folder met in the walk that it does not enter: one whose name begins
// with "." (.git, .svn, the .pc of quilt, which holds copies of the files),
// or one --exclude names. A folder named on the command line is entered.
bool skipped(const Run& run, const fs::directory_entry& entry, const std::string& below) {
    std::error_code e;
    const bool folder = !entry.is_symlink(e) && entry.is_directory(e);
    if (folder && entry.path().filename().string().front() == '.') return true;
    return excluded(run.settings.excludes, below, folder);
}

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
        const std::string& path = entry.path().native();
        const std::string below = path.substr(std::min(path.size(), root.size() + (root.back() == '/' ? 0 : 1)));
        if (skipped(run, entry, below)) {
            it.disable_recursion_pending();
        } else if (!entry.is_symlink(e) && entry.is_regular_file(e) && is_source_name(entry.path())) {
            Target t{entry.path().string(), entry.path(), fs::canonical(entry.path(), e)};
            if (e) t.key = entry.path();
            out.push_back(std::move(t));
        } else if (!readable_folder(run, entry)) {
            // The iterator would end the whole walk at it.
            it.disable_recursion_pending();
            ok = false;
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

}  // namespace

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
            report(run, MSG_OPEN_FAILED, p, NOT_REGULAR);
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

const std::string* own_file_among(const Run& run, const std::vector<Target>& files) {
    const Settings& s = run.settings;
    for (const std::string* own : {&s.error_name, &s.list_name}) {
        struct stat o {};
        if (own->empty() || ::stat(own->c_str(), &o) != 0) continue;
        for (const Target& t : files) {
            struct stat st {};
            if (::stat(t.file.c_str(), &st) == 0 && st.st_dev == o.st_dev && st.st_ino == o.st_ino) return own;
        }
    }
    return nullptr;
}

}  // namespace zade::driver
