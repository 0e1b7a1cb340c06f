// The listing of the prototypes of every converted definition.
#pragma once

#include <string>

#include "to_ansi/to_ansi.h"

namespace zade::driver {

// Writes the banner and one declaration per node from `first` on, to the
// listing file (-o, -q) or standard output.
void write_listing(const std::string& list_name, to_ansi::ProtoNode* first);

// Writes the banner and the prototypes from `first` on to out_stream.
void write_listing_block(to_ansi::ProtoNode* first);

}  // namespace zade::driver
