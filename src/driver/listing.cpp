#include "driver/listing.h"

namespace zade::driver {

void write_listing(const std::string&, to_ansi::ProtoNode*) {}

}  // namespace zade::driver
