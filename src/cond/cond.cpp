#include "cond/cond.h"

#include "scan/scanner.h"

namespace zade::cond {

void reset() {
    cond_top = 0;
    cond_stack[0] = COND_NONE;
}

bool in_macro() { return cond_stack[static_cast<std::size_t>(cond_top)] == COND_MACRO; }

void pass_macro_line(Line& in, std::string& out) { out = in.text; }

void filter_line(Line& in, std::string& out) { scan::scan_line(Pos{&in, 0}, out); }

}  // namespace zade::cond
