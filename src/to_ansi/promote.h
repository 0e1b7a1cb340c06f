// Promotion of narrow parameter types (-w): an old-style definition
// receives a char, short or float argument promoted, so the headers of such
// code declare int or double, and the converted definition must agree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "to_ansi/prototypes.h"

namespace zade::to_ansi {

// Rewrites decl, the declaration of parameter `name` with its blanks
// normalised, so that a narrow type becomes int and float becomes double,
// keeping storage class and qualifiers. `extra` are typedef names that are
// promoted to int as well. Pointers, arrays and function pointers are left.
// Returns true when decl was changed.
bool promote_decl(std::string& decl, std::string_view name,
                  const std::vector<std::string>& extra);

// -w with the prototypes of -f: `proto` is the function's prototype (may
// be null) and `index` the parameter's place in the list. Where the
// prototype declares int, unsigned int or double and decl a narrow type
// or a typedef name (not a pointer, array or function), decl takes the
// prototype's type; any other type the prototype declares (the
// definition's own, char) stays. Without a prototype, or past its fixed
// parameters, decl is promoted as promote_decl does. True when changed.
bool promote_param(std::string& decl, std::string_view name, const Prototype* proto,
                   std::size_t index, const std::vector<std::string>& extra);

}  // namespace zade::to_ansi
