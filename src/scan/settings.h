// What the scanner is told of the run: the rules that decide where it
// hands a "(" or a word void over and how a backslash is read.
#pragma once

namespace zade::scan {

struct ScanSettings {
    // -a: every "(" in code and every word void may reach the converter to
    // old style, and the header state is followed.
    bool to_old_style = false;
    // -a or -x: a "(" inside a body reaches a converter too.
    bool parens_in_bodies = false;
    // How a backslash after a Shift-JIS lead byte is read: 0 (-j0) as an
    // escape; 1 (-j, -j1) as the second byte of a two-byte character; 2
    // (the default) as that on a line that is not valid UTF-8, and as an
    // escape on one that is (UTF-8 text has no Shift-JIS characters).
    int sjis_source = 2;
};

}  // namespace zade::scan
