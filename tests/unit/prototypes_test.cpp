// The prototypes of -f: what a file of gcc -aux-info lines, a header or a
// listing gives, the types of their parameters, how -w follows them, and
// where they fill declarations.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "to_ansi/fill_decls.h"
#include "to_ansi/promote.h"
#include "to_ansi/prototypes.h"

namespace {

using zade::to_ansi::Prototypes;

TEST(ReadPrototypes, WhatEachKindOfTextGives) {
    struct Case {
        const char* text;
        const char* name;
        const char* list;  // null: the name gives nothing
    };
    const Case cases[] = {
        // gcc -aux-info lines: only those tagged N.
        {"/* /usr/include/stdlib.h:482:NC */ extern void srand48 (long int);\n", "srand48", "long int"},
        {"/* hack.c:120:NF */ extern int cansee (int, int);\n", "cansee", "int, int"},
        {"/* hack.c:120:OF */ extern int cansee (xchar, xchar); /* (x, y) xchar x; xchar y; */\n",
         "cansee", nullptr},
        {"/* ../include/system.h:99:OC */ extern void srand48 (/* ??? */);\n", "srand48", nullptr},
        {"/* scrsize.c:90:IC */ extern int _scrsize (/* ??? */);\n", "_scrsize", nullptr},
        // The tag of the next line, not the comment that ends an O line.
        {"/* a.c:1:OF */ extern int f (char c); /* (c) char c; */\n/* a.h:2:NC */ extern int g (int);\n",
         "g", "int"},
        // Attribute macros after the list, and before the name.
        {"extern void *malloc (size_t __size) __THROW __attribute_malloc__\n"
         "     __attribute_alloc_size__ ((1)) __wur;\n",
         "malloc", "size_t __size"},
        {"extern int fscanf (FILE *__restrict __stream,\n\t\t   const char *__restrict __format, ...)"
         " __asm__ (\"\" \"__isoc99_fscanf\") __wur;",
         "fscanf", "FILE *__restrict __stream, const char *__restrict __format, ..."},
        {"extern __attribute__ ((__noreturn__)) void exit (int __status);", "exit", "int __status"},
        // Comments and line breaks in a list.
        {"int f (int a, /* the a */\n       char *b // the b\n      );", "f", "int a, char *b"},
        {"int none (/* nothing */);", "none", nullptr},
        {"int empty ();", "empty", nullptr},
        {"int k (void);", "k", "void"},
        // Several declarators, and the zade listing.
        {"extern int a1 (int), *a2 (char *), v;", "a2", "char *"},
        {"\n/***  old.c banner  ***/\nstatic char * copy(char *dst,char *src);\nlong sum(register long *v,int n);\n",
         "sum", "register long *v,int n"},
        // A definition's list, not what its body calls.
        {"static inline int twice (int x) { return f (x + x); }", "twice", "int x"},
        {"static inline int twice (int x) { return f (x + x); }", "f", nullptr},
        // What declares no function.
        {"typedef int fn_t (int);", "fn_t", nullptr},
        {"extern int (*hook) (int);", "hook", nullptr},
        {"extern void (*signal (int __sig, void (*__handler) (int))) (int);", "signal", nullptr},
        {"#define f(x) int f (int x)\n#if g(1)\n#endif\n", "f", nullptr},
        {"#define LONG \\\n  int f (int x);\n", "f", nullptr},
        {"struct s { int (*m) (int); int n; };", "m", nullptr},
        {"struct s { int n; } *make (int);", "make", nullptr},
        {"f (x);", "f", nullptr},
        {"E int FDECL (rnd, (int));", "FDECL", nullptr},
        {"int f (int a\n#ifdef B\n, int b\n#endif\n);", "f", nullptr},
        {"int old (a) int a; { return a; }\nint after (long);", "old", nullptr},
        {"int old (a) int a; { return a; }\nint after (long);", "after", "long"},
        {"int dummy (int x) __THROW { return x; }\nint next (short);", "next", "short"},
        // C sees what 'extern "C"' holds, not 'extern "C++"'.
        {"extern \"C\" {\nint in_c (int);\n}\nint after_c (char);", "in_c", "int"},
        {"extern \"C\" {\nint in_c (int);\n}\nint after_c (char);", "after_c", "char"},
        {"extern \"C++\" {\nchar *strchr (char *, int);\n}\nchar *strchr (const char *, int);", "strchr",
         "const char *, int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Prototypes table;
        zade::to_ansi::read_prototypes(table, c.text);
        const zade::to_ansi::Prototype* p = table.find(c.name);
        if (c.list == nullptr) {
            EXPECT_EQ(p, nullptr) << p->list;
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->list, c.list);
        }
    }
}

TEST(ReadPrototypes, ConflictsSpacingAndVoid) {
    Prototypes table;
    zade::to_ansi::read_prototypes(table,
                                   "int c1 (int);\nint c1 (char *);\n"
                                   "int same (int a,long b);\n/* x.c:1:NC */ extern int same (int, long);\n"
                                   "int pf (const char *__restrict __fmt, ...);\n"
                                   "/* s.h:1:NC */ extern int pf (const char *, ...);\n"
                                   "int c2 (int);\nint c2 (char *);\nint c2 (int);\n"
                                   "int none (void);\n",
                                   true);
    // Two lists whose types differ give nothing, whatever comes later.
    EXPECT_EQ(table.find("c1"), nullptr);
    EXPECT_EQ(table.find("c2"), nullptr);
    // Lists that differ in their names only are one: the first stays.
    ASSERT_NE(table.find("same"), nullptr);
    EXPECT_EQ(table.find("same")->list, "int a, long b");
    EXPECT_EQ(table.find("same")->types, (std::vector<std::string>{"int", "long"}));
    // A header's restrict, which gcc -aux-info leaves out, makes no other list.
    ASSERT_NE(table.find("pf"), nullptr);
    EXPECT_EQ(table.find("pf")->list, "const char *__restrict __fmt, ...");
    ASSERT_NE(table.find("none"), nullptr);
    EXPECT_TRUE(table.find("none")->types.empty());
}

TEST(ParameterType, TheNameIsLeftOut) {
    const std::pair<const char*, const char*> cases[] = {
        {"long int", "long int"},
        {"const char *__restrict __format", "const char*"},
        {"char *restrict s", "char*"},
        {"int (*cmp)(const void *a, const void *b)", "int(*)(const void*,const void*)"},
        {"int (*) (struct obj *)", "int(*)(struct obj*)"},
        {"char *argv[]", "char*[]"},
        {"unsigned short int __xsubi[3]", "unsigned short int[3]"},
        {"struct obj *otmp", "struct obj*"},
        {"struct obj", "struct obj"},
        {"enum color c", "enum color"},
        {"unsigned x", "unsigned"},
        {"register int n", "register int"},
        {"xchar x", "xchar"},
        {"const xchar", "const xchar"},
        {"size_t", "size_t"},
        {"...", "..."},
    };
    for (const auto& [entry, type] : cases) EXPECT_EQ(zade::to_ansi::parameter_type(entry), type) << entry;
}

TEST(PromoteParam, ThePrototypeDecidesEachParameter) {
    Prototypes table;
    zade::to_ansi::read_prototypes(table,
                                   "int p (int, unsigned int, double, char, xchar, long, const int);\n"
                                   "int v (const char *, ...);\n");
    const zade::to_ansi::Prototype* p = table.find("p");
    const zade::to_ansi::Prototype* v = table.find("v");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(v, nullptr);
    const std::vector<std::string> extra = {"boolean"};
    struct Case {
        const zade::to_ansi::Prototype* proto;
        std::size_t index;
        const char* decl;
        const char* name;
        const char* want;  // null: left as it is
    };
    const Case cases[] = {
        // The prototype passes int: a narrow type or a typedef name takes it.
        {p, 0, "xchar x", "x", "int x"},
        {p, 0, "register char c", "c", "register int c"},
        {p, 0, "boolean b UNUSED", "b", "int b UNUSED"},
        {p, 0, "xchar x __attribute__((unused))", "x", "int x __attribute__((unused))"},
        {p, 0, "const schar s", "s", "const int s"},
        {p, 1, "unsigned char u", "u", "unsigned int u"},
        {p, 1, "u_short s", "s", "unsigned int s"},
        {p, 2, "float f", "f", "double f"},
        {p, 2, "real r", "r", "double r"},
        {p, 6, "char c", "c", "int c"},
        // Already the prototype's type, or none that a promotion reaches.
        {p, 0, "int i", "i", nullptr},
        {p, 0, "long l", "l", nullptr},
        {p, 0, "struct s v", "v", nullptr},
        {p, 0, "enum e v", "v", nullptr},
        {p, 0, "char *s", "s", nullptr},
        {p, 0, "char buf[4]", "buf", nullptr},
        {p, 0, "int (*fn)()", "fn", nullptr},
        // The prototype declares the definition's own type: it stays.
        {p, 3, "char c", "c", nullptr},
        {p, 4, "xchar x", "x", nullptr},
        {p, 5, "short s", "s", nullptr},
        // Past the fixed parameters, and without a prototype: as -w alone.
        {p, 7, "char c", "c", "int c"},
        {v, 1, "char c", "c", "int c"},
        {v, 1, "boolean b", "b", "int b"},
        {nullptr, 0, "char c", "c", "int c"},
        {nullptr, 0, "xchar x", "x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.decl) + " at " + std::to_string(c.index));
        std::string decl = c.decl;
        const bool changed = zade::to_ansi::promote_param(decl, c.name, c.proto, c.index, extra);
        EXPECT_EQ(changed, c.want != nullptr);
        EXPECT_EQ(decl, c.want != nullptr ? c.want : c.decl);
    }
}

TEST(FillDeclarations, PrototypesServeOnlyWhatTheRunDoesNotDefine) {
    zade::to_ansi::DefinedLists own, others;
    own.add("mine", "int a");
    others.add("theirs", "char *s");
    own.add("split", "int a");
    own.add("split", "long a");
    others.add("split2", "int a");
    others.add("split2", "long a");
    // Defined in a file whose conversion gave a message.
    others.unlisted.insert("failed");
    Prototypes known;
    zade::to_ansi::read_prototypes(known,
                                   "/* m.h:1:NC */ extern int mine (long);\n"
                                   "/* t.h:1:NC */ extern int theirs (const char *);\n"
                                   "/* s.h:1:NC */ extern int split (int);\n"
                                   "/* s.h:2:NC */ extern int split2 (int);\n"
                                   "/* f.h:2:NC */ extern int failed (int);\n"
                                   "/* /usr/include/unistd.h:464:NC */ extern unsigned int sleep (unsigned int);\n");
    std::string text =
        "int mine(); int theirs(); int split(); int split2(); int failed(); unsigned sleep(); int unknown();";
    EXPECT_EQ(zade::to_ansi::fill_declarations(text, own, &others, 0, {}, &known), 3);
    EXPECT_EQ(text,
              "int mine(int a); int theirs(char *s); int split(); int split2(); int failed(); "
              "unsigned sleep(unsigned int); int unknown();");
}

}  // namespace
