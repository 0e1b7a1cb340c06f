#include "driver/tree.h"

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
    // The listing and message files are written by the run, not converted.
    for (const std::string* own : {&run.settings.list_name, &run.settings.error_name}) {
        std::error_code ec;
        if (own->empty()) continue;
        const fs::path key = fs::canonical(*own, ec);
        if (ec) continue;
        std::erase_if(files, [&](const Target& t) { return t.key == key; });
    }
    return ok;
}

}  // namespace zade::driver
