// Finding the first of a few interesting bytes in a long run of ordinary
// ones: the hot loops of the scan and of the type-only test.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zade {

using ByteTable = std::array<unsigned char, 256>;

constexpr ByteTable make_byte_table(std::string_view members) {
    ByteTable t{};
    for (char c : members) t[static_cast<unsigned char>(c)] = 1;
    return t;
}

// Index of the first byte of text[from, size) that the table marks, or
// text.size() when there is none. The runs in C are short: a plain loop
// beats testing several bytes per step.
inline std::size_t find_marked(const ByteTable& table, std::string_view text, std::size_t from) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = from;
    while (i < n && table[s[i]] == 0) ++i;
    return i;
}

}  // namespace zade
