/*
 * Cuts a parameter list at each comma or closing parenthesis into a fixed table of names, whose
 * spelling a separate check can then test.
 */
#include "lists/param_names.h"

#include "scan/text_utils.h"

namespace zade {

void store(Reporter& reporter, std::array<std::string, MAX_PARAMS>& table, int& count,
           std::string_view text) {
    // Ends one short of the table's size: with 64 slots, the 64th name is fatal and the last slot
    // stays unused.
    if (count + 1 >= MAX_PARAMS) reporter.fatal(MSG_TOO_MANY_PARAMS);
    table[static_cast<std::size_t>(count)].assign(text);
    ++count;
}

bool are_identifiers(const ParamNames& names) {
    for (int i = 0; i < names.param_count; ++i) {
        const std::string& name = names.param_names[static_cast<std::size_t>(i)];
        if (!name.empty() && is_digit(name[0])) return false;
        for (char c : name)
            if (!(is_word_byte(c) || c == '$')) return false;
    }
    return true;
}

bool split_names(ParamNames& names, Reporter& reporter, std::string_view list) {
    names.param_count = 0;
    std::size_t p = skip_blanks(list);
    if (p < list.size() && list[p] == ')') return true;
    const std::size_t n = list.size();
    for (;;) {
        p += skip_blanks(list.substr(p));
        std::size_t end = p;
        while (end < n && list[end] != ',' && list[end] != ')') ++end;
        // For "a,b)" p is 4 once b is stored, so the loop ends here; text after the last delimiter
        // is not stored.
        if (end == n) return true;
        const std::string_view name = without_trailing_blanks(list.substr(p, end - p));
        // A blank or a star inside an entry: it declares, so it is no name.
        for (char c : name)
            if (c == ' ' || c == '*' || c == '\t') return false;
        // Entries stored before a later one returns false stay in names, and param_count still
        // counts them.
        store(reporter, names.param_names, names.param_count, name);
        p = end + 1;
    }
}

}  // namespace zade
