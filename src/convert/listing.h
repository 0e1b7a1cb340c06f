// The listing of the prototypes of every converted definition.
#pragma once

#include "convert/line_source.h"
#include "scan/options.h"
#include "to_ansi/to_ansi.h"

namespace zade::convert {

// Writes the banner (naming the input of `out`) and one declaration per
// node from `first` on, through out's buffer.
void write_listing_block(LineSource& out, const Options& opt, to_ansi::ProtoNode* first);

}  // namespace zade::convert
