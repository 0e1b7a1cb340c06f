// The listing of the prototypes of every converted definition.
#pragma once

#include <string>
#include <vector>

#include "convert/output.h"
#include "convert/settings.h"
#include "to_ansi/to_ansi.h"

namespace zade::convert {

// Writes the banner (naming `input_name`) and one declaration per
// record, through out's buffer; the banner in the form of settings.texts,
// with -q no static prototype.
void write_listing_block(Output& out, const ConversionSettings& settings, const std::string& input_name,
                         const std::vector<to_ansi::ProtoNode>& records);

}  // namespace zade::convert
