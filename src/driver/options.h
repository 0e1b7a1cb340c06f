// The options as the arguments give them: set while the arguments are
// read, then resolved once into the settings of each part (settings.h).
#pragma once

#include <string>
#include <vector>

namespace zade::driver {

// Option bits of Options::options.
inline constexpr int OPT_TO_KR = 0x01;        // -a: prototyped to old style
inline constexpr int OPT_XC = 0x02;           // -x: prototypes for XC Ver1.0
inline constexpr int OPT_KEEP_VOID = 0x04;    // -v: leave the word void
inline constexpr int OPT_LIST_PROTOS = 0x20;  // -e, -o, -q: write the listing
inline constexpr int OPT_PROTO_FILE = 0x40;   // -o, -q: listing to list_name
inline constexpr int OPT_PREPROCESS = 0x80;   // -p: follow conditionals
inline constexpr int OPT_UTF8 = 0x100;        // -u: own texts in UTF-8
inline constexpr int OPT_PROMOTE = 0x200;     // -w: promote narrow parameters
inline constexpr int OPT_SPACE_COMMAS = 0x400;  // -s: a blank after each comma
inline constexpr int OPT_IN_PLACE = 0x800;    // -i: convert files and trees in place
inline constexpr int OPT_CHECK = 0x1000;      // -n: name what would change, write nothing
inline constexpr int OPT_FILL_DECLS = 0x2000;  // -r: lists into declarations without one
inline constexpr int OPT_DIFF = 0x4000;       // --diff: a unified diff of what -i would change
inline constexpr int OPT_LAYOUT = 0x8000;     // -l: only converted definitions change

// The width -l fits its lines in when no number is given (or 0), and the
// widest it takes.
inline constexpr int DEFAULT_LAYOUT_COLUMNS = 79;
inline constexpr int MAX_LAYOUT_COLUMNS = 10000;

struct Options {
    int options = 0;                  // set by the option letters
    std::string const_word = "const";  // -c and -x empty it
    // How a backslash after a Shift-JIS lead byte is read: 0 (-j0) as an
    // escape; 1 (-j, -j1) as the second byte of a two-byte character; 2
    // (the default) as that on a line that is not valid UTF-8, and as an
    // escape on one that is (UTF-8 text has no Shift-JIS characters).
    int sjis_source = 2;
    bool only_nonstatic = false;      // -q: leave static prototypes out
    std::vector<std::string> promoted_names;  // -wNAME,...: typedefs promoted to int
    std::vector<std::string> defined_names;   // the values of -d, in order
    // -lN: the column the lines written for a converted definition stay
    // within; tabs count to the next multiple of 8.
    int layout_columns = DEFAULT_LAYOUT_COLUMNS;

    // True when any of the bits is set.
    bool on(int bits) const { return (options & bits) != 0; }
};

}  // namespace zade::driver
