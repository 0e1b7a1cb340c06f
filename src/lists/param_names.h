// The names of an old-style parameter list, read by both converters: to
// prototypes for the list of a definition, to old style to tell a call
// that looks like a prototype from one.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "scan/line.h"
#include "scan/report.h"

namespace zade {

// The names of a parameter list.
struct ParamNames {
    std::array<std::string, MAX_PARAMS> param_names;
    int param_count = 0;
};

// Stores an entry; the 64th ends the run.
void store(Reporter& reporter, std::array<std::string, MAX_PARAMS>& table, int& count,
           std::string_view text);

// Fills names from list (ended by "," or ")"); true when every item is a
// plain name (or the list is empty), false when an item holds a blank, tab
// or "*". The 64th name ends the run with message 3.
bool split_names(ParamNames& names, Reporter& reporter, std::string_view list);

// Every name is an identifier ("$" and bytes from 0x80 up among its
// letters, as compilers take them) or empty ("a,)"): "-h", "a.b" and "\"x"
// are none, and a list that holds them is no old-style list.
bool are_identifiers(const ParamNames& names);

}  // namespace zade
