// Memory that runs out in a conversion: message 2 at the line being read,
// what went out before it stays, and the run ends with status 1, as after
// any fatal message; in a tree, the file it ran out on is left alone. The
// memory runs out for real, under an address-space limit in a child
// process.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "convert/messages.h"
#include "driver/driver.h"
#include "scan/report.h"
#include "stream_text.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Their allocators reserve the address space up front and end the process
// when it runs out, rather than throwing.
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

namespace {

constexpr std::string_view LINE = "#define X 1\n";

// A standard input of the same definition again and again, each one more
// value that -p keeps for the name; it ends after `left` bytes, so that a
// run that never runs out still ends.
struct Redefinitions {
    std::size_t sent = 0;
    std::size_t left = 0;
};

ssize_t read_redefinitions(void* cookie, char* buf, std::size_t size) {
    auto* r = static_cast<Redefinitions*>(cookie);
    std::size_t n = 0;
    for (; n < size && r->left > 0; ++n, --r->left) buf[n] = LINE[r->sent++ % LINE.size()];
    return static_cast<ssize_t>(n);
}

std::size_t address_space_now() {
    long pages = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Runs zade with 32 MiB of address space to spare; exits with 11 or 12
// when the limit cannot be set.
int run_with_32_mib_to_spare(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
    rlimit before{};
    const std::size_t now = address_space_now();
    if (now == 0 || getrlimit(RLIMIT_AS, &before) != 0) std::_Exit(11);
    rlimit limited = before;
    limited.rlim_cur = now + (std::size_t{32} << 20);
    if (setrlimit(RLIMIT_AS, &limited) != 0) std::_Exit(12);
    const int status = zade::driver::run_zade(args, in, out, err);
    setrlimit(RLIMIT_AS, &before);
    return status;
}

// Runs "zade -p" on the endless input with 32 MiB of address space to
// spare; the exit code tells what was wrong (0: nothing).
[[noreturn]] void run_out_of_memory() {
    Redefinitions input{0, std::size_t{1} << 30};
    std::FILE* in = fopencookie(&input, "r", cookie_io_functions_t{read_redefinitions, nullptr, nullptr, nullptr});
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (in == nullptr || out == nullptr || err == nullptr) std::_Exit(10);
    const int status = run_with_32_mib_to_spare({"-p"}, in, out, err);

    const std::string message = read_all(err);
    long long line = 0;
    std::sscanf(message.c_str(), " %lld", &line);
    const std::string expected =
        zade::convert::message_text(zade::convert::MessageTexts{}, zade::MSG_NO_MEMORY, {}, "", line);
    std::string written;
    for (long long k = 1; k < line; ++k) written += LINE;
    int code = 0;
    if (input.left == 0) code = 1;  // the input ended first
    else if (status != 1) code = 2;
    else if (line < 1000 || message != expected) code = 3;
    else if (read_all(out) != written) code = 4;
    if (code != 0) std::fprintf(stderr, "status %d, message \"%s\"\n", status, message.c_str());
    std::fflush(stderr);
    std::_Exit(code);
}

TEST(OutOfMemory, EndsTheConversionWithMessageTwoAndStatusOne) {
    if (SANITIZED) GTEST_SKIP() << "the sanitizers' allocators do not throw";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_out_of_memory(), ::testing::ExitedWithCode(0), "");
}

// A tree of two files, one too big to be read under the limit.
struct BigTree {
    std::filesystem::path dir;
    std::vector<std::string> args;
    int status;
    bool small_converted;  // -i: the other file is converted all the same
    std::string out;       // what standard output holds (--diff: among other lines)
};

constexpr std::string_view OLD_STYLE = "int\nf(a)\nint a;\n{\n}\n";

std::string read_file(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Runs zade on the tree with 32 MiB of address space to spare: the 64 MiB
// file cannot be read, and not every one of the eight threads can get its
// stack. The exit code tells what was wrong (0: nothing).
[[noreturn]] void run_on_big_tree(const BigTree& t) {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (in == nullptr || out == nullptr || err == nullptr) std::_Exit(10);
    const int status = run_with_32_mib_to_spare(t.args, in, out, err);

    const std::string message =
        zade::convert::message_text(zade::convert::MessageTexts{}, zade::MSG_NO_MEMORY, {},
                                    (t.dir / "big.c").string(), 0);
    const std::string small = read_file(t.dir / "small.c");
    int code = 0;
    if (status != t.status) code = 2;
    else if (read_all(err) != message) code = 3;
    else if ((small != OLD_STYLE) != t.small_converted) code = 4;
    else if (const std::string o = read_all(out); t.args[0] == "--diff" ? o.find(t.out) == std::string::npos : o != t.out)
        code = 5;
    else if (std::filesystem::file_size(t.dir / "big.c") != std::size_t{64} << 20) code = 6;
    if (code != 0) std::fprintf(stderr, "status %d, messages \"%s\"\n", status, read_all(err).c_str());
    std::fflush(stderr);
    // The child runs the test from its start, with a folder of its own.
    std::error_code ec;
    std::filesystem::remove_all(t.dir, ec);
    std::_Exit(code);
}

// -i, -n and --diff: the file that cannot be read gets message 2 and is
// left alone, the others are converted (checked) as usual; with -r the
// definitions of every file are needed first, so the run ends before any
// file is written.
TEST(OutOfMemory, FileOfATreeIsLeftWithMessageTwo) {
    if (SANITIZED) GTEST_SKIP() << "the sanitizers' allocators do not throw";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string pattern = (std::filesystem::temp_directory_path() / "zade-oom-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string d = dir.string();
    const std::string small_name = (dir / "small.c").string();
    const BigTree rows[] = {
        {dir, {"-i", "-t8", d}, 1, true, ""},
        {dir, {"-n", "-t8", d}, 2, false, small_name + "\n"},
        {dir, {"--diff", "-t8", d}, 2, false, "\n-f(a)\n-int a;\n+f(int a)\n"},
        {dir, {"-i", "-r", "-t8", d}, 1, false, ""},
    };
    {
        std::ofstream big(dir / "big.c", std::ios::binary);
        const std::string line(63, ' ');
        for (int i = 0; i < (1 << 20); ++i) big << line << '\n';
    }
    for (const BigTree& row : rows) {
        std::ofstream(dir / "small.c", std::ios::binary) << OLD_STYLE;
        SCOPED_TRACE(row.args[0]);
        EXPECT_EXIT(run_on_big_tree(row), ::testing::ExitedWithCode(0), "");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
