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
    const std::vector<std::pair<std::string, bool>> rows = {
        {"int x;", true},
        {"", false},
        {" \t ", false},
        {"  // c", false},
        {"/* c */", false},
        {"/* a */ /* b */", false},
        {"/* a */ // b", false},
        {"/* open", false},
        {"/* a */  \t", false},
        {"/*/ x */", false},
        {"/* a */ x", true},
        {"/**/x", true},
        {"/*/ x */ y", true},
        {"  x /* c */", true},
        {"/ 2;", true},
        // The end of a comment begun on an earlier line is read as code.
        {"\t*/", true},
    };
    for (const auto& [line, want] : rows) EXPECT_EQ(has_code(line), want) << "[" << line << "]";
}

TEST(HasReturnType, OnlyTheFirstBlankBeforeTheParenDecides) {
    const std::vector<std::pair<std::string, bool>> rows = {
        {"int main(argc, argv)", true},
        {"static foo(a)", true},
        {"char *f(a)", true},
        {"struct s *f(a)", true},
        {"unsigned  long\tcount(int n)", true},
        {"int\tf(a)", true},
        {"\tfoo(a)", true},
        {"main(argc, argv)", false},
        {"main (argc, argv)", false},
        {"main (int argc)", false},
        {"*f(a)", false},
        {"f\t(a)", false},
        {"f(int a, char *b)", false},
        {"", false},
        {"f", false},
    };
    for (const auto& [header, want] : rows) EXPECT_EQ(has_return_type(header), want) << header;
}

struct TypeLineRow {
    std::string line;
    bool want;
    std::string left;  // the caller's buffer afterwards
};

TEST(IsTypeLine, StripsCommentsAndAcceptsATypeAlone) {
    const std::vector<TypeLineRow> rows = {
        {"static int", true, "static int"},
        {"char *", true, "char *"},
        {"struct s", true, "struct s"},
        {"int x, y", true, "int x, y"},
        {"int /* c */", true, "int "},
        {"int // c", true, "int "},
        {"int /* a */ /* b */", true, "int  "},
        {"main(argc, argv)", true, "main(argc, argv)"},
        {"{", true, "{"},
        {"int x;", false, "int x;"},
        {"}", false, "}"},
        {"#include <a.h>", false, "#include <a.h>"},
        {"a / b", false, "a / b"},
        {"int /* open", false, "int /* open"},
        {"  /* only a comment */", false, "  "},
        {"", false, ""},
        {" \t", false, " \t"},
    };
    for (const auto& row : rows) {
        std::string line = row.line;
        EXPECT_EQ(is_type_line(line), row.want) << row.line;
        EXPECT_EQ(line, row.left) << row.line;
    }
}

// Without stripping, a ";", "}" or "#" before any "/" says no at once, and
// a line without any of ";}#/" is a type when it holds more than blanks.
TEST(IsTypeText, DecidesAtOnceOrAsksForStripping) {
    using zade::TypeText;
    const std::vector<std::pair<std::string, TypeText>> rows = {
        {"static int", TypeText::yes},
        {"char *", TypeText::yes},
        {"int x;", TypeText::no},
        {"} /* c */", TypeText::no},
        {"#define X /* c */", TypeText::no},
        {"", TypeText::no},
        {" \t", TypeText::no},
        {"int /* c */", TypeText::strip_first},
        {"int // c", TypeText::strip_first},
        {"a / b;", TypeText::strip_first},
    };
    for (const auto& [line, want] : rows)
        EXPECT_EQ(zade::is_type_text(line), want) << "[" << line << "]";
}

}  // namespace
