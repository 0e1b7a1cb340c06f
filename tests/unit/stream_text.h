// Everything written to a stream the test opened, read back from its start,
// and a whole run of the program on a text, with what it wrote.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"

inline std::string read_all(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    return text;
}

struct RunResult {
    int status = -1;  // -1: the run could not be made (no temporary file)
    std::string out;
    std::string err;
    bool operator==(const RunResult&) const = default;
};

// Runs the program on `args` with `input` as its standard input.
inline RunResult run_on_text(const std::vector<std::string>& args, std::string_view input) {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    RunResult r;
    if (in != nullptr && out != nullptr && err != nullptr) {
        std::fwrite(input.data(), 1, input.size(), in);
        std::rewind(in);
        r.status = zade::driver::run_zade(args, in, out, err);
        r.out = read_all(out);
        r.err = read_all(err);
    }
    for (std::FILE* f : {in, out, err})
        if (f != nullptr) std::fclose(f);
    return r;
}
