// The text of the unified diff: exact for small inputs, and applied by the
// real tools to random edits, which must give back the new text byte for byte.
#include "diff/unified_diff.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::string_view_literals;
using zade::diff::quoted_name;
using zade::diff::unified_diff;

// "from\n" .. "to\n", one number a line.
std::string numbers(int from, int to) {
    // The bounds are inclusive and each number gets its own LF, so numbers(1, 3) is "1\n2\n3\n"; a
    // from above to gives an empty string.
    std::string text;
    for (int i = from; i <= to; ++i) text += std::to_string(i) + "\n";
    return text;
}

// Equal input must give an empty string, without even the "---" and "+++" lines. The round trips
// rely on this, since a pair whose edits change nothing then adds nothing to the joined patch.
TEST(UnifiedDiff, EqualTextsGiveNothing) {
    // The sv suffix keeps the length of the literal, so the last text goes on past its NUL to the
    // 0xff byte.
    for (std::string_view text : {""sv, "a\n"sv, "a\nb"sv, "\r\n\0\xff"sv})
        EXPECT_EQ(unified_diff(text, text, "f.c"), "") << testing::PrintToString(text);
}

TEST(UnifiedDiff, ExactText) {
    struct Case {
        const char* what;
        // These are std::string rather than char pointers so that the cases with the s suffix keep
        // their NUL bytes; hunks leaves out the two header lines, which the loop below puts in
        // front.
        std::string old_text, new_text, hunks;
    };
    const std::string ten = numbers(1, 10);
    const Case cases[] = {
        {"empty to text", "", "a\nb\n", "@@ -0,0 +1,2 @@\n+a\n+b\n"},
        {"text to empty", "a\nb\n", "", "@@ -1,2 +0,0 @@\n-a\n-b\n"},
        {"empty to one line without newline", "", "a",
         "@@ -0,0 +1 @@\n+a\n\\ No newline at end of file\n"},
        {"one line", "a\n", "b\n", "@@ -1 +1 @@\n-a\n+b\n"},
        {"old side lacks the last newline", "a\nb", "a\nb\n",
         "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
        {"new side lacks the last newline", "a\nb\n", "a\nb",
         "@@ -1,2 +1,2 @@\n a\n-b\n+b\n\\ No newline at end of file\n"},
        {"both sides lack it", "a\nb", "a\nc",
         "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n"
         "\\ No newline at end of file\n"},
        {"a last line without newline in the trailing context", numbers(1, 9) + "10",
         numbers(1, 7) + "x\n9\n10",
         "@@ -5,6 +5,6 @@\n 5\n 6\n 7\n-8\n+x\n 9\n 10\n\\ No newline at end of file\n"},
        {"change at the start", ten, "x\n" + numbers(2, 10),
         "@@ -1,4 +1,4 @@\n-1\n+x\n 2\n 3\n 4\n"},
        {"change at the end", ten, numbers(1, 9) + "x\n",
         "@@ -7,4 +7,4 @@\n 7\n 8\n 9\n-10\n+x\n"},
        {"change in the middle", ten, numbers(1, 4) + "x\ny\n" + numbers(6, 10),
         "@@ -2,7 +2,8 @@\n 2\n 3\n 4\n-5\n+x\n+y\n 6\n 7\n 8\n"},
        {"insertion only", ten, numbers(1, 5) + "x\n" + numbers(6, 10),
         "@@ -3,6 +3,7 @@\n 3\n 4\n 5\n+x\n 6\n 7\n 8\n"},
        {"deletion only", ten, numbers(1, 4) + numbers(6, 10),
         "@@ -2,7 +2,6 @@\n 2\n 3\n 4\n-5\n 6\n 7\n 8\n"},
        {"changes 6 lines apart share a hunk", numbers(1, 20),
         "x\n" + numbers(2, 7) + "y\n" + numbers(9, 20),
         "@@ -1,11 +1,11 @@\n-1\n+x\n 2\n 3\n 4\n 5\n 6\n 7\n-8\n+y\n 9\n 10\n 11\n"},
        {"changes 7 lines apart do not", numbers(1, 20),
         "x\n" + numbers(2, 8) + "y\n" + numbers(10, 20),
         "@@ -1,4 +1,4 @@\n-1\n+x\n 2\n 3\n 4\n"
         "@@ -6,7 +6,7 @@\n 6\n 7\n 8\n-9\n+y\n 10\n 11\n 12\n"},
        {"line numbers past the first hunk count what it added", numbers(1, 20),
         "1\nnew\nnew\n" + numbers(2, 15) + "x\n" + numbers(17, 20),
         "@@ -1,4 +1,6 @@\n 1\n+new\n+new\n 2\n 3\n 4\n"
         "@@ -13,7 +15,7 @@\n 13\n 14\n 15\n-16\n+x\n 17\n 18\n 19\n"},
        // Only LF ends a line: CR, NUL and bytes past 0x7f are its text.
        {"CR is part of the line", "a\r\nb\n", "a\nb\n", "@@ -1,2 +1,2 @@\n-a\r\n+a\n b\n"},
        {"NUL and high bytes", "a\0b\n\xff\n"s, "a\0c\n\xff\n"s,
         "@@ -1,2 +1,2 @@\n-a\0b\n+a\0c\n \xff\n"s},
        {"a lone CR ends no line", "a\rb\n", "a\rc\n", "@@ -1 +1 @@\n-a\rb\n+a\rc\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unified_diff(c.old_text, c.new_text, "src/f.c"),
                  "--- a/src/f.c\n+++ b/src/f.c\n" + c.hunks)
            << c.what;
    }
}

TEST(UnifiedDiff, PathIsWrittenAsGivenLessALeadingDotSlash) {
    struct Case {
        std::string_view path, header;
    };
    const Case cases[] = {
        {"f.c", "--- a/f.c\n+++ b/f.c\n"},
        {"./f.c", "--- a/f.c\n+++ b/f.c\n"},
        {"././sub/f.c", "--- a/sub/f.c\n+++ b/sub/f.c\n"},
        {"sub/./f.c", "--- a/sub/./f.c\n+++ b/sub/./f.c\n"},
        {"../f.c", "--- a/../f.c\n+++ b/../f.c\n"},
        // patch reads a name up to a blank unless a tab ends it.
        {"my dir/f.c", "--- a/my dir/f.c\t\n+++ b/my dir/f.c\t\n"},
        // Control characters, backslashes and quotes: the whole name in
        // quotes, with C escapes, as diff and git write it; a blank in a
        // quoted name needs no tab.
        {"dir/new\nline.c", "--- \"a/dir/new\\nline.c\"\n+++ \"b/dir/new\\nline.c\"\n"},
        {"my\tdir/f .c", "--- \"a/my\\tdir/f .c\"\n+++ \"b/my\\tdir/f .c\"\n"},
        {"a\\b\"c.c", "--- \"a/a\\\\b\\\"c.c\"\n+++ \"b/a\\\\b\\\"c.c\"\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unified_diff("a\n", "b\n", c.path), std::string(c.header) + "@@ -1 +1 @@\n-a\n+b\n")
            << c.path;
}

TEST(QuotedName, EscapesWhatWouldBreakALine) {
    struct Case {
        std::string_view name, quoted;
    };
    const Case cases[] = {
        {"plain/f.c", "plain/f.c"},
        {"my dir/f.c", "my dir/f.c"},
        {"\xe6\x97\xa5.c", "\xe6\x97\xa5.c"},  // bytes from 0x80 on stay
        {"a\nb", "\"a\\nb\""},
        {"a\tb\rc", "\"a\\tb\\rc\""},
        {"\a\b\v\f", "\"\\a\\b\\v\\f\""},
        {"x\x01y\x7f\x1b", "\"x\\001y\\177\\033\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"say\"hi\"", "\"say\\\"hi\\\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(quoted_name(c.name), c.quoted) << c.name;
}

// ---------------------------------------------------------------------------
// Round trips through patch and git apply.

std::string read_file(const fs::path& path) {
    // Binary mode keeps CR and LF as stored. A file that can't be opened reads as an empty string,
    // not as an error.
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, std::string_view text) {
    // Paths such as "d3/f8.c" need their directory first; directories that already exist are no
    // error here.
    fs::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool on_path(const char* tool) {
    // The check goes through the shell that system() starts, and the name is pasted in unquoted,
    // so it has to be a plain word.
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its output and status go to the caller.
int run(const std::string& command, std::string& output) {
    // The result is -1 if the shell can't be started, otherwise the raw wait status from pclose
    // rather than an exit code, so callers should compare it with 0 and nothing else. The "2>&1"
    // is added at the end of the command and so applies to the last command of an "&&" chain.
    output.clear();
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    return pclose(p);
}

// Single quotes keep blanks and shell characters literal, which holds as long as the path has no
// single quote itself.
std::string quote(const fs::path& path) { return "'" + path.string() + "'"; }

struct Pair {
    std::string path, old_text, new_text;
};

// Lines drawn from a small set, so that equal lines recur and the diff has
// choices to make; with CR, NUL and high bytes inside lines.
std::string random_line(std::mt19937& rng) {
    // No entry contains LF, so one draw is one line. The entry with NUL needs the sv suffix, as a
    // view made from a plain char pointer would end at the NUL.
    static const std::string_view pool[] = {
        "",       "{",          "}",          "int x;",     "    return 0;", "x\r",
        "a\0b"sv, "\xc3\xa9t\xe9", "\t/* c */", "#if A",      "#endif",       " ",
    };
    std::string line(pool[rng() % std::size(pool)]);
    // About a third of the lines get a number from 0 to 49, which mixes rarer lines in with the
    // recurring ones.
    if (rng() % 3 == 0) line += std::to_string(rng() % 50);
    return line;
}

std::string random_text(std::mt19937& rng, std::size_t lines) {
    std::string text;
    // Every line ends in LF here, and zero lines give an empty text; callers that want the last
    // newline gone remove it themselves.
    for (std::size_t i = 0; i < lines; ++i) text += random_line(rng) + "\n";
    return text;
}

// Random insertions, deletions and replacements of lines; now and then the
// last newline is taken away or given.
std::string random_edit(std::mt19937& rng, const std::string& text, int edits) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The LF stays with its line, and a last line without one runs to the end of the text:
        // "a\nb" splits into "a\n" and "b".
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    // No piece is empty, so lines.back().back() is valid once there is a line. An empty text
    // counts as having its newline.
    bool had_newline = lines.empty() || lines.back().back() == '\n';
    // The last line gets an LF for the time of the edits; otherwise a line inserted after it would
    // be joined to it.
    if (!had_newline) lines.back() += '\n';
    for (int e = 0; e < edits; ++e) {
        // The position runs from 0 to lines.size() inclusive, where the last value means the end
        // of the text.
        const std::size_t at = lines.empty() ? 0 : rng() % (lines.size() + 1);
        const unsigned what = rng() % 3;
        const std::size_t run = 1 + rng() % 3;
        // At the end there is no line to delete or replace, so any choice becomes an insertion
        // there. This also covers a list that is empty or that earlier deletions have emptied.
        if (what == 0 || at == lines.size()) {
            for (std::size_t k = 0; k < run; ++k)
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), random_line(rng) + "\n");
        } else if (what == 1) {
            // The run is cut at the last line: with 10 lines, at = 9 and run = 3, end is 10 and
            // one line goes.
            const std::size_t end = std::min(lines.size(), at + run);
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at),
                        lines.begin() + static_cast<std::ptrdiff_t>(end));
        } else {
            lines[at] = random_line(rng) + "\n";
        }
    }
    if (rng() % 6 == 0) had_newline = !had_newline;
    std::string out;
    for (const std::string& line : lines) out += line;
    // Every line ends in LF by now, so pop_back takes off exactly that newline; an empty result
    // has nothing to take.
    if (!had_newline && !out.empty()) out.pop_back();
    return out;
}

std::vector<Pair> random_pairs() {
    // The seed is fixed and the standard defines the output of mt19937, so both round trips get
    // the same pairs. Adding or moving a draw changes every pair after it.
    std::mt19937 rng(20240611);
    std::vector<Pair> pairs;
    for (int i = 0; i < 300; ++i) {
        Pair p;
        // The file number keeps the paths distinct, while the prefixes cover the header's special
        // cases: i = 28 gives "./d3 x/f28.c", with a "./" to drop and a blank that calls for the
        // tab.
        p.path = (i % 4 == 0 ? "./" : "") + ("d" + std::to_string(i % 5)) + (i % 7 == 0 ? " x" : "") +
                 "/f" + std::to_string(i) + ".c";
        p.old_text = random_text(rng, rng() % 40);
        if (rng() % 5 == 0 && !p.old_text.empty()) p.old_text.pop_back();
        // Zero edits are possible, so some pairs may stay equal and their files must come through
        // untouched.
        p.new_text = random_edit(rng, p.old_text, static_cast<int>(rng() % 6));
        pairs.push_back(std::move(p));
    }
    // Large files with edits far apart, and texts that share nothing.
    for (int i = 0; i < 2; ++i) {
        Pair p;
        p.path = "big" + std::to_string(i) + ".c";
        p.old_text = random_text(rng, 20000);
        p.new_text = random_edit(rng, p.old_text, 40);
        pairs.push_back(std::move(p));
    }
    // The two texts are drawn independently instead of one being edited into the other. Braced
    // initialisers are evaluated left to right, so the old text is drawn first.
    pairs.push_back({"apart.c", random_text(rng, 300), random_text(rng, 250)});
    return pairs;
}

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's in place, hence a writable string instead of
        // a literal.
        std::string pattern = (fs::temp_directory_path() / "zade-diff-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        pairs = random_pairs();
        std::string patch;
        // All the diffs go into one patch file, so the tools must also find where one file's diff
        // ends and the next begins.
        for (const Pair& p : pairs) patch += unified_diff(p.old_text, p.new_text, p.path);
        patch_file = dir / "all.patch";
        write_file(patch_file, patch);
    }
    void TearDown() override {
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Lays out the old texts under tree/ for a tool to patch.
    fs::path lay_out(const char* name) {
        const fs::path tree = dir / name;
        for (const Pair& p : pairs) write_file(tree / p.path, p.old_text);
        return tree;
    }

    // Every file under tree must now hold its new text.
    void expect_new_texts(const fs::path& tree, const char* tool) {
        int wrong = 0;
        for (const Pair& p : pairs) {
            const std::string got = read_file(tree / p.path);
            if (got == p.new_text) continue;
            // After three reports further mismatches are still counted but not printed, which
            // keeps a broad failure readable.
            if (++wrong > 3) continue;
            ADD_FAILURE() << tool << " gave other bytes for " << p.path << "\nthe diff:\n"
                          << unified_diff(p.old_text, p.new_text, p.path);
        }
        EXPECT_EQ(wrong, 0) << "files that " << tool << " got wrong";
    }

    fs::path dir, patch_file;
    std::vector<Pair> pairs;
};

TEST_F(RoundTrip, PatchGivesTheNewText) {
    // Checked before the tree is laid out; GTEST_SKIP returns from the test body.
    if (!on_path("patch")) GTEST_SKIP() << "patch is not on PATH";
    const fs::path tree = lay_out("patch");
    // No fuzz, no questions; an offset or fuzz in its report would hide a
    // wrong line number or context, so any is a failure.
    std::string output;
    // The names in the patch are relative, so patch has to run inside the tree, and -p1 takes off
    // the a/ or b/ in front.
    const int status = run("cd " + quote(tree) + " && patch -p1 -f -F0 --no-backup-if-mismatch <" +
                               quote(patch_file),
                           output);
    EXPECT_EQ(status, 0) << output;
    // patch can exit with 0 after moving a hunk, so the status alone doesn't show a wrong line
    // number; its report has to be searched as well.
    EXPECT_EQ(output.find("offset"), std::string::npos) << output;
    EXPECT_EQ(output.find("fuzz"), std::string::npos) << output;
    expect_new_texts(tree, "patch");
}

TEST_F(RoundTrip, GitApplyGivesTheNewText) {
    if (!on_path("git")) GTEST_SKIP() << "git is not on PATH";
    const fs::path tree = lay_out("git");
    // A repository of its own, so that git takes the paths from there and
    // no setting of the caller's repository or config applies.
    const std::string git = "env -u GIT_DIR -u GIT_WORK_TREE -u GIT_INDEX_FILE GIT_CONFIG_NOSYSTEM=1 "
                            "GIT_CONFIG_GLOBAL=/dev/null git -C " +
                            quote(tree);
    std::string output;
    // The repository must exist before the apply, so a failed init ends the test here.
    ASSERT_EQ(run(git + " init -q", output), 0) << output;
    // The random lines include blanks and CRs at line ends; nowarn applies them as they are,
    // without whitespace warnings in the output.
    const int status = run(git + " apply --whitespace=nowarn " + quote(patch_file), output);
    EXPECT_EQ(status, 0) << output;
    // By default git apply changes no file unless the whole patch applies, so a single bad hunk
    // shows up here as many wrong files.
    expect_new_texts(tree, "git apply");
}

}  // namespace
