#include "cond/symbols.h"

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

std::optional<std::int32_t> find_symbol(const Symbols& symbols, std::string_view text) {
    auto it = symbols.by_name.find(name_at(text));
    if (it == symbols.by_name.end()) return std::nullopt;
    const Symbols::Definitions& d = it->second;
    return d.values[d.first];
}

std::size_t define_symbol(Symbols& symbols, std::string_view text) {
    std::string name;
    std::size_t after = copy_until(name, text, "= \t()/\"'");
    // A comment or a quote ends the name, with no value, and is scanned
    // from its first byte: "#define X/*" opens a comment over the lines
    // after it.
    const bool cut = after != npos && in_set(text[after - 1], "/\"'");
    if (cut) --after;
    const std::int32_t value = after == npos || cut ? 1 : read_value(text.substr(after));
    if (!(cut && name.empty())) symbols.by_name[std::move(name)].values.push_back(value);
    return after;
}

void undefine_symbol(Symbols& symbols, std::string_view text) {
    auto it = symbols.by_name.find(name_at(text));
    if (it == symbols.by_name.end()) return;
    Symbols::Definitions& d = it->second;
    if (++d.first == d.values.size()) {
        symbols.by_name.erase(it);
    } else if (2 * d.first > d.values.size()) {
        // A name defined again and again and undefined as often keeps
        // only its live values.
        d.values.erase(d.values.begin(), d.values.begin() + static_cast<std::ptrdiff_t>(d.first));
        d.first = 0;
    }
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

bool condition_holds(const Symbols& symbols, std::string_view text) {
    if (!text.empty() && is_digit(text[0])) {
        std::int32_t n = 0;
        read_decimal(text, n);
        return n != 0;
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
    const std::optional<std::int32_t> defined = find_symbol(symbols, name);
    const std::int32_t a = defined.value_or(0);
    if (defined_form && defined) return true;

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

    return (a == n && (flags & OP_EQ)) || (a > n && (flags & OP_GT)) ||
           (a < n && (flags & OP_LT)) || (a != n && (flags & OP_NE)) ||
           (!number_read && flags == 0 && a != 0);
}

void reset_symbols(Symbols& symbols) { symbols.by_name.clear(); }

}  // namespace zade::cond
