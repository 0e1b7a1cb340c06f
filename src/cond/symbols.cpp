#include "cond/symbols.h"

#include <new>

#include "cond/cond.h"
#include "scan/lex.h"
#include "scan/text_utils.h"

namespace zade::cond {

namespace {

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

Symbol* find_symbol(const Symbols& symbols, std::string_view text) {
    auto it = symbols.symbol_index.find(name_at(text));
    return it == symbols.symbol_index.end() ? nullptr : it->second.first;
}

std::size_t define_symbol(Symbols& symbols, Reporter& reporter, std::string_view text) {
    std::string name;
    std::size_t after = copy_until(name, text, "= \t()");
    std::int32_t value = after == npos ? 1 : read_value(text.substr(after));
    Symbol* node = nullptr;
    try {
        node = &symbols.symbol_store.emplace_back();
        node->name = std::move(name);
    } catch (const std::bad_alloc&) {
        reporter.fatal(MSG_NO_MEMORY);
    }
    node->value = value;
    node->prev = symbols.symbol_tail;
    node->next = nullptr;
    symbols.symbol_tail->next = node;
    symbols.symbol_tail = node;
    try {
        Symbols::Chain& chain = symbols.symbol_index[node->name];
        if (chain.first == nullptr) chain.first = node;
        else chain.last->next_same = node;
        chain.last = node;
    } catch (const std::bad_alloc&) {
        reporter.fatal(MSG_NO_MEMORY);
    }
    return after;
}

void undefine_symbol(Symbols& symbols, std::string_view text) {
    Symbol* s = find_symbol(symbols, text);
    if (s == nullptr) return;
    s->prev->next = s->next;
    if (s->next != nullptr) s->next->prev = s->prev;
    if (s == symbols.symbol_tail) symbols.symbol_tail = s->prev;
    // The key may go on viewing the unlinked node's name: the store keeps it.
    auto it = symbols.symbol_index.find(s->name);
    if (s->next_same == nullptr) symbols.symbol_index.erase(it);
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

void eval_condition(const Symbols& symbols, std::string_view text, int& state) {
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
    Symbol* s = find_symbol(symbols, name);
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

void reset_symbols(Symbols& symbols) {
    symbols.symbol_list.prev = nullptr;
    symbols.symbol_list.next = nullptr;
    symbols.symbol_list.value = 0;
    symbols.symbol_list.name.clear();
    symbols.symbol_tail = &symbols.symbol_list;
    symbols.symbol_index.clear();
    symbols.symbol_store.clear();
}

}  // namespace zade::cond
