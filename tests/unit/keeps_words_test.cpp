// The check that a conversion loses no word of its input
// (tests/support/keeps_words.h): what a conversion does by design passes,
// and each way of losing text seen in the converters fails.
#include <string>

#include <gtest/gtest.h>

#include "../support/keeps_words.h"

namespace {

using zade_test::lost_words;

struct Pair {
    const char* what;
    const char* input;
    const char* output;
};

TEST(KeepsWords, WhatConversionsDoByDesignPasses) {
    const Pair pairs[] = {
        {"declarations move into the list", "int f(a, b)\nint a;\nchar *b;\n{\n}\n", "int f(int a,char *b)\n{\n}\n"},
        {"a name without declaration gets int, () gets void", "f(n)\n{\n}\nmain()\n{\n}\n",
         "f(int n)\n{\n}\nmain(void)\n{\n}\n"},
        {"comments follow the header on lines of their own",
         "long sum(v, n)     /* add up */\nregister long *v;\n\nint n;  /* count */\n{\n}\n",
         "long sum(register long *v,int n)\n/* add up */\n/* count */\n{\n}\n"},
        {"a line comment becomes a block comment", "int f(a)\nint a;  // bee\n{\n}\n", "int f(int a)\n/* bee*/\n{\n}\n"},
        {"-l re-indents a comment over lines", "f(a)\n    int a; /* one\n              two */\n{\n}\n",
         "f(\n    int a) /* one\n       two */\n{\n}\n"},
        {"alternative headers under #if", "#ifdef V\nmain(argc)\n#else\nmain(argc, env)\n#endif\nint argc;\n{\n}\n",
         "#ifdef V\nmain(int argc)\n#else\nmain(int argc,int env)\n#endif\n{\n}\n"},
        {"the listing and -r add text", "int g();\nint g(a)\nint a;\n{\n}\n",
         "int g(int a);\nint g(int a)\n{\n}\n\n/***  listing  ***/\nint g(int a);\n"},
        {"strings, character constants and line ends stay", "char *s = \"a, b\"; char c = 'x';\r\n",
         "char *s = \"a, b\"; char c = 'x';\n"},
        {"a Shift-JIS backslash ends no string early", "char *t = \"\x95\\\"; /* c */\n",
         "char *t = \"\x95\\\";\n/* c */\n"},
    };
    for (const Pair& p : pairs) EXPECT_EQ(lost_words(p.input, p.output), "") << p.what;
}

TEST(KeepsWords, LostTextFails) {
    const Pair pairs[] = {
        {"a macro line and a comment between list and brace", "int f(x)\nMAC\n/* a,\n */\n{\n}\n",
         "int f(int x)\n{\n}\n"},
        {"a second comment on a declaration's line", "void f(m)\n\tint m;\t/* a */ /* b\n\t * c, d */\n{\n}\n",
         "void f(int m)\n/* a */{\n}\n"},
        {"a declaration that names no parameter", "int f(a)\nint a;\nint b;\n{\n}\n", "int f(int a)\n{\n}\n"},
        {"a parameter's name lost twice", "int f(a)\nint a;\nint a;\n{\n}\n", "int f(int)\n{\n}\n"},
        {"a comment left open swallows the code after it", "int f(a)\nint a\n/* a, c */\n{\n}\n",
         "int f(int a/* a)\n{\n}\n"},
        {"a word of a line comment ends up in code", "k(a)\n// c */ x\nint a;\n{\n}\n",
         "k(int a)\n/* c */ x*/\n{\n}\n"},
        {"a comment left open swallows a brace", "k(c)\nint c /* c; */;\n{\n}\n", "k(int c /* c)\n{\n}\n"},
        {"a comment without words", "int f(a)\nint a; /**/\n{\n}\n", "int f(int a)\n{\n}\n"},
        {"a word of a string", "char *s = \"one two\";\n", "char *s = \"one\";\n"},
    };
    for (const Pair& p : pairs) EXPECT_NE(lost_words(p.input, p.output), "") << p.what;
}

TEST(KeepsWords, OptionsSayWhereTheRuleHolds) {
    using zade_test::rules_for;
    using zade_test::Sjis;
    EXPECT_TRUE(rules_for({}).applies);
    EXPECT_TRUE(rules_for({"-p", "-dMSDOS", "-e", "-l40", "-s", "-r"}).applies);
    EXPECT_FALSE(rules_for({"-a"}).applies);
    EXPECT_FALSE(rules_for({"-pea"}).applies);
    EXPECT_FALSE(rules_for({"-wboolean,xchar"}).applies);
    EXPECT_FALSE(rules_for({"--promote=byte"}).applies);
    // The value of -d, -o, -q, -y and -f is no option letter.
    EXPECT_TRUE(rules_for({"-dWAX", "-qwax.h"}).applies);
    EXPECT_FALSE(rules_for({"-ex"}).applies);
    EXPECT_FALSE(rules_for({"--xc"}).applies);
    EXPECT_EQ(rules_for({"-j0"}).sjis, Sjis::never);
    EXPECT_EQ(rules_for({"-ej"}).sjis, Sjis::always);
    EXPECT_EQ(rules_for({"-e"}).sjis, Sjis::by_line);

    // Where it does not apply, nothing is lost.
    EXPECT_EQ(lost_words("int f(int a)\n{\n}\n", "int f(a)\n{\n}\n", rules_for({"-a"})), "");
    // -x drops the names of a prototype's parameters inside a body: the
    // rule does not apply there, and it does elsewhere.
    const char* in = "int f(a)\nint a;\n{   int i; long g(int k, char *s);\n}\nlong h(int m);\n";
    EXPECT_EQ(lost_words(in, "int f(int a)\n{   int i; long g(int, char *);\n}\nlong h(int m);\n",
                         rules_for({"-x"})),
              "");
    EXPECT_NE(lost_words(in, "int f(int a)\n{   int i; long g(int, char *);\n}\nlong h(int m);\n"), "");
}

TEST(KeepsWords, TextThatIsNoTokensIsNotCounted) {
    // The converters carry a string over lines where C ends it; a comment
    // left open at the end holds the rest. Such text keeps no promise.
    EXPECT_FALSE(zade_test::reads_as_tokens("f(\"\n/**/)\n"));
    EXPECT_FALSE(zade_test::reads_as_tokens("int f(c)\nint c; /* {\n"));
    EXPECT_FALSE(zade_test::reads_as_tokens("#error don't\n"));
    // A line comment ending in the second byte 0x5C of a Shift-JIS
    // character joins nothing: the next line is code.
    EXPECT_NE(lost_words("// \x95\\\nu;\n", "// \x95\\\n/* u */;\n"), "");
    // The converters let a backslash in code escape the byte after it.
    EXPECT_FALSE(zade_test::reads_as_tokens("x \\/* c */\n"));
    EXPECT_TRUE(zade_test::reads_as_tokens("#define M a \\\n  b\n"));
    EXPECT_EQ(lost_words("f(\"\n/**/)\n", "f(\"/**/)\n"), "");
    EXPECT_TRUE(zade_test::reads_as_tokens("char *s = \"a\\\n b\"; /* it's */ char c = '\\'';\n"));
}

TEST(KeepsWords, NamesTheWordsLost) {
    EXPECT_EQ(lost_words("int f(x)\nMAC\n/* a,\n */\n{\n}\n", "int f(int x)\n{\n}\n"),
              "\"MAC\" outside comments: 1 in the input, 0 in the output\n"
              "\"a\" in comments: 1 in the input, 0 in the output\n"
              "comments: 1 in the input, 0 in the output\n");
}

}  // namespace
