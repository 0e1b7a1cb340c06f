// The old-style to prototyped rewrite of function headers.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lists/param_list.h"
#include "lists/param_names.h"
#include "scan/line.h"
#include "scan/options.h"
#include "scan/report.h"
#include "to_ansi/prototypes.h"

namespace zade::to_ansi {

// One recorded header; the list behind the empty head node proto_list.
struct ProtoNode {
    ProtoNode* next = nullptr;
    std::string text;
    bool joined = false;  // text begins with the type-only line before the header
    bool directive = false;  // a directive line around alternative headers
};

struct AnsiState {
    ParamNames names;
    std::array<std::string, MAX_PARAMS> kr_decls;  // gathered declarations
    int kr_decl_count = 0;
    // Where each declaration stood: its first character and the position
    // after its ";" or ","; whether some declared several names.
    std::array<Pos, MAX_PARAMS> decl_from{};
    std::array<Pos, MAX_PARAMS> decl_after{};
    bool grouped_decls = false;
    // The comments lifted after each declaration, as offsets into the
    // pending comments: [comment_from, comment_to) after the last entry of
    // a declaration, those from own_from on were on lines of their own
    // (own_from == comment_to when none); for another entry of a grouped
    // declaration, those after its comma (its line's first); else empty.
    // Those before the first declaration end at lead_to.
    std::array<std::size_t, MAX_PARAMS> comment_from{};
    std::array<std::size_t, MAX_PARAMS> own_from{};
    std::array<std::size_t, MAX_PARAMS> comment_to{};
    std::size_t lead_to = 0;
    // The directive line that the declarations ran into, if any.
    Pos directive_at{};
    // Alternative headers under "#if": the state that converts each, set
    // in it; and how many conditionals opened before a header its group
    // closed.
    std::unique_ptr<AnsiState> alternative;
    bool in_alternative = false;
    int closed_groups = 0;
    ProtoNode proto_list;
    ProtoNode* proto_tail = &proto_list;
    // -f: the prototypes that -w follows, owned by the run and shared by
    // its conversions; reset leaves it.
    const Prototypes* prototypes = nullptr;

    // Work buffers, kept so that their room is reused from header to header.
    std::string list, rest, built, before, named_param, laid_out;
    std::vector<std::string> params;  // the entries of the list being built
    std::vector<int> declared_by;     // the declaration of each, -1 for none
    std::array<std::string, MAX_PARAMS> decl_names;
    std::array<bool, MAX_PARAMS> named{};

    AnsiState() = default;
    AnsiState(const AnsiState&) = delete;
    AnsiState& operator=(const AnsiState&) = delete;
    ~AnsiState();
};

// Called at a "(" at brace depth 0 (out ends with it); type_line is the
// previous output line when it held a type alone. 1: the header was
// rewritten, the rest from its "{" is queued; 0: no header, the source line
// now holds after the "(" the text that followed the list (with -l: it is
// left as it was, and so is a prototyped definition, which is recorded).
int convert_to_ansi(AnsiState& st, const Options& opt, HeaderInput& in,
                    std::string_view type_line, std::string& out, Pos paren);

// Gathers the old-style declarations after a list into kr_decls; returns
// the "{" that ends them, or none when the text is no header.
Pos gather_kr_decls(AnsiState& st, HeaderInput& in, Pos text);

// The name a declaration declares into *name; false when it declares none
// (no "*", blank or tab follows its first character).
bool declared_name(std::string_view decl, std::string* name);

// Frees the recorded headers and empties the tables.
void reset(AnsiState& st);

}  // namespace zade::to_ansi
