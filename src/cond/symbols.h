// Defined names and the test of a condition (-p, -d).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zade::cond {

inline constexpr int OP_EQ = 1;
inline constexpr int OP_NE = 2;
inline constexpr int OP_GT = 4;
inline constexpr int OP_LT = 8;

struct Symbols {
    // The values of the live definitions of one name, earliest first: a
    // name defined again keeps its first value, and an #undef removes the
    // earliest.
    struct Definitions {
        std::vector<std::int32_t> values;
        std::size_t first = 0;  // those before it were undefined
    };
    // Looked up by a view of the directive's text, without a copy.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, Definitions, NameHash, std::equal_to<>> by_name;
};

// The value of the first definition of the name at text (up to a blank or
// tab), or none when it is not defined.
std::optional<std::int32_t> find_symbol(const Symbols& symbols, std::string_view text);

// Defines the name at text with its optional value; returns the index after
// the character that ended the name (at it, for a comment or a quote), or
// npos when the name ran to the end.
std::size_t define_symbol(Symbols& symbols, std::string_view text);

// Removes the first definition of the name at text.
void undefine_symbol(Symbols& symbols, std::string_view text);

// True when the condition of an #if or #elif holds.
bool condition_holds(const Symbols& symbols, std::string_view text);

// The OP_ flags of the comparison operator at the start of op.
int compare_op_flags(std::string_view op);

// Forgets every defined name.
void reset_symbols(Symbols& symbols);

}  // namespace zade::cond
