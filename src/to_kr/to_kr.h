// The prototyped to old-style rewrite, prototypes inside bodies, void words.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "lists/param_list.h"
#include "lists/param_names.h"
#include "scan/line.h"
#include "scan/options.h"
#include "scan/report.h"
#include "scan/scanner.h"

namespace zade::to_kr {

struct KrState {
    std::string param_text;  // a rebuilt parameter list ending with ")"
    // The declarations of a rebuilt header, written after its line.
    std::array<std::string, MAX_PARAMS> out_decls;
    int out_decl_count = 0;
    ParamNames names;        // a list read for plain names
    std::string list, rest;  // work buffers
    std::string bare_list;   // the list with its comments blanked
};

// Called at a "(" with -a or inside braces (hint: what the scan that met
// it knows); returns where the scan goes on, or none when the rest of the
// line has been queued.
Pos convert_to_kr(KrState& st, const Options& opt, HeaderInput& in, const scan::ParenHint& hint,
                  std::string& out_line, Pos paren);

// list: the parameters without parentheses, ending with ",". Fills
// out_decls and returns param_text holding the name list and ")".
std::string& build_kr_header(KrState& st, const Options& opt, Reporter& reporter,
                             std::string_view list);

// Rewrites one declaration for compilers without void and prototypes.
void fix_kr_decl(const Options& opt, std::string& decl);

// Index after the leading blanks and a leading const_word with its blanks.
std::size_t skip_const_word(std::string_view const_word, std::string_view text);

// list ending with ","; returns param_text holding the types and ")".
std::string& strip_param_names(KrState& st, const Options& opt, std::string_view list);

// 1 when the first ")" after paren is followed, after blanks, by "(".
int is_group_before_list(Pos paren);

// At a "v": replaces the word void by int or char; 1 when it did.
// in_define: the line belongs to a directive.
int replace_void_word(const Options& opt, int in_define, Pos text, std::string& out_line,
                      int at_line_start);

void reset(KrState& st);

}  // namespace zade::to_kr
