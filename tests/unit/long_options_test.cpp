// --help and --version write to standard output: a failed write there is
// a failure, not a success.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "driver/messages.h"
#include "stream_text.h"

namespace {

// Message 0 for `name` with the system's reason after it.
std::string open_failed(const std::string& name, const std::string& reason) {
    char buf[256];
    std::snprintf(buf, sizeof buf, zade::MESSAGES[0].sjis, name.c_str());
    std::string text = buf;
    text.insert(text.size() - 1, ": " + reason);
    return text;
}

TEST(LongOptions, WriteFailureOnStandardOutputIsReported) {
    for (const char* arg : {"--help", "--version"}) {
        std::FILE* in = std::tmpfile();
        std::FILE* full = std::fopen("/dev/full", "w");
        std::FILE* err = std::tmpfile();
        ASSERT_TRUE(in != nullptr && full != nullptr && err != nullptr);
        const int status = zade::driver::run_zade({arg}, in, full, err);
        EXPECT_EQ(status, 1) << arg;
        EXPECT_EQ(read_all(err), open_failed("", std::strerror(ENOSPC))) << arg;
        std::fclose(in);
        std::fclose(full);
        std::fclose(err);
    }
}

TEST(LongOptions, UsageOnStandardOutputEndsWithSuccess) {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(in != nullptr && out != nullptr && err != nullptr);
    EXPECT_EQ(zade::driver::run_zade({"--version"}, in, out, err), 0);
    EXPECT_EQ(read_all(out), std::string(zade::USAGE_LINES[0].sjis) + zade::USAGE_LINES[1].sjis);
    EXPECT_EQ(read_all(err), "");
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
