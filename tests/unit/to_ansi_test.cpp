// The old-style to prototyped rewrite: the converter on its own, the name
// a declaration declares, the promotion of narrow parameter types (-w), and
// the lists that -r puts into declarations.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "lists/param_list.h"
#include "scan/report.h"
#include "to_ansi/fill_decls.h"
#include "to_ansi/promote.h"
#include "to_ansi/prototypes.h"
#include "to_ansi/to_ansi.h"

namespace {

using zade::to_ansi::Outcome;

// The lines after the header's, as the read-ahead queue gives them.
class FakeFeed final : public zade::LineFeed {
public:
    FakeFeed(const std::vector<std::string>& texts, zade::Reporter& reporter) : reporter_(reporter) {
        for (const std::string& t : texts) lines_.push_back(zade::Line{t, lines_.size() + 2});
    }

    // Two cursors run over lines_: base_ is the first line not yet consumed, read_ the next one to
    // read ahead. The lines between them are the current lookahead.
    bool has_next_line() override { return read_ < lines_.size(); }
    // Reading past the last line is fatal, and fatal throws, so the index below is never out of
    // range. A caller that must not end the run has to ask has_next_line first.
    zade::Line& next_line() override {
        if (read_ >= lines_.size()) reporter_.fatal(zade::MSG_UNDECIDABLE);
        return lines_[read_++];
    }
    // Starts the lookahead over at the first unconsumed line; lines read before but not consumed
    // are read again.
    void begin_lookahead() override { read_ = base_; }
    // Gives up everything read so far: base_ catches up with read_, so lookahead_count is 0 and no
    // later begin_lookahead can go back to those lines.
    void consume_lookahead() override { base_ = read_; }
    int lookahead_count() const override { return static_cast<int>(read_ - base_); }
    // Moves base_ alone and leaves read_ where it is. With three lines read, consume_first(1)
    // leaves a lookahead of two; a count above the lookahead would put base_ past read_ and make
    // lookahead_count negative.
    void consume_first(int count) override { base_ += static_cast<std::size_t>(count); }
    // Keeps the first `count` lines of the lookahead as read and makes the rest unread: with base_
    // 2 and count 1, read_ becomes 3.
    void rewind_lookahead(int count) override { read_ = base_ + static_cast<std::size_t>(count); }
    // Counts from base_, not from read_, and checks no bounds: i has to be below the number of
    // lines left from base_.
    zade::Line& lookahead_line(int i) override { return lines_[base_ + static_cast<std::size_t>(i)]; }
    // Records the text for the test to look at instead of queueing it, so next_line will not
    // return it. A second call replaces the first text.
    void push_back_rest(std::string_view text, const zade::Line&) override { pushed.assign(text); }

    std::string pushed;  // the rest queued from the "{"

private:
    std::vector<zade::Line> lines_;
    // Held by reference, so the reporter has to outlive the feed; the tests declare it first for
    // that reason.
    zade::Reporter& reporter_;
    std::size_t read_ = 0;
    std::size_t base_ = 0;
};

// Keeps the codes; a fatal one ends the conversion as the run's does.
class FakeReporter final : public zade::Reporter {
public:
    void report(int code, std::string_view) override { codes.push_back(code); }
    // The code is stored before the throw, so a test can still read it after catching RunEnded. It
    // has to throw, since a function marked noreturn must not come back to its caller.
    [[noreturn]] void fatal(int code, std::string_view) override {
        codes.push_back(code);
        throw zade::RunEnded{1};
    }
    std::vector<int> codes;
};

struct Converted {
    // Also what remains when a fatal message ends the conversion, because the assignment from
    // convert_to_ansi is then never reached. Cases that expect a message therefore look at codes,
    // not at the outcome.
    Outcome outcome = Outcome::no_header;
    std::string out;       // the header's line as it goes out
    std::string pushed;    // the rest from the "{"
    std::string comments;  // lifted out of the header
    std::string records;   // the listing's records, "|" after each
    std::vector<int> codes;
};

// The options of a case, as flags that settings_for resolves.
constexpr int LISTED = 0x1;  // -e: the headers are recorded
// Each option has a bit of its own, so a case can combine them: LISTED | LAYOUT is 0x1 | 0x8 =
// 0x9, and settings_for tests the bits one by one. PROMOTE stands for -w and LAYOUT for -l.
constexpr int PROMOTE = 0x2;
constexpr int SPACE_COMMAS = 0x4;
constexpr int LAYOUT = 0x8;

// Sets all four flags from the bits, absent ones to false; other members keep their defaults.
zade::to_ansi::AnsiSettings settings_for(int options) {
    zade::to_ansi::AnsiSettings s;
    s.records_headers = (options & LISTED) != 0;
    s.promote = (options & PROMOTE) != 0;
    s.space_commas = (options & SPACE_COMMAS) != 0;
    s.layout = (options & LAYOUT) != 0;
    return s;
}

// Hands the first "(" of lines[0] to a converter of its own, as the scan
// does at brace depth 0; the other lines follow in the queue.
// `open` is the conditional open before the header, when known.
Converted convert(int options, const std::vector<std::string>& lines, std::string_view type_line = {},
                  const zade::to_ansi::Prototypes* prototypes = nullptr, const zade::OpenCondition& open = {}) {
    const zade::to_ansi::AnsiSettings settings = settings_for(options);
    FakeReporter reporter;
    // Everything after the header goes into the queue. A case of one line, such as "x = (int) y;",
    // gets an empty queue, where any call of next_line would be fatal.
    FakeFeed feed({lines.begin() + 1, lines.end()}, reporter);
    zade::LiftedComments lifted;
    zade::HeaderInput in{feed, lifted, reporter};
    in.open = open;
    zade::to_ansi::AnsiConverter converter(settings, in, prototypes);
    zade::Line header{lines[0], 1};
    const std::size_t paren = header.text.find('(');
    Converted c;
    // The converter is handed output that already ends with the "(" and adds the rest. For "f(n)",
    // paren is 1 and out starts as "f("; a conversion then makes it "f(int n)".
    c.out = header.text.substr(0, paren + 1);
    try {
        c.outcome = converter.convert_to_ansi(type_line, c.out, zade::Pos{&header, paren});
    } catch (const zade::RunEnded&) {
    }
    // Else the scan goes on after the "(", in the line as it now stands.
    if (c.outcome == Outcome::no_header) c.out += header.text.substr(paren + 1);
    c.pushed = feed.pushed;
    c.comments = lifted.pending_comments;
    // Records are joined with a mark after each, so that one string comparison checks their
    // number, order and text together.
    for (const zade::to_ansi::ProtoNode& n : converter.records()) c.records += n.text + "|";
    c.codes = reporter.codes;
    return c;
}

// The type line is passed separately and is not part of the expected output, but a record has it
// in front, with one blank between: "int" and "ch_get(VOID_PARAM)" are listed as "int
// ch_get(VOID_PARAM)".
TEST(AnsiConverter, RewritesOldStyleHeadersAlone) {
    struct Case {
        const char* name;
        int options;
        std::vector<std::string> lines;
        const char* type_line;
        Outcome outcome;
        const char* out;
        const char* pushed;
        const char* records;
    };
    // In "declared", the list (dst, src) takes its types from "char *dst, *src;", each name with
    // its own star, giving "char *dst,char *src" with no blank after the comma unless SPACE_COMMAS
    // is set. A name without a declaration becomes int, and an empty list becomes void. In the
    // last case each alternative yields a whole header of its own between the condition lines.
    const Case cases[] = {
        {"declared", LISTED, {"copy(dst, src)", "char *dst, *src;", "{"}, "static char *",
         Outcome::converted, "copy(char *dst,char *src)", "{", "static char * copy(char *dst,char *src)|"},
        {"undeclared and empty", LISTED, {"f(n)", "{ return n; }"}, "", Outcome::converted,
         "f(int n)", "{ return n; }", "f(int n)|"},
        {"no parameters", 0, {"main()", "{"}, "", Outcome::converted, "main(void)", "{", ""},
        {"blank after commas", SPACE_COMMAS, {"f(a, b)", "long a; int b;", "{"}, "", Outcome::converted,
         "f(long a, int b)", "{", ""},
        {"promoted", PROMOTE, {"f(c, x)", "register char c;", "float x;", "{"}, "", Outcome::converted,
         "f(register int c,double x)", "{", ""},
        {"macro list", LISTED, {"ch_get(VOID_PARAM)", "{"}, "int", Outcome::converted,
         "ch_get(VOID_PARAM)", "{", "int ch_get(VOID_PARAM)|"},
        {"prototyped, recorded", LISTED, {"g(int  a,  char *b)", "{"}, "", Outcome::converted,
         "g(int a, char *b)", "{", "g(int a, char *b)|"},
        {"prototyped, -l leaves it", LISTED | LAYOUT, {"g(int  a,  char *b)", "{"}, "",
         Outcome::no_header, "g(int  a,  char *b)", "", "g(int a, char *b)|"},
        {"a cast", LISTED, {"x = (int) y;"}, "", Outcome::no_header, "x = (int) y;", "", ""},
        {"a statement", LISTED, {"if (a)", "{"}, "", Outcome::no_header, "if (a)", "", ""},
        {"an initialiser", 0, {"f(a)", "int a = 1;", "{"}, "", Outcome::no_header, "f(a)", "", ""},
        {"declarations over several alternatives", LISTED,
         {"putenv (str)", "#ifndef HAVE_STD_PUTENV", "const char *str;", "#else", "char *str;", "#endif",
          "{"},
         "int", Outcome::converted,
         "#ifndef HAVE_STD_PUTENV\nputenv (const char *str)\n#else\nputenv (char *str)\n#endif", "{",
         "#ifndef HAVE_STD_PUTENV|int putenv (const char *str)|#else|int putenv (char *str)|#endif|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs on a fresh converter, feed and reporter, so its records and codes hold
        // nothing from the case before.
        const Converted got = convert(c.options, c.lines, c.type_line);
        EXPECT_EQ(got.outcome, c.outcome);
        EXPECT_EQ(got.out, c.out);
        EXPECT_EQ(got.pushed, c.pushed);
        EXPECT_EQ(got.records, c.records);
        // None of these inputs may give a message, not even those that turn out to be no header;
        // those are handed back unchanged for the scan to go on with.
        EXPECT_TRUE(got.codes.empty());
    }
}

// The scan has passed the "#if" before it meets the first header, so the output here starts inside
// the group yet ends with its "#endif". The separate outcome tells the caller that a group it saw
// opening is closed by this output.
TEST(AnsiConverter, HeadersInBranchesCloseTheGroupOpenedBeforeThem) {
    const std::vector<std::string> lines = {"main (argc, argv)", "    int argc;", "    char **argv;", "#else",
                                            "int", "main (argc, argv, env)", "    int argc;",
                                            "    char **argv, **env;", "#endif", "{"};
    // A default OpenCondition means that no opening line is known. With known and line set, the
    // listing can begin with that line, though the output does not repeat it.
    zade::OpenCondition open;
    open.known = true;
    open.line = "#if defined(NO_ENV)";
    const Converted got = convert(LISTED, lines, "int", nullptr, open);
    EXPECT_EQ(got.outcome, Outcome::converted_closing_group);
    // The second branch keeps its type "int" on a line of its own, as in the input, while its
    // record below joins type and header into one line.
    EXPECT_EQ(got.out, "main (int argc,char **argv)\n#else\nint\nmain (int argc,char **argv,char **env)\n#endif");
    EXPECT_EQ(got.records, "#if defined(NO_ENV)|int main (int argc,char **argv)|#else|"
                           "int main (int argc,char **argv,char **env)|#endif|");
    // Without the "#if" only the first can be listed.
    EXPECT_EQ(convert(LISTED, lines, "int").records, "int main (int argc,char **argv)|");
}

TEST(AnsiConverter, AResetConverterRecordsAsIfNew) {
    const zade::to_ansi::AnsiSettings settings = settings_for(LISTED);
    FakeReporter reporter;
    // The first header takes "int a;" and the "{" after it; the last "{" is left for the second
    // header.
    FakeFeed feed({"int a;", "{", "{"}, reporter);
    zade::LiftedComments lifted;
    zade::HeaderInput in{feed, lifted, reporter};
    zade::to_ansi::AnsiConverter converter(settings, in);
    // Position 1 is the "(" in "f(a)", and out below starts with the text up to and including it;
    // the two have to agree.
    zade::Line first{"f(a)", 1};
    std::string out = "f(";
    ASSERT_EQ(converter.convert_to_ansi("int", out, zade::Pos{&first, 1}), Outcome::converted);
    ASSERT_EQ(converter.records().size(), 1u);
    converter.reset();
    EXPECT_TRUE(converter.records().empty());
    // Drops the lines read for the first header, so that the second cannot go back to "int a;" and
    // the first "{".
    feed.consume_lookahead();
    zade::Line second{"g()", 4};
    // The conversion adds to what is in out, so it must start again from the second header's own
    // beginning.
    out = "g(";
    ASSERT_EQ(converter.convert_to_ansi("", out, zade::Pos{&second, 1}), Outcome::converted);
    ASSERT_EQ(converter.records().size(), 1u);
    EXPECT_EQ(converter.records()[0].text, "g(void)");
    EXPECT_FALSE(converter.records()[0].joined);
}

// The comments leave the rewritten header and are collected in the order of the input, each
// followed by a line break, whether they stood after the name list or after a declaration.
TEST(AnsiConverter, CommentsOfTheHeaderAreLifted) {
    const Converted got = convert(0, {"f(a) /* the f */", "int a; /* the a */", "{"});
    EXPECT_EQ(got.outcome, Outcome::converted);
    EXPECT_EQ(got.out, "f(int a)");
    EXPECT_EQ(got.comments, "/* the f */\n/* the a */\n");
}

// A prototype that keeps the narrow types wins over -w: the caller was compiled against char and
// short, so widening the definition would contradict it. With no prototype known, or with one that
// is wide already, the types are promoted.
TEST(AnsiConverter, PromotesAsTheRunsPrototypesSay) {
    zade::to_ansi::Prototypes known;
    zade::to_ansi::read_prototypes(known, "int narrow(char c, short s);\nint wide(int c, double x);\n");
    const std::vector<std::string> narrow = {"narrow(c, s)", "char c;", "short s;", "{"};
    EXPECT_EQ(convert(PROMOTE, narrow, {}, &known).out, "narrow(char c,short s)");
    EXPECT_EQ(convert(PROMOTE, narrow).out, "narrow(int c,int s)");
    const std::vector<std::string> wide = {"wide(c, x)", "char c;", "float x;", "{"};
    EXPECT_EQ(convert(PROMOTE, wide, {}, &known).out, "wide(int c,double x)");
}

TEST(AnsiConverter, EndsWithAMessageWhereTheHeaderCannotBeDecided) {
    // The input ends in the declarations.
    EXPECT_EQ(convert(0, {"f(a)", "int a;"}).codes, std::vector<int>{zade::MSG_UNDECIDABLE});
    // The 64th parameter.
    std::string list = "f(";
    // Builds "f(p0,p1,...,p63": the names count from 0, so 64 of them end at p63, and the first
    // has no comma before it. The closing parenthesis is added in the call below.
    for (int i = 0; i < 64; ++i) list += (i > 0 ? ",p" : "p") + std::to_string(i);
    EXPECT_EQ(convert(0, {list + ")", "{"}).codes, std::vector<int>{zade::MSG_TOO_MANY_PARAMS});
}

TEST(DeclaredName, FunctionPointersAndPlainDeclarators) {
    struct Case {
        const char* decl;
        bool declares;
        const char* name;
    };
    // The expected name shows which rule applies: "argv" is the last word before the brackets,
    // while "cmp" has to come from the first parentheses, because the last word of that text is a
    // type in the inner list. A single word such as "lone" could be a type or a name, so it
    // declares nothing.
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
        // A macro around a parameter that opens no pointer: the name is
        // the last one inside it.
        {"int SHIM(char **b_end)", true, "b_end"},
        {"int UNUSED(x)", true, "x"},
        // Comments name nothing.
        {"int a /* the a */", true, "a"},
        {"/*const*/ char *s", true, "s"},
        {"int /* x, y */ a", true, "a"},
        // Nor does the text after a comment left open.
        {"int a /* open", true, "a"},
        {"int a /* x */ /* open", true, "a"},
        {"lone", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decl);
        std::string name;
        EXPECT_EQ(zade::to_ansi::declared_name(c.decl, &name), c.declares);
        // The name is compared only after a success; what a failed call leaves in it is not
        // tested.
        if (c.declares) {
            EXPECT_EQ(name, c.name);
        }
    }
}

// Without a prototype in scope, C passes char and short arguments as int and float as double, so a
// prototyped header has to name the wide type to match such calls. The words of the type are
// replaced as one, "unsigned char" by a single "int", while register and const stay in place.
TEST(PromoteDecl, NarrowTypesOnly) {
    struct Case {
        const char* decl;
        const char* name;
        const char* want;  // nullptr: left as it is
    };
    // Type names that count as narrow in addition to the built-in ones. "boolean ok" is promoted
    // because of this list, "uint8_t b" without being in it.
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
        // The declaration is rewritten in place, so result and text are both checked: false has to
        // mean that not a character changed.
        const bool changed = zade::to_ansi::promote_decl(decl, c.name, extra);
        EXPECT_EQ(changed, c.want != nullptr);
        EXPECT_EQ(decl, c.want != nullptr ? c.want : c.decl);
    }
}

// The table maps a function's name to the list of its definition, and that list goes between the
// empty parentheses of a declaration. Calls look much the same, so what stands before the name
// decides: "T f();" is filled, "return f();" is not.
TEST(FillDeclarations, EmptyListsOfKnownFunctionsOnly) {
    zade::to_ansi::DefinedLists own;
    own.add("f", "int a");
    own.add("g", "void");
    own.add("xmalloc", "size_t bytes");
    own.add("xrealloc", "char *p,size_t n");
    own.add("twice", "int a");
    own.add("twice", "char *s");  // two programs: serves no declaration
    // T has a list too, but in "T f();" it stands where the type does, so the parentheses must get
    // the list of f.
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
        // No second table is given, so a name that own lacks, such as malloc, leaves its
        // declaration as it was.
        zade::to_ansi::fill_declarations(text, own, nullptr);
        EXPECT_EQ(text, c.want != nullptr ? c.want : c.text) << c.text;
    }
}

// The own table is asked first: helper gets "int a" although the others say "char *s", and shared,
// which own lacks, is taken from the others.
TEST(FillDeclarations, OwnDefinitionsBeforeThoseOfOtherFiles) {
    zade::to_ansi::DefinedLists own, others, merged;
    own.add("helper", "int a");
    others.add("helper", "char *s");
    others.add("shared", "long n");
    own.add("split", "int a");
    // Two different lists under one name are a conflict. It also blocks the other table: split
    // stays empty in the result although others has a single list for it.
    own.add("split", "int a, int b");
    others.add("split", "int a");
    std::string text = "static int helper(); extern int shared(); int split();";
    zade::to_ansi::fill_declarations(text, own, &others);
    EXPECT_EQ(text, "static int helper(int a); extern int shared(long n); int split();");
    // A conflict met in either table stays one, whichever comes first.
    zade::to_ansi::DefinedLists a, b;
    a.add("f", "int x");
    b.add("f", "char *s");
    // Here both lists come in through merge, into a table that was empty; further down, a already
    // has its own list when b is merged into it. Either way find gives null, just as for a name
    // that was never added.
    merged.merge(b);
    merged.merge(a);
    EXPECT_EQ(merged.find("f"), nullptr);
    a.merge(b);
    EXPECT_EQ(a.find("f"), nullptr);
}

TEST(SplitHeader, NameListAndStatic) {
    std::string name, list;
    bool is_static = false;
    // The name is the last word before the parenthesis, without type or star, and the tab and
    // blank inside the list shrink to one blank.
    ASSERT_TRUE(zade::to_ansi::split_header("static char *\txmalloc (size_t\t bytes)", &name, &list, &is_static));
    EXPECT_EQ(name, "xmalloc");
    EXPECT_EQ(list, "size_t bytes");
    EXPECT_TRUE(is_static);
    // is_static is still true from the call before, so this also checks that the function writes
    // false and does not merely leave the flag alone. "staticky" must not match, as the word has
    // to be whole.
    ASSERT_TRUE(zade::to_ansi::split_header("staticky f(void)", &name, &list, &is_static));
    EXPECT_FALSE(is_static);
    // The list runs to the parenthesis that matches the first one, so the inner pairs of
    // "(*fn)(int)" stay in it.
    ASSERT_TRUE(zade::to_ansi::split_header("int cmp(int (*fn)(int), int n)", &name, &list, &is_static));
    EXPECT_EQ(name, "cmp");
    EXPECT_EQ(list, "int (*fn)(int), int n");
    // A function that returns a function pointer has its name inside the first parentheses, so no
    // simple name stands before them and the split is refused.
    EXPECT_FALSE(zade::to_ansi::split_header("int (*h(const char *s))(int)", &name, &list, &is_static));
}

}  // namespace
