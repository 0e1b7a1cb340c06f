// The prototyped to old-style rewrite, prototypes inside bodies, void words.
#pragma once

#include <string>
#include <string_view>

#include "driver/line_source.h"

namespace zade::to_kr {

inline std::string param_text;  // a rebuilt parameter list ending with ")"

// Called at a "(" with -a or inside braces; returns where the scan goes on,
// or none when the rest of the line has been queued.
Pos convert_to_kr(std::string& out_line, Pos paren, Pos candidate);

// list: the parameters without parentheses, ending with ",". Fills out_decls
// and returns param_text holding the name list and ")".
std::string& build_kr_header(std::string_view list);

// Rewrites one declaration for compilers without void and prototypes.
void fix_kr_decl(std::string& decl);

// Index after the leading blanks and a leading const_word with its blanks.
std::size_t skip_const_word(std::string_view text);

// list ending with ","; returns param_text holding the types and ")".
std::string& strip_param_names(std::string_view list);

// 1 when the first ")" after paren is followed, after blanks, by "(".
int is_group_before_list(Pos paren);

// At a "v": replaces the word void by int or char; 1 when it did.
int replace_void_word(Pos text, std::string& out_line, int at_line_start);

void reset();

}  // namespace zade::to_kr
