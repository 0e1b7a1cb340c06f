// Whole runs on texts whose bytes the line source and the converters must
// keep: NUL bytes, each row the smallest text that shows what becomes of
// them.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "stream_text.h"

namespace {

using namespace std::string_literals;

struct Row {
    const char* what;
    std::vector<std::string> args;
    std::string in;
    std::string out;
    std::string err = {};
};

void run_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RunResult r = run_on_text(row.args, row.in);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, row.err);
    }
}

TEST(LineBytes, NulBytesAreKeptAndNoConstructHoldingOneIsRewritten) {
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

}  // namespace
