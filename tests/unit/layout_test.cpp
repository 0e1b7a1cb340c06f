// With -l only the old-style definitions change: every other line of a file
// comes out as it went in, line ends included.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "stream_text.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of text, each with its line end.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::size_t len = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.emplace_back(text.substr(0, len));
        text.remove_prefix(len);
    }
    return lines;
}

std::string with_cr_lf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Where an old-style header opens: a name and "(" followed by names only,
// up to ")" or the end of the line (the list goes on below), and no ";".
bool opens_old_style_header(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.find_first_of(";#") != std::string_view::npos) return false;
    const std::size_t paren = line.find('(');
    if (paren == std::string_view::npos) return false;
    std::size_t k = paren;
    while (k > 0 && (line[k - 1] == ' ' || line[k - 1] == '\t')) --k;
    if (k == 0 || !is_name_char(line[k - 1])) return false;
    for (std::size_t i = paren + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ')') return true;
        if (!(is_name_char(c) || c == ',' || c == ' ' || c == '\t')) return false;
    }
    return true;
}

// Walks the input and the output of zade -l side by side: lines must be
// equal, but for runs that begin at an old-style header and end at the
// line of its "{", which the output replaces with lines of its own before
// it goes on with the line after the "{". Returns the definitions passed.
int only_definitions_differ(const std::string& name, const std::string& input, const std::string& output) {
    const std::vector<std::string> in = lines_of(input);
    const std::vector<std::string> out = lines_of(output);
    std::size_t i = 0, j = 0;
    int definitions = 0;
    while (i < in.size() && j < out.size()) {
        if (in[i] == out[j]) {
            ++i;
            ++j;
            continue;
        }
        EXPECT_TRUE(opens_old_style_header(in[i])) << name << ": line " << i + 1 << " changed: " << in[i];
        if (!opens_old_style_header(in[i])) return definitions;
        std::size_t brace = i;
        while (brace < in.size() && in[brace].find('{') == std::string::npos) ++brace;
        EXPECT_LT(brace, in.size()) << name << ": no brace after line " << i + 1;
        if (brace == in.size()) return definitions;
        // The output goes on with the lines after the brace's line (three
        // of them, or those left, must match).
        const std::size_t next = brace + 1;
        std::size_t found = j + 1;
        for (; found <= out.size(); ++found) {
            bool match = true;
            for (std::size_t k = 0; k < 3 && next + k < in.size(); ++k)
                if (found + k >= out.size() || out[found + k] != in[next + k]) match = false;
            if (match) break;
        }
        EXPECT_LE(found, out.size()) << name << ": the text after line " << brace + 1 << " is lost";
        if (found > out.size()) return definitions;
        ++definitions;
        i = next;
        j = found;
    }
    EXPECT_EQ(i, in.size()) << name << ": the output ends early";
    EXPECT_EQ(j, out.size()) << name << ": the output goes on past the input";
    return definitions;
}

TEST(Layout, RealisticFilesChangeOnlyInTheirOldStyleDefinitions) {
    for (const auto& entry : fs::directory_iterator(fs::path(ZADE_TEST_DIR) / "fixtures/realistic")) {
        const std::string name = entry.path().filename().string();
        const std::string text = read_file(entry.path());
        // The same file with CR LF line ends, and without its last line end.
        const std::string forms[] = {text, with_cr_lf(text), text.substr(0, text.size() - 1)};
        for (const std::string& input : forms) {
            const RunResult r = run_on_text({"-l"}, input);
            ASSERT_EQ(r.status, 0) << name << r.err;
            const int definitions = only_definitions_differ(name, input, r.out);
            // A file of prototyped code comes out as it went in.
            if (name.starts_with("ansi_") || name.starts_with("modern_")) {
                EXPECT_EQ(definitions, 0) << name;
                EXPECT_TRUE(r.out == input) << name;
            } else {
                EXPECT_GT(definitions, 0) << name;
            }
        }
    }
}

// Converting to old style with -l leaves what it does not convert as it
// stands: the prototyped fixtures convert the same with CR LF line ends as
// with LF, and the lines they do not convert keep their CR.
TEST(Layout, ToOldStyleKeepsTheLineEndsOfEveryLine) {
    for (const char* name : {"ansi_cfgparse.c", "modern_parser.c"}) {
        const std::string text = read_file(fs::path(ZADE_TEST_DIR) / "fixtures/realistic" / name);
        const RunResult lf = run_on_text({"-a", "-l"}, text);
        const RunResult cr_lf = run_on_text({"-a", "-l"}, with_cr_lf(text));
        ASSERT_EQ(lf.status, 0) << name << lf.err;
        ASSERT_EQ(cr_lf.status, 0) << name << cr_lf.err;
        EXPECT_TRUE(with_cr_lf(lf.out) == cr_lf.out) << name;
    }
}

}  // namespace
