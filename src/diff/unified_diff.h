#pragma once
#include <string>
#include <string_view>
namespace zade::diff {
inline std::string unified_diff(std::string_view a, std::string_view b, std::string_view path) {
    if (a == b) return {};
    return "--- a/" + std::string(path) + "\n+++ b/" + std::string(path) + "\nSTUB\n";
}
}
