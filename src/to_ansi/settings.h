// What the converter to prototypes is told of the run.
#pragma once

#include <string>
#include <vector>

namespace zade::to_ansi {

struct AnsiSettings {
    // The listing or -r reads the headers: each is recorded. Without,
    // memory stays the same whatever the size of the input.
    bool records_headers = false;
    // -p: only the active branch is converted, so alternative headers
    // under "#if" are not looked for.
    bool preprocess = false;
    bool promote = false;                     // -w: narrow parameters get promoted types
    std::vector<std::string> promoted_names;  // -wNAME,...: typedefs promoted to int
    bool layout = false;        // -l: what is not converted stays byte for byte
    int layout_columns = 79;    // -lN: the width a converted header is broken to
    bool space_commas = false;  // -s: a blank after each comma of the lists written
    int sjis_source = 2;        // which backslashes join lines (as ScanSettings holds it)
};

}  // namespace zade::to_ansi
