#include "cond/symbols.h"

#include <deque>
#include <unordered_map>
#include <new>

#include "cond/cond.h"
#include "driver/driver.h"
#include "scan/text_utils.h"

namespace zade::cond {

namespace {

// Every node ever made, unlinked ones included: the list only links them,
// this owns them, so a reset frees them all.
std::deque<Symbol> symbol_store;

// The definitions of each name in the order of the list, so that a lookup
// does not walk every name ever defined. The keys view names held by the
// store, which keeps every node in place until the reset.
struct Chain {
    Symbol* first = nullptr;
    Symbol* last = nullptr;
};
std::unordered_map<std::string_view, Chain> symbol_index;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value after a name, read as atol reads it (white space, a sign,
// digits; anything else 0), saturating at the 32-bit bounds.
std::int32_t read_value(std::string_view text) {
    std::size_t p = 0;
    while (p < text.size() && is_space(text[p])) ++p;
    const bool negative = p < text.size() && text[p] == '-';
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
    std::int32_t value = 0;
    read_digits(text, p, negative, value);
    return value;
}

std::string_view name_at(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && !is_blank(text[end])) ++end;
    return text.substr(0, end);
}

}  // namespace

Symbol* find_symbol(std::string_view text) {
    auto it = symbol_index.find(name_at(text));
    return it == symbol_index.end() ? nullptr : it->second.first;
}

std::size_t define_symbol(std::string_view text) {
    std::string name;
    std::size_t after = copy_until(name, text, "= \t()");
    std::int32_t value = after == npos ? 1 : read_value(text.substr(after));
    Symbol* node = nullptr;
    try {
        node = &symbol_store.emplace_back();
        node->name = std::move(name);
    } catch (const std::bad_alloc&) {
        driver::fatal(MSG_NO_MEMORY);
    }
    node->value = value;
    node->prev = symbol_tail;
    node->next = nullptr;
    symbol_tail->next = node;
    symbol_tail = node;
    try {
        Chain& chain = symbol_index[node->name];
        if (chain.first == nullptr) chain.first = node;
        else chain.last->next_same = node;
        chain.last = node;
    } catch (const std::bad_alloc&) {
        driver::fatal(MSG_NO_MEMORY);
    }
    return after;
}

void undefine_symbol(std::string_view text) {
    Symbol* s = find_symbol(text);
    if (s == nullptr) return;
    s->prev->next = s->next;
    if (s->next != nullptr) s->next->prev = s->prev;
    if (s == symbol_tail) symbol_tail = s->prev;
    // The key may go on viewing the unlinked node's name: the store keeps it.
    auto it = symbol_index.find(s->name);
    if (s->next_same == nullptr) symbol_index.erase(it);
    else it->second.first = s->next_same;
}

int compare_op_flags(std::string_view op) {
    if (op.empty()) return 0;
    bool eq = op.size() > 1 && op[1] == '=';
    switch (op[0]) {
    case '<': return OP_LT | (eq ? OP_EQ : 0);
    case '>': return OP_GT | (eq ? OP_EQ : 0);
    case '=': return eq ? OP_EQ : 0;
    case '!': return eq ? OP_NE : 0;
    default: return 0;
    }
}

void eval_condition(std::string_view text, int level) {
    int& state = cond_stack[static_cast<std::size_t>(level)];
    state = COND_SEEKING;
    if (!text.empty() && is_digit(text[0])) {
        std::int32_t n = 0;
        read_decimal(text, n);
        if (n != 0) state = COND_TAKEN;
        return;
    }
    bool defined_form = false;
    if (text.starts_with("defined(")) {
        text.remove_prefix(8);
        text.remove_prefix(skip_blanks(text));
        defined_form = true;
    }
    std::string name;
    std::size_t after = copy_until(name, text, ")<>!=");
    trim_right(name);
    Symbol* s = find_symbol(name);
    std::int32_t a = s != nullptr ? s->value : 0;
    if (defined_form && s != nullptr) state = COND_TAKEN;

    // With no number after the operator the right-hand side is 0, as the
    // C preprocessor reads a name it does not know.
    std::int32_t n = 0;
    bool number_read = false;
    int flags = 0;
    if (after != npos) {
        std::string_view op = text.substr(after - 1);
        std::string op_text;
        std::size_t num = copy_until(op_text, op, "+-0123456789");
        if (num != npos) {
            std::string_view rest = op.substr(num - 1);
            // One "+" before the number is a sign, as in C.
            if (rest[0] == '+') rest.remove_prefix(1);
            read_decimal(rest, n);
            number_read = true;
        }
        flags = compare_op_flags(op_text);
    } else {
        flags = compare_op_flags(name);
    }

    if ((a == n && (flags & OP_EQ)) || (a > n && (flags & OP_GT)) ||
        (a < n && (flags & OP_LT)) || (a != n && (flags & OP_NE)) ||
        (!number_read && flags == 0 && a != 0))
        state = COND_TAKEN;
}

void reset_symbols() {
    symbol_list.prev = nullptr;
    symbol_list.next = nullptr;
    symbol_list.value = 0;
    symbol_list.name.clear();
    symbol_tail = &symbol_list;
    symbol_index.clear();
    symbol_store.clear();
}

}  // namespace zade::cond
