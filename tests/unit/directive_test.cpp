// What a line is to the preprocessor: the directive word, and for lines
// read in the lexical state at their start whether they begin a directive,
// where its argument starts and whether it goes on; and how the scanner's
// directive state moves over a line.
#include <string_view>

#include <gtest/gtest.h>

#include "scan/directive.h"
#include "scan/scanner.h"

namespace zade::scan {

namespace {

using W = DirectiveWord;

TEST(DirectiveTest, WordMatchesPrefixesInOrder) {
    struct Row {
        std::string_view text;
        DirectiveWord word;
        std::size_t after;
    };
    const Row rows[] = {
        {"define X 1", W::define, 7},
        {"define\t \tX", W::define, 9},
        {"undef X", W::undef, 6},
        {"ifdef X", W::ifdef, 6},
        {"ifdefX", W::ifdef, 5},  // only the prefix counts
        {"ifndef X", W::ifndef, 7},
        {"elif X", W::elif, 5},
        {"else", W::else_, 4},
        {"elsewhere", W::else_, 4},
        {"endif /* A */", W::endif, 6},
        {"if 1", W::if_, 3},
        {"if(X)", W::if_, 2},
        {"include <stdio.h>", W::other, 0},
        {"pragma once", W::other, 0},
        {"DEFINE X", W::other, 0},
        {"", W::other, 0},
    };
    for (const Row& r : rows) {
        std::size_t after = 99;
        EXPECT_EQ(directive_word(r.text, &after), r.word) << r.text;
        EXPECT_EQ(after, r.after) << r.text;
    }
}

// The start states a line may be read in.
ScanState code() { return ScanState{}; }
ScanState in_comment(int depth) {
    ScanState s;
    s.comment_depth = depth;
    return s;
}
ScanState in_string() {
    ScanState s;
    s.in_string = true;
    return s;
}
ScanState in_directive() {
    ScanState s;
    s.in_define = true;
    return s;
}

TEST(DirectiveTest, LineInItsStartState) {
    struct Row {
        std::string_view line;
        ScanState start;
        bool joined;
        std::size_t hash;
        bool in_code;
        bool opens;
        DirectiveWord word;
        std::size_t argument;
        bool goes_on;
    };
    const Row rows[] = {
        {"#if A", code(), false, 0, true, true, W::if_, 4, false},
        {"  #  ifdef X", code(), false, 2, true, true, W::ifdef, 11, false},
        {"\t#\tendif /* A */", code(), false, 1, true, true, W::endif, 9, false},
        {"#define M(a) \\", code(), false, 0, true, true, W::define, 8, true},
        {"#pragma once", code(), false, 0, true, true, W::other, 1, false},
        {"#", code(), false, 0, true, true, W::other, 1, false},
        // A "#" in a comment or a string begins nothing, but its word is read.
        {"#endif", in_comment(1), false, 0, false, false, W::endif, 6, false},
        {"#endif", in_comment(-1), false, 0, false, false, W::endif, 6, false},
        {"#else", in_string(), false, 0, false, false, W::else_, 5, false},
        // A line that goes on with a directive, or that a backslash joins to
        // any line before, is kept from the converters but opens none.
        {"#if B", in_directive(), false, 0, true, false, W::if_, 4, false},
        {"#if B", code(), true, 0, true, false, W::if_, 4, false},
        {"#if B \\", in_directive(), true, 0, true, false, W::if_, 4, true},
        // No "#" first on the line.
        {"x = 1; # y", code(), false, npos, false, false, W::other, 0, false},
        {"int f(a) \\", code(), false, npos, false, false, W::other, 0, true},
        {"", in_directive(), true, npos, false, false, W::other, 0, false},
        // A Shift-JIS character whose second byte is 0x5C (a kanji, "hyou")
        // ends the line: it joins nothing, as the reader reads the lines.
        {"#include <a.h> // \x95\x5c", code(), false, 0, true, true, W::other, 1, false},
    };
    for (const Row& r : rows) {
        const DirectiveLine d = read_directive_line(r.line, 2, r.start, r.joined);
        SCOPED_TRACE(r.line);
        EXPECT_EQ(d.hash, r.hash);
        EXPECT_EQ(d.joined, r.joined);
        EXPECT_EQ(d.in_code, r.in_code);
        EXPECT_EQ(d.opens, r.opens);
        EXPECT_EQ(d.word, r.word);
        EXPECT_EQ(d.argument, r.argument);
        EXPECT_EQ(d.goes_on, r.goes_on);
    }
}

TEST(DirectiveTest, MacroContinuationBeginsNothing) {
    const DirectiveLine d = continuation_line("#if A \\", 2);
    EXPECT_EQ(d.hash, npos);
    EXPECT_FALSE(d.in_code);
    EXPECT_FALSE(d.opens);
    EXPECT_TRUE(d.joined);
    EXPECT_TRUE(d.goes_on);
    EXPECT_FALSE(continuation_line("#if A", 2).goes_on);
    // Where no line is read as Shift-JIS (-j0) that 0x5C is a backslash.
    EXPECT_FALSE(continuation_line("#if A // \x95\x5c", 2).goes_on);
    EXPECT_TRUE(continuation_line("#if A // \x95\x5c", 0).goes_on);
}

TEST(DirectiveTest, OverLineMovesTheDirectiveState) {
    struct Row {
        std::string_view line;
        ScanState start;
        bool scanned;  // what the scan of the text returns
        bool during;   // in_define while the text is scanned
        bool after;
    };
    const Row rows[] = {
        {"#define X 1", code(), true, true, false},
        {"#define X \\", code(), true, true, true},
        {"  1 + 2 \\", in_directive(), true, true, true},
        {"  1 + 2", in_directive(), true, true, false},
        {"int f(a)", code(), true, false, false},
        {"#if A", in_comment(1), true, false, false},
        // Left unscanned, the line keeps the state set for it.
        {"#define X 1", code(), false, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        ScanState st = r.start;
        const DirectiveLine d = read_directive_line(r.line, 2, st, false);
        bool during = false;
        const bool ran = over_line(st, d, [&] {
            during = st.in_define;
            return r.scanned;
        });
        EXPECT_EQ(ran, r.scanned);
        EXPECT_EQ(during, r.during);
        EXPECT_EQ(st.in_define, r.after);
    }
}

}  // namespace

}  // namespace zade::scan
