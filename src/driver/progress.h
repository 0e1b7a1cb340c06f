// What -i shows on a terminal: a progress line while it runs, the counts
// of the files at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "convert/messages.h"

namespace zade::driver {

// The progress line: on a terminal only, once the run has taken a second,
// redrawn at most ten times a second, and erased before a message and at
// the end, so that nothing of it stays on the screen.
struct Progress {
    using Clock = std::chrono::steady_clock;
    std::FILE* to = nullptr;
    bool enabled = false;
    bool visible = false;
    Clock::time_point start;
    Clock::time_point last;
    std::size_t files = 0;
    std::uintmax_t bytes = 0;

    void draw(std::size_t done, std::uintmax_t bytes_done);
    void erase();
};

// The line -i ends with on a terminal.
std::string format_counts(const convert::MessageTexts& texts, std::size_t converted, std::size_t unchanged,
                          std::size_t failed);

}  // namespace zade::driver
