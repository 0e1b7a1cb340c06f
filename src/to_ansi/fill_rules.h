// When a list that -r found for a declaration would break code that builds
// without it: old code calls a function with fewer arguments than it
// defines (variadic functions written by hand), passes callbacks of other
// types than a parameter declares, hands a comparator with typed pointers to
// qsort, or names a struct in the list that the declaration cannot see. Such
// a declaration keeps its empty list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zade::to_ansi {

// How the code uses its functions: what -r must know of every file of a
// run before it fills any declaration.
struct FunctionUses {
    struct Counts {
        int least;
        int most;
    };
    // name -> the fewest and most arguments of its calls
    std::unordered_map<std::string, Counts> calls;
    // names passed, stored or compared as values in code ("qsort(v, n, s, cmp)")
    std::unordered_set<std::string> as_values;
    // typedefs of a function type, or a pointer to one, without a list
    // ("typedef int Function ();")
    std::unordered_set<std::string> function_types;

    void add_call(const std::string& name, int count);
    void merge(const FunctionUses& other);
};

// Adds the uses in text (C source, converted or not). A call is a name
// followed by "(" in a body, not after "." or "->", nor after a type as in a
// declaration; its arguments are the top-level commas plus one. Comments,
// strings and directive lines are left out, and so are the names that the
// text #defines (their calls there are a macro's). Linear in the text.
void read_uses(std::string_view text, FunctionUses& uses);

// The number of parameters of a list ("void" and "" take none); *variadic
// when it ends with "...".
int parameter_count(std::string_view list, bool* variadic);

// True when the calls of name pass as many arguments as list takes (at
// least its fixed ones when it is variadic); otherwise the count of a call
// that differs goes to *differing.
bool calls_fit(const FunctionUses& uses, const std::string& name, const std::string& list,
               int* differing = nullptr);

// True when the list that the run's definition gives name may fill its
// declarations: the calls fit, no parameter is a pointer to a function
// without a list (callers pass functions of other return types), and a name
// used as a value has no parameter that points to anything but void.
bool definition_fits(const FunctionUses& uses, const std::string& name, const std::string& list);

// The struct and union tags of one text and where they first stand, for
// the test that a filled list's tags are visible at the declaration.
class TagsSeen {
public:
    explicit TagsSeen(std::string_view text);
    // A tag the list names is visible at `at` when the text names it
    // before, or when the text declares it nowhere at file scope and an
    // #include line comes before `at` (a header may declare it).
    bool visible(std::string_view list, std::size_t at) const;

private:
    std::unordered_map<std::string, std::size_t> first_named_;
    std::unordered_set<std::string> declared_;  // "struct x {" or "struct x;" at file scope
    std::size_t first_include_ = std::string_view::npos;
};

// The line (from 1) of the first definition with a prototyped list of each
// of `names` in text; 0 for a name it does not define.
std::vector<long long> definition_lines(std::string_view text, const std::vector<std::string>& names);

}  // namespace zade::to_ansi
