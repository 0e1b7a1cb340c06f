// One input converted with its listing, the same way for a plain run, for
// each file of -i and for -n.
#pragma once

#include <string_view>

#include "convert/byte_io.h"

#include "convert/conversion.h"
#include "to_ansi/fill_decls.h"

namespace zade::convert {

// How the conversion of one input ended.
struct Converted {
    bool clean = false;  // without any message
    bool ended = false;  // a fatal message ended it, or the output did not take it
};

// Converts `in` into `out` as one run does: with -r the declarations are
// filled from the input's own definitions or else from `others` (may be
// null), as the calls of `uses` (the run's; null: the input's own) let
// them, with -e the listing follows. Then everything goes out, and an
// output that did not take it gives message 0 for `out_name`. A fatal
// message ends the conversion, not the run: what went out before it stays.
// The source and the sink are the caller's; the conversion forgets them
// at the end.
Converted convert_one_input(Conversion& conv, ByteSource& in, ByteSink& out,
                            std::string_view out_name, const to_ansi::DefinedLists* others,
                            const to_ansi::FunctionUses* uses = nullptr);

// Converts `in` for its definitions alone, writing nothing (-r gathers
// those of every file of -i first): no declaration is filled, no listing
// written. True when it ended without a message.
bool read_definitions(Conversion& conv, ByteSource& in);

// Writes the listing block of the input just converted to `to` (the file
// of -o or -q) and flushes it; 0, or the errno value of a write that failed.
int write_listing_to(Conversion& conv, ByteSink& to);

}  // namespace zade::convert
