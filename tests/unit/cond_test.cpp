// Directive classification, the conditional stack and the defined names,
// driven directly.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cond/cond.h"
#include "cond/symbols.h"
#include "convert/conversion.h"
#include "convert/messages.h"
#include "scan/text_utils.h"

namespace {

using namespace zade;
using namespace zade::cond;

// The conversion whose conditional stack and names a test drives; it is
// also the reporter of their messages.
convert::Conversion* conv = nullptr;

std::size_t process_directive(std::string_view text) {
    return cond::process_directive(conv->conds, conv->symbols, *conv, text);
}
std::size_t define_symbol(std::string_view text) {
    return cond::define_symbol(conv->symbols, *conv, text);
}
Symbol* find_symbol(std::string_view text) { return cond::find_symbol(conv->symbols, text); }
void undefine_symbol(std::string_view text) { cond::undefine_symbol(conv->symbols, text); }
void reset_symbols() { cond::reset_symbols(conv->symbols); }
void eval_condition(std::string_view text, int level) {
    cond::eval_condition(conv->symbols, text, conv->conds.cond_stack[static_cast<std::size_t>(level)]);
}

// The stack from level 0 to the top.
std::vector<int> stack_now() {
    return std::vector<int>(conv->conds.cond_stack.begin(), conv->conds.cond_stack.begin() + conv->conds.cond_top + 1);
}

void set_stack(const std::vector<int>& levels) {
    conv->conds.cond_top = static_cast<int>(levels.size()) - 1;
    for (std::size_t i = 0; i < levels.size(); ++i) conv->conds.cond_stack[i] = levels[i];
}

std::vector<std::string> names_in_order() {
    std::vector<std::string> names;
    for (Symbol* s = conv->symbols.symbol_list.next; s != nullptr; s = s->next) names.push_back(s->name);
    return names;
}

// The list must read the same forwards and backwards, ending at the tail.
void expect_links_consistent() {
    Symbol* last = &conv->symbols.symbol_list;
    for (Symbol* s = conv->symbols.symbol_list.next; s != nullptr; s = s->next) {
        EXPECT_EQ(s->prev, last) << s->name;
        last = s;
    }
    EXPECT_EQ(conv->symbols.symbol_tail, last);
}

class CondTest : public ::testing::Test {
protected:
    void SetUp() override {
        conversion = std::make_unique<convert::Conversion>(Options{});
        conv = conversion.get();
        err = std::tmpfile();
        ASSERT_NE(err, nullptr);
        conv->err_stream = err;
    }
    void TearDown() override {
        conv = nullptr;
        conversion.reset();
        std::fclose(err);
    }
    std::string messages() {
        std::fflush(err);
        std::rewind(err);
        std::string text;
        int c;
        while ((c = std::fgetc(err)) != EOF) text.push_back(static_cast<char>(c));
        return text;
    }
    std::FILE* err = nullptr;
    std::unique_ptr<convert::Conversion> conversion;
};

TEST_F(CondTest, DirectiveKindMatchesPrefixesInOrder) {
    struct Row {
        std::string_view text;
        DirKind kind;
        std::size_t after;
    };
    const Row rows[] = {
        {"define X 1", DIR_DEFINE, 7},
        {"define\t \tX", DIR_DEFINE, 9},
        {"undef X", DIR_UNDEF, 6},
        {"ifdef X", DIR_IFDEF, 6},
        {"ifdefX", DIR_IFDEF, 5},  // only the prefix counts
        {"ifndef X", DIR_IFNDEF, 7},
        {"elif X", DIR_ELIF, 5},
        {"else", DIR_ELSE, 4},
        {"elsewhere", DIR_ELSE, 4},
        {"endif /* A */", DIR_ENDIF, 6},
        {"if 1", DIR_IF, 3},
        {"if(X)", DIR_IF, 2},
        {"include <stdio.h>", DIR_OTHER, 0},
        {"pragma once", DIR_OTHER, 0},
        {"DEFINE X", DIR_OTHER, 0},
        {"", DIR_OTHER, 0},
    };
    for (const Row& r : rows) {
        std::size_t after = 99;
        EXPECT_EQ(directive_kind(r.text, &after), r.kind) << r.text;
        EXPECT_EQ(after, r.after) << r.text;
    }
}

TEST_F(CondTest, TransitionTable) {
    // X is defined: "#if 1" and "#ifdef X" take, "#if 0" seeks.
    struct Row {
        std::vector<int> before;
        std::string_view directive;
        std::vector<int> after;
    };
    const Row rows[] = {
        // No conditional open: level 0 is used without a push.
        {{COND_NONE}, "#if 1", {COND_TAKEN}},
        {{COND_NONE}, "#if 0", {COND_SEEKING}},
        {{COND_NONE}, "#ifdef X", {COND_TAKEN}},
        {{COND_NONE}, "#ifndef X", {COND_SEEKING}},
        {{COND_NONE}, "#ifdef Y", {COND_SEEKING}},
        {{COND_NONE}, "#ifndef Y", {COND_TAKEN}},
        {{COND_NONE}, "#elif 1", {COND_DONE}},
        {{COND_NONE}, "#else", {COND_DONE}},
        {{COND_NONE}, "#endif", {COND_NONE}},
        {{COND_NONE}, "#define Y", {COND_NONE, COND_MACRO}},
        {{COND_NONE}, "#include <a.h>", {COND_NONE}},
        // Taken branch: nested conditionals are pushed and evaluated.
        {{COND_TAKEN}, "#if 1", {COND_TAKEN, COND_TAKEN}},
        {{COND_TAKEN}, "#if 0", {COND_TAKEN, COND_SEEKING}},
        {{COND_TAKEN}, "#ifndef X", {COND_TAKEN, COND_SEEKING}},
        {{COND_TAKEN}, "#elif 1", {COND_DONE}},
        {{COND_TAKEN}, "#else", {COND_DONE}},
        {{COND_TAKEN}, "#endif", {COND_NONE}},
        {{COND_TAKEN, COND_TAKEN}, "#endif", {COND_TAKEN}},
        {{COND_TAKEN}, "#define Y", {COND_TAKEN, COND_MACRO}},
        // Seeking: nested ones are off, #elif and #else may take.
        {{COND_SEEKING}, "#if 1", {COND_SEEKING, COND_OFF}},
        {{COND_SEEKING}, "#ifndef Y", {COND_SEEKING, COND_OFF}},
        {{COND_SEEKING}, "#elif 1", {COND_TAKEN}},
        {{COND_SEEKING}, "#elif 0", {COND_SEEKING}},
        {{COND_SEEKING}, "#else", {COND_TAKEN}},
        {{COND_SEEKING}, "#endif", {COND_NONE}},
        {{COND_TAKEN, COND_SEEKING}, "#endif", {COND_TAKEN}},
        {{COND_SEEKING}, "#define Y", {COND_SEEKING}},
        // Done: stays done up to #endif.
        {{COND_DONE}, "#if 1", {COND_DONE, COND_OFF}},
        {{COND_DONE}, "#elif 1", {COND_DONE}},
        {{COND_DONE}, "#else", {COND_DONE}},
        {{COND_DONE}, "#endif", {COND_NONE}},
        {{COND_DONE}, "#define Y", {COND_DONE}},
        // Off: whatever its branches say.
        {{COND_SEEKING, COND_OFF}, "#if 1", {COND_SEEKING, COND_OFF, COND_OFF}},
        {{COND_SEEKING, COND_OFF}, "#elif 1", {COND_SEEKING, COND_DONE}},
        {{COND_SEEKING, COND_OFF}, "#else", {COND_SEEKING, COND_DONE}},
        {{COND_SEEKING, COND_OFF}, "#endif", {COND_SEEKING}},
        {{COND_SEEKING, COND_OFF}, "#define Y", {COND_SEEKING, COND_OFF}},
        // Blanks between "#" and the word.
        {{COND_NONE}, "#  \tif 1", {COND_TAKEN}},
    };
    for (const Row& r : rows) {
        conv->reset();
        define_symbol("X");
        set_stack(r.before);
        process_directive(r.directive);
        EXPECT_EQ(stack_now(), r.after) << r.directive << " from top " << r.before.back();
        // Only an active #define names Y.
        bool y_defined = find_symbol("Y") != nullptr;
        bool expect_y = r.directive == "#define Y" && r.after.back() == COND_MACRO;
        EXPECT_EQ(y_defined, expect_y) << r.directive << " from top " << r.before.back();
    }
}

TEST_F(CondTest, UndefAppliesOnlyInActiveRegions) {
    const int states[] = {COND_NONE, COND_TAKEN, COND_SEEKING, COND_DONE, COND_OFF};
    for (int t : states) {
        conv->reset();
        define_symbol("X");
        if (t == COND_OFF) set_stack({COND_SEEKING, COND_OFF});
        else set_stack({t});
        process_directive("#undef X");
        bool active = t == COND_NONE || t == COND_TAKEN;
        EXPECT_EQ(find_symbol("X") == nullptr, active) << "top " << t;
    }
}

TEST_F(CondTest, DefineReturnsPositionAfterNameInLine) {
    // The position is in the directive text, past "#", blanks and keyword.
    EXPECT_EQ(process_directive("#define MAX(a,b) ((a)>(b)?(a):(b))"), 12u);
    set_stack({COND_NONE});
    EXPECT_EQ(process_directive("# define X 1"), 11u);
    set_stack({COND_NONE});
    EXPECT_EQ(process_directive("#define ALONE"), npos);
    set_stack({COND_NONE});
    EXPECT_EQ(process_directive("#if 1"), npos);
    EXPECT_EQ(process_directive("not a directive"), npos);
    EXPECT_EQ(stack_now(), std::vector<int>{COND_TAKEN});
}

TEST_F(CondTest, SixtyFourLevelsThenNestingTooDeep) {
    for (int i = 0; i < 64; ++i) process_directive("#if 1");
    EXPECT_EQ(conv->conds.cond_top, 63);
    try {
        process_directive("#if 1");
        FAIL() << "a 65th level was accepted";
    } catch (const RunEnded& e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(conv->conds.cond_top, 63);
    char expected[256];
    std::snprintf(expected, sizeof expected, convert::MESSAGES[MSG_NESTING_TOO_DEEP].sjis, "", 0);
    EXPECT_EQ(messages(), expected);
}

TEST_F(CondTest, DefineInsideSixtyFourLevelsIsTooDeepAndDefinesNothing) {
    for (int i = 0; i < 64; ++i) process_directive("#ifdef NOPE");
    // Inactive: ignored, so no level is needed.
    process_directive("#define Y");
    EXPECT_EQ(conv->conds.cond_top, 63);
    for (int i = 0; i < 64; ++i) process_directive("#endif");
    for (int i = 0; i < 64; ++i) process_directive("#ifndef NOPE");
    EXPECT_THROW(process_directive("#define Y"), RunEnded);
    EXPECT_EQ(find_symbol("Y"), nullptr);
}

TEST_F(CondTest, DefineValues) {
    struct Row {
        std::string_view text;
        std::string_view name;
        std::int32_t value;
        std::size_t after;
    };
    const Row rows[] = {
        {"DEBUG", "DEBUG", 1, npos},
        {"DEBUG 0", "DEBUG", 0, 6},
        {"LEVEL 3", "LEVEL", 3, 6},
        {"LEVEL\t  3", "LEVEL", 3, 6},
        {"NEG -2", "NEG", -2, 4},
        {"POS +7", "POS", 7, 4},
        {"HEX 0x10", "HEX", 0, 4},
        {"MAX(a,b) ((a)>(b)?(a):(b))", "MAX", 0, 4},
        {"F(x) x", "F", 0, 2},
        {"LEVEL=3", "LEVEL", 3, 6},
        {"E=", "E", 0, 2},
        {"T ", "T", 0, 2},
        {"BIG 99999999999", "BIG", 2147483647, 4},
        {"SMALL -99999999999", "SMALL", -2147483647 - 1, 6},
        {"", "", 1, npos},
    };
    for (const Row& r : rows) {
        conv->reset();
        EXPECT_EQ(define_symbol(r.text), r.after) << r.text;
        ASSERT_NE(conv->symbols.symbol_list.next, nullptr) << r.text;
        EXPECT_EQ(conv->symbols.symbol_list.next->name, r.name) << r.text;
        EXPECT_EQ(conv->symbols.symbol_list.next->value, r.value) << r.text;
    }
}

TEST_F(CondTest, EarliestDefinitionFoundAndUndefinedFirst) {
    define_symbol("X 1");
    define_symbol("X 2");
    ASSERT_NE(find_symbol("X"), nullptr);
    EXPECT_EQ(find_symbol("X")->value, 1);
    undefine_symbol("X");
    ASSERT_NE(find_symbol("X"), nullptr);
    EXPECT_EQ(find_symbol("X")->value, 2);
    undefine_symbol("X");
    EXPECT_EQ(find_symbol("X"), nullptr);
    undefine_symbol("X");  // nothing left: no effect
    EXPECT_EQ(conv->symbols.symbol_tail, &conv->symbols.symbol_list);
    expect_links_consistent();
}

TEST_F(CondTest, UnlinkKeepsListWhole) {
    // Tail removed, then a new name: it must still be reachable.
    define_symbol("A");
    undefine_symbol("A");
    define_symbol("B");
    EXPECT_NE(find_symbol("B"), nullptr);
    EXPECT_EQ(names_in_order(), std::vector<std::string>{"B"});
    expect_links_consistent();

    // A middle node, then the head's first.
    define_symbol("C");
    define_symbol("D");
    undefine_symbol("C");
    EXPECT_EQ(names_in_order(), (std::vector<std::string>{"B", "D"}));
    expect_links_consistent();
    undefine_symbol("B");
    define_symbol("E");
    EXPECT_EQ(names_in_order(), (std::vector<std::string>{"D", "E"}));
    expect_links_consistent();
}

TEST_F(CondTest, FindUsesNameUpToBlankAndExactCase) {
    define_symbol("X");
    define_symbol("Name");
    EXPECT_NE(find_symbol("X // note"), nullptr);
    EXPECT_NE(find_symbol("X\tmore"), nullptr);
    EXPECT_EQ(find_symbol("X/*note*/"), nullptr);
    EXPECT_EQ(find_symbol("name"), nullptr);
    EXPECT_EQ(find_symbol("NAME"), nullptr);
    EXPECT_NE(find_symbol("Name"), nullptr);
    EXPECT_EQ(find_symbol("Nam"), nullptr);
    EXPECT_EQ(find_symbol(""), nullptr);
}

TEST_F(CondTest, ResetSymbolsEmptiesList) {
    define_symbol("A");
    define_symbol("B");
    undefine_symbol("A");
    reset_symbols();
    EXPECT_EQ(conv->symbols.symbol_list.next, nullptr);
    EXPECT_EQ(conv->symbols.symbol_tail, &conv->symbols.symbol_list);
    EXPECT_EQ(find_symbol("B"), nullptr);
    define_symbol("C");
    EXPECT_EQ(names_in_order(), std::vector<std::string>{"C"});
    expect_links_consistent();
}

TEST_F(CondTest, CompareOpFlags) {
    struct Row {
        std::string_view op;
        int flags;
    };
    const Row rows[] = {
        {"<", OP_LT},          {"<=", OP_LT | OP_EQ}, {">", OP_GT},
        {">=", OP_GT | OP_EQ}, {"=", 0},              {"==", OP_EQ},
        {"!", 0},              {"!=", OP_NE},         {"=<", 0},
        {"< =", OP_LT},        {") && X > ", 0},      {"X", 0},
        {"", 0},
    };
    for (const Row& r : rows) EXPECT_EQ(compare_op_flags(r.op), r.flags) << r.op;
}

TEST_F(CondTest, ConditionsAndTheirResults) {
    // X is 2, Z is 0, NEG is -3; U is not defined.
    struct Row {
        std::string_view condition;
        bool taken;
    };
    const Row rows[] = {
        {"1", true},
        {"0", false},
        {"10", true},
        {"1 == 0", true},  // after a number nothing is looked at
        {"0x10", false},
        {"0 || 1", false},
        {"defined(X)", true},
        {"defined(Z)", true},
        {"defined(U)", false},
        {"defined( X )", true},
        {"defined (X)", false},  // not the defined form
        {"X", true},
        {"Z", false},
        {"U", false},
        {"X == 2", true},
        {"X==2", true},
        {"X == 3", false},
        {"X != 0", true},
        {"Z != 0", false},
        {"X > -1", true},
        {"NEG > -1", false},
        {"NEG < -1", true},
        {"X >= 2", true},
        {"X >= 3", false},
        {"X < 10", true},
        {"X <= 3", true},
        {"X <= 1", false},
        {"U == 0", true},  // an undefined name counts as 0
        {"U < 1", true},
        {"defined(X) && X > 2", true},
        {"defined(U) && U > 2", false},
        {"defined(Z) && Z > 2", true},
        {"!defined(X)", false},
        {"!defined(U)", false},
        {"!X", false},
        {"(X)", false},
        {"-1", false},
        {"X == +2", true},  // one "+" before the number is a sign
        {"X == +3", false},
        {"X == Y", false},  // no number: the right-hand side is 0
        {"Z == Y", true},
        {"X != Y", true},
        {"X > ", true},
        {"X = 2", false},  // a single "=" is no comparison
        {"X  ", true},
        {"", false},
    };
    for (const Row& r : rows) {
        conv->reset();
        define_symbol("X 2");
        define_symbol("Z 0");
        define_symbol("NEG -3");
        conv->conds.cond_stack[0] = COND_DONE;
        eval_condition(r.condition, 0);
        EXPECT_EQ(conv->conds.cond_stack[0], r.taken ? COND_TAKEN : COND_SEEKING) << r.condition;
    }
}

TEST_F(CondTest, ConditionNumbersSaturate) {
    define_symbol("BIG 2147483647");
    define_symbol("LOW -2147483648");
    const std::pair<std::string_view, bool> rows[] = {
        {"BIG == 99999999999", true},
        {"BIG < 99999999999", false},
        {"LOW == -99999999999", true},
        {"99999999999", true},
    };
    for (const auto& [condition, taken] : rows) {
        eval_condition(condition, 0);
        EXPECT_EQ(conv->conds.cond_stack[0], taken ? COND_TAKEN : COND_SEEKING) << condition;
    }
}

TEST_F(CondTest, EmptyNameDefinedMakesNegationsTrue) {
    // A bare "-d" defines the empty name; "!X" then reads it as defined.
    define_symbol("");
    eval_condition("!X", 0);
    EXPECT_EQ(conv->conds.cond_stack[0], COND_TAKEN);
}

TEST_F(CondTest, ElifAfterTakenBranchNeverEvaluates) {
    // #if 0 / #elif 1 / #elif 1 / #else / #endif
    process_directive("#if 0");
    EXPECT_EQ(stack_now(), std::vector<int>{COND_SEEKING});
    process_directive("#elif 1");
    EXPECT_EQ(stack_now(), std::vector<int>{COND_TAKEN});
    process_directive("#elif 1");
    EXPECT_EQ(stack_now(), std::vector<int>{COND_DONE});
    process_directive("#else");
    EXPECT_EQ(stack_now(), std::vector<int>{COND_DONE});
    process_directive("#endif");
    EXPECT_EQ(stack_now(), std::vector<int>{COND_NONE});
}

TEST_F(CondTest, NestedInSeekingIsOffThenOuterElseTakes) {
    process_directive("#if 0");
    process_directive("#if 1");
    EXPECT_EQ(stack_now(), (std::vector<int>{COND_SEEKING, COND_OFF}));
    process_directive("#endif");
    process_directive("#else");
    EXPECT_EQ(stack_now(), std::vector<int>{COND_TAKEN});
}

}  // namespace
