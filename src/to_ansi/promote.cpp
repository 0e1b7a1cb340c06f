#include "to_ansi/promote.h"

#include <array>

#include "scan/lex.h"
#include "scan/text_utils.h"

namespace zade::to_ansi {

namespace {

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

// Words that stay where they stand: they say nothing about the width. A
// restrict is no such word: a declaration that holds one is not promoted.
bool is_kept_word(std::string_view w) {
    return lex::in_word_sets(w, {lex::WordSet::storage_class, lex::WordSet::cv_qualifier});
}

bool is_identifier(std::string_view word) {
    return !word.empty() && !is_digit(word[0]) && lex::ident_end(word, 0) == word.size();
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

// A parameter's declaration as promotion reads it: its words, the index
// among them of the parameter's name, an attribute with its group after
// the name, which stays as it is ("char c __attribute__((unused))"), and
// the type words before the name, the kept words left out. All view the
// declaration's text.
struct DeclWords {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    std::string_view attribute;
    std::vector<std::string_view> type;
};

// Reads decl into d; false for a pointer, an array or a function, and when
// the name does not stand in it with only attribute macros after it.
bool split_decl(std::string_view decl, std::string_view name, DeclWords& d) {
    std::string_view text = decl;
    std::vector<std::string_view>& words = d.words;
    d.attribute = {};
    const std::size_t group_at = text.find('(');
    if (group_at != npos) {
        const std::size_t from = trailing_attribute(text);
        if (from == npos || from > group_at) return false;
        d.attribute = text.substr(from);
        text = text.substr(0, from);
    }
    if (find_any(text, "*[(") != npos) return false;
    words.clear();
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
    std::size_t& at = d.at;
    at = words.size();
    for (std::size_t k = words.size(); k-- > 0;) {
        if (words[k] == name) {
            at = k;
            break;
        }
        if (!is_identifier(words[k])) return false;
    }
    if (at == words.size() || at == 0) return false;
    d.type.clear();
    for (std::size_t k = 0; k < at; ++k)
        if (!is_kept_word(words[k])) d.type.push_back(words[k]);
    return true;
}

// The declaration with its type words replaced by `to`, where the first
// of them stood; the kept words and the attribute stay.
std::string with_type(const DeclWords& d, std::string_view to) {
    const std::vector<std::string_view>& words = d.words;
    const std::size_t at = d.at;
    std::string out;
    bool placed = false;
    for (std::size_t k = 0; k < words.size(); ++k) {
        std::string_view w = words[k];
        if (k < at && !is_kept_word(w)) {
            if (placed) continue;
            w = to;
            placed = true;
        }
        if (!out.empty()) out += ' ';
        out += w;
    }
    if (!d.attribute.empty()) out.append(" ").append(d.attribute);
    return out;
}

// The words of the language that a typedef name is not.
bool is_type_word(std::string_view w) {
    using lex::WordSet;
    return lex::in_word_sets(w, {WordSet::basic_type, WordSet::later_type, WordSet::tag});
}

// The type a prototype's parameter is promoted to ("int", "unsigned int",
// "double", as the prototype spells it, qualifiers left out), or empty.
std::string promoted_in_prototype(std::string_view type) {
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < type.size();) {
        if (type[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t j = lex::ident_end(type, i);
        if (j == i) return {};  // a "*", a "(": no such type
        const std::string_view w = type.substr(i, j - i);
        if (!is_kept_word(w) && w != "__const" && w != "restrict") words.push_back(w);
        i = j;
    }
    const auto is = [&](std::initializer_list<std::string_view> want) {
        if (words.size() != want.size()) return false;
        std::size_t k = 0;
        for (std::string_view w : want)
            if (words[k++] != w) return false;
        return true;
    };
    if (!(is({"int"}) || is({"signed"}) || is({"signed", "int"}) || is({"unsigned"}) ||
          is({"unsigned", "int"}) || is({"double"})))
        return {};
    std::string out;
    for (std::string_view w : words) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

}  // namespace

bool promote_decl(std::string& decl, std::string_view name,
                  const std::vector<std::string>& extra) {
    DeclWords d;
    if (!split_decl(decl, name, d)) return false;
    const std::string_view to = promoted_type(d.type, extra);
    if (to.empty()) return false;
    decl = with_type(d, to);
    return true;
}

bool promote_param(std::string& decl, std::string_view name, const Prototype* proto,
                   std::size_t index, const std::vector<std::string>& extra) {
    // Past the prototype's fixed parameters the arguments are promoted.
    if (proto == nullptr || index >= proto->types.size() || proto->types[index] == "...")
        return promote_decl(decl, name, extra);
    const std::string to = promoted_in_prototype(proto->types[index]);
    if (to.empty()) return false;
    DeclWords d;
    if (!split_decl(decl, name, d)) return false;
    // A narrow type, or a typedef name, whatever it stands for: the
    // prototype says how the callers pass it.
    const std::vector<std::string_view>& type = d.type;
    const bool narrow = !promoted_type(type, {}).empty();
    const bool typedef_name = type.size() == 1 && is_identifier(type[0]) && !is_type_word(type[0]);
    if (!narrow && !typedef_name) return false;
    decl = with_type(d, to);
    return true;
}

}  // namespace zade::to_ansi
