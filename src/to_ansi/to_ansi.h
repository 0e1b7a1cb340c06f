// The old-style to prototyped rewrite of function headers.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "driver/line_source.h"

namespace zade::to_ansi {

inline std::array<std::string, MAX_PARAMS> param_names;  // names of the list
inline int param_count = 0;
inline std::array<std::string, MAX_PARAMS> kr_decls;     // gathered declarations
inline int kr_decl_count = 0;

// One recorded header; the list behind the empty head node proto_list.
struct ProtoNode {
    ProtoNode* next = nullptr;
    std::string text;
    bool joined = false;  // text begins with the type-only line before the header
};
inline ProtoNode proto_list;
inline ProtoNode* proto_tail = &proto_list;

// Called at a "(" at brace depth 0 (out ends with it). 1: the header was
// rewritten, the rest from its "{" is queued; 0: no header, the source line
// now holds after the "(" the text that followed the list.
int convert_to_ansi(std::string& out, Pos paren);

// Fills param_names from list (ended by "," or ")"); 1 when every item is a
// plain name (or the list is empty), 0 when an item holds a blank, tab or "*".
int split_names(std::string_view list);

// Gathers the old-style declarations after a list into kr_decls; returns
// the "{" that ends them, or none when the text is no header.
Pos gather_kr_decls(Pos text);

// The name a declaration declares into *name; false when it declares none
// (no "*", blank or tab follows its first character).
bool declared_name(std::string_view decl, std::string* name);

// Frees the recorded headers and empties the tables.
void reset();

}  // namespace zade::to_ansi
