/*
 * Feeds short pieces of old-style C to read_uses and checks what it records in a FunctionUses:
 * argument counts of called names, names used as values, and typedefs of functions with empty
 * parentheses. calls_fit and definition_fits then judge a parameter list against that record, so
 * it is filled before they are asked. TagsSeen and definition_lines work from the text itself and
 * need no such record.
 */
#include <gtest/gtest.h>

#include <string>

#include "to_ansi/fill_rules.h"

namespace {

using zade::to_ansi::FunctionUses;

// The fewest and most arguments that text's calls of name pass; -1, -1
// when it counts no call.
std::pair<int, int> counts(const std::string& text, const std::string& name) {
    FunctionUses uses;
    zade::to_ansi::read_uses(text, uses);
    auto it = uses.calls.find(name);
    // A call with empty parentheses counts as 0, so a name without calls needs a value that no
    // count can take.
    if (it == uses.calls.end()) return {-1, -1};
    return {it->second.least, it->second.most};
}

// Only commas directly between the parentheses of f separate arguments. In the fourth row those
// inside h(), the brackets, the string, the character constant and (c, d) are passed over, which
// leaves four commas and so five arguments.
TEST(FillRules, CallsCountTheirTopLevelArguments) {
    const struct {
        const char* text;
        int least, most;
    } rows[] = {
        {"g() { f(); }", 0, 0},
        {"g() { f( /* none */ ); }", 0, 0},
        {"g() { f(a); f(a, b, c); }", 1, 3},
        {"g() { f(h(a, b), x[i, j], \"a,b\", ',', (c, d)); }", 5, 5},
        {"g() { x = f(a) + f(a, b); }", 1, 2},
        {"g() { return f(a); }", 1, 1},
        {"g() { if (x) f(1, 2); else f(3); }", 1, 2},
        {"g() { (void) f(1, 0x1F, 1.5e3); }", 3, 3},
        // The declarators of a declaration are no calls, its initializers' are.
        {"g() { char *d, *f(); int n = f(1), m; long f(); }", 1, 1},
        // Members, file scope, comments, strings and directives hold none.
        {"g() { s.f(1); p->f(1, 2); }", -1, -1},
        {"int f(a, b);\nextern char *f();", -1, -1},
        {"g() {\n#define F f(1)\n/* f(1, 2) */ puts(\"f(1)\"); }", -1, -1},
        // A file that makes f a macro calls no function f.
        {"#define f() g(0)\nh() { f(); }", -1, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(counts(r.text, "f"), std::make_pair(r.least, r.most));
    }
}

TEST(FillRules, ValuesAndFunctionTypedefs) {
    FunctionUses uses;
    zade::to_ansi::read_uses(
        "typedef int Function ();\ntypedef void (*Handler) ();\ntypedef int (*Cmp) (const void *, const void *);\n"
        "g() { int by_size; qsort(v, n, s, cmp); fp = other; p->member; h(call(1)); }",
        uses);
    EXPECT_EQ(uses.function_types.count("Function"), 1u);
    EXPECT_EQ(uses.function_types.count("Handler"), 1u);
    // The typedef of Cmp states its parameters, unlike the two before it, so it is not recorded.
    EXPECT_EQ(uses.function_types.count("Cmp"), 0u);
    EXPECT_EQ(uses.as_values.count("cmp"), 1u);
    EXPECT_EQ(uses.as_values.count("other"), 1u);
    // by_size is only declared, member follows "->" and call is followed by its own arguments, so
    // none of them is a value use.
    EXPECT_EQ(uses.as_values.count("by_size"), 0u);
    EXPECT_EQ(uses.as_values.count("member"), 0u);
    EXPECT_EQ(uses.as_values.count("call"), 0u);
}

TEST(FillRules, ListsFitTheirCallsAndCallers) {
    FunctionUses uses;
    zade::to_ansi::read_uses(
        "typedef int Function ();\n"
        "g() { msg(\"a\"); msg(\"a %d\", 1); vmsg(\"a\"); vmsg(\"a\", 1, 2); plain(1); qsort(v, n, s, cmp);"
        " signal(2, onintr); macro(); unwind(cleanup, 0); }",
        uses);
    // Starts at a value no call can give, so the check below cannot pass on a variable left
    // unwritten. The calls of msg pass 1 and 2 arguments against three parameters, and 1 is the
    // smaller count.
    int differing = -1;
    EXPECT_FALSE(zade::to_ansi::calls_fit(uses, "msg", "char *fmt,int a,int b", &differing));
    EXPECT_EQ(differing, 1);
    // With "..." one argument is enough, so the calls with 1 and with 3 both fit.
    EXPECT_TRUE(zade::to_ansi::calls_fit(uses, "vmsg", "char *fmt, ...", &differing));
    EXPECT_TRUE(zade::to_ansi::calls_fit(uses, "plain", "int n"));
    EXPECT_FALSE(zade::to_ansi::calls_fit(uses, "plain", "void"));
    // Without a recorded call nothing contradicts the list.
    EXPECT_TRUE(zade::to_ansi::calls_fit(uses, "never_called", "int a,int b"));
    EXPECT_TRUE(zade::to_ansi::calls_fit(uses, "macro", "VOID_PARAM"));

    EXPECT_TRUE(zade::to_ansi::definition_fits(uses, "plain", "int n"));
    // cmp is handed to qsort, whose comparison function takes two const void pointers.
    EXPECT_FALSE(zade::to_ansi::definition_fits(uses, "cmp", "struct entry *a,struct entry *b"));
    EXPECT_TRUE(zade::to_ansi::definition_fits(uses, "cmp", "const void *a,const void *b"));
    EXPECT_TRUE(zade::to_ansi::definition_fits(uses, "onintr", "int sig"));
    // Function has empty parentheses in its typedef, so this list and the next both take a pointer
    // to a function of unstated parameters. The last one states (char *) and fits.
    EXPECT_FALSE(zade::to_ansi::definition_fits(uses, "unwind", "Function *cleanup,char *arg"));
    EXPECT_FALSE(zade::to_ansi::definition_fits(uses, "unwind", "int (*cleanup)(),char *arg"));
    EXPECT_TRUE(zade::to_ansi::definition_fits(uses, "unwind", "int (*cleanup)(char *),char *arg"));
}

TEST(FillRules, TagsVisibleAtTheDeclaration) {
    const std::string text =
        "struct early;\nextern void a();\n#include \"x.h\"\nextern void b();\nstruct late { int n; };\n";
    const zade::to_ansi::TagsSeen tags(text);
    // One past the name, at its "(", so the position lies inside the declaration.
    const std::size_t a = text.find("a()") + 1;
    const std::size_t b = text.find("b()") + 1;
    EXPECT_TRUE(tags.visible("struct early *p", a));
    EXPECT_FALSE(tags.visible("union header *h", a));  // no include before
    EXPECT_TRUE(tags.visible("union header *h", b));   // x.h may declare it
    EXPECT_FALSE(tags.visible("struct late *p", b));   // declared after it
    EXPECT_TRUE(tags.visible("int n", a));
}

TEST(FillRules, DefinitionLinesAreThoseOfPrototypedDefinitions) {
    const std::string text =
        "int f(int a);\n/* f(int a) {\n */\nint\nf(int a)\n{\n    return g(a);\n}\n#define g(x) {\nstatic int g(int b) { return b; }\n";
    // Counted from 1, f is reported where its name stands, not at its return type or brace. The
    // prototype, the comment, the call and the macro are passed over, and h, which has no
    // definition, gives 0.
    EXPECT_EQ(zade::to_ansi::definition_lines(text, {"f", "g", "h"}), (std::vector<long long>{5, 10, 0}));
}

}  // namespace
