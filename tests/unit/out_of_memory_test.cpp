// Memory that runs out in a conversion: message 2 at the line being read,
// what went out before it stays, and the run ends with status 1, as after
// any fatal message. The memory runs out for real, under an address-space
// limit in a child process.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "convert/messages.h"
#include "driver/driver.h"
#include "scan/options.h"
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

// Runs "zade -p" on the endless input with 32 MiB of address space to
// spare; the exit code tells what was wrong (0: nothing).
[[noreturn]] void run_out_of_memory() {
    Redefinitions input{0, std::size_t{1} << 30};
    std::FILE* in = fopencookie(&input, "r", cookie_io_functions_t{read_redefinitions, nullptr, nullptr, nullptr});
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (in == nullptr || out == nullptr || err == nullptr) std::_Exit(10);
    rlimit before{};
    const std::size_t now = address_space_now();
    if (now == 0 || getrlimit(RLIMIT_AS, &before) != 0) std::_Exit(11);
    rlimit limited = before;
    limited.rlim_cur = now + (std::size_t{32} << 20);
    if (setrlimit(RLIMIT_AS, &limited) != 0) std::_Exit(12);
    const int status = zade::driver::run_zade({"-p"}, in, out, err);
    setrlimit(RLIMIT_AS, &before);

    const std::string message = read_all(err);
    long long line = 0;
    std::sscanf(message.c_str(), " %lld", &line);
    const std::string expected = zade::convert::message_text(zade::Options{}, zade::MSG_NO_MEMORY, {}, "", line);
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

}  // namespace
