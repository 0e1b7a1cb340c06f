// Old code that supports several systems writes one body with several
// headers, or several sets of declarations, under "#if":
//
//     #if defined(NO_ENV)            int
//     int                            putenv (str)
//     main (argc, argv)              #ifndef HAVE_STD_PUTENV
//         int argc;                  const char *str;
//         char **argv;               #else
//     #else                          char *str;
//     int                            #endif
//     main (argc, argv, env)         {
//         int argc;
//         char **argv, **env;
//     #endif
//     {
//
// Each alternative is converted as if it stood alone before the "{", and
// the directive lines stay where they are.
#pragma once

#include <string>
#include <string_view>

#include "lists/param_list.h"
#include "scan/line.h"
#include "scan/options.h"
#include "to_ansi/to_ansi.h"

namespace zade::to_ansi {

// Called when the declarations after the list that ends at `end` ran into
// the directive at st.directive_at. 1 when the conditional group there
// holds alternatives, each complete: out then holds the converted lines up
// to the group's "#endif" (and the comment lines after it), the rest from
// the "{" is queued, st.closed_groups counts the conditionals opened before
// the header that the group closed, and the listing records each
// alternative under its directives. 0, with nothing changed but lines read
// ahead, otherwise.
int convert_alternatives(AnsiState& st, const Options& opt, HeaderInput& in,
                         std::string_view type_line, std::string& out, Pos paren, Pos end);

}  // namespace zade::to_ansi
