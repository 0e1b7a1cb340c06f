// Conversions share no state: different inputs converted on eight threads
// at once, each run with its own conversion, give the bytes they give one
// after another. Built with ThreadSanitizer (make tsan), this also finds
// any data race between them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "convert/conversion.h"
#include "driver/byte_streams.h"
#include "driver/driver.h"
#include "stream_text.h"

namespace {

namespace fs = std::filesystem;

struct Job {
    std::vector<std::string> args;
    std::string input;
};

using Result = RunResult;

Result run_job(const Job& job) { return run_on_text(job.args, job.input); }

std::vector<std::string> inputs() {
    std::vector<std::string> texts;
    for (const auto& entry : fs::directory_iterator(fs::path(ZADE_TEST_DIR) / "fixtures/realistic")) {
        std::ifstream f(entry.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // Inputs that end with a message, so that messages are compared too.
    texts.push_back("int\nf(a)\nint a;\n");
    texts.push_back("#if 1\n#if 1\n" + std::string(5000, 'x') + "\n#endif\n#endif\n");
    texts.push_back("char *\ng(s, n)\nchar *s;\nshort n;\n{\n    return s + n;\n}\n");
    return texts;
}

TEST(Threads, EightConversionsAtOnceGiveTheBytesOfOneAfterAnother) {
    const std::vector<std::vector<std::string>> option_sets = {
        {}, {"-e"}, {"-a"}, {"-a", "-x"}, {"-p", "-dDEBUG", "-dLEVEL=2", "-e"}, {"-w", "-s"}, {"-u", "-e"},
    };
    std::vector<Job> jobs;
    for (const std::string& text : inputs())
        for (const auto& args : option_sets) jobs.push_back(Job{args, text});

    std::vector<Result> alone;
    for (const Job& job : jobs) alone.push_back(run_job(job));

    // Each thread takes every eighth job, from a different start, twice
    // over, so that different inputs and options run side by side.
    constexpr std::size_t THREADS = 8;
    std::vector<std::vector<Result>> together(THREADS, std::vector<Result>(jobs.size()));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2; ++round)
                for (std::size_t k = t; k < jobs.size(); k += THREADS) {
                    const std::size_t j = (k + t * 3 + static_cast<std::size_t>(round)) % jobs.size();
                    together[t][j] = run_job(jobs[j]);
                }
        });
    }
    for (std::thread& th : threads) th.join();

    for (std::size_t t = 0; t < THREADS; ++t)
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            if (together[t][j].status < 0) continue;  // not this thread's job
            EXPECT_EQ(together[t][j], alone[j]) << "job " << j << " on thread " << t;
        }
}

// The conversion object is reusable: a reset makes the next input convert
// as if alone, also after a conversion that ended with a message.
TEST(Threads, AResetConversionConvertsAsIfNew) {
    // -e -p -dX
    zade::convert::ConversionSettings options;
    options.preprocess = options.to_ansi.preprocess = true;
    options.records_headers = options.to_ansi.records_headers = true;
    options.listing_in_output = true;
    options.cond.defined_names = {"X"};
    auto convert = [](zade::convert::Conversion& conv, const std::string& text) {
        std::string out, err;
        zade::driver::BytesSource in(text);
        zade::driver::StringSink out_sink(out), err_sink(err);
        conv.reader.source = &in;
        conv.output.sink = &out_sink;
        conv.messages = &err_sink;
        try {
            conv.convert_input();
        } catch (const zade::RunEnded&) {
        }
        flush_out(conv.output);
        std::string result = out + "|" + err;
        for (const zade::to_ansi::ProtoNode& n : conv.ansi.records()) result += "|" + n.text;
        return result;
    };
    const std::string good = "#ifdef X\nint\nf(a)\nint a;\n{\n}\n#endif\n";
    // Takes X away and ends with a message half-way through a header.
    const std::string bad = "#undef X\n#define Y\nint\nh(a)\nint a;\n";
    zade::convert::Conversion fresh(options);
    const std::string want = convert(fresh, good);
    zade::convert::Conversion reused(options);
    convert(reused, bad);
    reused.reset();
    EXPECT_EQ(convert(reused, good), want);
}

}  // namespace
