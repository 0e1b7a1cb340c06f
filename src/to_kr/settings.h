// What the converter to old style is told of the run.
#pragma once

#include <string>

namespace zade::to_kr {

struct KrSettings {
    bool to_old_style = false;  // -a: prototypes lose their lists
    bool xc = false;            // -x: prototypes keep their types without the names
    bool keep_void = false;     // -v or -x: the word void stays
    std::string const_word = "const";  // removed from declarations; -c and -x empty it
    bool layout = false;        // -l: what is not converted stays byte for byte
    int layout_columns = 79;    // -lN: the width a rewritten header is broken to
    bool space_commas = false;  // -s: a blank after each comma of the lists written
};

}  // namespace zade::to_kr
