#include "lists/param_names.h"

#include "scan/text_utils.h"

namespace zade {

void store(Reporter& reporter, std::array<std::string, MAX_PARAMS>& table, int& count,
           std::string_view text) {
    if (count + 1 >= MAX_PARAMS) reporter.fatal(MSG_TOO_MANY_PARAMS);
    table[static_cast<std::size_t>(count)].assign(text);
    ++count;
}

namespace {

// An identifier, "$" and bytes from 0x80 up among its letters as compilers
// take them; or nothing ("a,)" holds an empty name).
bool is_name(std::string_view name) {
    if (!name.empty() && is_digit(name[0])) return false;
    for (char c : name)
        if (!(is_ident_char(c) || c == '$' || static_cast<unsigned char>(c) >= 0x80)) return false;
    return true;
}

}  // namespace

bool split_names(ParamNames& names, Reporter& reporter, std::string_view list) {
    names.param_count = 0;
    std::size_t p = skip_blanks(list);
    if (p < list.size() && list[p] == ')') return true;
    const std::size_t n = list.size();
    for (;;) {
        p += skip_blanks(list.substr(p));
        std::size_t end = p;
        while (end < n && list[end] != ',' && list[end] != ')') ++end;
        if (end == n) return true;
        const std::string_view name = without_trailing_blanks(list.substr(p, end - p));
        // A blank or a star inside an entry: it declares, so it is no name;
        // nor is any other text that is no identifier ("-h", "a.b", "\"x").
        if (!is_name(name)) return false;
        store(reporter, names.param_names, names.param_count, name);
        p = end + 1;
    }
}

}  // namespace zade
