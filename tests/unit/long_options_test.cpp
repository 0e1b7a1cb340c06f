// --help and --version write to standard output: a failed write there is
// a failure, not a success.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/messages.h"
#include "driver/arguments.h"
#include "driver/driver.h"
#include "stream_text.h"

namespace {

// Message 0 for `name` with the system's reason after it.
std::string open_failed(const std::string& name, const std::string& reason) {
    char buf[256];
    std::snprintf(buf, sizeof buf, zade::convert::MESSAGES[0].sjis, name.c_str());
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
    EXPECT_EQ(read_all(out), std::string(zade::convert::USAGE_LINES[0].sjis) + zade::convert::USAGE_LINES[1].sjis);
    EXPECT_EQ(read_all(err), "");
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
}

// -l takes the digits right after it and the group goes on; --layout takes
// its number only after "=". No number, or 0, is the usual width.
TEST(LongOptions, LayoutColumns) {
    struct Case {
        std::vector<std::string> args;
        int columns;
        int also_set;  // other option bits the arguments set
        int threads;
    };
    const Case cases[] = {
        {{"-l"}, zade::driver::DEFAULT_LAYOUT_COLUMNS, 0, 0},
        {{"-l0"}, zade::driver::DEFAULT_LAYOUT_COLUMNS, 0, 0},
        {{"-l100"}, 100, 0, 0},
        {{"-l100e"}, 100, zade::driver::OPT_LIST_PROTOS, 0},
        {{"-el72"}, 72, zade::driver::OPT_LIST_PROTOS, 0},
        {{"-l7t3"}, 7, 0, 3},
        {{"-l99999999999"}, zade::driver::MAX_LAYOUT_COLUMNS, 0, 0},
        {{"--layout"}, zade::driver::DEFAULT_LAYOUT_COLUMNS, 0, 0},
        {{"--layout=60"}, 60, 0, 0},
        {{"--layout=0"}, zade::driver::DEFAULT_LAYOUT_COLUMNS, 0, 0},
        {{"-l50", "--layout"}, zade::driver::DEFAULT_LAYOUT_COLUMNS, 0, 0},
    };
    for (const Case& c : cases) {
        zade::driver::Run run;
        zade::driver::examine_arguments(run, c.args);
        const zade::driver::Options& o = run.settings.options;
        EXPECT_TRUE(o.on(zade::driver::OPT_LAYOUT)) << c.args[0];
        EXPECT_EQ(o.layout_columns, c.columns) << c.args[0];
        EXPECT_EQ(o.options & ~zade::driver::OPT_LAYOUT, c.also_set) << c.args[0];
        EXPECT_EQ(run.settings.threads, c.threads) << c.args[0];
        // "--layout" (and "-l50") names no file: the number is no plain argument.
        EXPECT_TRUE(run.settings.plain_args.empty()) << c.args[0];
    }
}

// The letters of the first command line count in either case; the later
// ones in lower case alone: an upper-case form is ignored with the rest of
// its argument, so that a compiler's -I. or -Wall names nothing.
TEST(LongOptions, LaterLettersAreLowerCaseOnly) {
    const struct {
        const char* arg;
        int bits;
    } rows[] = {
        {"-I.", 0}, {"-N", 0}, {"-R", 0}, {"-S", 0}, {"-T4", 0}, {"-L64", 0}, {"-U", 0},
        {"-F", 0}, {"-W", 0}, {"-Iep", 0}, {"-Wall", 0}, {"-Werror", 0}, {"-I/usr/include", 0},
        {"-L/usr/lib", 0}, {"-UDEBUG", 0}, {"-eI.p", zade::driver::OPT_LIST_PROTOS},
        {"-AEPV", zade::driver::OPT_TO_KR | zade::driver::OPT_LIST_PROTOS | zade::driver::OPT_PREPROCESS |
                      zade::driver::OPT_KEEP_VOID},
        {"-in", zade::driver::OPT_IN_PLACE | zade::driver::OPT_CHECK},
    };
    for (const auto& row : rows) {
        zade::driver::Run run;
        zade::driver::examine_arguments(run, {row.arg, "in.c", "out.c"});
        const zade::driver::Settings& s = run.settings;
        EXPECT_EQ(s.options.options, row.bits) << row.arg;
        EXPECT_EQ(s.threads, 0) << row.arg;
        EXPECT_TRUE(s.prototype_files.empty() && s.options.promoted_names.empty()) << row.arg;
        EXPECT_EQ(s.options.layout_columns, zade::driver::Options{}.layout_columns) << row.arg;
        EXPECT_EQ(s.input_name, "in.c") << row.arg;
        EXPECT_EQ(s.output_name, "out.c") << row.arg;
    }
    // The value of a letter is never read as letters: -oFILE keeps its case.
    zade::driver::Run run;
    zade::driver::examine_arguments(run, {"-OProto.H"});
    EXPECT_EQ(run.settings.list_name, "Proto.H");
}

}  // namespace
