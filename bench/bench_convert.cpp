// Throughput and memory of whole conversions, run in-process.
//
//   zade_bench [lines] [runs] [option...]
//
// Generates an old-style C source of `lines` lines (default 1000000) in
// memory, converts it `runs` times (default 3) with the given options
// (default none) to the null device, and prints lines per second for each
// run and the peak resident memory before and after the conversions. Run it
// with 1000000 and 2000000 lines: the time should double and the memory
// added by the conversions should stay the same, apart from the one record
// kept per converted header for the listing.
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "driver/arguments.h"
#include "driver/driver.h"

namespace {

// One definition in the old style, with the usual company: a comment, a
// type on its own line, declarations with comments, a body with calls.
void append_function(std::string& text, long index, long& lines) {
    const std::string n = std::to_string(index);
    text += "/* function " + n + " */\n";
    text += "static char *\n";
    text += "copy" + n + "(dst, src, len, flag)   /* copy a buffer */\n";
    text += "char *dst, *src;\n";
    text += "unsigned len;          /* bytes */\n";
    text += "int (*flag)();\n";
    text += "{\n";
    text += "    while (len-- > 0 && (*flag)(*src) != 0)\n";
    text += "        *dst++ = *src++;   /* one (byte) */\n";
    text += "    printf(\"copied %d of \\\"%s\\\"\\n\", len, src);\n";
    text += "    return dst;\n";
    text += "}\n";
    text += "\n";
    lines += 13;
}

std::string make_source(long target) {
    std::string text;
    text.reserve(static_cast<std::size_t>(target) * 32);
    text += "#include <stdio.h>\n";
    long lines = 1;
    for (long i = 0; lines + 13 <= target; ++i) append_function(text, i, lines);
    for (; lines < target; ++lines) text += "int filler;\n";
    return text;
}

long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    std::vector<std::string> options(argv + (argc > 3 ? 3 : argc), argv + argc);
    if (lines <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: zade_bench [lines] [runs] [option...]\n");
        return 2;
    }

    std::string source = make_source(lines);
    std::printf("input: %ld lines, %zu bytes\n", lines, source.size());
    const long before = peak_rss_kib();

    double best = 0;
    for (int r = 0; r < runs; ++r) {
        std::FILE* in = fmemopen(source.data(), source.size(), "r");
        std::FILE* out = std::fopen("/dev/null", "w");
        if (in == nullptr || out == nullptr) {
            std::perror("zade_bench");
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpu_start = std::clock();
        const int status = zade::driver::run_zade(options, in, out, stderr);
        const std::clock_t cpu_stop = std::clock();
        const auto stop = std::chrono::steady_clock::now();
        std::fclose(in);
        std::fclose(out);
        const double seconds = std::chrono::duration<double>(stop - start).count();
        // Processor time moves less than the clock on a busy machine.
        const double cpu = static_cast<double>(cpu_stop - cpu_start) / CLOCKS_PER_SEC;
        const double rate = static_cast<double>(lines) / seconds;
        if (rate > best) best = rate;
        std::printf("run %d: status %d, %.3f s (%.3f s of processor), %.0f lines/s\n", r + 1,
                    status, seconds, cpu, rate);
        if (status != 0) return 1;
    }
    const long after = peak_rss_kib();
    // The headers one conversion records for its listing, counted on one
    // more conversion of the same input with the same options.
    long recorded = 0;
    {
        zade::driver::Run run;
        run.out_stream = stdout;
        run.err_stream = run.start_err = stderr;
        zade::driver::examine_arguments(run, options);
        zade::convert::Conversion conv(run.conversion_settings);
        conv.reader.in_stream = fmemopen(source.data(), source.size(), "r");
        conv.output.out_stream = std::fopen("/dev/null", "w");
        conv.err_stream = stderr;
        if (conv.reader.in_stream == nullptr || conv.output.out_stream == nullptr) return 1;
        conv.convert_input();
        std::fclose(conv.reader.in_stream);
        std::fclose(conv.output.out_stream);
        recorded = static_cast<long>(conv.ansi.records().size());
    }
    std::printf("best: %.0f lines/s\n", best);
    std::printf("headers recorded in one run: %ld\n", recorded);
    std::printf("peak memory: %ld KiB with the input, %ld KiB added by the conversions\n",
                after, after - before);
    return 0;
}
