// Whole runs on texts whose bytes the reader and the converters must
// keep: NUL bytes, CR line ends and lines longer than the converters look
// at, each row the smallest text that shows what becomes of them.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "convert/messages.h"
#include "scan/line.h"
#include "stream_text.h"

namespace {

using namespace std::string_literals;

// One run and all that it must write. The texts are std::string because one built from a bare
// pointer would stop at its first NUL; a literal that holds a NUL therefore needs the "s" suffix,
// which keeps its full length.
struct Row {
    const char* what;
    std::vector<std::string> args;
    std::string in;
    std::string out;
    // A row that leaves this out demands that the run write no message at all.
    std::string err = {};
};

// Each row is a run of its own, and EXPECT lets the rows after a failing one still run; the trace
// tells which row it was.
void run_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RunResult r = run_on_text(row.args, row.in);
        // This holds for the rows that expect message 6 too: a line passed over for its length is
        // a warning and does not fail the run.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, row.err);
    }
}

// What counts is where the NUL stands. In a list or a declaration it keeps the whole header
// old-style, so "int x;" stays put when only the declaration of y holds one. In a comment outside
// the list it moves with the comment, and on another line it does not hinder the header below. The
// last "\0" of the first row has no line end, so the output gains a LF after it.
TEST(LineBytes, NulBytesAreKeptAndNoConstructHoldingOneIsRewritten) {
    // Keep a digit from following "\0" directly in a new row: it would join the octal escape and
    // give another byte.
    const std::vector<Row> rows = {
        {"a NUL in code, in a string and at the end of the input",
         {},
         "int a;\0 b;\ns = \"\0\";\nf(x)\nint x;\n{\n}\n\0"s,
         "int a;\0 b;\ns = \"\0\";\nf(int x)\n{\n}\n\0\n"s},
        {"a NUL in a comment lifted out of a header goes with it",
         {},
         "f(x) /* \0 */\nint x;\n{\n}\n"s,
         "f(int x)\n/* \0 */\n{\n}\n"s},
        {"an old-style list that holds a NUL is no list",
         {},
         "f(x\0, y)\nint x, y;\n{\n}\n"s,
         "f(x\0, y)\nint x, y;\n{\n}\n"s},
        {"a NUL in a comment of a list spread over lines",
         {},
         "f(x, /* \0 */\n  y)\nint x, y;\n{\n}\n"s,
         "f(x, /* \0 */\n  y)\nint x, y;\n{\n}\n"s},
        {"a declaration that holds a NUL keeps its header old-style",
         {},
         "f(x, y)\nint x;\nchar \0y;\n{\n}\n"s,
         "f(x, y)\nint x;\nchar \0y;\n{\n}\n"s},
        {"-a: a prototype's list that holds a NUL keeps its names",
         {"-a"},
         "int f(int x\0);\n"s,
         "int f(int x\0);\n"s},
        {"-a -x: a NUL in a comment of a prototype's list",
         {"-a", "-x"},
         "int f(int x /* \0 */, char *s);\n"s,
         "int f(int x /* \0 */, char *s);\n"s},
        {"-a: the comments after the brace, one holding a NUL, stay with the header",
         {"-a"},
         "int f(int x) { /* \0 */ return x; }\n"s,
         "int f(int x)\n{ /* \0 */ return x; }\n"s},
    };
    run_rows(rows);
}

// Message 6 as a run on standard input writes it for line n.
std::string line_too_long(int n) {
    // The format begins with "%s %d".
    return " " + std::to_string(n) + (zade::convert::MESSAGES[zade::MSG_LINE_TOO_LONG].sjis + 5);
}

// Puts the text after it at an exact byte offset: after blanks(n), the "(" of "f(x)" is at offset
// n + 1, counted from 0.
std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The limit is tested from both sides. With limit - 2 blanks the "(" is at offset limit - 1, the
// last one looked at, and the header converts; one blank more puts it at offset limit, and the
// line stays and draws message 6.
TEST(LineBytes, LongLinesPassWholeAndConvertOnlyWithinTheLimit) {
    const std::size_t limit = zade::CONVERT_LIMIT;
    // 5006 bytes, a fixed length: it has to stay above the limit for the two read-ahead rows to be
    // about long lines.
    const std::string comment = "/* " + std::string(5000, 'c') + " */";
    // In the row with two voids, limit - 8 blanks put the ";" of "void *p;" at offset limit - 1,
    // so that void becomes char. The second void starts at limit + 1 and stays, without a message.
    const std::vector<Row> rows = {
        {"the last character a converter looks at",
         {},
         blanks(limit - 2) + "f(x)\nint x;\n{\n}\n",
         blanks(limit - 2) + "f(int x)\n{\n}\n"},
        {"one further: left as it is, with message 6",
         {},
         blanks(limit - 1) + "f(x)\nint x;\n{\n}\n",
         blanks(limit - 1) + "f(x)\nint x;\n{\n}\n",
         line_too_long(1)},
        {"message 6 once for a line, on the line that holds the \"(\"",
         {},
         "int a;\n" + blanks(limit) + "f(x); g(y); h(z);\n",
         "int a;\n" + blanks(limit) + "f(x); g(y); h(z);\n",
         line_too_long(2)},
        {"a \"(\" in a body that no converter would read draws no message",
         {},
         "{\n" + blanks(limit) + "f(x);\n}\n",
         "{\n" + blanks(limit) + "f(x);\n}\n"},
        {"the scan follows strings and comments past the limit",
         {},
         blanks(limit) + "s = \"\\\" /*\"; /* \" */ t = '{';\nf(x)\nint x;\n{\n}\n",
         blanks(limit) + "s = \"\\\" /*\"; /* \" */ t = '{';\nf(int x)\n{\n}\n"},
        {"-a: a prototype past the limit keeps its list",
         {"-a"},
         blanks(limit) + "int f(int x);\n",
         blanks(limit) + "int f(int x);\n",
         line_too_long(1)},
        {"-a: a word void past the limit stays",
         {"-a"},
         blanks(limit - 8) + "void *p; void *q;\n",
         blanks(limit - 8) + "char *p; void *q;\n"},
        {"a long declaration line read ahead: its comment goes whole",
         {},
         "f(a, b)\nint a;\nchar *b; " + comment + "\n{\n}\n",
         "f(int a,char *b)\n" + comment + "\n{\n}\n"},
        {"-a: a long list line read ahead: its comment stays in the declaration",
         {"-a"},
         "int f(int a,\n    char *b " + comment + ")\n{\n}\n",
         "int f(a,b)\nint a;\nchar *b " + comment + ";\n{\n}\n"},
    };
    run_rows(rows);
}

// In "int c;\r\r\n" the first CR ends the line of c, and the CR LF then ends an empty line and is
// written as LF, which leaves "\r\n" in the output.
TEST(LineBytes, ACrThatNoLfFollowsEndsItsLineAndIsKept) {
    // The -r row has no LF at all: a line comment that ran on past its CR would swallow the rest
    // of the input, and neither the prototype nor the definition would change.
    const std::vector<Row> rows = {
        {"a CR alone among LF lines, and one before a CR LF",
         {},
         "int a;\rint b;\nint c;\r\r\nint d;\r\n",
         "int a;\rint b;\nint c;\r\nint d;\n"},
        {"a CR at the end of the input is the last line's end",
         {},
         "int a;\r\r",
         "int a;\r\r"},
        {"a lifted comment over lines ends its lines as the header's line does",
         {},
         "f(x) /* one\rtwo */\rint x;\r{\r}\r",
         "f(int x)\r/* one\rtwo */\r{\r}\r"},
        {"the rest after a header keeps the end of the line it came from",
         {},
         "f(x)\nint x; {\r}\n",
         "f(int x)\n{\r}\n"},
        {"-a: the declarations end as the header's line does",
         {"-a"},
         "int f(int a, char *b)\r{\r}\r",
         "int f(a,b)\rint a;\rchar *b;\r{\r}\r"},
        {"-p: a directive continued over CR lines",
         {"-p"},
         "#define M(a) \\\r    (a)\r#if 0\rf(x) int x; { }\r#endif\rg(y) int y; { }\r",
         "#define M(a) \\\r    (a)\r#if 0\rf(x) int x; { }\r#endif\rg(int y)\r{ }\r"},
        {"-r: a line comment ends at a CR",
         {"-r"},
         "// note\rint f();\rf(a)\rint a;\r{\r}\r",
         "// note\rint f(int a);\rf(int a)\r{\r}\r"},
    };
    run_rows(rows);
}

}  // namespace
