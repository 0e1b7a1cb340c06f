/*
 * Draws the progress line over itself and wipes it again, `visible` telling erase whether there is
 * a line to wipe, and builds the closing counts from a message format.
 */
#include "driver/progress.h"

#include "convert/messages.h"

namespace zade::driver {

void Progress::draw(std::size_t done, std::uintmax_t bytes_done) {
    if (!enabled) return;
    const auto now = Clock::now();
    if (now - start < std::chrono::seconds(1)) return;
    // The gap is tested only while a line shows, so the first draw after an erase need not wait
    // for it.
    if (visible && now - last < std::chrono::milliseconds(100)) return;
    last = now;
    std::fprintf(to, "\rzade: %zu/%zu files, %.1f/%.1f MiB\033[K", done, files,
                 static_cast<double>(bytes_done) / (1 << 20),
                 static_cast<double>(bytes) / (1 << 20));
    std::fflush(to);
    visible = true;
}

void Progress::erase() {
    if (!visible) return;
    std::fputs("\r\033[K", to);
    std::fflush(to);
    visible = false;
}

std::string format_counts(const convert::MessageTexts& texts, std::size_t converted, std::size_t unchanged,
                          std::size_t failed) {
    const char* format = convert::text_of(texts, convert::SUMMARY);
    const int n = std::snprintf(nullptr, 0, format, converted, unchanged, failed);
    if (n <= 0) return std::string();
    // The extra byte is for the NUL that snprintf writes; pop_back drops it.
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, converted, unchanged, failed);
    text.pop_back();
    return text;
}

}  // namespace zade::driver
