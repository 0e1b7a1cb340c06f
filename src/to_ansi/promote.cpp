#include "to_ansi/promote.h"

#include <array>

#include "scan/text_utils.h"

namespace zade::to_ansi {

namespace {

// Words that stay where they stand: they say nothing about the width.
constexpr std::array<std::string_view, 6> KEPT_WORDS = {"register", "auto",   "static",
                                                        "extern",   "const", "volatile"};

// Integer words that a narrow integer type is spelled with.
constexpr std::array<std::string_view, 5> INTEGER_WORDS = {"char", "short", "int", "signed",
                                                           "unsigned"};

// Narrow types written as one name.
constexpr std::array<std::string_view, 10> NARROW_NAMES = {
    "_Bool",   "bool",   "int8_t",   "uint8_t",   "int16_t",
    "uint16_t", "u_char", "u_short", "u_int8_t", "u_int16_t"};

template <std::size_t N>
bool one_of(std::string_view word, const std::array<std::string_view, N>& set) {
    for (std::string_view s : set)
        if (s == word) return true;
    return false;
}

bool is_identifier(std::string_view word) {
    if (word.empty() || is_digit(word[0])) return false;
    for (char c : word)
        if (!is_ident_char(c)) return false;
    return true;
}

// The promoted type of the type words, or empty when they are not narrow.
std::string_view promoted_type(const std::vector<std::string_view>& type,
                               const std::vector<std::string>& extra) {
    if (type.size() == 1) {
        if (type[0] == "float") return "double";
        if (one_of(type[0], NARROW_NAMES)) return "int";
        for (const std::string& e : extra)
            if (e == type[0]) return "int";
    }
    bool narrow = false;
    for (std::string_view w : type) {
        if (!one_of(w, INTEGER_WORDS)) return {};
        if (w == "char" || w == "short") narrow = true;
    }
    return narrow ? "int" : std::string_view{};
}

}  // namespace

bool promote_decl(std::string& decl, std::string_view name,
                  const std::vector<std::string>& extra) {
    // An attribute with its group after the name stays as it is:
    // "char c __attribute__((unused))".
    std::string_view text(decl);
    std::string_view attribute;
    const std::size_t group_at = text.find('(');
    if (group_at != npos) {
        const std::size_t at = trailing_attribute(text);
        if (at == npos || at > group_at) return false;
        attribute = text.substr(at);
        text = text.substr(0, at);
    }
    if (find_any(text, "*[(") != 0) return false;
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < text.size();) {
        if (is_blank(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && !is_blank(text[j])) ++j;
        words.push_back(text.substr(i, j - i));
        i = j;
    }
    // The name, then only attribute macros after it.
    std::size_t at = words.size();
    for (std::size_t k = words.size(); k-- > 0;) {
        if (words[k] == name) {
            at = k;
            break;
        }
        if (!is_identifier(words[k])) return false;
    }
    if (at == words.size() || at == 0) return false;
    std::vector<std::string_view> type;
    for (std::size_t k = 0; k < at; ++k)
        if (!one_of(words[k], KEPT_WORDS)) type.push_back(words[k]);
    const std::string_view to = promoted_type(type, extra);
    if (to.empty()) return false;
    std::string out;
    bool placed = false;
    for (std::size_t k = 0; k < words.size(); ++k) {
        std::string_view w = words[k];
        if (k < at && !one_of(w, KEPT_WORDS)) {
            if (placed) continue;
            w = to;
            placed = true;
        }
        if (!out.empty()) out += ' ';
        out += w;
    }
    if (!attribute.empty()) out.append(" ").append(attribute);
    decl = std::move(out);
    return true;
}

}  // namespace zade::to_ansi
