// The prototyped-to-old-style rewrite: name lists and declarations of a
// definition, declarations made fit for old compilers, the const word,
// type lists without names, the word void, and whole headers read through
// a line feed.
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "to_kr/to_kr.h"

namespace {

// The options of a row, as flags; start() resolves them as the
// command line does (-x keeps void too).
constexpr int NO_OPTS = 0;
constexpr int XC = 0x1;
constexpr int KEEP_VOID = 0x2;
constexpr int LAYOUT = 0x4;

// Serves the lines a test gives, in order, as the read-ahead queue serves
// the input: read ahead, taken, given back, and a rest pushed in front.
class FakeFeed final : public zade::LineFeed {
public:
    zade::Reporter* reporter = nullptr;
    std::deque<zade::Line> waiting;
    int read = 0;  // waiting lines the construct has read
    std::uint64_t next_seq = 1;

    void give(const std::string& text) { waiting.push_back(zade::Line{text, next_seq++}); }

    zade::Line& next_line() override {
        if (read == static_cast<int>(waiting.size())) reporter->fatal(zade::MSG_UNDECIDABLE);
        return waiting[static_cast<std::size_t>(read++)];
    }
    bool has_next_line() override { return read < static_cast<int>(waiting.size()); }
    void begin_lookahead() override { read = 0; }
    void consume_lookahead() override { consume_first(read); }
    int lookahead_count() const override { return read; }
    void consume_first(int count) override {
        waiting.erase(waiting.begin(), waiting.begin() + count);
        read -= count;
    }
    void rewind_lookahead(int count) override { read = count; }
    zade::Line& lookahead_line(int i) override { return waiting[static_cast<std::size_t>(i)]; }
    void push_back_rest(std::string_view text, const zade::Line& from) override {
        zade::Line rest{std::string(text), next_seq++, from.eol, from.cr_lf, from.unended};
        consume_lookahead();
        waiting.push_front(std::move(rest));
    }
};

// Records the codes of the messages; a fatal one ends the run as the
// conversion's does.
class FakeReporter final : public zade::Reporter {
public:
    std::vector<int> codes;
    void report(int code, std::string_view) override { codes.push_back(code); }
    [[noreturn]] void fatal(int code, std::string_view) override {
        codes.push_back(code);
        throw zade::RunEnded{1};
    }
};

// Collects what the converter writes.
class FakeOut final : public zade::to_kr::TextOut {
public:
    std::string text;
    void write(std::string_view t) override { text.append(t); }
};

// What a converter is built with, and the converter.
struct Rig {
    zade::to_kr::KrSettings settings;
    FakeFeed feed;
    zade::LiftedComments lifted;
    FakeReporter reporter;
    zade::HeaderInput input{feed, lifted, reporter};
    FakeOut out;
    zade::to_kr::KrConverter kr{settings, input, out};

    explicit Rig(const zade::to_kr::KrSettings& s) : settings(s) { feed.reporter = &reporter; }
};

std::unique_ptr<Rig> rig;

// Starts every test from a fresh converter, in the -a direction.
void start(int opts, const char* word) {
    zade::to_kr::KrSettings s;
    s.to_old_style = true;
    s.xc = (opts & XC) != 0;
    s.keep_void = (opts & (XC | KEEP_VOID)) != 0;
    s.layout = (opts & LAYOUT) != 0;
    s.const_word = word;
    rig = std::make_unique<Rig>(s);
}

std::vector<std::string> stored_decls() {
    const std::span<const std::string> d = rig->kr.declarations();
    return std::vector<std::string>(d.begin(), d.end());
}

std::string build_kr_header(std::string_view list) { return rig->kr.build_kr_header(list); }
void fix_kr_decl(std::string& decl) { zade::to_kr::fix_kr_decl(rig->settings, decl); }
std::size_t skip_const_word(std::string_view text) {
    return zade::to_kr::skip_const_word(rig->settings.const_word, text);
}
std::string strip_param_names(std::string_view list) { return rig->kr.strip_param_names(list); }
bool replace_void_word(zade::Pos text, std::string& out, bool at_line_start,
                       bool in_define = false) {
    return rig->kr.replace_void_word(in_define, text, out, at_line_start);
}

// ---------------------------------------------------------------------------
// build_kr_header

struct HeaderRow {
    const char* list;  // without parentheses, ending with ","
    int opts;
    const char* word;  // const_word
    const char* names;
    std::vector<std::string> decls;  // as stored, before the writer drops const
};

void PrintTo(const HeaderRow& r, std::ostream* os) { *os << '"' << r.list << '"'; }

class BuildKrHeader : public ::testing::TestWithParam<HeaderRow> {};

TEST_P(BuildKrHeader, NamesAndDeclarations) {
    const HeaderRow& r = GetParam();
    start(r.opts, r.word);
    std::string names = build_kr_header(r.list);
    EXPECT_EQ(names, r.names) << r.list;
    EXPECT_EQ(stored_decls(), r.decls) << r.list;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BuildKrHeader,
    ::testing::Values(
        HeaderRow{"int a, char *b,", NO_OPTS, "const", "a,b)", {"int a", "char *b"}},
        // A leading const is passed over unless -c or -x emptied the word.
        HeaderRow{"const char *s, ...,", NO_OPTS, "const", "s,...)", {"char *s"}},
        HeaderRow{"const char *s, ...,", NO_OPTS, "", "s,...)", {"const char *s"}},
        HeaderRow{"const int n,", NO_OPTS, "const", "n)", {"int n"}},
        HeaderRow{"const int n,", XC, "", "n)", {"const int n"}},
        HeaderRow{"int a, const\tchar *s,", NO_OPTS, "const", "a,s)", {"int a", "char *s"}},
        // Only the whole word goes, and only at the start of an entry.
        HeaderRow{"constant c,", NO_OPTS, "const", "c)", {"constant c"}},
        HeaderRow{"const_t c,", NO_OPTS, "const", "c)", {"const_t c"}},
        HeaderRow{"char *const p,", NO_OPTS, "const", "p)", {"char *const p"}},
        // Arrays are named before their "[" and keep it in the declaration.
        HeaderRow{"int argc, char *argv[],", NO_OPTS, "const", "argc,argv)",
                  {"int argc", "char *argv[]"}},
        HeaderRow{"char buf [ 10 ],", NO_OPTS, "const", "buf)", {"char buf [ 10 ]"}},
        HeaderRow{"int m[3][4],", NO_OPTS, "const", "m)", {"int m[3][4]"}},
        HeaderRow{"char **argv,", NO_OPTS, "const", "argv)", {"char **argv"}},
        HeaderRow{"unsigned long x, struct tm *tp,", NO_OPTS, "const", "x,tp)",
                  {"unsigned long x", "struct tm *tp"}},
        HeaderRow{"int\ta,", NO_OPTS, "const", "a)", {"int\ta"}},
        HeaderRow{"int a ,", NO_OPTS, "const", "a)", {"int a"}},
        // void parameters are declared for compilers without void.
        HeaderRow{"void *p, int n,", NO_OPTS, "const", "p,n)", {"char *p", "int n"}},
        HeaderRow{"void *p, int n,", KEEP_VOID, "const", "p,n)", {"void *p", "int n"}},
        HeaderRow{"void *p, int n,", XC, "", "p,n)", {"void *p", "int n"}},
        // Function pointers are named by their identifier alone.
        HeaderRow{"void (*cb)(), int n,", NO_OPTS, "const", "cb,n)",
                  {"int  (*cb)()", "int n"}},
        HeaderRow{"void (*cb)(int), int n,", NO_OPTS, "const", "cb,n)",
                  {"int  (*cb)()", "int n"}},
        HeaderRow{"void (*cb)(int), int n,", KEEP_VOID, "const", "cb,n)",
                  {"void (*cb)(int)", "int n"}},
        HeaderRow{"int (*cmp)(const void *),", NO_OPTS, "const", "cmp)", {"int (*cmp)()"}},
        HeaderRow{"void *(*f)(int),", NO_OPTS, "const", "f)", {"char *(*f)()"}},
        HeaderRow{"void *(*f)(int),", XC, "", "f)", {"void *(*f)(int)"}},
        // A comma inside parentheses separates no parameters.
        HeaderRow{"int (*cb)(int, int),", NO_OPTS, "const", "cb)", {"int (*cb)()"}},
        HeaderRow{"int (*cmp)(const char *, const char *), int n,", KEEP_VOID, "const",
                  "cmp,n)", {"int (*cmp)(const char *, const char *)", "int n"}},
        HeaderRow{"register int (*outfun) (), int n,", NO_OPTS, "const", "outfun,n)",
                  {"register int (*outfun) ()", "int n"}},
        HeaderRow{"int FDECL((*fn), (int)), int n,", KEEP_VOID, "const", "fn,n)",
                  {"int FDECL((*fn), (int))", "int n"}},
        HeaderRow{"struct tm *(*convert) __P ((const time_t *, struct tm *)),", KEEP_VOID,
                  "const", "convert)", {"struct tm *(*convert) __P ((const time_t *, struct tm *))"}},
        // A macro around a parameter that is no function pointer keeps its name.
        HeaderRow{"SHIM(char **b_end), int n,", NO_OPTS, "const", "b_end,n)",
                  {"SHIM(char **b_end)", "int n"}},
        // A comma inside a comment separates nothing either.
        HeaderRow{"int a /* x, y */, int b,", NO_OPTS, "const", "a,b)",
                  {"int a /* x, y */", "int b"}},
        // A parameter without a type is declared int, with all its text.
        HeaderRow{"int a, b,", NO_OPTS, "const", "a,b)", {"int a", "int b"}},
        HeaderRow{"int a, b[4],", NO_OPTS, "const", "a,b)", {"int a", "int b[4]"}},
        HeaderRow{"x /* count */,", NO_OPTS, "const", "x)", {"int x /* count */"}},
        // A declarator whose only star is its first character is its own name.
        HeaderRow{"int a, *p,", NO_OPTS, "const", "a,*p)", {"int a", "*p"}},
        // "..." is named but not declared.
        HeaderRow{"int n, ...,", NO_OPTS, "const", "n,...)", {"int n"}},
        // Comments do not take part in finding the name; the declaration keeps them.
        HeaderRow{"int a /* x*y */, char *b,", NO_OPTS, "const", "a,b)",
                  {"int a /* x*y */", "char *b"}},
        HeaderRow{"int /* first */ a,", NO_OPTS, "const", "a)", {"int /* first */ a"}},
        HeaderRow{"int a // rest,", NO_OPTS, "const", "a)", {"int a // rest"}}));

TEST(BuildKrHeaderLimits, SixtyThreeDeclarationsFit) {
    start(NO_OPTS, "const");
    std::string list, want;
    for (int i = 0; i < 63; ++i) {
        list += "int a" + std::to_string(i) + ", ";
        want += "a" + std::to_string(i) + (i < 62 ? "," : ")");
    }
    list += "...,";
    want.back() = ',';
    want += "...)";
    EXPECT_EQ(build_kr_header(list), want);
    ASSERT_EQ(rig->kr.declarations().size(), 63u);
    EXPECT_EQ(rig->kr.declarations()[62], "int a62");
}

class BuildKrHeaderTooMany : public ::testing::TestWithParam<const char*> {};

// The text of the message, with the input's name and line, is the
// conversion's: the e2e case kr_64_params_fail shows it.
TEST_P(BuildKrHeaderTooMany, SixtyFourthEndsTheRunWithMessage3) {
    start(NO_OPTS, "const");
    std::string list;
    for (int i = 0; i < 64; ++i) list += std::string(GetParam()) + std::to_string(i) + ",";
    int status = -1;
    try {
        build_kr_header(list);
    } catch (const zade::RunEnded& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(rig->reporter.codes, std::vector<int>{zade::MSG_TOO_MANY_PARAMS});
}

// Typed parameters and parameters without a type count alike.
INSTANTIATE_TEST_SUITE_P(Kinds, BuildKrHeaderTooMany, ::testing::Values("int a", "a"));

// ---------------------------------------------------------------------------
// write_declarations

struct WriteRow {
    const char* list;    // the list build_kr_header stored declarations for
    int opts;
    const char* lifted;  // the comments lifted out of the header
    const char* eol;     // how the header's line ended
    const char* want;
    const char* lifted_after;
};

void PrintTo(const WriteRow& r, std::ostream* os) { *os << '"' << r.list << '"'; }

class WriteDeclarations : public ::testing::TestWithParam<WriteRow> {};

TEST_P(WriteDeclarations, OneALineAfterTheHeader) {
    const WriteRow& r = GetParam();
    start(r.opts, "const");
    build_kr_header(r.list);
    rig->lifted.pending_comments = r.lifted;
    rig->lifted.pending_length = rig->lifted.pending_comments.size();
    rig->kr.write_declarations(r.eol);
    EXPECT_EQ(rig->out.text, r.want);
    EXPECT_EQ(rig->lifted.pending_comments, r.lifted_after);
    EXPECT_EQ(rig->lifted.pending_length, rig->lifted.pending_comments.size());
    // They are written once.
    EXPECT_TRUE(rig->kr.declarations().empty());
    rig->kr.write_declarations(r.eol);
    EXPECT_EQ(rig->out.text, r.want);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WriteDeclarations,
    ::testing::Values(
        WriteRow{"int a, char *b,", NO_OPTS, "", "\n", "int a;\nchar *b;\n", ""},
        // They end as the header's line does.
        WriteRow{"int a, char *b,", NO_OPTS, "", "\r\n", "int a;\r\nchar *b;\r\n", ""},
        WriteRow{"int a,", NO_OPTS, "", "\r", "int a;\r", ""},
        // const goes, blanks collapse.
        WriteRow{"char *const p, void (*cb)(int),", NO_OPTS, "", "\n",
                 "char * p;\nint (*cb)();\n", ""},
        // Comments stay in a declaration, and those lifted after the list
        // go out after them all...
        WriteRow{"int a /* the a */,", NO_OPTS, "/* c */\n", "\n", "int a /* the a */;\n",
                 "/* c */\n"},
        // ...but with -l a comment follows its declaration's ";", one before
        // it goes on a line of its own, and one comment lifted after the
        // list goes beside the last declaration.
        WriteRow{"int a /* the a */, char *b,", LAYOUT, "/* c */\n", "\n",
                 "int a; /* the a */\nchar *b; /* c */\n", ""},
        WriteRow{"/* first */ int a,", LAYOUT, "", "\r\n", "/* first */\r\nint a;\r\n", ""},
        WriteRow{"int a,", LAYOUT, "/* c */\n/* d */\n", "\n", "int a;\n",
                 "/* c */\n/* d */\n"}));

TEST(WriteDeclarationsNone, NothingStoredWritesNothing) {
    start(LAYOUT, "const");
    rig->lifted.pending_comments = "/* c */\n";
    rig->lifted.pending_length = rig->lifted.pending_comments.size();
    rig->kr.write_declarations("\n");
    EXPECT_EQ(rig->out.text, "");
    EXPECT_EQ(rig->lifted.pending_comments, "/* c */\n");
}

// ---------------------------------------------------------------------------
// fix_kr_decl

struct DeclRow {
    const char* decl;
    int opts;
    const char* want;
};

void PrintTo(const DeclRow& r, std::ostream* os) { *os << '"' << r.decl << '"'; }

class FixKrDecl : public ::testing::TestWithParam<DeclRow> {};

TEST_P(FixKrDecl, Rewrites) {
    const DeclRow& r = GetParam();
    start(r.opts, (r.opts & XC) ? "" : "const");
    std::string d = r.decl;
    fix_kr_decl(d);
    EXPECT_EQ(d, r.want) << r.decl << " opts " << r.opts;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FixKrDecl,
    ::testing::Values(
        DeclRow{"void *p", NO_OPTS, "char *p"},
        DeclRow{"void  *p", NO_OPTS, "char  *p"},
        DeclRow{"void*p", NO_OPTS, "char*p"},
        DeclRow{"void **pp", NO_OPTS, "char **pp"},
        DeclRow{"void (*cb)()", NO_OPTS, "int  (*cb)()"},
        DeclRow{"void\t(*cb)()", NO_OPTS, "int \t(*cb)()"},
        // After the void is replaced, an inner list is emptied as well.
        DeclRow{"void (*cb)(int)", NO_OPTS, "int  (*cb)()"},
        DeclRow{"void *(*f)(int)", NO_OPTS, "char *(*f)()"},
        // void before anything but "(" or "*" stays.
        DeclRow{"void x", NO_OPTS, "void x"},
        DeclRow{"void", NO_OPTS, "void"},
        DeclRow{"voidp *x", NO_OPTS, "voidp *x"},
        // A declaration beginning with "void" changes only through its void.
        DeclRow{"void_t (*h)(int)", NO_OPTS, "void_t (*h)(int)"},
        DeclRow{"int (*cb)(int)", NO_OPTS, "int (*cb)()"},
        DeclRow{"int (*cb) (long x)", NO_OPTS, "int (*cb) ()"},
        DeclRow{"struct s (*get)(void)", NO_OPTS, "struct s (*get)()"},
        DeclRow{"char *(*next)(char *, int)", NO_OPTS, "char *(*next)()"},
        // A ")" with no list after it, or a list that does not close: left.
        DeclRow{"int (*tab)[4]", NO_OPTS, "int (*tab)[4]"},
        DeclRow{"int (*cb)(int", NO_OPTS, "int (*cb)(int"},
        DeclRow{"int (*cb)", NO_OPTS, "int (*cb)"},
        DeclRow{"char *p", NO_OPTS, "char *p"},
        DeclRow{"int a /* (x) */", NO_OPTS, "int a /* (x) */"},
        // -v and -x leave every declaration as written.
        DeclRow{"void *p", KEEP_VOID, "void *p"},
        DeclRow{"void *p", XC, "void *p"},
        DeclRow{"void (*cb)(int)", KEEP_VOID, "void (*cb)(int)"},
        DeclRow{"void (*cb)(int)", XC, "void (*cb)(int)"},
        DeclRow{"int (*cb)(int)", KEEP_VOID, "int (*cb)(int)"},
        DeclRow{"int (*cb)(int)", XC, "int (*cb)(int)"},
        DeclRow{"void *(*f)(int)", XC | KEEP_VOID, "void *(*f)(int)"}));

// ---------------------------------------------------------------------------
// skip_const_word

struct SkipRow {
    const char* text;
    const char* word;
    std::size_t want;
};

void PrintTo(const SkipRow& r, std::ostream* os) { *os << '"' << r.text << '"'; }

class SkipConstWord : public ::testing::TestWithParam<SkipRow> {};

TEST_P(SkipConstWord, Index) {
    const SkipRow& r = GetParam();
    start(NO_OPTS, r.word);
    EXPECT_EQ(skip_const_word(r.text), r.want)
        << "\"" << r.text << "\" word \"" << r.word << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SkipConstWord,
    ::testing::Values(SkipRow{"const char *s", "const", 6},
                      SkipRow{"  const\t char *s", "const", 9},
                      SkipRow{"\tconst int", "const", 7},
                      SkipRow{"const*p", "const", 5},
                      SkipRow{"const", "const", 5},
                      SkipRow{"const  ", "const", 7},
                      SkipRow{"constant c", "const", 0},
                      SkipRow{"const_t c", "const", 0},
                      SkipRow{"const1 c", "const", 0},
                      SkipRow{"Const int", "const", 0},
                      SkipRow{"char *const p", "const", 0},
                      SkipRow{"  int a", "const", 2},
                      SkipRow{"", "const", 0},
                      SkipRow{" \t", "const", 2},
                      // -c and -x empty the word: only blanks are skipped.
                      SkipRow{"const char *s", "", 0},
                      SkipRow{"  const int n", "", 2}));

// ---------------------------------------------------------------------------
// strip_param_names

struct StripRow {
    const char* list;  // without parentheses, ending with ","
    const char* word;
    const char* want;
};

void PrintTo(const StripRow& r, std::ostream* os) { *os << '"' << r.list << '"'; }

class StripParamNames : public ::testing::TestWithParam<StripRow> {};

TEST_P(StripParamNames, TypesOnly) {
    const StripRow& r = GetParam();
    start(XC, r.word);
    EXPECT_EQ(strip_param_names(r.list), r.want) << r.list;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StripParamNames,
    ::testing::Values(
        StripRow{"int a, char *b,", "", "int,char *)"},
        StripRow{"int (*cb)(int x), int a[10],", "", "int (*)(),int[])"},
        StripRow{"const char *s, ...,", "", "const char *,...)"},
        StripRow{"const char *s, ...,", "const", "char *,...)"},
        StripRow{"const int n,", "", "const int)"},
        StripRow{"void,", "", "void)"},
        StripRow{",", "", ")"},
        StripRow{"int a,", "", "int)"},
        StripRow{"int,", "", "int)"},
        StripRow{"char *,", "", "char *)"},
        StripRow{"char * p,", "", "char *)"},
        StripRow{"int  a,", "", "int)"},
        StripRow{"int a ,", "", "int)"},
        // Without a name, the last word of the type is taken for one.
        StripRow{"unsigned long,", "", "unsigned)"},
        StripRow{"unsigned long x,", "", "unsigned long)"},
        StripRow{"struct tm *tp,", "", "struct tm *)"},
        StripRow{"char *argv[],", "", "char *[])"},
        StripRow{"int m[3][4],", "", "int[][])"},
        StripRow{"int *p[3],", "", "int *[])"},
        StripRow{"int (*cb)(void),", "", "int (*)())"},
        StripRow{"void (*)(int),", "", "void (*)())"},
        StripRow{"int (**tab)(int n),", "", "int (**)())"},
        StripRow{"int (*cmp)(const char *, const char *), int n,", "", "int (*)(),int)"},
        // Lists copied from a body keep their blanks and tabs between entries.
        StripRow{"int a,\t  char *b,", "", "int,char *)"},
        StripRow{" int a, char *b,", "", "int,char *)"},
        StripRow{"int n, ...,", "", "int,...)"}));

// ---------------------------------------------------------------------------
// is_group_before_list

struct GroupRow {
    const char* text;
    std::size_t paren;
    bool want;
};

void PrintTo(const GroupRow& r, std::ostream* os) { *os << '"' << r.text << '"'; }

class IsGroupBeforeList : public ::testing::TestWithParam<GroupRow> {};

TEST_P(IsGroupBeforeList, Detects) {
    const GroupRow& r = GetParam();
    start(NO_OPTS, "const");
    zade::Line line{r.text, 1};
    EXPECT_EQ(zade::to_kr::is_group_before_list(zade::Pos{&line, r.paren}), r.want) << r.text;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, IsGroupBeforeList,
    ::testing::Values(GroupRow{"int (*fp)(int);", 4, true},
                      GroupRow{"int (*fp) (int);", 4, true},
                      GroupRow{"int (*fp)\t(int);", 4, true},
                      GroupRow{"int (*fp)(int);", 9, false},
                      GroupRow{"int (*tab)[4];", 4, false},
                      GroupRow{"int g(int a);", 5, false},
                      GroupRow{"int g(int a", 5, false},
                      GroupRow{"int (*fp)", 4, false}));

// ---------------------------------------------------------------------------
// replace_void_word

struct VoidRow {
    const char* text;
    std::size_t v;       // index of the "v"
    bool at_line_start;
    const char* before;  // out_line when called (ends with the "v" inside a line)
    int opts;
    bool want;
    const char* after;
};

void PrintTo(const VoidRow& r, std::ostream* os) { *os << '"' << r.text << '"'; }

class ReplaceVoidWord : public ::testing::TestWithParam<VoidRow> {};

TEST_P(ReplaceVoidWord, Replaces) {
    const VoidRow& r = GetParam();
    start(r.opts, (r.opts & XC) ? "" : "const");
    zade::Line line{r.text, 1};
    std::string out = r.before;
    EXPECT_EQ(replace_void_word(zade::Pos{&line, r.v}, out, r.at_line_start), r.want)
        << r.text;
    EXPECT_EQ(out, r.after) << r.text;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReplaceVoidWord,
    ::testing::Values(
        VoidRow{"void *p = NULL;", 0, true, "", NO_OPTS, true, "char"},
        VoidRow{"void f(int a)", 0, true, "", NO_OPTS, true, "int"},
        VoidRow{"void  \t*p;", 0, true, "", NO_OPTS, true, "char"},
        VoidRow{"void *p = NULL;", 0, true, "", KEEP_VOID, false, ""},
        VoidRow{"void *p = NULL;", 0, true, "", XC, false, ""},
        VoidRow{"    void *q;", 4, false, "    v", NO_OPTS, true, "    char"},
        VoidRow{"static void f(void);", 7, false, "static v", NO_OPTS, true, "static int"},
        VoidRow{"static\tvoid\tf();", 7, false, "static\tv", NO_OPTS, true, "static\tint"},
        // A blank must stand before the word inside a line, and after it always.
        VoidRow{"    x = (void *)p;", 9, false, "    x = (v", NO_OPTS, false, "    x = (v"},
        VoidRow{"int myvoid x;", 6, false, "int myv", NO_OPTS, false, "int myv"},
        VoidRow{"f(void);", 2, false, "f(v", NO_OPTS, false, "f(v"},
        VoidRow{"    void_t x;", 4, false, "    v", NO_OPTS, false, "    v"},
        // A void that ends its line is the return type of the header below.
        VoidRow{"static void", 7, false, "static v", NO_OPTS, true, "static int"},
        VoidRow{"void", 0, true, "", NO_OPTS, true, "int"},
        VoidRow{"public void", 7, false, "public v", KEEP_VOID, false, "public v"},
        VoidRow{"static void ", 7, false, "static v", NO_OPTS, true, "static int"},
        VoidRow{"voidx y;", 0, true, "", NO_OPTS, false, ""},
        VoidRow{"static void f(void);", 7, false, "static v", KEEP_VOID, false, "static v"}));

TEST(ReplaceVoidWordInDirective, VoidEndingADefineStays) {
    // "#define VOID_PARAM void" is what a macro list stands for.
    start(NO_OPTS, "const");
    zade::Line line{"#define VOID_PARAM void", 1};
    std::string out = "#define VOID_PARAM v";
    EXPECT_FALSE(replace_void_word(zade::Pos{&line, 19}, out, false, true));
    EXPECT_EQ(out, "#define VOID_PARAM v");
    zade::Line spaced{"#define P_VOID void *", 1};
    out = "#define P_VOID v";
    EXPECT_TRUE(replace_void_word(zade::Pos{&spaced, 15}, out, false, true));
    EXPECT_EQ(out, "#define P_VOID char");
}

// ---------------------------------------------------------------------------
// convert_to_kr: a whole header, its further lines read through the feed

struct ConvertRow {
    std::vector<std::string> lines;  // the header's line, then what the feed gives
    std::size_t paren;               // index of the "(" in the first line
    int depth;                       // the brace depth the scan is at
    int opts;
    const char* out;      // the line written so far (before: up to the "(")
    const char* goes_on;  // the rest of the line the scan goes on with; null: the line is done
    std::vector<std::string> decls;
    const char* next;  // the line the feed gives next, "" when none
};

void PrintTo(const ConvertRow& r, std::ostream* os) { *os << '"' << r.lines[0] << '"'; }

class ConvertToKr : public ::testing::TestWithParam<ConvertRow> {};

TEST_P(ConvertToKr, RewritesTheHeader) {
    const ConvertRow& r = GetParam();
    start(r.opts, (r.opts & XC) ? "" : "const");
    zade::Line line{r.lines[0], 0};
    for (std::size_t i = 1; i < r.lines.size(); ++i) rig->feed.give(r.lines[i]);
    std::string out = r.lines[0].substr(0, r.paren + 1);
    zade::scan::ParenHint hint;
    hint.brace_depth = r.depth;
    hint.in_candidate = r.depth != 0;
    hint.candidate = zade::Pos{&line, r.paren};
    const zade::Pos paren{&line, r.paren};
    const zade::Pos at = rig->kr.convert_to_kr(hint, out, paren);
    EXPECT_EQ(out, r.out);
    if (r.goes_on == nullptr) {
        EXPECT_TRUE(at.none());
    } else {
        ASSERT_FALSE(at.none());
        EXPECT_EQ(at.line, &line);
        EXPECT_EQ(at.rest(), r.goes_on);
    }
    EXPECT_EQ(stored_decls(), r.decls);
    rig->feed.begin_lookahead();
    EXPECT_EQ(rig->feed.has_next_line() ? rig->feed.next_line().text : "", r.next);
    EXPECT_TRUE(rig->reporter.codes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConvertToKr,
    ::testing::Values(
        // A definition: names in the list, declarations after it, the brace's
        // line read again.
        ConvertRow{{"int f(int a, char *b)", "{"}, 5, 0, NO_OPTS, "int f(a,b)", nullptr,
                   {"int a", "char *b"}, "{"},
        ConvertRow{{"int f(int a,", "  char *b)", "{ return a; }"}, 5, 0, NO_OPTS, "int f(a,b)",
                   nullptr, {"int a", "char *b"}, "{ return a; }"},
        ConvertRow{{"int f(void)", "{"}, 5, 0, NO_OPTS, "int f()", nullptr, {}, "{"},
        // Old style has no "...": the list stays, blanks normalised.
        ConvertRow{{"int f(const char *s,  ...)", "{"}, 5, 0, NO_OPTS,
                   "int f(const char *s, ...)", nullptr, {}, "{"},
        // A definition returning a function pointer is left as it is.
        ConvertRow{{"int (*h(const char *name))(int p)", "{"}, 7, 0, NO_OPTS,
                   "int (*h(const char *name))(int p)", nullptr, {}, "{"},
        // A prototype loses its list; the scan copies the rest again.
        ConvertRow{{"int f(int a);"}, 5, 0, NO_OPTS, "int f(", ");", {}, ""},
        ConvertRow{{"int f(int a) __attribute__((x));"}, 5, 0, NO_OPTS, "int f() __attribute__((x))",
                   ";", {}, ""},
        ConvertRow{{"int f(int a, char *b);"}, 5, 0, XC, "int f(int,char *)", ";", {}, ""},
        // A macro that makes a prototype from a name keeps it.
        ConvertRow{{"int NDECL(set_trap);"}, 9, 0, NO_OPTS, "int NDECL(set_trap)", ";", {}, ""},
        // In a body: a prototype's list goes, a call's names stay.
        ConvertRow{{"  int h(int, char *);"}, 7, 1, NO_OPTS, "  int h(", ");", {}, ""},
        ConvertRow{{"  x = f(a, b);"}, 7, 1, NO_OPTS, "  x = f(a, b)", ";", {}, ""},
        ConvertRow{{"  int h(int a, char *b);"}, 7, 1, XC, "  int h(int,char *)", ";", {}, ""}));

TEST(ConvertToKrInput, AListTheInputEndsInEndsTheRunWithMessage1) {
    start(NO_OPTS, "const");
    zade::Line line{"int f(int a,", 0};
    std::string out = "int f(";
    int status = -1;
    try {
        rig->kr.convert_to_kr(zade::scan::ParenHint{}, out, zade::Pos{&line, 5});
    } catch (const zade::RunEnded& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(rig->reporter.codes, std::vector<int>{zade::MSG_UNDECIDABLE});
}

}  // namespace
