// Defined names and the test of a condition (-p, -d).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "scan/report.h"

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

struct Symbols {
    Symbol symbol_list;  // head node, no name
    Symbol* symbol_tail = &symbol_list;
    // Every node ever made, unlinked ones included: the list only links
    // them, this owns them, so a reset frees them all.
    std::deque<Symbol> symbol_store;
    // The definitions of each name in the order of the list, so that a
    // lookup does not walk every name ever defined. The keys view names held
    // by the store, which keeps every node in place until the reset.
    struct Chain {
        Symbol* first = nullptr;
        Symbol* last = nullptr;
    };
    std::unordered_map<std::string_view, Chain> symbol_index;

    Symbols() = default;
    Symbols(const Symbols&) = delete;
    Symbols& operator=(const Symbols&) = delete;
};

// The first definition of the name at text (up to a blank or tab), or null.
Symbol* find_symbol(const Symbols& symbols, std::string_view text);

// Defines the name at text with its optional value; returns the index after
// the character that ended the name, or npos when the name ran to the end.
// Message 2 when there is no memory for it.
std::size_t define_symbol(Symbols& symbols, Reporter& reporter, std::string_view text);

// Removes the first definition of the name at text.
void undefine_symbol(Symbols& symbols, std::string_view text);

// Sets state (a level of the conditional stack) to COND_TAKEN or
// COND_SEEKING from the condition.
void eval_condition(const Symbols& symbols, std::string_view text, int& state);

// The OP_ flags of the comparison operator at the start of op.
int compare_op_flags(std::string_view op);

// Frees every defined name.
void reset_symbols(Symbols& symbols);

}  // namespace zade::cond
