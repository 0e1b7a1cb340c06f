// Defined names and the test of a condition (-p, -d).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zade::cond {

inline constexpr int OP_EQ = 1;
inline constexpr int OP_NE = 2;
inline constexpr int OP_GT = 4;
inline constexpr int OP_LT = 8;

struct Symbol {
    Symbol* prev = nullptr;
    Symbol* next = nullptr;
    std::int32_t value = 0;
    std::string name;
    Symbol* next_same = nullptr;  // the next definition of the same name
};

inline Symbol symbol_list;             // head node, no name
inline Symbol* symbol_tail = &symbol_list;

// The first definition of the name at text (up to a blank or tab), or null.
Symbol* find_symbol(std::string_view text);

// Defines the name at text with its optional value; returns the index after
// the character that ended the name, or npos when the name ran to the end.
std::size_t define_symbol(std::string_view text);

// Removes the first definition of the name at text.
void undefine_symbol(std::string_view text);

// Sets cond_stack[level] to COND_TAKEN or COND_SEEKING from the condition.
void eval_condition(std::string_view text, int level);

// The OP_ flags of the comparison operator at the start of op.
int compare_op_flags(std::string_view op);

// Frees every defined name.
void reset_symbols();

}  // namespace zade::cond
