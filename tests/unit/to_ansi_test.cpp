// The old-style to prototyped rewrite: the name a declaration declares, and
// the promotion of narrow parameter types (-w).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "to_ansi/promote.h"
#include "to_ansi/to_ansi.h"

namespace {

TEST(DeclaredName, FunctionPointersAndPlainDeclarators) {
    struct Case {
        const char* decl;
        bool declares;
        const char* name;
    };
    const Case cases[] = {
        {"int a", true, "a"},
        {"char *argv[]", true, "argv"},
        {"int (*fp)()", true, "fp"},
        {"int (*tbl[4])()", true, "tbl"},
        // A function pointer is named inside its first parentheses,
        // wherever blanks stand and whatever its inner list holds.
        {"register int (*outfun) ()", true, "outfun"},
        {"int (*cmp)(const char *, const char *)", true, "cmp"},
        {"int ( * fp ) (void)", true, "fp"},
        {"int (* const cb)(int)", true, "cb"},
        {"int FDECL((*fn), (int))", true, "fn"},
        {"struct tm *(*convert) __P ((const time_t *, struct tm *))", true, "convert"},
        {"char (*p)[10]", true, "p"},
        // A macro around a parameter that opens no pointer keeps the
        // plain rule.
        {"int SHIM(char **b_end)", true, "b_end"},
        {"int UNUSED(x)", true, "UNUSEDx"},
        {"int a /* the a */", true, "/"},
        {"lone", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decl);
        std::string name;
        EXPECT_EQ(zade::to_ansi::declared_name(c.decl, &name), c.declares);
        if (c.declares) {
            EXPECT_EQ(name, c.name);
        }
    }
}

TEST(PromoteDecl, NarrowTypesOnly) {
    struct Case {
        const char* decl;
        const char* name;
        const char* want;  // nullptr: left as it is
    };
    const std::vector<std::string> extra = {"boolean", "xchar"};
    const Case cases[] = {
        {"char c", "c", "int c"},
        {"unsigned char const c", "c", "int const c"},
        {"const signed char c", "c", "const int c"},
        {"register short int s", "s", "register int s"},
        {"unsigned short us", "us", "int us"},
        {"float f", "f", "double f"},
        {"register float f", "f", "register double f"},
        {"uint8_t b", "b", "int b"},
        {"boolean ok", "ok", "int ok"},
        {"xchar x UNUSED", "x", "int x UNUSED"},
        // Already wide, or no narrow type.
        {"int i", "i", nullptr},
        {"unsigned u", "u", nullptr},
        {"signed s", "s", nullptr},
        {"long l", "l", nullptr},
        {"double d", "d", nullptr},
        {"long double ld", "ld", nullptr},
        {"struct char_s c", "c", nullptr},
        {"schar c", "c", nullptr},  // a typedef that -w was not given
        // Pointers, arrays and function pointers are never promoted.
        {"char *p", "p", nullptr},
        {"char buf[8]", "buf", nullptr},
        {"char (*fp)()", "fp", nullptr},
        {"float *fp", "fp", nullptr},
        // The name must stand in the declaration, with only macros after it.
        {"char c", "d", nullptr},
        {"char c /* note */", "c", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decl);
        std::string decl = c.decl;
        const bool changed = zade::to_ansi::promote_decl(decl, c.name, extra);
        EXPECT_EQ(changed, c.want != nullptr);
        EXPECT_EQ(decl, c.want != nullptr ? c.want : c.decl);
    }
}

}  // namespace
