// Promotion of narrow parameter types (-w): an old-style definition
// receives a char, short or float argument promoted, so the headers of such
// code declare int or double, and the converted definition must agree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zade::to_ansi {

// Rewrites decl, the declaration of parameter `name` with its blanks
// normalised, so that a narrow type becomes int and float becomes double,
// keeping storage class and qualifiers. `extra` are typedef names that are
// promoted to int as well. Pointers, arrays and function pointers are left.
// Returns true when decl was changed.
bool promote_decl(std::string& decl, std::string_view name,
                  const std::vector<std::string>& extra);

}  // namespace zade::to_ansi
