// The old-style to prototyped rewrite: the name a declaration declares, the
// promotion of narrow parameter types (-w), and the lists that -r puts into
// declarations.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "to_ansi/fill_decls.h"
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

TEST(FillDeclarations, EmptyListsOfKnownFunctionsOnly) {
    zade::to_ansi::DefinedLists own;
    own.add("f", "int a");
    own.add("g", "void");
    own.add("xmalloc", "size_t bytes");
    own.add("xrealloc", "char *p,size_t n");
    own.add("twice", "int a");
    own.add("twice", "char *s");  // two programs: serves no declaration
    own.add("T", "int a");
    struct Case {
        const char* text;
        const char* want;  // null: unchanged
    } cases[] = {
        {"int f();", "int f(int a);"},
        {"extern int f ( ), g();\n", "extern int f (int a), g(void);\n"},
        {"static char *xmalloc (), *xrealloc ();", "static char *xmalloc (size_t bytes), *xrealloc (char *p,size_t n);"},
        {"extern char *\n    xmalloc(),\n    *xrealloc();", "extern char *\n    xmalloc(size_t bytes),\n    *xrealloc(char *p,size_t n);"},
        {"int x, f(), y;", "int x, f(int a), y;"},
        {"{\n    extern int f();\n    return f();\n}", "{\n    extern int f(int a);\n    return f();\n}"},
        {"int f() /* no args */ ;", "int f(int a) /* no args */ ;"},
        {"T f();", "T f(int a);"},
        {"register char * const f();", "register char * const f(int a);"},
        // Calls, statements and expressions.
        {"f();", nullptr},
        {"x = f();", nullptr},
        {"return f();", nullptr},
        {"else g();", nullptr},
        {"if (x) f();", nullptr},
        {"for (i = 0; f(); i++) g();", nullptr},
        {"(void) f();", nullptr},
        {"a.b f();", nullptr},
        // What other declarations hold.
        {"int (*f)();", nullptr},
        {"int (*fp)(), f;", nullptr},
        {"int f(void);", nullptr},
        {"int f(/* none */);", nullptr},
        {"int f() NORETURN;", nullptr},
        {"int a[2], f();", nullptr},
        {"int twice();", nullptr},
        {"char *malloc();", nullptr},
        {"typedef int f();", nullptr},
        {"int f();  /* int g(); */ \"int f();\" 'f'", "int f(int a);  /* int g(); */ \"int f();\" 'f'"},
        {"#define DECL int f();\nint f();", "#define DECL int f();\nint f(int a);"},
        {"#define DECL \\\n  int f();\nint g();", "#define DECL \\\n  int f();\nint g(void);"},
        {"int f()", nullptr},
        {"int f() {", nullptr},
        {"struct s { int (*g)(); int n; } f();", nullptr},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        zade::to_ansi::fill_declarations(text, own, nullptr);
        EXPECT_EQ(text, c.want != nullptr ? c.want : c.text) << c.text;
    }
}

TEST(FillDeclarations, OwnDefinitionsBeforeThoseOfOtherFiles) {
    zade::to_ansi::DefinedLists own, others, merged;
    own.add("helper", "int a");
    others.add("helper", "char *s");
    others.add("shared", "long n");
    own.add("split", "int a");
    own.add("split", "int a, int b");
    others.add("split", "int a");
    std::string text = "static int helper(); extern int shared(); int split();";
    zade::to_ansi::fill_declarations(text, own, &others);
    EXPECT_EQ(text, "static int helper(int a); extern int shared(long n); int split();");
    // A conflict met in either table stays one, whichever comes first.
    zade::to_ansi::DefinedLists a, b;
    a.add("f", "int x");
    b.add("f", "char *s");
    merged.merge(b);
    merged.merge(a);
    EXPECT_EQ(merged.find("f"), nullptr);
    a.merge(b);
    EXPECT_EQ(a.find("f"), nullptr);
}

TEST(SplitHeader, NameListAndStatic) {
    std::string name, list;
    bool is_static = false;
    ASSERT_TRUE(zade::to_ansi::split_header("static char *\txmalloc (size_t\t bytes)", &name, &list, &is_static));
    EXPECT_EQ(name, "xmalloc");
    EXPECT_EQ(list, "size_t bytes");
    EXPECT_TRUE(is_static);
    ASSERT_TRUE(zade::to_ansi::split_header("staticky f(void)", &name, &list, &is_static));
    EXPECT_FALSE(is_static);
    ASSERT_TRUE(zade::to_ansi::split_header("int cmp(int (*fn)(int), int n)", &name, &list, &is_static));
    EXPECT_EQ(name, "cmp");
    EXPECT_EQ(list, "int (*fn)(int), int n");
    EXPECT_FALSE(zade::to_ansi::split_header("int (*h(const char *s))(int)", &name, &list, &is_static));
}

}  // namespace
