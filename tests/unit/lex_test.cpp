// The lexer of the slow paths: where comments, strings, character
// constants, identifiers and directives end, one table per question.
#include "scan/lex.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using namespace std::string_view_literals;
using zade::npos;
namespace lex = zade::lex;

std::string shown(std::string_view text) { return testing::PrintToString(std::string(text)); }

TEST(Lex, CommentEnd) {
    struct Case {
        std::string_view text;  // a comment opens at its first byte
        std::size_t want;
    };
    const Case cases[] = {
        {"/* a */ b", 7},
        {"/**/x", 4},
        {"/*/ x */", 8},           // the "/" of its "/*" closes nothing
        {"/* a /* b */ c */", 12},  // no nesting: the first "*/" closes it
        {"/* \\*/ x", 6},          // no escape in a comment
        {"/* a\n b */", 10},       // a block comment goes over line ends
        {"/* open", 7},            // unclosed: the end of the text
        {"/* open *", 9},
        {"// a\nb", 4},            // a line comment ends before its line end
        {"// a\r\nb", 4},
        {"// a\rb", 4},
        {"// a */ b", 9},
        {"// a \\", 6},            // the end of the text
        {"//", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text));
        ASSERT_TRUE(lex::opens_comment(c.text, 0));
        EXPECT_EQ(lex::comment_end(c.text, 0), c.want);
    }
}

TEST(Lex, BlockCommentEndSaysUnclosed) {
    struct Case {
        std::string_view text;
        std::size_t at;
        std::size_t want;
    };
    const Case cases[] = {
        {"x /* a */ y", 2, 9},
        {"x /* a", 2, npos},
        {"x /*/", 2, npos},
        {"/**/", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text));
        EXPECT_EQ(lex::block_comment_end(c.text, c.at), c.want);
    }
    // A later line of the comment: its close is looked for from its start.
    EXPECT_EQ(lex::comment_close("*/ x", 0), 0u);
    EXPECT_EQ(lex::comment_close(" a * / b", 0), npos);
}

TEST(Lex, OpensComment) {
    struct Case {
        std::string_view text;
        std::size_t at;
        bool block, line;
    };
    const Case cases[] = {
        {"/*", 0, true, false},
        {"//", 0, false, true},
        {"x/", 1, false, false},  // the text ends after the "/"
        {"/ *", 0, false, false},
        {"*/", 0, false, false},
        {"a//b", 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text));
        EXPECT_EQ(lex::opens_block_comment(c.text, c.at), c.block);
        EXPECT_EQ(lex::opens_line_comment(c.text, c.at), c.line);
        EXPECT_EQ(lex::opens_comment(c.text, c.at), c.block || c.line);
    }
}

TEST(Lex, QuotedEnd) {
    struct Case {
        std::string_view text;     // a quote at its first byte
        std::size_t at_line_end;   // with Unclosed::at_line_end
        std::size_t at_text_end;   // with Unclosed::at_text_end
    };
    const Case cases[] = {
        {"\"abc\" x", 5, 5},
        {"\"\" x", 2, 2},
        {"\"a\\\"b\" x", 6, 6},      // an escaped quote
        {"\"a\\\\\" x", 5, 5},       // an escaped backslash, then the quote
        {"\"it's\" x", 6, 6},        // the other quote closes nothing
        {"'\"' x", 3, 3},
        {"'\\'' x", 4, 4},
        {"'a' 'b'", 3, 3},
        {"\"a\nb\" c", 3, 5},         // unclosed on its line: it takes the LF
        {"\"a\r\nb\" c", 3, 6},       // the CR of a CR LF
        {"'a\rb' c", 3, 5},
        {"\"a\\\nb\" c", 6, 6},       // an escaped line end goes on
        {"\"abc", 4, 4},             // unclosed: the end of the text
        {"\"abc\\", 5, 5},           // a backslash last passes over nothing
        {"\"abc\\\"", 6, 6},
        {"\"a\0\" x"sv, 4, 4},       // a NUL is one more byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text));
        EXPECT_EQ(lex::quoted_end(c.text, 0), c.at_line_end);
        EXPECT_EQ(lex::quoted_end(c.text, 0, lex::Unclosed::at_text_end), c.at_text_end);
    }
    // From inside a text.
    EXPECT_EQ(lex::quoted_end("f(\"a,b\", c)", 2), 7u);
}

TEST(Lex, CommentOrQuotedEnd) {
    struct Case {
        std::string_view text;
        std::size_t at;
        std::size_t want;
    };
    const Case cases[] = {
        {"a /* b */ c", 2, 9},
        {"a // b\nc", 2, 6},
        {"a /* open", 2, 9},
        {"f(\"a,b\", c)", 2, 7},
        {"'\\'' x", 0, 4},
        {"\"a\nb\" c", 0, 3},  // unclosed on its line: it takes the LF
        {"a / b", 2, npos},
        {"abc", 1, npos},
        {"/", 0, npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text));
        EXPECT_EQ(lex::comment_or_quoted_end(c.text, c.at), c.want);
    }
}

TEST(Lex, WordSets) {
    using lex::WordSet;
    struct Case {
        std::string_view word;
        std::initializer_list<WordSet> sets;
        bool want;
    };
    const Case cases[] = {
        {"unsigned", {WordSet::basic_type}, true},
        {"bool", {WordSet::basic_type}, false},
        {"bool", {WordSet::basic_type, WordSet::later_type}, true},
        {"__int128", {WordSet::extended_type}, true},
        {"enum", {WordSet::tag}, true},
        {"volatile", {WordSet::cv_qualifier}, true},
        {"__restrict__", {WordSet::restrict_word}, true},
        {"restrict", {WordSet::cv_qualifier, WordSet::storage_class}, false},
        {"register", {WordSet::storage_class}, true},
        {"_Noreturn", {WordSet::extended_specifier}, true},
        {"__attribute__", {WordSet::attribute}, true},
        {"sizeof", {WordSet::paren_keyword}, true},
        {"else", {WordSet::paren_keyword}, false},
        {"else", {WordSet::paren_keyword, WordSet::statement_keyword}, true},
        {"sizeof", {WordSet::statement_keyword}, false},
        {"defined", {WordSet::later_paren_keyword}, true},
        {"int", {}, false},
        {"Int", {WordSet::basic_type}, false},  // the case counts
        {"in", {WordSet::basic_type}, false},   // whole words only
        {"", {WordSet::basic_type, WordSet::tag}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.word));
        EXPECT_EQ(lex::in_word_sets(c.word, c.sets), c.want);
    }
}

TEST(Lex, Identifiers) {
    struct Case {
        std::string_view text;
        std::size_t from;
        std::size_t end;
    };
    const Case cases[] = {
        {"abc def", 0, 3},
        {"_a1_ ", 0, 4},
        {"9lives", 0, 6},       // digits count: whether a name may begin so, callers ask
        {"a(b)", 0, 1},
        {"a\xC3\xA9", 0, 1},    // letters are ASCII only
        {"x", 1, 1},            // at the end
        {"(x", 0, 0},
        {"int  x", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text));
        EXPECT_EQ(lex::ident_end(c.text, c.from), c.end);
    }
    struct Back {
        std::string_view text;
        std::size_t end;
        std::size_t start;
    };
    const Back backs[] = {
        {"int main", 8, 4},
        {"f(x", 1, 0},
        {"a b", 1, 0},
        {"(*fp", 4, 2},
        {"x ", 2, 2},  // none ends there
        {"", 0, 0},
    };
    for (const Back& b : backs) {
        SCOPED_TRACE(shown(b.text));
        EXPECT_EQ(lex::ident_start(b.text, b.end), b.start);
    }
}

TEST(Lex, StartsWithWord) {
    struct Case {
        std::string_view text, word;
        bool want;
    };
    const Case cases[] = {
        {"static int", "static", true},
        {"static", "static", true},
        {"static*", "static", true},
        {"statics", "static", false},
        {"static_x", "static", false},
        {"stat", "static", false},
        {" static", "static", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text));
        EXPECT_EQ(lex::starts_with_word(c.text, c.word), c.want);
    }
}

TEST(Lex, DirectiveEnd) {
    struct Case {
        std::string_view text;  // "#" at its first byte
        std::size_t want;
    };
    const Case cases[] = {
        {"#define A 1\nint x;", 11},
        {"#define A 1\r\nint x;", 11},
        {"#define A 1\rint x;", 11},
        {"#define A \\\n 1\nint x;", 14},       // continued
        {"#define A \\\r\n 1\r\nint x;", 15},   // continued over a CR LF
        {"#define A \\\r 1\rint x;", 14},
        {"#define A \\\n\\\n 1\n", 16},
        {"#endif", 6},                          // the end of the text
        {"#define A \\", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text));
        EXPECT_EQ(lex::directive_end(c.text, 0), c.want);
    }
}

TEST(Lex, OnlyComments) {
    struct Case {
        std::string_view text;
        bool open_before;
        bool want;
        bool open_after;
    };
    const Case cases[] = {
        {"", false, true, false},
        {" \t ", false, true, false},
        {"/* a */", false, true, false},
        {"  /* a */ /* b */  ", false, true, false},
        {"/* a", false, true, true},            // goes on past the line
        {"/* a */ /* b", false, true, true},
        {"// a", false, true, false},
        {"/* a */ // b", false, true, false},
        {"// a \\", false, false, false},       // continued: not alone
        {"int x; /* a */", false, false, false},
        {"/* a */ x", false, false, false},
        {"/ * a", false, false, false},
        {"a */", true, true, false},            // the rest of an open one
        {"a */ b", true, false, false},
        {"still open", true, true, true},
        {"a */ /* b", true, true, true},
        {"*/", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text) + (c.open_before ? " (open)" : ""));
        bool open = c.open_before;
        EXPECT_EQ(lex::only_comments(c.text, open), c.want);
        EXPECT_EQ(open, c.open_after);
    }
}

}  // namespace
