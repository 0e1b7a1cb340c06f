// The lexical state the scanner carries across lines: comment depth,
// strings, escapes (Shift-JIS aware), braces and the header candidate.
//
// The rows are scanned with a sink that copies every "(" and void as it
// stands, so only the scanner's own rules run.
#include <deque>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scan/scanner.h"

namespace {

// The state after a line; cand_line -1 means no candidate, otherwise the
// index of the row's line that holds it and cand_at its index there.
struct After {
    int comment_depth = 0;
    int in_string = 0;
    int escape_pending = 0;
    int brace_depth = 0;
    int header_state = 0;
    int cand_line = -1;
    std::size_t cand_at = 0;
};

struct Step {
    std::string text;
    After after;
};

struct Row {
    std::string name;
    std::vector<Step> steps;
    int sjis_source = 1;
    int in_define = 0;  // the lines belong to a directive
    bool to_old_style = false;  // -a
};

class ScannerTest : public ::testing::Test {
protected:
    static std::string describe(const zade::scan::ScanState& s, const std::string& cand) {
        std::ostringstream o;
        o << "comment_depth=" << s.comment_depth << " in_string=" << s.in_string
          << " escape_pending=" << s.escape_pending << " brace_depth=" << s.brace_depth
          << " header_state=" << static_cast<int>(s.header_state) << " candidate=" << cand;
        return o.str();
    }

    static std::string describe(const After& a) {
        zade::scan::ScanState s;
        s.comment_depth = a.comment_depth;
        s.in_string = a.in_string;
        s.escape_pending = a.escape_pending;
        s.brace_depth = a.brace_depth;
        s.header_state = static_cast<zade::scan::HeaderState>(a.header_state);
        std::string cand = a.cand_line < 0 ? "none"
                                            : std::to_string(a.cand_line) + ":" +
                                                  std::to_string(a.cand_at);
        return describe(s, cand);
    }

    // Scans the row's lines in turn from a fresh state; checks the state
    // after each line and that the line is copied unchanged.
    void run_row(const Row& row) {
        zade::scan::ScanSettings settings;
        settings.to_old_style = row.to_old_style;
        settings.parens_in_bodies = row.to_old_style;
        settings.sjis_source = row.sjis_source;
        zade::scan::FollowOnly sink;
        zade::scan::Scanner sc;
        std::deque<zade::Line> lines;
        std::uint64_t seq = 0;
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            const Step& step = row.steps[i];
            lines.emplace_back();
            zade::Line& line = lines.back();
            line.text = step.text;
            line.seq = ++seq;
            sc.state.in_define = row.in_define;
            std::string out;
            zade::scan::scan_line(sc, settings, sink, zade::Pos{&line, 0}, out);
            EXPECT_EQ(out, step.text) << row.name << ", line " << i;

            std::string cand = "none";
            const zade::Pos& c = sc.candidate;
            if (!c.none()) {
                cand = "?:" + std::to_string(c.at);
                for (std::size_t k = 0; k < lines.size(); ++k)
                    if (c.line == &lines[k]) cand = std::to_string(k) + ":" + std::to_string(c.at);
            }
            EXPECT_EQ(describe(sc.state, cand), describe(step.after))
                << row.name << ", after line " << i << " [" << step.text << "]";
        }
    }
};

After comment_at(int comment_depth) {
    After a;
    a.comment_depth = comment_depth;
    return a;
}

After string_at(int in_string) {
    After a;
    a.in_string = in_string;
    return a;
}

After braces_at(int brace_depth) {
    After a;
    a.brace_depth = brace_depth;
    return a;
}

TEST_F(ScannerTest, CommentsEndWhereTheyShould) {
    const std::vector<Row> rows = {
        // As in C, a block comment ends at the first "*/": a "/*" inside
        // opens none.
        {"block_comment_ends_at_first_close", {{"/* a /* b */ c */ d", comment_at(0)}, {"/* e */ f", comment_at(0)}}},
        {"opener_inside_opens_none", {{"/* a /* b", comment_at(1)}, {"*/ c", comment_at(0)}}},
        {"comment_spans_lines", {{"a /* open", comment_at(1)}, {" still */ b", comment_at(0)}}},
        {"line_comment_ends_with_its_line", {{"// x /* y", comment_at(0)}, {"z", comment_at(0)}}},
        {"line_comment_hides_braces_and_quotes", {{"x; // { \" (", comment_at(0)}}},
        // Each byte belongs to one delimiter, as in C: the "/" of "*/" opens
        // nothing after it.
        {"slash_of_close_opens_nothing", {{"/* x */* y", comment_at(0)}, {"/**//*", comment_at(1)}, {"*/ z", comment_at(0)}}},
        {"slash_of_close_begins_no_line_comment", {{"/* x *//", comment_at(0)}}},
        // The "*" of "/*" is no "*" of "*/": as in C, "/*/" opens a comment.
        {"slash_star_slash_stays_open", {{"/*/ x", comment_at(1)}, {"*/ y", comment_at(0)}}},
        {"slash_star_star_slash_closes", {{"/**/ x", comment_at(0)}}},
        {"double_slash_inside_block_comment", {{"/* // */ x", comment_at(0)}}},
        {"comment_opener_inside_string", {{"s = \"/*\";", comment_at(0)}}},
        {"quote_inside_comment", {{"/* it's \"quoted */ x", comment_at(0)}}},
        {"brace_inside_comment", {{"/* { */", braces_at(0)}}},
        // A backslash at its end joins the next line to a line comment, as
        // a compiler splices the two before it reads the comment: what the
        // next line holds is comment too, and the comment ends with it.
        {"line_comment_joined_to_next_line",
         {{"// in C:\\SRC\\", comment_at(-1)}, {"#define BEGIN { \" (", comment_at(0)}, {"{", braces_at(1)}}},
        {"line_comment_joined_twice", {{"// a \\", comment_at(-1)}, {"b \\", comment_at(-1)}, {"c", comment_at(0)}}},
        // An escaped backslash is still the line's last byte.
        {"line_comment_after_two_backslashes", {{"// a \\\\", comment_at(-1)}, {"", comment_at(0)}}},
        // The second byte of a Shift-JIS character joins nothing.
        {"line_comment_ends_at_shift_jis_trail", {{"// \x95\\", comment_at(0)}, {"{", braces_at(1)}}},
        {"line_comment_joined_at_0x5c_without_shift_jis",
         {{"// \x95\\", comment_at(-1)}, {"{", comment_at(0)}},
         0},
    };
    for (const Row& row : rows) run_row(row);
}

TEST_F(ScannerTest, StringsEscapesAndCharacterConstants) {
    After all_zero;
    const std::vector<Row> rows = {
        {"braces_in_string_comment_and_quotes", {{"x = \"a{b\";  /* } */ y = '}';", all_zero}}},
        {"double_quote_between_single_quotes", {{"c = '\"'; s = \"x(\";", all_zero}}},
        {"escaped_quote_stays_in_string", {{"s = \"\\\"(\";", all_zero}}},
        {"escaped_backslashes", {{"a = '\\\\'; b = \"\\\\\";", all_zero}}},
        {"backslash_outside_string_escapes_quote", {{"x = a \\\" b;", all_zero}}},
        {"paren_next_to_single_quote", {{"c = '(';", all_zero}}},
        {"brace_constants", {{"c = '{'; d = '}';", all_zero}}},
        // Nothing stands before a line's first character, so a quote there
        // is no character constant even with a single quote after it.
        {"quote_opening_a_line", {{"\"'s' is a letter\";", all_zero}}},
        {"string_stays_open_over_lines", {{"s = \"abc", string_at(1)}, {"def\";", string_at(0)}}},
        // A backslash at the end of a line splices the line: it escapes the
        // line break, not the first character of the next line.
        {"backslash_at_line_end_escapes_line_break",
         {{"s = \"x\\", string_at(1)}, {"\";", string_at(0)}}},
    };
    for (const Row& row : rows) run_row(row);
}

TEST_F(ScannerTest, BracesAreCountedAndStayAtFileScope) {
    const std::vector<Row> rows = {
        {"nested", {{"{ {", braces_at(2)}, {"}", braces_at(1)}}},
        {"unmatched_close_stays_at_file_scope",
         {{"}", braces_at(0)}, {"x;", braces_at(0)}, {"{", braces_at(1)}}},
    };
    for (const Row& row : rows) run_row(row);
}

TEST_F(ScannerTest, DirectiveContinuationLines) {
    After first;
    first.brace_depth = 1;
    const std::vector<Row> rows = {
        // No converter on the macro's "(", and the blank that begins the next
        // line is not escaped; the quotes of the second line open and close.
        {"macro_with_paren_in_continuation",
         {{"#define M(a) \\", After{}}, {"  \"(\" x", After{}}},
         1,
         1},
        // The "}" that begins a continuation line closes the macro's "{".
        {"macro_closing_brace_on_continuation",
         {{"#define CLEAR(p) do { \\", first},
          {"\tmemset((p), 0, sizeof *(p)); \\", first},
          {"} while (0)", After{}}},
         1,
         1},
    };
    for (const Row& row : rows) run_row(row);
}

TEST_F(ScannerTest, ShiftJisTrailByteEscapesNothing) {
    // "\x95\\" is the two-byte character for "table", whose second byte is
    // a backslash; "\x83\\" is the katakana "so".
    After open_string = string_at(1);
    After open_comment = comment_at(1);
    const std::vector<Row> rows = {
        {"trail_backslash_in_string_sjis", {{"p = \"\x95\\\";  x;", After{}}}, 1},
        {"trail_backslash_in_string_no_sjis", {{"p = \"\x95\\\";  x;", open_string}}, 0},
        {"escape_after_trail_byte_sjis", {{"p = \"\x95\\\\\\\";", After{}}}, 1},
        {"escape_after_trail_byte_no_sjis", {{"p = \"\x95\\\\\\\";", open_string}}, 0},
        // Inside a comment a backslash escapes nothing, trail byte or not:
        // "*/" closes it.
        {"trail_backslash_before_comment_close_sjis", {{"/* \x83\\*/ x", After{}}}, 1},
        {"trail_backslash_before_comment_close_no_sjis", {{"/* \x83\\*/ x", After{}}}, 0},
        {"backslash_before_comment_close", {{"/*\\", open_comment}, {" * banner", open_comment},
                                            {"\\*/ int x;", After{}}}},
        // An escaped byte does not become the byte before the next one.
        {"escaped_byte_is_no_lead_byte", {{"p = \"\\\x95\\\";", open_string}}, 1},
        // The byte before a line's first character is none, also when the
        // line before ended in a lead byte.
        {"lead_byte_at_end_of_previous_line",
         {{"p = \"\x95", open_string}, {"\\\"\";", After{}}},
         1},
    };
    for (const Row& row : rows) run_row(row);
}

TEST_F(ScannerTest, ByDefaultAUtf8LineHoldsNoShiftJis) {
    // "\xC3\x81" is A with acute in UTF-8, whose second byte is a Shift-JIS
    // lead byte: on a line that is valid UTF-8 the backslash after it
    // escapes, unless -j1 says the source is Shift-JIS. A line that is no
    // UTF-8 is read as Shift-JIS, as it always was; the question is asked
    // of each line on its own.
    After open_string = string_at(1);
    const std::vector<Row> rows = {
        {"utf8_backslash_escapes_by_default", {{"n = \"\xC3\x81\\\\\";", After{}}}, 2},
        {"utf8_backslash_is_trail_with_j1", {{"n = \"\xC3\x81\\\\\";", open_string}}, 1},
        {"utf8_backslash_escapes_with_j0", {{"n = \"\xC3\x81\\\\\";", After{}}}, 0},
        {"utf8_kana_ending_in_a_lead_byte", {{"n = \"\xE3\x81\x9C\\\";", open_string}}, 2},
        {"sjis_line_read_as_sjis_by_default", {{"p = \"\x95\\\";  x;", After{}}}, 2},
        {"one_sjis_character_makes_a_line_sjis",
         {{"n = \"\xC3\x81\\\\\"; /* \x95\\ */", open_string}},
         2},
        {"each_line_asked_on_its_own",
         {{"p = \"\x95\\\";", After{}}, {"n = \"\xC3\x81\\\\\";", After{}}, {"p = \"\x95\\\";", After{}}},
         2},
    };
    for (const Row& row : rows) run_row(row);
}

TEST_F(ScannerTest, ShiftJisLeadByteRanges) {
    // A backslash after a lead byte (0x81-0x9F, 0xE0-0xFC) is a trail byte
    // and the quote after it closes the string; after any other byte it
    // escapes the quote.
    const std::vector<std::pair<unsigned char, bool>> bytes = {
        {0x7F, false}, {0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
        {0xDF, false}, {0xE0, true},  {0xFC, true}, {0xFD, false}, {0xFF, false},
    };
    for (const auto& [b, lead] : bytes) {
        std::string text = "s = \"";
        text += static_cast<char>(b);
        text += "\\\";";
        Row row{"lead byte " + std::to_string(b), {{text, string_at(lead ? 0 : 1)}}, 1};
        run_row(row);
        Row off{"lead byte " + std::to_string(b) + " without -j", {{text, string_at(1)}}, 0};
        run_row(off);
        // A byte of 0x80 or more alone is no UTF-8: by default the line is
        // read as Shift-JIS.
        Row by_default{"lead byte " + std::to_string(b) + " by default", {{text, string_at(lead ? 0 : 1)}}, 2};
        run_row(by_default);
    }
}

TEST_F(ScannerTest, HeaderCandidateInTheDefaultDirection) {
    // On a directive line no converter runs, so the candidate that a "{" or
    // ";" finds can be seen after the line.
    After after_brace;
    after_brace.brace_depth = 1;
    after_brace.header_state = 1;
    after_brace.cand_line = 0;
    after_brace.cand_at = 14;  // the "(" of g(
    After carried = after_brace;
    carried.cand_line = -1;     // none at the start of every line
    After after_semicolon;
    after_semicolon.header_state = 1;
    after_semicolon.cand_line = 0;
    after_semicolon.cand_at = 12;
    const std::vector<Row> rows = {
        {"brace_then_header", {{"{ extern int g(int a)", after_brace}, {"x", carried}}, 1, 1},
        {"semicolon_then_header", {{"x = 1; int f(a)", after_semicolon}}, 1, 1},
        // Without -a the start of a line is not examined.
        {"line_start_not_examined", {{"int f(a)", After{}}}, 1, 1},
        {"semicolon_then_no_header", {{"{ int f(a); x = 2;", braces_at(1)}}, 1, 1},
        // Text inside a comment or a string is never a header.
        {"semicolon_in_comment", {{"/* done; int f(a) */", After{}}}, 1, 0},
        {"semicolon_in_string", {{"s = \"; int f(a)\"", After{}}}, 1, 0},
    };
    for (const Row& row : rows) run_row(row);
}

TEST_F(ScannerTest, HeaderStateWithToKr) {
    // The fragment of a body, line by line; the directive flag keeps the
    // converters out so that only the candidate logic runs.
    auto at = [](int header_state, int brace_depth, int cand_line, std::size_t cand_at) {
        After a;
        a.header_state = header_state;
        a.brace_depth = brace_depth;
        a.cand_line = cand_line;
        a.cand_at = cand_at;
        return a;
    };
    Row fragment{"body_fragment",
                 {
                     {"int f(int a)", at(1, 0, 0, 5)},
                     {"{", at(0, 1, -1, 0)},
                     {"    x = g(a,", at(2, 1, 2, 0)},
                     {"          b);", at(0, 1, -1, 0)},
                     {"    /* note */", at(0, 1, -1, 0)},
                     {"    int h(int c);", at(0, 1, -1, 0)},
                     {"    h(1);", at(0, 1, -1, 0)},
                     {"}", at(2, 0, 7, 0)},
                 },
                 1,
                 1,
                 true};
    run_row(fragment);

    Row header_kept{"header_carried_over_lines",
                    {
                        {"static int f(int a,", at(1, 0, 0, 12)},
                        {"             char *b)", at(1, 0, 1, 0)},
                    },
                    1,
                    1,
                    true};
    run_row(header_kept);

    // A line that begins inside a comment is not asked whether it looks
    // like a header; its code still counts.
    Row in_comment{"line_begins_in_comment",
                   {
                       {"/* start", at(0, 0, -1, 0)},
                       {"   int f(int a) */", at(2, 0, 1, 0)},
                   },
                   1,
                   0,
                   true};
    in_comment.steps[0].after.comment_depth = 1;
    run_row(in_comment);
}

// The state-only scan that lets unchanged lines bypass the line buffers
// must leave exactly the state scan_line leaves, and give up exactly where
// scan_line would hand a "(" to a converter.
class RecordingSink final : public zade::scan::CodeSink {
public:
    int parens = 0;
    int voids = 0;  // calls at a word that begins with "void"
    // Converting to old style, a "(" in a body where no declaration seems
    // to begin is one the converter leaves at once.
    bool to_kr = false;
    zade::Pos code_paren(std::string&, zade::Pos paren, const zade::scan::ParenHint& hint) override {
        if (!(to_kr && hint.brace_depth != 0 && !hint.in_candidate)) ++parens;
        return paren.plus(1);
    }
    bool void_word(std::string&, zade::Pos at, bool, const zade::scan::ScanState&) override {
        if (at.rest().starts_with("void")) ++voids;
        return false;
    }
    void paren_past_limit(zade::Pos, const zade::scan::ParenHint&) override { ++parens; }
};

// The reference: scan_line on each line in turn, with the block scan's
// rules for where a run of lines ends.
zade::scan::BlockRun scan_lines_one_by_one(zade::scan::Scanner& sc, const zade::scan::ScanSettings& opt,
                                           std::string_view block, bool outside_comments_stop,
                                           bool hash_lines_too) {
    zade::scan::BlockRun run;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = block.find('\n', start);
        if (nl == std::string_view::npos || nl - start > zade::CONVERT_LIMIT) return run;
        const std::string text(block.substr(start, nl - start));
        const std::size_t first = text.find_first_not_of(" \t");
        if (first != std::string::npos && text[first] == '#' && !hash_lines_too) return run;
        if (outside_comments_stop && sc.state.comment_depth == 0) return run;
        const zade::scan::ScanState before = sc.state;
        RecordingSink sink;
        sink.to_kr = opt.to_old_style;
        zade::Line line{text, 1};
        std::string out;
        zade::scan::scan_line(sc, opt, sink, zade::Pos{&line, 0}, out);
        EXPECT_EQ(out, text);
        if (sink.parens > 0 || sink.voids > 0) {
            sc.state = before;
            return run;
        }
        run.length = nl + 1;
        ++run.lines;
        run.last_line = start;
        start = nl + 1;
    }
}

TEST(ScanBlockState, AgreesWithScanLineOnRandomBlocks) {
    // Bytes that change the state, Shift-JIS leads and trails, NUL and CR
    // (ordinary bytes to both scans), filler, and newlines often enough
    // that lines begin at every offset of the 64-byte words the fast search
    // reads.
    using namespace std::string_literals;
    const std::string alphabet = "\"'(){}/*\\;# xv\x83\x5c\x95\xe0" "a_1\t\n\n\0\r"s;
    // UTF-8 characters whose last byte is a Shift-JIS lead, backslashes and
    // quotes after them, and now and then a byte that makes a line no UTF-8;
    // a backslash that joins a "#" line to a string or a line comment.
    const std::vector<std::string> utf8_tokens = {"\xC3\x81", "\xE3\x81\x9C", "\xF0\x9F\x98\x80", "\\",
                                                  "\\", "\"", "\"", "\n", "a", "{", "}", "/*",
                                                  "*/", "//", " ", "\0"s, "\\\n#"};
    // Converting to old style the header state matters too: words that
    // begin declarations and headers, and void; and a joined "#" line.
    const std::vector<std::string> tokens = {"int ", "f", "(", ")", "void", "void ", "char *", ";", "{", "}",
                                             "\n", "/*", "*/", "//", "\"", "'", "\\", "#", " ", "\t",
                                             "static ", "x", ",", "else", "return ", "\x83\x5c", "*",
                                             "\\\n#"};
    std::uint64_t seed = 12345;
    auto next = [&]() {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>(seed >> 33);
    };
    int whole = 0, cut = 0, lines = 0;
    int header_states[3] = {0, 0, 0};
    int utf8_mattered = 0;  // runs where reading UTF-8 lines changed the result
    for (int round = 0; round < 20000; ++round) {
        zade::scan::ScanSettings opt;
        opt.sjis_source = static_cast<int>(next() % 3);
        zade::scan::ScanState start;
        start.comment_depth = static_cast<int>(next() % 4) - 1;
        start.in_string = start.comment_depth == 0 && next() % 3 == 0 ? 1 : 0;
        start.escape_pending = next() % 5 == 0 ? 1 : 0;
        start.brace_depth = static_cast<int>(next() % 3);
        const bool outside_comments_stop = next() % 6 == 0;
        // Lines of a directive, which the caller has read, are scanned
        // with in_define set: no "(" of theirs reaches a converter.
        const bool hash_lines_too = next() % 4 == 0;
        if (hash_lines_too && next() % 2 == 0) start.in_define = 1;
        const bool to_kr = round % 2 == 1;
        if (to_kr) {
            opt.to_old_style = true;
            opt.parens_in_bodies = true;
            // With -a, -x changes nothing the scanner reads; the draw for it
            // stays, so that the rounds stay the ones they were.
            next();
            start.header_state = static_cast<zade::scan::HeaderState>(next() % 3);
        }
        std::string block;
        const std::size_t len = next() % 300;
        if (to_kr && next() % 2 == 0) {
            while (block.size() < len) block += tokens[next() % tokens.size()];
        } else if (next() % 2 == 0) {
            // Mostly read as the default reads them.
            if (next() % 3 != 0) opt.sjis_source = 2;
            while (block.size() < len)
                block += next() % 40 == 0 ? "\x95" : utf8_tokens[next() % utf8_tokens.size()];
        } else {
            for (std::size_t k = 0; k < len; ++k) block += alphabet[next() % alphabet.size()];
        }
        // Now and then a line at the limit, or one over it.
        if (round % 500 == 0) {
            block += std::string(zade::CONVERT_LIMIT + (round / 500) % 2, 'x') + "\n";
            block += "{\n";
        }
        if (next() % 4 == 0) block += '\n';

        zade::scan::Scanner reference;
        reference.state = start;
        const zade::scan::BlockRun want =
            scan_lines_one_by_one(reference, opt, block, outside_comments_stop, hash_lines_too);
        if (opt.sjis_source == 2) {
            zade::scan::ScanSettings forced = opt;
            forced.sjis_source = 1;
            zade::scan::Scanner as_sjis;
            as_sjis.state = start;
            const zade::scan::BlockRun sjis =
                scan_lines_one_by_one(as_sjis, forced, block, outside_comments_stop, hash_lines_too);
            if (sjis.length != want.length || as_sjis.state.in_string != reference.state.in_string ||
                as_sjis.state.escape_pending != reference.state.escape_pending)
                ++utf8_mattered;
        }
        for (auto search : {zade::scan::MarkSearch::best, zade::scan::MarkSearch::avx2,
                            zade::scan::MarkSearch::sse2, zade::scan::MarkSearch::portable}) {
            zade::scan::Scanner fast;
            fast.state = start;
            const zade::scan::BlockRun got =
                zade::scan::scan_block_state(fast, opt, block, outside_comments_stop, hash_lines_too, search);
            const char* how = search == zade::scan::MarkSearch::best   ? "best"
                              : search == zade::scan::MarkSearch::avx2 ? "avx2"
                              : search == zade::scan::MarkSearch::sse2 ? "sse2"
                                                                       : "portable";
            EXPECT_EQ(std::tie(got.length, got.lines, got.last_line),
                      std::tie(want.length, want.lines, want.last_line))
                << how << " [" << block << "]";
            const zade::scan::ScanState& a = reference.state;
            const zade::scan::ScanState& b = fast.state;
            EXPECT_EQ(std::tie(a.comment_depth, a.in_string, a.escape_pending, a.in_define, a.brace_depth),
                      std::tie(b.comment_depth, b.in_string, b.escape_pending, b.in_define, b.brace_depth))
                << how << " [" << block << "] from depth " << start.brace_depth << " comment "
                << start.comment_depth;
            // Only converting to old style reads the header state.
            if (to_kr) {
                EXPECT_EQ(a.header_state, b.header_state)
                    << how << " [" << block << "] from header state "
                    << static_cast<int>(start.header_state);
            }
        }
        if (to_kr) ++header_states[static_cast<int>(reference.state.header_state)];
        lines += want.lines;
        if (want.length == block.size()) ++whole;
        else ++cut;
    }
    // Runs that take the whole block and runs cut short must both be common.
    EXPECT_GT(whole, 1000);
    EXPECT_GT(cut, 5000);
    EXPECT_GT(lines, 20000);
    for (int count : header_states) EXPECT_GT(count, 500);
    EXPECT_GT(utf8_mattered, 20);
}

TEST(ScanBlockState, AQuietLineLeavesWhatItsOwnRunLeaves) {
    // Directive lines and others, with and without the bytes that make a
    // line loud, from every kind of state.
    const std::vector<std::string> lines = {"#endif", "#else", "  #  include <stdio.h>", "#ifdef X",
                                            "#define F(x) x", "#define S \"s\"", "#define C '{'",
                                            "#if A /* c */", "#define B \\", "#pragma x // y",
                                            "int f(a)", "x = 1;", "", "\t#undef Q",
                                            std::string(zade::CONVERT_LIMIT + 1, 'x'), "}"};
    int quiet = 0;
    for (const std::string& line : lines) {
        for (int k = 0; k < 96; ++k) {
            zade::scan::ScanSettings opt;
            if (k % 4 == 3) opt.to_old_style = opt.parens_in_bodies = true;
            zade::scan::Scanner start;
            start.state.comment_depth = k % 3 == 1 ? 1 : 0;
            start.state.in_string = k % 6 == 2;
            start.state.escape_pending = k % 8 == 5;
            start.state.in_define = (k / 4) % 2 == 1;
            start.state.brace_depth = (k / 8) % 3;
            start.state.header_state = static_cast<zade::scan::HeaderState>((k / 24) % 3);
            start.prev_byte = 'q';
            start.candidate = zade::Pos{nullptr, 3};
            zade::scan::Scanner fast = start;
            zade::scan::Scanner slow = start;
            const std::string block = line + "\n";
            if (!zade::scan::pass_quiet_line(fast, opt, line)) {
                EXPECT_EQ(fast.state.brace_depth, start.state.brace_depth);
                EXPECT_EQ(fast.prev_byte, start.prev_byte) << "a loud line leaves the scanner as it was";
                continue;
            }
            ++quiet;
            const zade::scan::BlockRun run = zade::scan::scan_block_state(slow, opt, block, false, true);
            SCOPED_TRACE(line);
            EXPECT_EQ(run.lines, 1);
            EXPECT_EQ(run.length, block.size());
            const zade::scan::ScanState& a = fast.state;
            const zade::scan::ScanState& b = slow.state;
            EXPECT_EQ(std::tie(a.comment_depth, a.in_string, a.escape_pending, a.in_define, a.brace_depth,
                               a.header_state),
                      std::tie(b.comment_depth, b.in_string, b.escape_pending, b.in_define, b.brace_depth,
                               b.header_state));
            EXPECT_EQ(fast.prev_byte, slow.prev_byte);
            EXPECT_EQ(fast.candidate.line, slow.candidate.line);
            EXPECT_EQ(fast.candidate.at, slow.candidate.at);
        }
    }
    EXPECT_GT(quiet, 50) << "the quick way is taken for most directive lines";
}

}  // namespace
