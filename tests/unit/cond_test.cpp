// The conditional stack and the defined names, driven directly.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cond/cond.h"
#include "cond/symbols.h"
#include "scan/report.h"
#include "scan/text_utils.h"

namespace zade::cond {

// For the messages of failed checks.
void PrintTo(CondState state, std::ostream* os) {
    // The state's integer value is the index here, so the names must stand in the order of the
    // enumerators, and a state added to CondState needs its entry in the same place.
    static constexpr const char* NAMES[] = {"none", "taken", "seeking", "done", "macro", "off"};
    *os << NAMES[static_cast<int>(state)];
}

}  // namespace zade::cond

namespace {

using namespace zade;
using namespace zade::cond;
using enum zade::cond::CondState;

// Keeps the codes of the messages raised, and ends the run at a fatal one
// as a conversion does.
class FakeReporter final : public Reporter {
public:
    // The text of a message is dropped: the tests compare codes only.
    void report(int code, std::string_view) override { codes.push_back(code); }
    // The code is recorded before the throw, so a test that catches RunEnded can still look it up
    // in codes. Leaving by an exception also keeps the [[noreturn]] promise.
    [[noreturn]] void fatal(int code, std::string_view text) override {
        report(code, text);
        throw RunEnded{1};
    }
    std::vector<int> codes;
};

// PrintToString finds the PrintTo above by argument-dependent lookup, which is why that function
// has to stay in the namespace of CondState.
std::string shown(CondState state) { return ::testing::PrintToString(state); }

// Holds one conditional stack, one set of symbols and one reporter, and wraps the free functions
// so that a test passes only the text. GoogleTest builds a fresh fixture for each TEST_F, but not
// for each row of a table inside one.
class CondTest : public ::testing::Test {
protected:
    // Tables call this at the start of a row, so that neither names, levels nor message codes
    // carry over from the row before.
    void reset_all() {
        reset(conds);
        reset_symbols(symbols);
        reporter.codes.clear();
    }

    // The wrappers bear the names of the free functions, so the cond:: in their bodies is needed:
    // without it the lookup would stop at the member itself.
    std::size_t process_directive(std::string_view text) {
        return cond::process_directive(conds, symbols, reporter, text);
    }
    std::size_t define_symbol(std::string_view text) { return cond::define_symbol(symbols, text); }
    std::optional<std::int32_t> find_symbol(std::string_view text) { return cond::find_symbol(symbols, text); }
    void undefine_symbol(std::string_view text) { cond::undefine_symbol(symbols, text); }
    bool condition_holds(std::string_view text) { return cond::condition_holds(symbols, text); }

    // The stack from level 0 to the top.
    std::vector<CondState> stack_now() const {
        // top_level is an index, not a count, hence the + 1. Level 0 is included even when no
        // conditional is open, so an idle stack reads {none} and not {}.
        return std::vector<CondState>(conds.levels.begin(), conds.levels.begin() + conds.top_level + 1);
    }

    // Puts the stack in a state directly, without running directives. The list needs at least one
    // level, since an empty one would set top_level to -1. Entries above the new top keep their
    // old values.
    void set_stack(const std::vector<CondState>& levels) {
        conds.top_level = static_cast<int>(levels.size()) - 1;
        for (std::size_t i = 0; i < levels.size(); ++i) conds.levels[i] = levels[i];
    }

    // Every name defined now, sorted.
    std::vector<std::string> defined_names() const {
        std::vector<std::string> names;
        // The keys are sorted afterwards so that the checks don't depend on the order in which the
        // container yields them.
        for (const auto& entry : symbols.by_name) names.push_back(entry.first);
        std::sort(names.begin(), names.end());
        return names;
    }

    CondStack conds;
    Symbols symbols;
    FakeReporter reporter;
};

// Each row runs one directive from a given stack and compares the whole stack after it, so a
// change to a lower level shows up too.
TEST_F(CondTest, TransitionTable) {
    // X is defined: "#if 1" and "#ifdef X" take, "#if 0" seeks.
    struct Row {
        std::vector<CondState> before;
        std::string_view directive;
        std::vector<CondState> after;
    };
    // Level 0 is reused in place: "#if 1" turns {none} into {taken}, and "#endif" turns {taken}
    // back into {none}, while from {taken, taken} it pops. An active #define differs, as it pushes
    // a macro level even over {none}.
    const Row rows[] = {
        // No conditional open: level 0 is used without a push.
        {{none}, "#if 1", {taken}},
        {{none}, "#if 0", {seeking}},
        {{none}, "#ifdef X", {taken}},
        {{none}, "#ifndef X", {seeking}},
        {{none}, "#ifdef Y", {seeking}},
        {{none}, "#ifndef Y", {taken}},
        {{none}, "#elif 1", {done}},
        {{none}, "#else", {done}},
        {{none}, "#endif", {none}},
        {{none}, "#define Y", {none, macro}},
        {{none}, "#include <a.h>", {none}},
        // Taken branch: nested conditionals are pushed and evaluated.
        {{taken}, "#if 1", {taken, taken}},
        {{taken}, "#if 0", {taken, seeking}},
        {{taken}, "#ifndef X", {taken, seeking}},
        {{taken}, "#elif 1", {done}},
        {{taken}, "#else", {done}},
        {{taken}, "#endif", {none}},
        {{taken, taken}, "#endif", {taken}},
        {{taken}, "#define Y", {taken, macro}},
        // Seeking: nested ones are off, #elif and #else may take.
        {{seeking}, "#if 1", {seeking, off}},
        {{seeking}, "#ifndef Y", {seeking, off}},
        {{seeking}, "#elif 1", {taken}},
        {{seeking}, "#elif 0", {seeking}},
        {{seeking}, "#else", {taken}},
        {{seeking}, "#endif", {none}},
        {{taken, seeking}, "#endif", {taken}},
        {{seeking}, "#define Y", {seeking}},
        // Done: stays done up to #endif.
        {{done}, "#if 1", {done, off}},
        {{done}, "#elif 1", {done}},
        {{done}, "#else", {done}},
        {{done}, "#endif", {none}},
        {{done}, "#define Y", {done}},
        // Off: whatever its branches say.
        {{seeking, off}, "#if 1", {seeking, off, off}},
        {{seeking, off}, "#elif 1", {seeking, done}},
        {{seeking, off}, "#else", {seeking, done}},
        {{seeking, off}, "#endif", {seeking}},
        {{seeking, off}, "#define Y", {seeking, off}},
        // Blanks between "#" and the word.
        {{none}, "#  \tif 1", {taken}},
    };
    for (const Row& r : rows) {
        reset_all();
        // Must follow reset_all, which would wipe X and turn the #ifdef X and #ifndef X rows
        // around.
        define_symbol("X");
        set_stack(r.before);
        process_directive(r.directive);
        EXPECT_EQ(stack_now(), r.after) << r.directive << " from top " << shown(r.before.back());
        // Only an active #define names Y.
        bool y_defined = find_symbol("Y").has_value();
        // A macro level on top is the sign that the #define was active. From {seeking} the stack
        // stays {seeking}, so Y must stay undefined there.
        bool expect_y = r.directive == "#define Y" && r.after.back() == macro;
        EXPECT_EQ(y_defined, expect_y) << r.directive << " from top " << shown(r.before.back());
    }
}

TEST_F(CondTest, UndefAppliesOnlyInActiveRegions) {
    const CondState states[] = {none, taken, seeking, done, off};
    for (CondState t : states) {
        reset_all();
        define_symbol("X");
        // An off level comes from a conditional nested in a skipped region, so it is set above a
        // seeking one and not alone at level 0.
        if (t == off) set_stack({seeking, off});
        else set_stack({t});
        process_directive("#undef X");
        // X must vanish for none and taken, and survive under seeking, done and off.
        bool active = t == none || t == taken;
        EXPECT_EQ(find_symbol("X").has_value(), !active) << "top " << shown(t);
    }
}

// The result also counts the one character that ends the name: in "#define MAX(a,b)" the name is
// at 8 to 10 and "(" at 11, which gives 12.
TEST_F(CondTest, DefineReturnsPositionAfterNameInLine) {
    // The position is in the directive text, past "#", blanks and keyword.
    EXPECT_EQ(process_directive("#define MAX(a,b) ((a)>(b)?(a):(b))"), 12u);
    // The #define before left a macro level on the stack; this takes it away so that the next
    // directive starts from an idle one.
    set_stack({none});
    // "#" is at 0, the keyword at 2 to 7, X at 9 and the blank after it at 10, so the result is
    // 11.
    EXPECT_EQ(process_directive("# define X 1"), 11u);
    set_stack({none});
    // The name runs to the end of the text, so there is no position after it.
    EXPECT_EQ(process_directive("#define ALONE"), npos);
    set_stack({none});
    EXPECT_EQ(process_directive("#if 1"), npos);
    EXPECT_EQ(process_directive("not a directive"), npos);
    // The level was taken by "#if 1"; the text that is no directive left it alone.
    EXPECT_EQ(stack_now(), std::vector<CondState>{taken});
}

TEST_F(CondTest, SixtyFourLevelsThenNestingTooDeep) {
    // The first #if uses level 0 in place and the other 63 push, so the top ends at 63 and not 64.
    for (int i = 0; i < 64; ++i) process_directive("#if 1");
    EXPECT_EQ(conds.top_level, 63);
    try {
        process_directive("#if 1");
        FAIL() << "a 65th level was accepted";
    } catch (const RunEnded& e) {
        EXPECT_EQ(e.status, 1);
    }
    // The refused push must leave the top where it was, on the last level there is.
    EXPECT_EQ(conds.top_level, 63);
    EXPECT_EQ(reporter.codes, std::vector<int>{MSG_NESTING_TOO_DEEP});
}

TEST_F(CondTest, DefineInsideSixtyFourLevelsIsTooDeepAndDefinesNothing) {
    // NOPE is undefined, so the first level seeks and the 63 nested in it are off.
    for (int i = 0; i < 64; ++i) process_directive("#ifdef NOPE");
    // Inactive: ignored, so no level is needed.
    process_directive("#define Y");
    EXPECT_EQ(conds.top_level, 63);
    for (int i = 0; i < 64; ++i) process_directive("#endif");
    // Now the 64 levels are all taken, so the same #define is active and would need a 65th level
    // for its macro state.
    for (int i = 0; i < 64; ++i) process_directive("#ifndef NOPE");
    EXPECT_THROW(process_directive("#define Y"), RunEnded);
    // The depth check has to come before the name is entered, or Y would be left defined after the
    // fatal message.
    EXPECT_EQ(find_symbol("Y"), std::nullopt);
    // A single code shows that the first, inactive #define raised nothing.
    EXPECT_EQ(reporter.codes, std::vector<int>{MSG_NESTING_TOO_DEEP});
}

TEST_F(CondTest, DefineValues) {
    struct Row {
        std::string_view text;
        std::string_view name;
        std::int32_t value;
        std::size_t after;
    };
    // A name with nothing after it gets 1; once a character follows, the value is the decimal
    // number read there, or 0 without one. "HEX 0x10" stops at the x and gives 0. Further blanks
    // are skipped for the value but not for the position: "LEVEL\t  3" gives 6, just past the tab.
    // Numbers beyond 32 bits are clamped to the nearest limit.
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
        reset_all();
        EXPECT_EQ(define_symbol(r.text), r.after) << r.text;
        EXPECT_EQ(defined_names(), std::vector<std::string>{std::string(r.name)}) << r.text;
        // An undefined name yields an empty optional, which equals no value, so this also checks
        // that the name is found.
        EXPECT_EQ(find_symbol(r.name), r.value) << r.text;
    }
}

// Definitions of one name form a queue: lookups see the oldest, and each #undef uncovers the next.
TEST_F(CondTest, EarliestDefinitionFoundAndUndefinedFirst) {
    define_symbol("X 1");
    define_symbol("X 2");
    EXPECT_EQ(find_symbol("X"), 1);
    undefine_symbol("X");
    EXPECT_EQ(find_symbol("X"), 2);
    undefine_symbol("X");
    EXPECT_EQ(find_symbol("X"), std::nullopt);
    undefine_symbol("X");  // nothing left: no effect
    EXPECT_EQ(find_symbol("X"), std::nullopt);
    EXPECT_EQ(defined_names(), std::vector<std::string>{});
}

TEST_F(CondTest, RedefinitionsAreUndefinedInTheOrderMade) {
    // Other names between them change nothing; a name whose last
    // definition goes is no longer defined at all.
    for (int v = 1; v <= 5; ++v) {
        define_symbol("X " + std::to_string(v));
        define_symbol("Y" + std::to_string(v));
    }
    for (int v = 1; v <= 3; ++v) {
        EXPECT_EQ(find_symbol("X"), v);
        undefine_symbol("X");
    }
    // Joins behind 4 and 5, which are still waiting, so the next loop must meet 4, 5 and 6 in that
    // order.
    define_symbol("X 6");
    for (int v = 4; v <= 6; ++v) {
        EXPECT_EQ(find_symbol("X"), v);
        undefine_symbol("X");
    }
    EXPECT_EQ(find_symbol("X"), std::nullopt);
    EXPECT_EQ(defined_names(), (std::vector<std::string>{"Y1", "Y2", "Y3", "Y4", "Y5"}));
    // With the queue used up, a new definition is the first again and is found at once.
    define_symbol("X 7");
    EXPECT_EQ(find_symbol("X"), 7);
}

TEST_F(CondTest, UndefLeavesTheOtherNames) {
    // The last name made undefined, then a new name: it must be found.
    define_symbol("A");
    undefine_symbol("A");
    define_symbol("B");
    EXPECT_TRUE(find_symbol("B").has_value());
    EXPECT_EQ(defined_names(), std::vector<std::string>{"B"});

    // One between others, then the earliest.
    define_symbol("C");
    define_symbol("D");
    undefine_symbol("C");
    EXPECT_EQ(defined_names(), (std::vector<std::string>{"B", "D"}));
    // B is now the oldest name left; removing it must not disturb D, nor the E that is added next.
    undefine_symbol("B");
    define_symbol("E");
    EXPECT_EQ(defined_names(), (std::vector<std::string>{"D", "E"}));
    EXPECT_EQ(find_symbol("C"), std::nullopt);
}

TEST_F(CondTest, FindUsesNameUpToBlankAndExactCase) {
    define_symbol("X");
    define_symbol("Name");
    EXPECT_TRUE(find_symbol("X // note").has_value());
    EXPECT_TRUE(find_symbol("X\tmore").has_value());
    EXPECT_FALSE(find_symbol("X/*note*/").has_value());
    EXPECT_FALSE(find_symbol("name").has_value());
    EXPECT_FALSE(find_symbol("NAME").has_value());
    EXPECT_TRUE(find_symbol("Name").has_value());
    // A mere prefix of a defined name is no match.
    EXPECT_FALSE(find_symbol("Nam").has_value());
    EXPECT_FALSE(find_symbol("").has_value());
}

TEST_F(CondTest, ResetSymbolsForgetsEveryName) {
    define_symbol("A");
    define_symbol("B");
    define_symbol("B 2");
    undefine_symbol("A");
    reset_symbols(symbols);
    EXPECT_EQ(defined_names(), std::vector<std::string>{});
    EXPECT_EQ(find_symbol("B"), std::nullopt);
    define_symbol("C");
    EXPECT_EQ(defined_names(), std::vector<std::string>{"C"});
    // B's second definition went with the first.
    define_symbol("B 3");
    // Had "B 2" outlived the reset, it would be the older definition and the result would be 2.
    EXPECT_EQ(find_symbol("B"), 3);
}

// Only an operator at the very start of the text counts, and "<=" and ">=" are the union of two
// flags. "< =" is therefore read as "<" alone, and ") && X > " gives 0 in spite of the ">" further
// on.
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
    // A bare name is judged by its value and defined() by its existence, so "Z" fails while
    // "defined(Z)" holds. What follows the closing parenthesis is not evaluated: "defined(X) && X
    // > 2" holds although X is 2. "X > " compares with 0 and holds.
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
        reset_all();
        define_symbol("X 2");
        define_symbol("Z 0");
        define_symbol("NEG -3");
        EXPECT_EQ(condition_holds(r.condition), r.taken) << r.condition;
        // An #if of it takes its branch or seeks one.
        set_stack({none});
        // The same condition goes through the directive as well, so the evaluator and the stack
        // must agree on it.
        process_directive("#if " + std::string(r.condition));
        EXPECT_EQ(stack_now(), std::vector<CondState>{r.taken ? taken : seeking}) << r.condition;
    }
}

// Both sides are clamped before they are compared, so 99999999999 becomes 2147483647: it equals
// BIG, and "BIG < 99999999999" is false.
TEST_F(CondTest, ConditionNumbersSaturate) {
    define_symbol("BIG 2147483647");
    define_symbol("LOW -2147483648");
    const std::pair<std::string_view, bool> rows[] = {
        {"BIG == 99999999999", true},
        {"BIG < 99999999999", false},
        {"LOW == -99999999999", true},
        {"99999999999", true},
    };
    for (const auto& [condition, holds] : rows) EXPECT_EQ(condition_holds(condition), holds) << condition;
}

TEST_F(CondTest, EmptyNameDefinedMakesNegationsTrue) {
    // A bare "-d" defines the empty name; "!X" then reads it as defined.
    define_symbol("");
    // The text before "!" is empty, so the empty name is looked up, and its value is 1. Without
    // that definition the same condition is false, as in the table above.
    EXPECT_TRUE(condition_holds("!X"));
}

TEST_F(CondTest, ElifAfterTakenBranchNeverEvaluates) {
    // #if 0 / #elif 1 / #elif 1 / #else / #endif
    process_directive("#if 0");
    EXPECT_EQ(stack_now(), std::vector<CondState>{seeking});
    process_directive("#elif 1");
    EXPECT_EQ(stack_now(), std::vector<CondState>{taken});
    // The condition is true, yet the level goes to done, because a branch of this conditional was
    // already taken.
    process_directive("#elif 1");
    EXPECT_EQ(stack_now(), std::vector<CondState>{done});
    process_directive("#else");
    EXPECT_EQ(stack_now(), std::vector<CondState>{done});
    process_directive("#endif");
    EXPECT_EQ(stack_now(), std::vector<CondState>{none});
}

TEST_F(CondTest, NestedInSeekingIsOffThenOuterElseTakes) {
    process_directive("#if 0");
    // Its condition is true as well, but inside a seeking level it is pushed as off.
    process_directive("#if 1");
    EXPECT_EQ(stack_now(), (std::vector<CondState>{seeking, off}));
    // Pops only the off level, so the #else that follows belongs to the outer #if 0 and takes its
    // branch.
    process_directive("#endif");
    process_directive("#else");
    EXPECT_EQ(stack_now(), std::vector<CondState>{taken});
}

}  // namespace
