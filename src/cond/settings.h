// What the conditional filter (-p) is told of the run.
#pragma once

#include <string>
#include <vector>

namespace zade::cond {

struct CondSettings {
    std::vector<std::string> defined_names;  // the values of -d, in order
    int sjis_source = 2;  // which backslashes join lines (as ScanSettings holds it)
};

}  // namespace zade::cond
