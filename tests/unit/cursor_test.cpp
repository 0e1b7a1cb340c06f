// The token cursor: the tokens of texts that show each rule of the
// scanner's reading, and on random texts the same lexical state at every
// line end as the line scan and the block scan, with every byte where a
// comment, a string or a directive begins or ends one the block scan stops at.
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "scan/cursor.h"
#include "scan/scanner.h"

namespace {

using zade::scan::Cursor;
using zade::scan::LexState;
using zade::scan::Token;
using zade::scan::TokenKind;

const char* kind_name(TokenKind k) {
    switch (k) {
    case TokenKind::block_comment: return "bc";
    case TokenKind::line_comment: return "lc";
    case TokenKind::string: return "s";
    case TokenKind::char_const: return "c";
    case TokenKind::directive: return "d";
    case TokenKind::identifier: return "id";
    case TokenKind::number: return "n";
    case TokenKind::punct: return "p";
    case TokenKind::blank: return "bl";
    case TokenKind::newline: return "nl";
    case TokenKind::end: return "end";
    }
    return "?";
}

std::string describe(const LexState& s) {
    std::ostringstream o;
    o << "depth=" << s.comment_depth << " string=" << s.in_string << " escape=" << s.escape_pending
      << " directive=" << s.in_directive << " joined=" << s.line_joined;
    return o.str();
}

// Every token of the text, checking that they cover it in order, each at
// least one byte and none over a line end. "kind:text" joined by "|"; a
// newline is "nl".
std::string tokens_of(std::string_view text, int sjis_source, LexState from, LexState* end_state = nullptr) {
    Cursor cur(text, sjis_source, from);
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const Token t = cur.next();
        if (t.kind == TokenKind::end) {
            EXPECT_EQ(t.begin, text.size());
            break;
        }
        EXPECT_EQ(t.begin, at) << "a gap or an overlap in [" << text << "]";
        EXPECT_LT(t.begin, t.end) << "an empty token in [" << text << "]";
        const std::string_view piece = text.substr(t.begin, t.end - t.begin);
        if (t.kind == TokenKind::newline) EXPECT_EQ(piece, "\n");
        else EXPECT_EQ(piece.find('\n'), std::string_view::npos) << "a token over a line end";
        if (!out.empty()) out += '|';
        out += kind_name(t.kind);
        if (t.kind != TokenKind::newline) out += ":" + std::string(piece);
        at = t.end;
        if (at > text.size()) break;
    }
    if (end_state != nullptr) *end_state = cur.state();
    return out;
}

struct Row {
    const char* name;
    std::string text;
    std::string tokens;
    LexState end{};           // the state after the last token
    LexState from{};          // the state the text begins in
    int sjis_source = 2;
};

LexState in_comment(int depth) {
    LexState s;
    s.comment_depth = depth;
    return s;
}
LexState in_string() {
    LexState s;
    s.in_string = true;
    return s;
}
LexState escaped(LexState s) {
    s.escape_pending = true;
    return s;
}
LexState in_directive(LexState s = LexState{}) {
    s.in_directive = true;
    return s;
}
LexState joined(LexState s = LexState{}) {
    s.line_joined = true;
    return s;
}

TEST(Cursor, TokensOfTexts) {
    using namespace std::string_literals;
    const std::vector<Row> rows = {
        {"words and marks", "int f(a) x;", "id:int|bl: |id:f|p:(|id:a|p:)|bl: |id:x|p:;"},
        {"numbers", "1.5e+3 .5 0x1F a.b", "n:1.5e+3|bl: |n:.5|bl: |n:0x1F|bl: |id:a|p:.|id:b"},
        {"blanks, CR before the line end", "a \t\r\nb", "id:a|bl: \t\r|nl|id:b"},
        // Comments.
        {"a block comment ends at the first close", "/* a /* b */ c */ d", "bc:/* a /* b */|bl: |id:c|bl: |p:*|p:/|bl: |id:d"},
        {"/*/ opens without closing", "/*/ x */y", "bc:/*/ x */|id:y"},
        {"a comment over lines", "/* a\nb */ c", "bc:/* a|nl|bc:b */|bl: |id:c"},
        {"an open comment at the end", "x /* a /* b", "id:x|bl: |bc:/* a /* b", in_comment(1)},
        {"the slash that closes opens nothing", "/* a */* b */ c", "bc:/* a */|p:*|bl: |id:b|bl: |p:*|p:/|bl: |id:c"},
        {"... nor a line comment", "/* a *//b\nc", "bc:/* a */|p:/|id:b|nl|id:c"},
        {"no line comment inside a block one", "/* // */x", "bc:/* // */|id:x"},
        {"a backslash escapes nothing in a comment", "/* \\*/x", "bc:/* \\*/|id:x"},
        {"a slash after a backslash opens nothing", "/* \\/* */x", "bc:/* \\/* */|id:x"},
        {"a line comment ends with its line", "a // b /* c\nd", "id:a|bl: |lc:// b /* c|nl|id:d"},
        {"... unless a backslash joins the next", "// a \\\nb\nc", "lc:// a \\|nl|lc:b|nl|id:c"},
        {"an escaped backslash still joins", "// a \\\\\nb", "lc:// a \\\\|nl|lc:b", joined(in_comment(-1))},
        // Strings and character constants.
        {"a string with escapes", "\"a\\\"b\\\\\" c", "s:\"a\\\"b\\\\\"|bl: |id:c"},
        {"a string goes on over a line end", "\"ab\ncd\" e", "s:\"ab|nl|s:cd\"|bl: |id:e"},
        {"a quote between single quotes", "x = '\"'; \"a'\"'\" b", "id:x|bl: |p:=|bl: |c:'\"'|p:;|bl: |s:\"a'\"'\"|bl: |id:b"},
        {"character constants", "'a' '\\'' '\\x41' 'ab' '/'", "c:'a'|bl: |c:'\\''|bl: |c:'\\x41'|bl: |c:'ab'|bl: |c:'/'"},
        {"a quote the scanner reads in one", "'a\"' x", "p:'|id:a|s:\"' x", in_string()},
        {"a comment in what looks like a constant", "'/*' x", "p:'|bc:/*' x", in_comment(1)},
        {"an escape in code", "\\\"a\" \\\\/* x", "p:\\\"|id:a|s:\" \\\\/* x", in_string()},
        {"an escaped backslash before a slash", "x\\\\/* y", "id:x|p:\\\\|p:/|p:*|bl: |id:y"},
        {"a backslash at the end", "a\\", "id:a|p:\\", escaped(LexState{})},
        {"a backslash before the line end", "\"a\\\nb\"", "s:\"a\\|nl|s:b\"", joined()},
        // Directives.
        {"a directive and its tokens", "  #  define X(a) a /* c\n d */\n#if",
         "bl:  |d:#  define|bl: |id:X|p:(|id:a|p:)|bl: |id:a|bl: |bc:/* c|nl|bc: d */|nl|d:#if", in_directive()},
        {"a directive over joined lines", "#define A \\\n  #x\n#y", "d:#define|bl: |id:A|bl: |p:\\|nl|bl:  |p:#|id:x|nl|d:#y",
         in_directive()},
        {"a # that begins no directive", "a # b\n\f#c\n/*\n#d */\n\"\n#e\"", "id:a|bl: |p:#|bl: |id:b|nl|bl:\f|p:#|id:c|nl|bc:/*|nl|bc:#d */|nl|s:\"|nl|s:#e\""},
        {"# and a line number", "# 12 \"f.c\"", "d:# |n:12|bl: |s:\"f.c\"", in_directive()},
        // Shift-JIS: 0x83 0x5C is one character, whose second byte is a backslash.
        {"a trail byte escapes nothing", "\x83\x5c\"x", "id:\x83\x5c|s:\"x", in_string(), LexState{}, 1},
        {"... read as an escape with -j0", "\x83\x5c\"x", "id:\x83|p:\\\"|id:x", LexState{}, LexState{}, 0},
        {"... nor in a string", "\"\x83\x5c\" x", "s:\"\x83\x5c\"|bl: |id:x", LexState{}, LexState{}, 1},
        {"... on a line that is no UTF-8", "\xe3\x81\x9c\x5c\"\x95", "id:\xe3\x81\x9c\x5c|s:\"\x95", in_string()},
        {"on a UTF-8 line a backslash escapes", "\xe3\x81\x9c\x5c\"x", "id:\xe3\x81\x9c|p:\\\"|id:x"},
        {"a trail byte before a slash", "\x83\x5c/* x", "id:\x83\x5c|p:/|p:*|bl: |id:x", LexState{}, LexState{}, 1},
        {"a trail byte ends no line comment's line", "// \x83\x5c\nx", "lc:// \x83\x5c|nl|id:x", LexState{}, LexState{}, 1},
        // From a given state.
        {"from inside a comment", "a */ b */ c", "bc:a */|bl: |id:b|bl: |p:*|p:/|bl: |id:c", LexState{}, in_comment(1)},
        {"from a string", "ab\" c", "s:ab\"|bl: |id:c", LexState{}, in_string()},
        {"from a line comment", "ab\nc", "lc:ab|nl|id:c", LexState{}, in_comment(-1)},
        {"from an escape in code", "\"x", "p:\"|id:x", LexState{}, escaped(LexState{})},
        {"from an escape in a string", "\"x\"", "s:\"x\"", LexState{}, escaped(in_string())},
        {"from an escape in a comment", "*/ x */y", "bc:*/ x */|id:y", LexState{}, escaped(in_comment(1))},
        {"from a joined line", "#x", "p:#|id:x", joined(), joined()},
        {"from a directive's joined line", "a\nb", "id:a|nl|id:b", LexState{}, joined(in_directive())},
    };
    for (const Row& row : rows) {
        LexState end;
        EXPECT_EQ(tokens_of(row.text, row.sjis_source, row.from, &end), row.tokens) << row.name;
        EXPECT_EQ(describe(end), describe(row.end)) << row.name;
    }
}

auto lexical(const zade::scan::ScanState& s) { return std::make_tuple(s.comment_depth, s.in_string, s.escape_pending); }
auto lexical(const LexState& s) { return std::make_tuple(s.comment_depth, s.in_string, s.escape_pending); }

// The state scan_line leaves after each whole line of text, from `start`.
std::vector<zade::scan::ScanState> line_scan_states(const zade::scan::ScanSettings& opt, std::string_view text,
                                                    const zade::scan::ScanState& start) {
    std::vector<zade::scan::ScanState> states;
    zade::scan::Scanner sc;
    sc.state = start;
    zade::scan::FollowOnly sink;
    for (std::size_t from = 0, nl; (nl = text.find('\n', from)) != std::string_view::npos; from = nl + 1) {
        zade::Line line{std::string(text.substr(from, nl - from)), states.size() + 1};
        std::string out;
        zade::scan::scan_line(sc, opt, sink, zade::Pos{&line, 0}, out);
        states.push_back(sc.state);
    }
    return states;
}

// Where the block scan stops, from `start` and from each line it stops
// before (the line scan takes that one): the state there, by the number
// of lines before it.
std::vector<std::pair<int, zade::scan::ScanState>> block_scan_states(const zade::scan::ScanSettings& opt, std::string_view text,
                                                                     const zade::scan::ScanState& start) {
    std::vector<std::pair<int, zade::scan::ScanState>> stops;
    zade::scan::Scanner sc;
    sc.state = start;
    zade::scan::FollowOnly sink;
    int lines = 0;
    std::size_t from = 0;
    for (;;) {
        const zade::scan::BlockRun run = zade::scan::scan_block_state(sc, opt, text.substr(from), false, true);
        lines += run.lines;
        from += run.length;
        stops.emplace_back(lines, sc.state);
        const std::size_t nl = text.find('\n', from);
        if (nl == std::string_view::npos) return stops;
        zade::Line line{std::string(text.substr(from, nl - from)), 1};
        std::string out;
        zade::scan::scan_line(sc, opt, sink, zade::Pos{&line, 0}, out);
        ++lines;
        from = nl + 1;
    }
}

// Every byte where a comment, a string or a directive begins (but at the
// start of a line, where one goes on) or ends (but before the line end or
// at the text's) is one that each set of the block scan's marks holds.
void expect_marked(std::string_view text, const Token& t) {
    using zade::scan::MarkSet;
    if (t.kind != TokenKind::block_comment && t.kind != TokenKind::line_comment && t.kind != TokenKind::string &&
        t.kind != TokenKind::directive)
        return;
    for (MarkSet set : {MarkSet::file_scope, MarkSet::body, MarkSet::to_kr}) {
        if (t.begin > 0 && text[t.begin - 1] != '\n') {
            EXPECT_TRUE(zade::scan::is_block_mark(set, text[t.begin])) << "begins at " << t.begin << " [" << text << "]";
        }
        if (t.kind != TokenKind::directive && t.end < text.size() && text[t.end] != '\n') {
            EXPECT_TRUE(zade::scan::is_block_mark(set, text[t.end - 1])) << "ends at " << t.end << " [" << text << "]";
        }
    }
}

// The cursor's tokens of a text, its state at each line end and where
// the next line begins.
struct CursorRun {
    std::vector<Token> tokens;
    std::vector<LexState> at_line_end;
    std::vector<std::size_t> line_starts;
};

CursorRun read_all(std::string_view text, int sjis_source, const LexState& from) {
    CursorRun run;
    Cursor cur(text, sjis_source, from);
    for (Token t = cur.next(); t.kind != TokenKind::end; t = cur.next()) {
        run.tokens.push_back(t);
        expect_marked(text, t);
        if (t.kind != TokenKind::newline) continue;
        run.at_line_end.push_back(cur.state());
        run.line_starts.push_back(t.end);
    }
    return run;
}

// Started at a line start with the state the cursor reached there, a
// cursor reads the rest of the text as it did.
void expect_same_on_resuming(std::string_view text, int sjis_source, const std::vector<Token>& tokens,
                             std::size_t line_start, const LexState& there) {
    Cursor resumed(text.substr(line_start), sjis_source, there);
    std::size_t i = 0;
    while (i < tokens.size() && tokens[i].begin < line_start) ++i;
    for (Token t = resumed.next(); t.kind != TokenKind::end; t = resumed.next(), ++i) {
        ASSERT_LT(i, tokens.size());
        const Token& want = tokens[i];
        EXPECT_EQ(std::make_tuple(t.kind, t.begin + line_start, t.end + line_start),
                  std::make_tuple(want.kind, want.begin, want.end))
            << "[" << text << "] from " << line_start;
    }
    EXPECT_EQ(i, tokens.size());
}

TEST(Cursor, AgreesWithTheScannerOnRandomTexts) {
    using namespace std::string_literals;
    // The bytes and pairs that change the lexical state, Shift-JIS leads
    // and trails, a UTF-8 character that ends in a lead byte, a byte that
    // makes a line no UTF-8, marks the scans stop at, filler.
    const std::vector<std::string> pieces = {
        "/*", "*/", "//", "/", "*", "\"", "\"", "'", "'", "\\", "\\", "\\\n", "#", "\n", "\n", "\n",
        " ", "\t", "x", "1", "(", "(", ";", "{", "}", "v", "\x83", "\x95", "\xe3\x81\x9c", "\r", "\0"s,
        "'\"'", "\x83\\\n"};
    std::uint64_t seed = 20270104;
    auto next = [&]() {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>(seed >> 33);
    };
    int lines = 0, resumed_runs = 0, open_at_line_end = 0;
    for (int round = 0; round < 20000; ++round) {
        zade::scan::ScanSettings opt;
        opt.sjis_source = static_cast<int>(next() % 3);
        if (round % 3 == 2) opt.to_old_style = opt.parens_in_bodies = true;
        // Code, a block comment (twice as often), a line comment, a string; with
        // or without an escape pending.
        zade::scan::ScanState start;
        const int kind = static_cast<int>(next() % 5);
        start.comment_depth = kind == 1 || kind == 2 ? 1 : kind == 3 ? -1 : 0;
        start.in_string = kind == 4;
        start.escape_pending = next() % 4 == 0;
        LexState from;
        std::tie(from.comment_depth, from.in_string, from.escape_pending) = lexical(start);
        std::string text;
        const std::size_t len = next() % 160;
        while (text.size() < len) text += pieces[next() % pieces.size()];

        const auto by_line = line_scan_states(opt, text, start);
        const auto by_block = block_scan_states(opt, text, start);
        const CursorRun run = read_all(text, opt.sjis_source, from);
        const auto& [tokens, at_line_end, line_starts] = run;
        ASSERT_EQ(at_line_end.size(), by_line.size());
        for (std::size_t k = 0; k < by_line.size(); ++k) {
            EXPECT_EQ(lexical(at_line_end[k]), lexical(by_line[k])) << "line " << k << " [" << text << "]";
            if (by_line[k].comment_depth != 0 || by_line[k].in_string) ++open_at_line_end;
        }
        for (const auto& [line, state] : by_block) {
            const LexState want = line == 0 ? from : at_line_end[static_cast<std::size_t>(line - 1)];
            EXPECT_EQ(lexical(want), lexical(state)) << "block stop after " << line << " lines [" << text << "]";
        }
        if (!line_starts.empty()) {
            const std::size_t k = next() % line_starts.size();
            expect_same_on_resuming(text, opt.sjis_source, tokens, line_starts[k], at_line_end[k]);
        }
        lines += static_cast<int>(by_line.size());
        resumed_runs += static_cast<int>(by_block.size()) - 1;
    }
    // Enough lines end inside comments and strings, and the block scan
    // stops and goes on often, for the agreement to say something.
    EXPECT_GT(open_at_line_end, 50000);
    EXPECT_GT(resumed_runs, 3000);
    EXPECT_GT(lines, 100000);
}

}  // namespace
