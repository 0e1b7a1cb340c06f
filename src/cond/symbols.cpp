#include "cond/symbols.h"

namespace zade::cond {

std::size_t define_symbol(std::string_view) { return std::string_view::npos; }

void reset_symbols() {
    symbol_list.next = nullptr;
    symbol_tail = &symbol_list;
}

}  // namespace zade::cond
