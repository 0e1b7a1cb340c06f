// The text utilities, one table of cases per operation.
#include "scan/text_utils.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using zade::npos;

constexpr std::int32_t INT32_MAX_V = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t INT32_MIN_V = std::numeric_limits<std::int32_t>::min();

TEST(TextUtils, SkipBlanks) {
    struct Case {
        std::string_view text;
        std::size_t want;
    };
    const Case cases[] = {
        {" \t x", 3},
        {"x", 0},
        {"", 0},
        {" \t ", 3},  // none left: the end of the text, never none
        // Only space and tab are blanks.
        {"\n x", 0},
        {"\r x", 0},
        {"\v\fx", 0},
        {"\t\x81\x40", 1},  // a Shift-JIS blank is no blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(zade::skip_blanks(c.text), c.want);
    }
}

TEST(TextUtils, IsUtf8) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view text;
        bool want;
    };
    const Case cases[] = {
        {"", true},
        {"int x;\0"sv, true},
        {"\xC3\x81\\", true},           // A with acute, then a backslash
        {"\xE3\x81\x9C\\", true},      // a kana whose last byte is a Shift-JIS lead
        {"\xF0\x9F\x98\x80", true},     // four bytes
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", true},  // the last of three bytes, of four
        {"\x95\\", false},              // Shift-JIS "table"
        {"\x83\x5C", false},             // Shift-JIS "so"
        {"\xC3", false},                 // cut short at the end
        {"\xE3\x81", false},
        {"\xE3\x81x", false},            // a continuation byte missing
        {"\x81", false},                 // a continuation byte alone
        {"\xC0\xAF", false},             // overlong
        {"\xC1\xBF", false},
        {"\xE0\x9F\xBF", false},
        {"\xF0\x8F\xBF\xBF", false},
        {"\xED\xA0\x80", false},         // a surrogate
        {"\xF4\x90\x80\x80", false},     // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xFE", false},
        {"ok \xC3\x81 then \x95\\", false},  // one bad character spoils the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(zade::is_utf8(c.text), c.want);
    }
}

TEST(TextUtils, TrimRight) {
    struct Case {
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {"int a \t", "int a"},
        {" \t ", ""},
        {"", ""},
        {"  x", "  x"},   // leading blanks stay
        {"a\r", "a\r"},   // a carriage return is no blank
        {"a\n ", "a\n"},
        {"a \t b", "a \t b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        std::string text = c.text;
        std::string& r = zade::trim_right(text);
        EXPECT_EQ(text, c.want);
        EXPECT_EQ(&r, &text);
        EXPECT_EQ(zade::without_trailing_blanks(c.text), c.want);
        // Both ends: the leading blanks go too, and nothing else.
        const std::string_view outer = zade::without_outer_blanks(c.text);
        EXPECT_EQ(outer, std::string_view(c.want).substr(zade::skip_blanks(c.want)));
    }
}

TEST(TextUtils, CopyUntil) {
    struct Case {
        std::string_view src;
        std::string_view set;
        std::string want_dst;
        std::size_t want_pos;
    };
    const Case cases[] = {
        {"NAME=1", "= \t()", "NAME", 5},
        {"abc", ",", "abc", npos},
        {",x", ",", "", 1},
        {"abc,", ",", "abc", 4},  // a delimiter at the end still counts
        {"f(a)=b", "= \t()", "f", 2},  // the first member of any kind
        {"a b", "", "a b", npos},
        {"", ",", "", npos},
        {"a,b,c", ",", "a", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.src << "\" set \"" << c.set << '"');
        std::string dst = "stale text";
        EXPECT_EQ(zade::copy_until(dst, c.src, c.set), c.want_pos);
        EXPECT_EQ(dst, c.want_dst);
    }
}

TEST(TextUtils, CopyEntry) {
    // An entry of a parameter list ends at a comma outside parentheses and
    // comments.
    struct Case {
        std::string_view src;
        std::string_view want;
        std::size_t next;
    };
    const Case cases[] = {
        {"int a, char *b,", "int a", 6},
        {"int (*cmp)(const char *, const char *), int n,", "int (*cmp)(const char *, const char *)", 39},
        {"int FDECL((*fn), (int)),", "int FDECL((*fn), (int))", 24},
        {"int a /* x, y */, int b,", "int a /* x, y */", 17},
        {"int a", "int a", npos},
        {",", "", 1},
        // An unclosed group or comment holds the rest.
        {"int (*f)(int, int", "int (*f)(int, int", npos},
        {"int a /* x, y", "int a /* x, y", npos},
        // A stray ")" does not make the depth negative.
        {"a), b,", "a)", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.src << '"');
        std::string dst = "old";
        EXPECT_EQ(zade::copy_entry(dst, c.src), c.next);
        EXPECT_EQ(dst, c.want);
    }
}

TEST(TextUtils, SpaceCommas) {
    struct Case {
        std::string_view text;
        std::string_view want;
    };
    const Case cases[] = {
        {"int a,char *b)", "int a, char *b)"},
        {"int a ,  char *b ,\tint c)", "int a, char *b, int c)"},
        {"a, b)", "a, b)"},
        // A comma that ends the text gets no blank; blanks before it go.
        {"int a ,", "int a,"},
        // Comments, strings and character constants keep their commas.
        {"a,/* x,y */b)", "a, /* x,y */b)"},
        {"\"a,b\",c", "\"a,b\", c"},
        {"',' ,x", "',', x"},
        {"\"a\\\",b\",c", "\"a\\\",b\", c"},
        {"a // x,y", "a // x,y"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        std::string text(c.text);
        zade::space_commas(text);
        EXPECT_EQ(text, c.want);
    }
}

TEST(TextUtils, SplitAtLast) {
    struct Case {
        std::string_view src;
        std::string_view set;
        bool want;
        std::string want_head;
        std::string want_tail;  // "untouched" when nothing is found
    };
    const Case cases[] = {
        {"char *name", "* \t", true, "char *", "name"},
        {"unsigned long x", " \t", true, "unsigned long ", "x"},
        {"int a ", " ", true, "int a ", ""},
        {"char *\tname", "* \t", true, "char *\t", "name"},
        {"char **pp", "* \t", true, "char **", "pp"},
        {"a*", "*", true, "a*", ""},
        {"**", "*", true, "**", ""},  // index 1 is examined, index 0 is not
        // Index 0 is never examined.
        {"*p", "* \t", false, "*p", "untouched"},
        {"*", "*", false, "*", "untouched"},
        {"", "* \t", false, "", "untouched"},
        {"name", "* \t", false, "name", "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.src << "\" set \"" << c.set << '"');
        std::string head = "stale head";
        std::string tail = "untouched";
        EXPECT_EQ(zade::split_at_last(c.src, c.set, head, tail), c.want);
        EXPECT_EQ(head, c.want_head);
        EXPECT_EQ(tail, c.want_tail);
    }
}

TEST(TextUtils, RemoveWord) {
    struct Case {
        std::string text;
        std::string_view word;
        std::string want;
    };
    const Case cases[] = {
        {"char *const p", "const", "char * p"},
        {"const int x", "const", " int x"},
        {"int constant, const c", "const", "int constant,  c"},
        {"int constant", "const", "int constant"},
        {"const", "const", ""},
        {"int const", "const", "int "},
        {"const*p", "const", "*p"},
        {"const const", "const", " const"},  // only the first goes
        {"constconst const", "const", "constconst "},
        {"_const const", "const", "_const "},
        {"const_x const", "const", "const_x "},
        {"1const const", "const", "1const "},
        {"xconst", "const", "xconst"},
        {"const int x", "", "const int x"},  // an empty word removes nothing
        {"", "const", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" word \"" << c.word << '"');
        std::string text = c.text;
        std::string& r = zade::remove_word(text, c.word);
        EXPECT_EQ(text, c.want);
        EXPECT_EQ(&r, &text);
    }
}

TEST(TextUtils, ReplaceChar) {
    struct Case {
        std::string text;
        char from;
        char to;
        int limit;
        std::string want;
        int want_count;
    };
    const Case cases[] = {
        {"a\tb\tc", '\t', ' ', 0, "a b c", 2},
        {"a\tb\tc", '\t', ' ', 1, "a b\tc", 1},
        {"a\tb\tc\t", '\t', ' ', 2, "a b c\t", 2},
        {"a\tb", '\t', ' ', 5, "a b", 1},
        {"abc", '\t', ' ', 0, "abc", 0},
        {"", '\t', ' ', 0, "", 0},
        // A NUL cuts the text at the first replacement.
        {"x[10][2]", '[', '\0', 1, "x", 1},
        {"f(a) b)", ')', '\0', 1, "f(a", 1},
        {"[x", '[', '\0', 1, "", 1},
        // Without a limit every occurrence is replaced and counted, though
        // the text now ends at the first.
        {"a)b)c", ')', '\0', 0, "a", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" limit " << c.limit);
        std::string text = c.text;
        EXPECT_EQ(zade::replace_char(text, c.from, c.to, c.limit), c.want_count);
        EXPECT_EQ(text, c.want);
    }
}

TEST(TextUtils, CollapseBlanks) {
    struct Case {
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {"int  \t *  a", "int * a"},
        {"a\t  b", "a\tb"},  // the first blank of a run stays, a tab too
        {"  x  ", " x "},
        {"\t \tx", "\tx"},
        {"a b", "a b"},
        {"ab", "ab"},
        {"", ""},
        {"   ", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        std::string text = c.text;
        std::string& r = zade::collapse_blanks(text);
        EXPECT_EQ(text, c.want);
        EXPECT_EQ(&r, &text);
    }
}

TEST(TextUtils, NormaliseBlanksIsTabsToBlanksThenCollapse) {
    // Every string of blanks, tabs and letters up to length 7.
    const char alphabet[] = {' ', '\t', 'a'};
    for (int len = 0; len <= 7; ++len) {
        int total = 1;
        for (int k = 0; k < len; ++k) total *= 3;
        for (int code = 0; code < total; ++code) {
            std::string text;
            for (int k = 0, c = code; k < len; ++k, c /= 3) text += alphabet[c % 3];
            std::string want = text;
            zade::replace_char(want, '\t', ' ', 0);
            zade::collapse_blanks(want);
            std::string got = text;
            EXPECT_EQ(&zade::normalise_blanks(got), &got);
            EXPECT_EQ(got, want) << '"' << text << '"';
        }
    }
}

TEST(TextUtils, DeleteChars) {
    struct Case {
        std::string text;
        std::string_view set;
        std::string want;
    };
    const Case cases[] = {
        {"(*fp)()", "()*", "fp"},
        {"***p", "*", "p"},  // runs vanish whole
        {"(a)(b)", "()", "ab"},
        {"char *p", "*", "char p"},
        {"abc", "", "abc"},
        {"", "()", ""},
        {"()*", "()*", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" set \"" << c.set << '"');
        std::string text = c.text;
        zade::delete_chars(text, c.set);
        EXPECT_EQ(text, c.want);
    }
}

TEST(TextUtils, FindAny) {
    struct Case {
        std::string_view text;
        std::string_view set;
        std::size_t want;
    };
    const Case cases[] = {
        {"int x;", ";}#/", 5},
        {"int", ";}#/", zade::npos},
        {"#if", ";}#/", 0},
        {"a/b;", ";}#/", 1},
        {"", ";", zade::npos},
        {"abc", "", zade::npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" set \"" << c.set << '"');
        EXPECT_EQ(zade::find_any(c.text, c.set), c.want);
    }
}

TEST(TextUtils, KeepChars) {
    struct Case {
        std::string_view src;
        std::string_view set;
        std::string want;
    };
    const Case cases[] = {
        {"int (*cb)(int x)", "(*)", "(*)()"},
        {"a[10][2]", "[]", "[][]"},
        {"int x", "(*)", ""},
        {"", "[]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.src << "\" set \"" << c.set << '"');
        std::string dst = "stale text";
        EXPECT_EQ(zade::keep_chars(dst, c.src, c.set), c.want.size());
        EXPECT_EQ(dst, c.want);
    }
}

TEST(TextUtils, ReadDecimal) {
    struct Case {
        std::string_view text;
        std::int32_t want;
        std::size_t want_pos;
    };
    const Case cases[] = {
        {"  -12x", -12, 5},
        {"+5", 0, 0},  // a plus is no sign: reading stops at it
        {"-", 0, 1},
        {"42", 42, 2},
        {"\t7 8", 7, 2},
        {"--5", 0, 1},  // one minus at most
        {"- 5", 0, 1},  // no blanks after the minus
        {"-0", 0, 2},
        {"007", 7, 3},
        {"abc", 0, 0},
        {"", 0, 0},
        {"   ", 0, 3},
        // 32-bit bounds: values beyond them saturate.
        {"2147483647", INT32_MAX_V, 10},
        {"2147483648", INT32_MAX_V, 10},
        {"-2147483648", INT32_MIN_V, 11},
        {"-2147483649", INT32_MIN_V, 11},
        {"99999999999999999999", INT32_MAX_V, 20},
        {"-99999999999999999999x", INT32_MIN_V, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        std::int32_t value = 99;  // the old value plays no part
        EXPECT_EQ(zade::read_decimal(c.text, value), c.want_pos);
        EXPECT_EQ(value, c.want);
    }
}

TEST(TextUtils, StripComments) {
    struct Case {
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {"a /* x */ b /* y */ c", "a  b  c"},
        {"int x; // note", "int x; "},
        {"f(a) /* open", "f(a) /* open"},
        {"p /*/ x */ r", "p  r"},  // the slash of "/*/" does not close
        {"/*/", "/*/"},
        {"/**/", ""},
        {"a/**/b", "ab"},
        {"//", ""},
        {"a */ b", "a */ b"},
        {"/* a */ // b", " "},
        {"a // b /* c */", "a "},
        {"x /* y */ z /* open", "x  z /* open"},
        // The text that moves up is examined again.
        {"a/*x*//*y*/b", "ab"},
        {"a/*x*///z", "a"},
        {"a/*b*//c", "a/c"},
        // Quotes are not recognised.
        {"s = \"/* x */\";", "s = \"\";"},
        {"u = \"http://x\";", "u = \"http:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        std::string text = c.text;
        zade::strip_comments(text);
        EXPECT_EQ(text, c.want);
    }
}

struct BlankCase {
    std::string_view src;
    std::string want;
};
const BlankCase BLANK_CASES[] = {
    {"int /* a*b */ x // z", "int   x "},  // a star inside does not end it
    {"a/**/b", "a b"},
    {"char *p; /* open", "char *p; "},
    {"/**/", " "},
    {"a/*1*/b/*2*/c", "a b c"},
    {"/*/", ""},      // unclosed
    {"a/*", "a"},     // "/*" as the last two characters
    {"a/*/b*/c", "a c"},
    {"x/* y */z /* open", "x z "},
    {"a //b", "a "},
    {"a/*x*///z", "a "},
    {"plain", "plain"},
    {"", ""},
};

TEST(TextUtils, BlankCommentsIntoOtherBuffer) {
    for (const BlankCase& c : BLANK_CASES) {
        SCOPED_TRACE(testing::Message() << '"' << c.src << '"');
        std::string dst = "stale text that is longer than any source";
        std::string& r = zade::blank_comments(dst, c.src);
        EXPECT_EQ(dst, c.want);
        EXPECT_EQ(&r, &dst);
    }
}

TEST(TextUtils, BlankCommentsInPlace) {
    for (const BlankCase& c : BLANK_CASES) {
        SCOPED_TRACE(testing::Message() << '"' << c.src << '"');
        std::string text(c.src);
        std::string& r = zade::blank_comments(text, text);
        EXPECT_EQ(text, c.want);
        EXPECT_EQ(&r, &text);
    }
}

}  // namespace
