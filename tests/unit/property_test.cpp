// Properties of whole runs on generated inputs: text the converters never
// touch passes unchanged, converted output converts to itself, no word of
// the input is lost, and a file receives the same bytes as the standard
// streams.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "../support/keeps_words.h"
#include "convert/reader.h"
#include "driver/driver.h"
#include "stream_text.h"

namespace {

namespace fs = std::filesystem;

// A fixed-seed generator whose sequence is the same on every platform
// (the standard distributions are not).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }

private:
    std::uint64_t state_;
};

using Outcome = RunResult;
using zade::convert::READ_BLOCK;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

Outcome run_zade(const std::vector<std::string>& args, std::string_view input) {
    Outcome r = run_on_text(args, input);
    EXPECT_GE(r.status, 0) << "no temporary file for the run";
    return r;
}

std::string join_args(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
    return s.empty() ? "(no options)" : s;
}

// Every combination of the options that change how text is converted.
std::vector<std::vector<std::string>> every_mode() {
    const char* const letters[] = {"-a", "-x", "-v", "-c", "-p", "-j0", "-e", "-swboolean"};
    std::vector<std::vector<std::string>> modes;
    for (unsigned bits = 0; bits < (1u << 8); ++bits) {
        std::vector<std::string> args;
        for (unsigned k = 0; k < 8; ++k)
            if (bits & (1u << k)) args.push_back(letters[k]);
        if (bits & 0x10) args.push_back("-dDEBUG=2");
        modes.push_back(args);
    }
    return modes;
}

// ---------------------------------------------------------------------------
// Text that holds no "(", no "void" and no directive.

const char* const PLAIN_WORDS[] = {
    "int", "char", "static", "extern", "struct", "union", "long", "unsigned",
    "register", "return", "else", "do", "case", "const", "x", "count", "_tmp",
    "p", "a1", "vo", "id", "defined", "if", "ifdef", "endif", "main", "define",
};
const char* const PLAIN_PUNCT[] = {
    ";", "{", "}", ")", ",", "*", "=", "[", "]", "\"", "'", "\\", "/", "/*", "*/",
    "//", "#", "%", "+", "-", "<", ">", "!", "&", "|", "?", ":", ".", "'\"'",
    "'{'", "'}'", "\"\\\"\"",
};
// Shift-JIS pairs, one with a backslash as its second byte.
const char* const SJIS_PAIRS[] = {"\x83\x5C", "\x95\x5C", "\x82\xA0", "\x88\x9F"};

std::string plain_line(Rng& rng) {
    std::string line;
    if (rng.chance(3)) {
        // Long lines, around the length the converters look at and past it.
        const std::size_t target = 3000 + rng.below(3000);
        while (line.size() < target) line += rng.chance(50) ? "int x; " : "\t/* y */ ";
        line.resize(target);
    } else {
        const std::size_t tokens = rng.below(14);
        for (std::size_t i = 0; i < tokens; ++i) {
            switch (rng.below(6)) {
            case 0:
            case 1: line += rng.pick(PLAIN_WORDS); break;
            case 2: line += rng.pick(PLAIN_PUNCT); break;
            case 3: line += rng.chance(50) ? " " : "\t"; break;
            case 4: line += rng.pick(SJIS_PAIRS); break;
            default: line.push_back(static_cast<char>(0x80 + rng.below(0x7F))); break;
            }
            if (rng.chance(40)) line += ' ';
        }
    }
    // No directive: the first non-blank character is never "#".
    const std::size_t lead = line.find_first_not_of(" \t");
    if (lead != std::string::npos && line[lead] == '#') line.insert(lead, "x");
    // No "void", not even across two tokens.
    for (std::size_t at; (at = line.find("void")) != std::string::npos;) line[at + 1] = '0';
    return line;
}

std::string plain_text(Rng& rng) {
    std::string text;
    const std::size_t lines = rng.below(60);
    for (std::size_t i = 0; i < lines; ++i) {
        text += plain_line(rng);
        text += '\n';
    }
    return text;
}

TEST(Property, TextWithoutHeadersPassesUnchangedInEveryMode) {
    Rng rng(20240601);
    const auto modes = every_mode();
    for (int sample = 0; sample < 24; ++sample) {
        const std::string text = plain_text(rng);
        ASSERT_EQ(text.find('('), std::string::npos);
        ASSERT_EQ(text.find("void"), std::string::npos);
        for (const auto& mode : modes) {
            const Outcome r = run_zade(mode, text);
            ASSERT_EQ(r.status, 0) << "sample " << sample << ", " << join_args(mode);
            ASSERT_EQ(r.err, "") << "sample " << sample << ", " << join_args(mode);
            ASSERT_EQ(r.out, text) << "sample " << sample << ", " << join_args(mode);
        }
    }
}

// The line rules written out plainly: a CR LF reads as a LF, a CR that no
// LF follows ends its line and is written again, a line of any length is
// one line, a NUL is an ordinary byte, and a last line without an end gets
// a LF.
std::string lines_by_rule(std::string_view input) {
    std::string out;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') continue;
        out.push_back(input[i]);
    }
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out.push_back('\n');
    return out;
}

TEST(Property, LineRulesHoldAcrossReadBlocks) {
    // Carriage returns, alone and before a LF, and NULs near the edges of
    // the blocks the input is read in, in lines that straddle an edge and
    // in lines that do not; a CR as the last byte of a block, with and
    // without a LF to begin the next.
    Rng rng(7);
    for (int sample = 0; sample < 9; ++sample) {
        std::string text;
        while (text.size() < 3 * READ_BLOCK + 4000) {
            std::size_t len = rng.below(90);
            for (std::size_t i = 0; i < len; ++i) text += static_cast<char>('a' + rng.below(26));
            text += rng.chance(10) ? "\r\n" : "\n";
        }
        // A line longer than the converters look at, across an edge.
        if (sample % 2 == 1) text.insert(READ_BLOCK - 1000 * static_cast<std::size_t>(sample), 7000, 'x');
        for (std::size_t edge : {READ_BLOCK, 2 * READ_BLOCK, 3 * READ_BLOCK}) {
            const std::size_t at = sample < 6 ? edge - 3 + rng.below(6) : edge - 1;
            if (sample % 3 != 2 || sample >= 6) text[at] = '\r';
            if (sample >= 6) text[at + 1] = sample == 6 ? '\n' : 'z';
            if (sample % 3 != 0) text[at + 2 + rng.below(40)] = '\0';
        }
        if (sample == 5) text.pop_back();
        const Outcome r = run_zade({}, text);
        ASSERT_EQ(r.status, 0) << "sample " << sample;
        ASSERT_EQ(r.err, "") << "sample " << sample;
        ASSERT_EQ(r.out, lines_by_rule(text)) << "sample " << sample;
    }
}

// ---------------------------------------------------------------------------
// Realistic old-style sources.

const char* const PARAM_NAMES[] = {"a",   "b",    "n",    "s",     "t",   "p",
                                   "buf", "len",  "flag", "count", "fp",  "argc",
                                   "argv", "dst", "src",  "node",  "key", "c"};
const char* const RETURN_TYPES[] = {"",         "int ",          "static int ",
                                    "char *",   "long ",         "unsigned long ",
                                    "static char *", "struct node *", "double ",
                                    "extern int ", "short "};
const char* const DECL_TYPES[] = {"int ",      "long ",   "char *",        "char **",
                                  "unsigned ", "double ", "struct node *", "register int ",
                                  "short ",    "FILE *",  "unsigned char *"};
const char* const COMMENTS[] = {"/* the count */", "/* input */", "/* (optional) */",
                                "// where to", "/* may be 0; see below */",
                                "/* \x83\x5C\x82\xA0 */"};
const char* const STATEMENTS[] = {
    "    x = f(a, b);",
    "    if (n > 0) {",
    "        n--;",
    "    }",
    "    printf(\"(%d)\\n\", n);",
    "    c = '(';",
    "    c = ')';",
    "    /* (note) */",
    "    s = \"a { brace\";",
    "    while (*s != '\\0') s++;",
    "    return 0;",
    "    return (n * 2);",
    "    for (i = 0; i < n; i++) t[i] = s[i];",
    "    p = (char *) malloc(sizeof (struct node));",
    "    { int k; k = g(n); }",
    "",
};

// A definition already prototyped, or a prototype, which stay as they are.
std::string ansi_item(Rng& rng, int index) {
    const std::string name = "an" + std::to_string(index);
    switch (rng.below(4)) {
    case 0: return "int " + name + "(int a, char *b)\n{\n    return a;\n}\n";
    case 1: return "extern int " + name + "(int a,\n             char *b);\n";
    case 2: return "static void " + name + "(void)\n{\n}\n";
    default: return "int (*" + name + ")();\n";
    }
}

std::string kr_definition(Rng& rng, int index) {
    std::string text;
    if (rng.chance(8)) {
        // A whole definition on one line.
        const std::string name = "one" + std::to_string(index);
        return name + "(a) int a; { return a; }\n";
    }
    if (rng.chance(30)) text += "/* function " + std::to_string(index) + " */\n";
    const std::string type = rng.pick(RETURN_TYPES);
    const std::string name = "fn" + std::to_string(index);
    if (!type.empty() && rng.chance(40)) {
        std::string alone = type;
        while (!alone.empty() && alone.back() == ' ') alone.pop_back();
        text += alone + "\n" + name;
    } else {
        text += type + name;
    }

    std::vector<std::string> params;
    const std::size_t count = rng.below(7);
    while (params.size() < count) {
        std::string p = rng.pick(PARAM_NAMES);
        bool seen = false;
        for (const std::string& q : params) seen = seen || q == p;
        if (!seen) params.push_back(p);
    }
    text += "(";
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i > 0) text += rng.chance(20) ? ",\n    " : ", ";
        text += params[i];
    }
    text += ")";
    if (rng.chance(25)) text += std::string("  ") + rng.pick(COMMENTS);
    text += "\n";

    // Declarations in any order; some names get none, some share a line.
    std::vector<std::string> pending = params;
    for (std::size_t i = pending.size(); i > 1; --i) std::swap(pending[i - 1], pending[rng.below(i)]);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (rng.chance(15)) continue;
        const std::string decl_type = rng.pick(DECL_TYPES);
        std::string decl;
        if (pending[i] == "fp" && rng.chance(50)) {
            decl = "int (*fp)();";
        } else if (rng.chance(20) && i + 1 < pending.size()) {
            decl = "char *" + pending[i] + ", *" + pending[i + 1] + ";";
            ++i;
        } else if (rng.chance(15)) {
            decl = "char " + pending[i] + "[];";
        } else {
            decl = decl_type + pending[i] + ";";
        }
        if (rng.chance(10)) decl.insert(decl.find(' ') + 1, "\t");
        // A declaration may be split after its type word.
        if (rng.chance(5)) decl.insert(decl.find(' ') + 1, "\n    ");
        if (rng.chance(20)) decl += std::string("\t") + rng.pick(COMMENTS);
        text += decl + "\n";
        if (rng.chance(10)) text += "\n";
        if (rng.chance(5)) text += "/* between */\n";
    }
    switch (rng.below(8)) {
    case 0: text += "{   /* body */\n"; break;
    case 1: text += "{   int i; long g(int k);\n"; break;
    default: text += "{\n"; break;
    }
    const std::size_t body = rng.below(8);
    int depth = 0;
    for (std::size_t i = 0; i < body; ++i) {
        std::string s = rng.pick(STATEMENTS);
        if (s == "    if (n > 0) {") ++depth;
        if (s == "    }") {
            if (depth == 0) continue;
            --depth;
        }
        text += s + "\n";
    }
    for (; depth > 0; --depth) text += "    }\n";
    text += "}\n";
    return text;
}

std::string kr_file(Rng& rng) {
    std::string text = "/* generated module */\n#include <stdio.h>\n";
    if (rng.chance(50)) text += "#define MAX 10\n";
    if (rng.chance(50)) text += "#define SQUARE(x) ((x) * (x))\n";
    if (rng.chance(50)) text += "\nstruct node {\n    int value;\n    struct node *next;\n};\n";
    if (rng.chance(50)) text += "static int total;\nextern char *strdup();\n";
    const std::size_t items = 1 + rng.below(12);
    for (std::size_t i = 0; i < items; ++i) {
        text += "\n";
        if (rng.chance(15)) text += "int table[MAX];\n";
        if (rng.chance(10)) text += "extern long lookup();\n";
        if (rng.chance(15)) text += ansi_item(rng, static_cast<int>(i)) + "\n";
        text += kr_definition(rng, static_cast<int>(i));
    }
    return text;
}

TEST(Property, ConvertedSourceConvertsToItself) {
    Rng rng(1987);
    for (int sample = 0; sample < 300; ++sample) {
        const std::string source = kr_file(rng);
        const Outcome first = run_zade({}, source);
        ASSERT_EQ(first.status, 0) << source << first.err;
        ASSERT_EQ(first.err, "") << source;
        ASSERT_NE(first.out, source) << "nothing was converted:\n" << source;
        const Outcome second = run_zade({}, first.out);
        ASSERT_EQ(second.status, 0) << first.out << second.err;
        ASSERT_EQ(second.out, first.out) << "source:\n" << source;
        // The listing records the same headers both times.
        const Outcome listed_once = run_zade({"-e"}, source);
        const Outcome listed_twice = run_zade({"-e"}, first.out);
        ASSERT_EQ(listed_twice.out, listed_once.out) << "source:\n" << source;
    }
}

// The option sets of the default direction that the rule that no word is
// lost holds for: all but -w, which turns "char" into "int".
std::vector<std::vector<std::string>> keeping_modes() {
    return {{},           {"-p"},       {"-e"},        {"-l"},   {"-s"},       {"-r"},
            {"-l", "-s", "-e"}, {"-p", "-dMSDOS", "-e"}, {"-r", "-l"}, {"-x"}, {"-l40", "-j0"}};
}

void expect_keeps_words(const std::string& source, int sample) {
    for (const auto& mode : keeping_modes()) {
        const Outcome r = run_zade(mode, source);
        if (r.status != 0) continue;  // a message: no promise about the output
        const std::string lost = zade_test::lost_words(source, r.out, zade_test::rules_for(mode));
        ASSERT_EQ(lost, "") << "sample " << sample << ", " << join_args(mode) << "\n"
                            << source << "\n--- output:\n" << r.out;
    }
}

TEST(Property, ConversionKeepsEveryWord) {
    Rng rng(1621);
    for (int sample = 0; sample < 150; ++sample) expect_keeps_words(kr_file(rng), sample);
}

// Text between a header's list and its brace that is no plain declaration,
// or declarations with comments where they rarely stand: each piece holds
// words that a conversion must not drop.
const char* const ODD_PIECES[] = {
    "MAC\n",
    "__GDEF\n",
    "/* a,\n * b */\n",
    "/* one, two */\n",
    "int unused;\n",
    "char *spare, *other;\n",
    "\t/* x */ /* y\n\t * z, w */\n",
    "// q */ r\n",
    "/**/\n",
    "#ifdef V\n",
    "#endif\n",
    "/*const*/ ",
    "int k /* the k */;\n",
    "long m\n/* m, o */\n",
    "int a;\n",
    "register int s;\n",
    "DECL(x);\n",
};

// An old-style definition with odd pieces among its declarations.
std::string odd_definition(Rng& rng, int index) {
    std::string text = kr_definition(rng, index);
    const std::size_t brace = text.find("\n{");
    std::size_t at = text.find(")\n");
    if (brace == std::string::npos || at == std::string::npos || at > brace) return text;
    for (std::size_t n = 1 + rng.below(3); n > 0; --n) {
        // At a line start between the list and the brace.
        std::size_t line = at + 2;
        const std::size_t span = brace + 1 - line;
        std::size_t pick = line + rng.below(span + 1);
        pick = text.rfind('\n', pick - 1) + 1;
        if (pick < line) pick = line;
        text.insert(pick, rng.pick(ODD_PIECES));
    }
    return text;
}

// Fails today: the converters lose the words of some odd pieces. Enable
// once they keep them all.
TEST(Property, ConversionKeepsEveryWordOfOddText) {
    Rng rng(3232);
    for (int sample = 0; sample < 300; ++sample) {
        std::string source = "#define MAC\n#define __GDEF\n";
        const std::size_t items = 1 + rng.below(4);
        for (std::size_t i = 0; i < items; ++i) source += odd_definition(rng, static_cast<int>(i)) + "\n";
        expect_keeps_words(source, sample);
    }
}

// Comments, strings, character constants, continued lines and directives
// that carry the scanner's state from line to line.
const char* const STATE_STRETCH =
    "/* a comment over lines { ( \" '\n"
    " * still inside ( { f(a) int a;\n"
    " */\n"
    "static char *s1 = \"a \\\" { ( string\";\n"
    "static char *s2 = \"continued \\\n"
    "string ( { f(b) int b;\";\n"
    "// a line comment ( { \\\n"
    "int after_comment;\n"
    "#if 0\n"
    "int f0(a) int a; { return a; }\n"
    "#endif\n"
    "char c1 = '{', c2 = '\"', c3 = '\\\\';\n"
    "/* nested /* levels */ still? */ int x1;\n"
    "#define M(a, b) \\\n"
    "    ((a) + (b))\n"
    "int y1 = '(';\n";

TEST(Property, ConversionDoesNotDependOnWhereBlocksEnd) {
    // Text that ends at file scope, then text that carries state across
    // lines and headers after it: converted together, they give what each
    // gives alone, wherever the edge of a read block falls in the second.
    Rng rng(2026);
    for (int sample = 0; sample < 24; ++sample) {
        std::string first;
        while (first.size() < READ_BLOCK - 600) first += kr_file(rng);
        if (first.size() > READ_BLOCK - 400) first.resize(first.rfind("\n}\n", READ_BLOCK - 400) + 3);
        const std::size_t length = READ_BLOCK - 1 - rng.below(380);
        first += std::string(length - first.size(), '\n');
        std::string second = STATE_STRETCH;
        for (int i = 0; i < 4; ++i) second += kr_definition(rng, 900 + i);
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{}, {"-p"}}) {
            const Outcome whole = run_zade(args, first + second);
            const Outcome a = run_zade(args, first);
            const Outcome b = run_zade(args, second);
            ASSERT_EQ(whole.status, 0) << whole.err;
            ASSERT_EQ(whole.err, a.err + b.err);
            ASSERT_EQ(whole.out, a.out + b.out)
                << "sample " << sample << ", the edge at byte " << READ_BLOCK - first.size()
                << " of the second text";
        }
    }
}

std::string with_line_ends(std::string_view text, std::string_view end) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += end;
        else out.push_back(c);
    }
    return out;
}

TEST(Property, LineEndsDoNotChangeTheConversion) {
    // The same source with CR line ends converts as with LF ones, and keeps
    // its CRs (its lines go the line path, the LF ones mostly the block
    // path); with CR LF ones it gives the LF output.
    Rng rng(1904);
    const std::vector<std::vector<std::string>> modes = {
        {}, {"-a"}, {"-a", "-x"}, {"-x"}, {"-p"}, {"-r"}, {"-w", "-s"},
    };
    for (int sample = 0; sample < 40; ++sample) {
        const std::string source = kr_file(rng) + std::string(STATE_STRETCH);
        for (const auto& mode : modes) {
            const Outcome lf = run_zade(mode, source);
            const Outcome cr = run_zade(mode, with_line_ends(source, "\r"));
            const Outcome crlf = run_zade(mode, with_line_ends(source, "\r\n"));
            ASSERT_EQ(lf.status, 0) << lf.err;
            EXPECT_EQ(cr.status, 0) << join_args(mode);
            EXPECT_EQ(cr.err, lf.err) << join_args(mode);
            EXPECT_EQ(cr.out, with_line_ends(lf.out, "\r")) << join_args(mode) << "\n" << source;
            EXPECT_EQ(crlf, lf) << join_args(mode) << "\n" << source;
        }
    }
}

// Lines with the bytes the reader must keep as they are: NUL bytes in
// code, strings and comments, UTF-8 and Shift-JIS characters before
// backslashes, lines longer than the converters look at.
const std::string KEPT_BYTE_LINES[] = {
    std::string("static char z[] = \"a\0b\";", 22),
    std::string("/* a NUL \0 in a comment */", 27),
    std::string("int \0 odd;", 11),
    "static char *u = \"\xC3\x81\\\\\";",
    "static char *k = \"\xE3\x81\x9C\\\"\";",
    "static char *t = \"\x95\\\";",
    "/* \xC3\x81 */ static char *m = \"\x95\\\";",
    std::string(5000, ' ') + "int late(a) int a; { return a; }",
    "char *w = \"" + std::string(5000, 'w') + "\\\" (\";",
};

TEST(Property, BlockPathAndLinePathAgree) {
    // A CR line at the end of a text makes its read block hold a CR: then
    // every line of the block goes the line path, where without it most go
    // the block path. The two must give the same output for the lines
    // before it.
    Rng rng(311);
    const std::vector<std::vector<std::string>> modes = {
        {}, {"-a"}, {"-a", "-x"}, {"-x"}, {"-p"}, {"-e"}, {"-j0"}, {"-j1"}, {"-r"}, {"-a", "-j1"},
    };
    for (int sample = 0; sample < 40; ++sample) {
        std::string text;
        std::string source = kr_file(rng);
        for (std::size_t at = 0; at < source.size();) {
            const std::size_t nl = source.find('\n', at);
            text.append(source, at, nl + 1 - at);
            at = nl + 1;
            if (rng.chance(8)) text += rng.pick(KEPT_BYTE_LINES) + "\n";
        }
        for (const auto& mode : modes) {
            const Outcome block = run_zade(mode, text);
            const Outcome line = run_zade(mode, text + "\r");
            ASSERT_EQ(block.status, 0) << join_args(mode) << block.err;
            EXPECT_EQ(line.status, block.status) << join_args(mode);
            EXPECT_EQ(line.err, block.err) << join_args(mode);
            // The CR line is last in the output, before any listing.
            std::string want = block.out;
            const std::size_t listing = want.find("\n/***  ");
            want.insert(listing == std::string::npos ? want.size() : listing, "\r");
            EXPECT_EQ(line.out, want) << join_args(mode) << "\n" << text;
        }
    }
}

// Lines that -p reads as directives, or that look like them from inside a
// comment or a macro: the block path follows the conditional stack at
// them as the line path does.
const std::string CONDITIONAL_LINES[] = {
    "#if 0", "#if 1", "#ifdef A", "#ifndef B", "#else", "#elif defined(A)", "#endif",
    "#endif /* A */", "  #  define A 1", "#undef A", "#define B \\", "    (1 + \\", "    2)",
    "#define F(x) /* a body ( { */ ((x) + 1)", "#define S \"#endif ( {\"", "# if A /* a comment",
    " * #else inside it */", "/* a comment", "#endif in a comment", "*/", "#pragma once",
    "#define \x95\\ odd", "int g(a) int a; { return a; }", "{", "}",
    // A backslash joins the next line, "#" or not, to a string or a line
    // comment; the second byte of a Shift-JIS character joins none.
    "char *s = \"a\\n\\", "#endif\\n\\", "\";", "// in C:\\SRC\\", "int m; // \x95\\",
};

TEST(Property, ConditionalsReadTheSameOnBothPaths) {
    // As above, with -p, on text full of directives: active and inactive
    // branches, macros over lines, "#" lines inside comments, and now and
    // then too deep a nesting (message 4 at the same line and after the
    // same output).
    Rng rng(4242);
    const std::vector<std::vector<std::string>> modes = {
        {"-p"}, {"-p", "-dA"}, {"-p", "-e"}, {"-p", "-dA", "-dB", "-e"}, {"-p", "-j0"},
    };
    for (int sample = 0; sample < 60; ++sample) {
        std::string text;
        const std::size_t pieces = 10 + rng.below(60);
        for (std::size_t i = 0; i < pieces; ++i) {
            if (rng.chance(6)) text += kr_definition(rng, static_cast<int>(i));
            else text += rng.pick(CONDITIONAL_LINES) + "\n";
        }
        if (sample % 10 == 9)
            for (int i = 0; i < 70; ++i) text += "#if 1\n";
        text += kr_file(rng);
        for (const auto& mode : modes) {
            const Outcome block = run_zade(mode, text);
            const Outcome line = run_zade(mode, text + "\r");
            EXPECT_EQ(line.status, block.status) << join_args(mode);
            EXPECT_EQ(line.err, block.err) << join_args(mode) << "\n" << text;
            std::string want = block.out;
            if (block.status == 0) {
                const std::size_t listing = want.find("\n/***  ");
                want.insert(listing == std::string::npos ? want.size() : listing, "\r");
            }
            EXPECT_EQ(line.out, want) << join_args(mode) << "\n" << text;
        }
    }
}

// ---------------------------------------------------------------------------
// Files and standard streams.

class FileStreams : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zade-prop-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(FileStreams, FileReceivesTheBytesOfStandardOutput) {
    Rng rng(42);
    const std::vector<std::vector<std::string>> modes = {
        {}, {"-e"}, {"-a"}, {"-a", "-x"}, {"-p", "-e"}, {"-a", "-v", "-c"}, {"-j0", "-e"},
    };
    const fs::path in = dir / "in.c";
    const fs::path out = dir / "out.c";
    const fs::path list = dir / "proto.h";
    const fs::path messages = dir / "err.txt";
    for (int sample = 0; sample < 30; ++sample) {
        std::string source = sample % 3 == 0 ? plain_text(rng) : kr_file(rng);
        // A "(" in a line of 5000 characters draws a warning, for the
        // message file.
        if (sample % 5 == 0) source += std::string(5000, 'x') + "(y);\n";
        write_file(in, source);
        for (const auto& mode : modes) {
            const std::string what = "sample " + std::to_string(sample) + ", " + join_args(mode);
            std::vector<std::string> to_stdout = mode;
            to_stdout.push_back(in.string());
            const Outcome plain = run_zade(to_stdout, "");

            // The output file, and the message file, against the streams.
            std::vector<std::string> to_files = mode;
            to_files.insert(to_files.begin(), {"-y", messages.string()});
            to_files.push_back(in.string());
            to_files.push_back(out.string());
            fs::remove(messages);
            const Outcome named = run_zade(to_files, "stdin is not read");
            EXPECT_EQ(named.status, plain.status) << what;
            EXPECT_EQ(named.out, "") << what;
            EXPECT_EQ(named.err, "") << what;
            EXPECT_EQ(read_file(out), plain.out) << what;
            EXPECT_EQ(read_file(messages), plain.err) << what;

            // The listing in a file of its own, against the one appended.
            bool listed = false;
            std::vector<std::string> to_list;
            for (const std::string& a : mode) {
                if (a == "-e") listed = true;
                else to_list.push_back(a);
            }
            if (!listed) continue;
            fs::remove(list);
            to_list.push_back("-o" + list.string());
            to_list.push_back(in.string());
            const Outcome apart = run_zade(to_list, "");
            EXPECT_EQ(apart.status, plain.status) << what;
            std::string joined = apart.out;
            if (fs::exists(list)) joined += read_file(list);
            EXPECT_EQ(joined, plain.out) << what;
        }
    }
}

}  // namespace
