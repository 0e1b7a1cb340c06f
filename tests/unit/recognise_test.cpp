// The four text recognisers: does a text begin like a function header, hold
// code, have a return type, or hold a type alone?
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scan/recognise.h"
#include "scan/text_utils.h"

namespace {

using zade::has_code;
using zade::has_return_type;
using zade::is_type_line;
using zade::looks_like_header;
using zade::npos;

// A text and the text from the "(" that the header test must find.
struct HeaderRow {
    std::string text;
    std::string from_paren;
};

TEST(LooksLikeHeader, FindsTheParenOfAHeader) {
    const std::vector<HeaderRow> rows = {
        {"int main(void)", "(void)"},
        {"static int foo (a, b)", "(a, b)"},
        {"extern char *strdup(const char *);", "(const char *);"},
        {"  int\tf\t(x)", "(x)"},
        {"struct s *f(a)", "(a)"},
        {"union u **g(x)", "(x)"},
        {"static struct node *mk(int v)", "(int v)"},
        {"extern  union u f(a)", "(a)"},
        {"char* name(a)", "(a)"},
        {"char **pp(x)", "(x)"},
        {"char ** pp(x)", "(x)"},
        {"double d(a)", "(a)"},
        {"int f1(a)", "(a)"},
        {"int32_t f_2(a)", "(a)"},
        {"int f*g(a)", "(a)"},
        {"externint f(a)", "(a)"},
        {"int *f(int a) {", "(int a) {"},
        {"int f(", "("},
        // Only a blank or tab after "case" makes a label.
        {"cases f(a)", "(a)"},
        {"casefold_t f(a)", "(a)"},
        // "_" begins a name as a letter does.
        {"int _f(a)", "(a)"},
        {"static _Bool __f(a)", "(a)"},
    };
    for (const auto& row : rows) {
        std::size_t want = row.text.find(row.from_paren);
        ASSERT_NE(want, std::string::npos) << row.text;
        EXPECT_EQ(looks_like_header(row.text), want) << row.text;
    }
}

TEST(LooksLikeHeader, RejectsTextThatIsNoHeader) {
    const std::vector<std::string> rows = {
        "else if (x)",
        "elsewise int f(a)",
        "return foo(x);",
        "returned_t f(a)",
        "do foo(x);",
        "do\tfoo(x);",
        "do{",
        "do_it(x)",
        "main(argc, argv)",
        "unsigned long f(a)",
        "const char *f(a)",
        "char * * pp(x)",
        "int 1f(a)",
        "int f-g(a)",
        "int f[2](a)",
        "int f",
        "int f ",
        "x = foo(y);",
        "int x = foo(y);",
        "if (x)",
        "while (x)",
        "int (*fp)(void);",
        "typedef int t(a);",
        "extern static int f(a)",
        "int a, b(c)",
        "#define X(a) a",
        "static",
        "static ",
        "",
        "   ",
        // Names are ASCII only: a Shift-JIS byte cannot begin one.
        "int \x8a\xd6\x90\x94(a)",
        // A case label's call is no declaration.
        "case CTRL('A'):",
        "case\tFOO(x):",
        "  case  KEY(1): break;",
    };
    for (const auto& text : rows) EXPECT_EQ(looks_like_header(text), npos) << text;
}

TEST(HasCode, TellsCodeFromBlanksAndComments) {
    const std::vector<std::pair<std::string, int>> rows = {
        {"int x;", 1},
        {"", 0},
        {" \t ", 0},
        {"  // c", 0},
        {"/* c */", 0},
        {"/* a */ /* b */", 0},
        {"/* a */ // b", 0},
        {"/* open", 0},
        {"/* a */  \t", 0},
        {"/*/ x */", 0},
        {"/* a */ x", 1},
        {"/**/x", 1},
        {"/*/ x */ y", 1},
        {"  x /* c */", 1},
        {"/ 2;", 1},
        // The end of a comment begun on an earlier line is read as code.
        {"\t*/", 1},
    };
    for (const auto& [line, want] : rows) EXPECT_EQ(has_code(line), want) << "[" << line << "]";
}

TEST(HasReturnType, OnlyTheFirstBlankBeforeTheParenDecides) {
    const std::vector<std::pair<std::string, int>> rows = {
        {"int main(argc, argv)", 1},
        {"static foo(a)", 1},
        {"char *f(a)", 1},
        {"struct s *f(a)", 1},
        {"unsigned  long\tcount(int n)", 1},
        {"int\tf(a)", 1},
        {"\tfoo(a)", 1},
        {"main(argc, argv)", 0},
        {"main (argc, argv)", 0},
        {"main (int argc)", 0},
        {"*f(a)", 0},
        {"f\t(a)", 0},
        {"f(int a, char *b)", 0},
        {"", 0},
        {"f", 0},
    };
    for (const auto& [header, want] : rows) EXPECT_EQ(has_return_type(header), want) << header;
}

struct TypeLineRow {
    std::string line;
    int want;
    std::string left;  // the caller's buffer afterwards
};

TEST(IsTypeLine, StripsCommentsAndAcceptsATypeAlone) {
    const std::vector<TypeLineRow> rows = {
        {"static int", 1, "static int"},
        {"char *", 1, "char *"},
        {"struct s", 1, "struct s"},
        {"int x, y", 1, "int x, y"},
        {"int /* c */", 1, "int "},
        {"int // c", 1, "int "},
        {"int /* a */ /* b */", 1, "int  "},
        {"main(argc, argv)", 1, "main(argc, argv)"},
        {"{", 1, "{"},
        {"int x;", 0, "int x;"},
        {"}", 0, "}"},
        {"#include <a.h>", 0, "#include <a.h>"},
        {"a / b", 0, "a / b"},
        {"int /* open", 0, "int /* open"},
        {"  /* only a comment */", 0, "  "},
        {"", 0, ""},
        {" \t", 0, " \t"},
    };
    for (const auto& row : rows) {
        std::string line = row.line;
        EXPECT_EQ(is_type_line(line), row.want) << row.line;
        EXPECT_EQ(line, row.left) << row.line;
    }
}

}  // namespace
