// The edit script comes from dtl; the hunks are laid out here, since dtl's
// own printer always writes ",count", starts an empty side at 1 and knows
// nothing of a missing last newline, and `git apply` rejects the first two.
#include "diff/unified_diff.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <dtl/dtl.hpp>

namespace zade::diff {
namespace {

constexpr std::size_t context = 3;

// Each line keeps its LF, so a last line without one differs from the same
// text with one, as it must: the patch has to add or remove that newline.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// A run of changed lines: old lines [old_at, old_at + old_n) become new
// lines [new_at, new_at + new_n).
struct Change {
    std::size_t old_at, old_n, new_at, new_n;
};

// The changes between a and b, in order, found by dtl on the lines that are
// left once the common head and tail are cut off. Cutting them first keeps
// a large file with a few changes cheap, and the lines go to dtl as
// integers so that it compares ints, not strings.
std::vector<Change> find_changes(const std::vector<std::string_view>& a,
                                 const std::vector<std::string_view>& b) {
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const std::size_t a_n = a.size() - head - tail;
    const std::size_t b_n = b.size() - head - tail;
    if (a_n == 0 && b_n == 0) return {};
    if (a_n == 0 || b_n == 0) return {{head, a_n, head, b_n}};

    std::unordered_map<std::string_view, int> ids;
    ids.reserve(a_n + b_n);
    auto intern = [&ids](std::string_view line) {
        return ids.emplace(line, static_cast<int>(ids.size())).first->second;
    };
    std::vector<int> a_ids(a_n), b_ids(b_n);
    for (std::size_t i = 0; i < a_n; ++i) a_ids[i] = intern(a[head + i]);
    for (std::size_t i = 0; i < b_n; ++i) b_ids[i] = intern(b[head + i]);

    // dtl bounds its own cost: once the path it keeps grows past
    // MAX_CORDINATES_SIZE points it takes the furthest point reached as
    // common ground and starts again from there. The script can then be
    // longer than the shortest, never wrong, so that default is kept. Its
    // "trivial" mode, which would give up and replace all the rest, is not
    // used.
    dtl::Diff<int> d(a_ids, b_ids);
    d.compose();

    std::vector<Change> changes;
    std::size_t i = head, j = head;
    bool in_change = false;
    for (const auto& step : d.getSes().getSequence()) {
        const dtl::edit_t type = step.second.type;
        if (type == dtl::SES_COMMON) {
            ++i;
            ++j;
            in_change = false;
            continue;
        }
        if (!in_change) changes.push_back({i, 0, j, 0});
        in_change = true;
        if (type == dtl::SES_DELETE) {
            ++changes.back().old_n;
            ++i;
        } else {
            ++changes.back().new_n;
            ++j;
        }
    }
    return changes;
}

// "l,s" of a hunk header for lines [at, at + n): the count is left out when
// it is 1, and an empty range names the line before it (0 at the start).
void put_range(std::string& out, std::size_t at, std::size_t n) {
    out += std::to_string(n == 0 ? at : at + 1);
    if (n != 1) {
        out += ',';
        out += std::to_string(n);
    }
}

void put_line(std::string& out, char mark, std::string_view line) {
    out += mark;
    out += line;
    if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

bool needs_quotes(std::string_view name) {
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '\\' || c == '"') return true;
    }
    return false;
}

// The C escape of one byte inside the quotes.
void put_escaped(std::string& out, unsigned char u) {
    static constexpr char letters[] = "abtnvfr";  // \a (7) to \r (13)
    out += '\\';
    if (u >= 7 && u <= 13) {
        out += letters[u - 7];
    } else if (u == '\\' || u == '"') {
        out += static_cast<char>(u);
    } else {
        out += static_cast<char>('0' + (u >> 6));
        out += static_cast<char>('0' + ((u >> 3) & 7));
        out += static_cast<char>('0' + (u & 7));
    }
}

}  // namespace

std::string quoted_name(std::string_view name) {
    if (!needs_quotes(name)) return std::string(name);
    std::string out = "\"";
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '\\' || c == '"') put_escaped(out, u);
        else out += c;
    }
    out += '"';
    return out;
}

std::string unified_diff(std::string_view old_text, std::string_view new_text,
                         std::string_view path) {
    if (old_text == new_text) return {};
    const std::vector<std::string_view> a = split_lines(old_text);
    const std::vector<std::string_view> b = split_lines(new_text);
    const std::vector<Change> changes = find_changes(a, b);
    if (changes.empty()) return {};

    while (path.starts_with("./")) path.remove_prefix(2);
    std::string out;
    out.reserve(128 + path.size() * 2);
    // A name with a blank ends with a tab, as diff ends it before its time
    // stamp: patch reads the name up to a blank otherwise. A quoted name
    // ends at its quote.
    const std::string old_name = quoted_name("a/" + std::string(path));
    const std::string new_name = quoted_name("b/" + std::string(path));
    const bool blank = old_name.front() != '"' && path.find(' ') != std::string_view::npos;
    out += "--- ";
    out += old_name;
    out += blank ? "\t\n+++ " : "\n+++ ";
    out += new_name;
    out += blank ? "\t\n" : "\n";

    for (std::size_t first = 0; first < changes.size();) {
        // Changes at most 2 * context common lines apart share a hunk: their
        // contexts would touch or overlap.
        std::size_t last = first;
        while (last + 1 < changes.size() &&
               changes[last + 1].old_at - (changes[last].old_at + changes[last].old_n) <=
                   2 * context)
            ++last;
        const Change& f = changes[first];
        const Change& l = changes[last];
        // Only common lines lie before the first change and after the last,
        // the same number on both sides.
        const std::size_t before = std::min(context, f.old_at);
        const std::size_t after = std::min(context, a.size() - (l.old_at + l.old_n));
        const std::size_t old_at = f.old_at - before;
        const std::size_t new_at = f.new_at - before;
        out += "@@ -";
        put_range(out, old_at, l.old_at + l.old_n + after - old_at);
        out += " +";
        put_range(out, new_at, l.new_at + l.new_n + after - new_at);
        out += " @@\n";

        std::size_t i = old_at;
        for (std::size_t c = first; c <= last; ++c) {
            const Change& ch = changes[c];
            for (; i < ch.old_at; ++i) put_line(out, ' ', a[i]);
            for (std::size_t k = 0; k < ch.old_n; ++k) put_line(out, '-', a[ch.old_at + k]);
            for (std::size_t k = 0; k < ch.new_n; ++k) put_line(out, '+', b[ch.new_at + k]);
            i = ch.old_at + ch.old_n;
        }
        for (; i < l.old_at + l.old_n + after; ++i) put_line(out, ' ', a[i]);
        first = last + 1;
    }
    return out;
}

}  // namespace zade::diff
