// Laying out a converted header within a column limit: exact layouts of
// chosen headers, and properties of the layout of generated ones.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "lists/wrap_header.h"

namespace {

using zade::column_after;
using zade::wrap_header;

// One case of the layout table: the first six members after the label are handed to wrap_header in
// this order, and its result must equal expected to the character.
struct WrapRow {
    // Printed when the row fails, since the compared strings alone don't tell which rule the row
    // is about.
    const char* what;
    // Runs up to and including the "(", and may hold tabs, which count up to the next multiple of
    // eight.
    std::string head;
    std::vector<std::string> params;
    std::string tail;
    // What follows a comma inside a line; at a line break it is dropped, so no line ends with a
    // blank.
    std::string comma_blank;
    // Starts the continuation lines when the list breaks right after the "("; when empty, four
    // blanks take its place.
    std::string decl_indent;
    // The widest line allowed, inclusive: a line of exactly this many columns still fits.
    int columns;
    std::string expected;
};

TEST(WrapHeader, LaysOutEachHeaderAsExpected) {
    // Its 49 characters exceed the limits of 30 and 20 in the rows that use it, so no indentation
    // can make it fit.
    const std::string long_param = "struct something_rather_long *very_long_name_here";
    // Several rows stand on either side of a limit. "int f(int a, int b)" is 19 columns wide, so a
    // limit of 19 keeps it whole and 18 breaks it. With a tab after "int" the name starts at
    // column 8 and the same text is 23 wide, hence the pair 23 and 22.
    const std::vector<WrapRow> rows = {
        {"fits in exactly N columns", "int f(", {"int a", "int b"}, ")", " ", "", 19,
         "int f(int a, int b)"},
        {"one column more than N", "int f(", {"int a", "int b"}, ")", " ", "", 18,
         "int f(int a,\n      int b)"},
        {"a tab in head counts to 8: fits", "int\tf(", {"int a", "int b"}, ")", " ", "", 23,
         "int\tf(int a, int b)"},
        {"a tab in head counts to 8: wraps", "int\tf(", {"int a", "int b"}, ")", " ", "", 22,
         "int\tf(int a,\n          int b)"},
        {"head's leading tab is kept, the rest spaces", "\tstatic char *\tcopy(",
         {"char *dst", "const char *src"}, ")", " ", "", 50,
         "\tstatic char *\tcopy(char *dst,\n\t" + std::string(21, ' ') + "const char *src)"},
        {"as many on each line as fit", "void f(", {"int a", "int b", "int c", "int d", "int e"},
         ")", " ", "", 26, "void f(int a, int b,\n       int c, int d,\n       int e)"},
        {"after the comma without -s", "int f(", {"int a", "int b"}, ")", "", "", 18,
         "int f(int a,int b)"},
        {"a break without -s", "int f(", {"int a", "int b"}, ")", "", "", 17,
         "int f(int a,\n      int b)"},
        {"no room under the \"(\": the declarations' indent",
         "static struct thing_table *make_the_thing_table(", {"const char *name_of_it", "int n"},
         ")", " ", "\t", 50,
         "static struct thing_table *make_the_thing_table(\n\tconst char *name_of_it, int n)"},
        {"no room under the \"(\": four blanks without declarations' indent",
         "static struct thing_table *make_the_thing_table(", {"const char *name_of_it", "int n"},
         ")", " ", "", 50,
         "static struct thing_table *make_the_thing_table(\n    const char *name_of_it, int n)"},
        {"no room for a single entry either", "static struct thing_table *make_the_thing_table(",
         {"const char *name_of_it"}, ")", " ", "  ", 50,
         "static struct thing_table *make_the_thing_table(\n  const char *name_of_it)"},
        {"an entry longer than the line stands alone", "int fn(", {"int a", long_param, "int b"},
         ")", " ", "", 30, "int fn(\n    int a,\n    " + long_param + ",\n    int b)"},
        {"no break after \"(\" that would move the list right", "f(", {"int a", long_param},
         ")", " ", "\t", 20, "f(int a,\n  " + long_param + ")"},
        {"an empty list", "int main(", {}, ")", " ", "", 5, "int main()"},
        {"void alone", "int main(", {"void"}, ")", " ", "", 5, "int main(void)"},
        {"a tail that fits when its entry moves", "int f(", {"int a", "int b"}, ") /* c */",
         " ", "", 22, "int f(int a,\n      int b) /* c */"},
        {"a tail too long for any line stays after its entry", "int f(", {"int a", "int b"},
         ") /* a comment that is long */", " ", "", 20,
         "int f(int a, int b) /* a comment that is long */"},
        {"a tail too long for any line, the entries wrapped", "int f(",
         {"int a", "int b", "int c"}, ") /* a comment that is long */", " ", "", 19,
         "int f(int a, int b,\n      int c) /* a comment that is long */"},
        {"79 columns by default, under the \"(\"", "static char *\tcopy_string(",
         {"char *destination", "const char *source", "size_t length", "int flags",
          "struct allocator *pool"},
         ")", " ", "", zade::DEFAULT_COLUMNS,
         "static char *\tcopy_string(char *destination, const char *source,\n"
         "                            size_t length, int flags, struct allocator *pool)"},
        {"79 columns by default, after the \"(\"",
         "static struct symbol_table_entry *\tlookup_symbol_entry(",
         {"struct symbol_table *table", "const char *name", "unsigned int hash", "int flags"},
         ")", " ", "", zade::DEFAULT_COLUMNS,
         "static struct symbol_table_entry *\tlookup_symbol_entry(\n"
         "    struct symbol_table *table, const char *name, unsigned int hash, int flags)"},
    };
    for (const WrapRow& row : rows)
        EXPECT_EQ(wrap_header(row.head, row.params, row.tail, row.comma_blank, row.decl_indent,
                              row.columns),
                  row.expected)
            << row.what;
}

// The second argument is the column the text starts at, so a tab's width depends on it: from 7 it
// adds one column, from 8 it adds eight. A newline starts again at 0 whatever came before:
// "x\n\tab" from 3 ends at 8 + 2 = 10.
TEST(ColumnAfter, CountsTabsToTheNextMultipleOfEight) {
    struct Row {
        std::string text;
        std::size_t from;
        std::size_t expected;
    };
    const std::vector<Row> rows = {
        {"", 5, 5},      {"abc", 0, 3},     {"\t", 0, 8},       {"\t", 7, 8},
        {"\t", 8, 16},   {"ab\tc", 0, 9},   {"x\n\tab", 3, 10},
    };
    for (const Row& row : rows)
        EXPECT_EQ(column_after(row.text, row.from), row.expected)
            << "\"" << row.text << "\" from " << row.from;
}

// A fixed-seed generator whose sequence is the same on every platform.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    // Advances the state by a fixed step and returns a scrambled copy, leaving the state itself
    // unscrambled. The sums and products are meant to wrap modulo 2^64, which unsigned arithmetic
    // defines.
    std::uint64_t next() {
        // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must not be zero, as it is the divisor.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    // Returns a reference into the array, so the array has to outlive its use. An item listed
    // twice is drawn twice as often.
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }
    // One to most lower-case letters, so a name never brings in a comma, blank or tab that would
    // confuse the splitting done by the checks. most must be at least 1.
    std::string name(std::size_t most) {
        std::string out(1 + below(most), 'x');
        for (char& c : out) c = static_cast<char>('a' + below(26));
        return out;
    }

private:
    std::uint64_t state_;
};

struct Input {
    std::string head;
    std::vector<std::string> params;
    std::string tail;
    std::string comma_blank;
    std::string decl_indent;
    int columns = 0;
};

// Draws one header, mixing shapes that press on different rules: tabs inside the head and the
// types, names far wider than the limit, long tails, and declaration indents on either side of the
// "(".
Input generate(Rng& rng) {
    static const char* const indents[] = {"", "", "\t", "    ", "\t\t", "  \t"};
    // The last type ends in a newline, which gives a head of two lines with the name at the start
    // of the second.
    static const char* const types[] = {"int ", "static char *", "unsigned long\t",
                                        "struct a_long_structure_name *", "static int\n"};
    static const char* const param_types[] = {"int ", "char *", "const char\t*", "double ",
                                              "struct list_node **", "unsigned long "};
    static const char* const tails[] = {")", ")", ") /* c */", ") /* a much longer comment */"};
    // The six tabs reach column 48, often to the right of the "(", where breaking after it would
    // gain nothing.
    static const char* const decl_indents[] = {"", "\t", "  ", "        ", "\t\t\t\t\t\t"};
    Input in;
    in.head = std::string(rng.pick(indents)) + rng.pick(types) + rng.name(40) +
              (rng.below(4) == 0 ? " (" : "(");
    // Zero to eight parameters, so the empty list comes up too.
    const std::size_t count = rng.below(9);
    // One name in five may have up to 80 letters, enough to overflow many of the limits by itself.
    for (std::size_t i = 0; i < count; ++i)
        in.params.push_back(rng.pick(param_types) + rng.name(rng.below(5) == 0 ? 80 : 16));
    // Replaces whatever was drawn, because "void" alone is a list that must not be wrapped.
    if (rng.below(20) == 0) in.params = {"void"};
    in.tail = rng.pick(tails);
    in.comma_blank = rng.below(3) == 0 ? "" : " ";
    in.decl_indent = rng.pick(decl_indents);
    // From 10 to 109 columns.
    in.columns = static_cast<int>(10 + rng.below(100));
    return in;
}

// The views point into text, which must outlive them. Empty text gives one empty line, and a final
// newline gives an empty last line, so the result is never empty.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string_view::npos ? nl : nl - start));
        if (nl == std::string_view::npos) return lines;
        start = nl + 1;
    }
}

// The entries on a line, apart from what starts it (head or indentation):
// the generated entries and tails hold no comma.
std::vector<std::string> entries_of(std::string_view body, std::string_view comma_blank) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
        const std::size_t comma = body.find(',', start);
        std::string_view entry =
            body.substr(start, comma == std::string_view::npos ? comma : comma - start);
        // The first piece has no comma before it, so it keeps any leading blank.
        if (!out.empty() && entry.substr(0, comma_blank.size()) == comma_blank)
            entry.remove_prefix(comma_blank.size());
        if (comma == std::string_view::npos) {
            if (!entry.empty()) out.emplace_back(entry);
            return out;
        }
        out.emplace_back(entry);
        start = comma + 1;
    }
}

TEST(WrapHeader, GeneratedHeadersKeepTheirTokensWithinTheLimit) {
    Rng rng(20261221);
    for (int round = 0; round < 4000; ++round) {
        const Input in = generate(rng);
        // The unwrapped text, both the expected result when nothing needs to break and the
        // reference for the rebuilt lines later.
        std::string one = in.head;
        for (std::size_t i = 0; i < in.params.size(); ++i)
            one += (i > 0 ? "," + in.comma_blank : "") + in.params[i];
        one += in.tail;
        const std::string out =
            wrap_header(in.head, in.params, in.tail, in.comma_blank, in.decl_indent, in.columns);
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(in.columns) +
                     " columns:\n" + out);
        const std::size_t limit = static_cast<std::size_t>(in.columns);
        const bool never_wraps =
            in.params.empty() || (in.params.size() == 1 && in.params[0] == "void");
        // column_after restarts at a newline, so for a head of two lines this measures only the
        // line that carries the list.
        if (never_wraps || column_after(one, 0) <= limit) {
            EXPECT_EQ(out, one);
            continue;
        }

        // head may span lines: only its last one is laid out.
        const std::size_t head_lines = split_lines(in.head).size() - 1;
        const std::vector<std::string_view> all = split_lines(out);
        // Stops the test here, since the iterator below would otherwise run past the end.
        ASSERT_GT(all.size(), head_lines);
        const std::vector<std::string_view> lines(
            all.begin() + static_cast<std::ptrdiff_t>(head_lines), all.end());
        const std::string_view head_line = split_lines(in.head).back();
        // Also guarantees that lines[0] is at least as long as head_line, which the substr calls
        // below rely on.
        ASSERT_EQ(out.substr(0, in.head.size()), in.head);
        // A break right after the "(" leaves the head alone on its line; otherwise at least the
        // first entry follows it.
        const bool after_paren = lines[0] == head_line;
        // The column just after the "(", where continuation lines start in the other layout.
        const std::size_t open = column_after(head_line, 0);
        const std::string decls = in.decl_indent.empty() ? "    " : in.decl_indent;

        // Putting the lines back together gives the one-line text; each
        // line after the first starts with the indentation of its layout.
        std::string rebuilt = in.head + std::string(lines[0].substr(head_line.size()));
        std::vector<std::vector<std::string>> on_line;
        on_line.push_back(entries_of(lines[0].substr(head_line.size()), in.comma_blank));
        if (after_paren) on_line[0].clear();
        for (std::size_t k = 1; k < lines.size(); ++k) {
            std::string_view line = lines[k];
            // Entries start with a letter, so the leading blanks and tabs are exactly the
            // indentation.
            std::size_t blanks = 0;
            while (blanks < line.size() && (line[blanks] == ' ' || line[blanks] == '\t')) ++blanks;
            const std::string_view indent = line.substr(0, blanks);
            // After the "(" the indentation must match as text. Under it only the column counts
            // here, since tabs from the head may be mixed with spaces.
            if (after_paren)
                EXPECT_EQ(indent, decls);
            else
                EXPECT_EQ(column_after(indent, 0), open) << "line " << k;
            // A break swallows the blank after a comma, so it is put back: "int f(int a," and "int
            // b)" join as "int f(int a, int b)". The break after the "(" has no comma before it
            // and swallows nothing.
            if (!(after_paren && k == 1)) rebuilt += in.comma_blank;
            rebuilt += line.substr(blanks);
            on_line.push_back(entries_of(line.substr(blanks), in.comma_blank));
        }
        EXPECT_EQ(rebuilt, one);

        // The last line ends with the tail: take it off its last entry.
        std::string& last = on_line.back().back();
        ASSERT_GE(last.size(), in.tail.size());
        ASSERT_EQ(last.substr(last.size() - in.tail.size()), in.tail);
        last.resize(last.size() - in.tail.size());
        std::vector<std::string> entries;
        for (const auto& line : on_line) entries.insert(entries.end(), line.begin(), line.end());
        EXPECT_EQ(entries, in.params);

        // The layout: break after "(" only when an entry has no room under
        // it and the declarations' indent is further left.
        bool room = true;
        // The extra column is for the comma or ")" that follows an entry. One entry without room
        // is enough to move the whole list: with the "(" ending at column 48 and a limit of 50, a
        // 22-column entry needs 71.
        for (const std::string& p : in.params) room = room && column_after(p, open) + 1 <= limit;
        // With "f(" the list starts at column 2, so a tab as the declarations' indent, column 8,
        // is no gain and the list stays under the "(" even though an entry overflows.
        EXPECT_EQ(after_paren, !room && column_after(decls, 0) < open);

        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::string_view line = lines[k];
            EXPECT_FALSE(!line.empty() && (line.back() == ' ' || line.back() == '\t'))
                << "line " << k << " ends with a blank";
            if (column_after(line, 0) <= limit) continue;
            // Past the limit: head alone, a single entry, or the tail's fault.
            const bool head_alone = k == 0 && after_paren;
            // An entry is never split, so one standing alone may be as long as it likes.
            const bool single = on_line[k].size() == 1;
            const bool tails_fault =
                k + 1 == lines.size() &&
                column_after(line.substr(0, line.size() - in.tail.size()), 0) + 1 <= limit;
            EXPECT_TRUE(head_alone || single || tails_fault) << "line " << k << " is too long";
        }

        // As many on a line as fit: the entry that starts a line would not
        // have fitted at the end of the line before, with its comma.
        for (std::size_t k = 1; k < lines.size(); ++k) {
            // A head standing alone has no entries, and the break after it was settled by the
            // layout check.
            if (on_line[k - 1].empty() || on_line[k].empty()) continue;
            const bool last_entry = k + 1 == lines.size() && on_line[k].size() == 1;
            if (last_entry) continue;  // it may have moved for the tail
            // Measured from where the line before really ends, so that tabs inside the entry get
            // their true width. For "void f(int a, int b," that is 20, the blank makes 21, "int c"
            // 26 and its comma 27, over a limit of 26.
            const std::size_t end = column_after(
                on_line[k].front(),
                column_after(in.comma_blank, column_after(lines[k - 1], 0)));
            EXPECT_GT(end + 1, limit) << "line " << (k + 1) << " could take more";
        }
    }
}

}  // namespace
