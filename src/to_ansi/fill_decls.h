// Declarations without a parameter list get their definition's (-r): in C23
// "int f();" declares a function that takes no arguments, so after its
// definitions are converted old code would fail at every call.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "to_ansi/fill_rules.h"
#include "to_ansi/prototypes.h"

namespace zade::to_ansi {

struct ProtoNode;

// The parameter lists of the definitions that serve some declarations. A
// name defined again with a different list is a conflict and serves none.
struct DefinedLists {
    std::unordered_map<std::string, std::string> lists;  // name -> list, without parentheses
    std::unordered_set<std::string> conflicting;         // names met with two lists
    // Names defined in a file whose conversion gave a message: they serve
    // no declaration, but the run defines them.
    std::unordered_set<std::string> unlisted;

    void add(const std::string& name, const std::string& list);
    // Every name and list of other (conflicts included) joins this table.
    void merge(const DefinedLists& other);
    // The list for name, or null when it is unknown or in conflict.
    const std::string* find(const std::string& name) const;
    // True when the run defines name, whether or not it serves.
    bool defines(const std::string& name) const;
};

// Splits a recorded header ("static char * xmalloc(size_t bytes)") into its
// name and its list as the listing writes it (blanks normalised); *is_static
// when it begins with static. False when it is not "... name(list)".
bool split_header(std::string_view header, std::string* name, std::string* list,
                  bool* is_static);

// Adds the recorded headers to the table; the static ones
// only when `with_static`. With `without_lists` only their names, as
// unlisted.
void add_headers(DefinedLists& table, const std::vector<ProtoNode>& records, bool with_static,
                 bool without_lists = false);

// Fills each empty list of a declaration of a function in text ("static
// char *xmalloc (), *xrealloc ();", at file scope or in a body) with the
// list that `own` (the file's definitions) or else `others` (those of other
// files, may be null) gives for the name, and for a name that neither
// defines, the list of its prototype in `known` (-f, may be null); the rest
// of the text stays byte for byte. Declarations of names none knows,
// function pointers, calls, macro calls and directive lines are left.
// Returns the number filled. With `columns` above 0 (-l), a filled
// declaration alone on its line that grows past that many columns is
// broken after the commas of its list, as a converted header is;
// `comma_blank` is what follows each comma. With `uses` (how the run's code
// uses its functions) a list that would break the code is left out (see
// fill_rules.h).
int fill_declarations(std::string& text, const DefinedLists& own, const DefinedLists* others,
                      int columns = 0, std::string_view comma_blank = {},
                      const Prototypes* known = nullptr, const FunctionUses* uses = nullptr);

}  // namespace zade::to_ansi
