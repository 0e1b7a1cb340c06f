// What one conversion is told of the run: which way it goes, what it
// writes beside the text, and the settings of each part it drives. The
// driver fills it once from the command line; every conversion of the run
// holds a copy.
#pragma once

#include "cond/settings.h"
#include "convert/messages.h"
#include "scan/settings.h"
#include "to_ansi/settings.h"
#include "to_kr/settings.h"

namespace zade::convert {

enum class Direction {
    to_prototypes,  // the default
    to_old_style,   // -a
};

struct ConversionSettings {
    Direction direction = Direction::to_prototypes;
    bool preprocess = false;  // -p: conditionals followed, only active branches converted
    // -e, -o, -q or -r: the headers are recorded, and the type alone on
    // the line before one is noted for them.
    bool records_headers = false;
    bool listing_in_output = false;  // -e without -o or -q: the listing follows the text
    bool only_nonstatic = false;     // -q: the listing leaves static prototypes out
    bool fill_declarations = false;  // -r in the default direction
    bool layout = false;             // -l: line ends kept, kept text left alone
    int layout_columns = 79;         // -lN: the width a filled declaration wraps at
    bool space_commas = false;       // -s
    int sjis_source = 2;             // which backslashes join lines (as ScanSettings holds it)
    MessageTexts texts;
    scan::ScanSettings scan;
    to_ansi::AnsiSettings to_ansi;
    to_kr::KrSettings to_kr;
    cond::CondSettings cond;
};

}  // namespace zade::convert
