// What only the compiler knows (-f): the prototypes of a file of C text
// that gcc -aux-info wrote, a header, or a listing. They give their lists to
// declarations of functions that the run does not define (library
// functions that old code declares by hand), and tell -w which parameters
// the code around a definition passes promoted.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zade::to_ansi {

// One function's prototype.
struct Prototype {
    std::string list;                // as the file writes it: comments out, blanks normalised
    std::vector<std::string> types;  // each parameter's type without its name; "..." last when variadic
};

// The prototypes by name. A name met with two lists whose types differ is a
// conflict and gives nothing; lists that differ only in their parameters'
// names (or a restrict) are one, the first kept.
struct Prototypes {
    std::unordered_map<std::string, Prototype> by_name;
    std::unordered_set<std::string> conflicting;

    void add(const std::string& name, std::string_view list);
    // The prototype of name, or null when it is unknown or in conflict.
    const Prototype* find(const std::string& name) const;
};

// Adds the prototypes that text declares or defines: every declarator
// "name(list)" of a declaration at file scope, whatever attribute macros,
// comments and directives stand around it. Gives nothing: a list that is
// empty or holds only a comment, a typedef, a function pointer, a line that
// gcc -aux-info tags as old style (O) or implicit (I). With `space_commas`
// the lists get a blank after each comma. Returns the number of
// declarators read.
int read_prototypes(Prototypes& table, std::string_view text, bool space_commas = false);

// The type of one entry of a parameter list without the parameter's name
// and without restrict ("const char *__restrict __s" gives "const char*"):
// blanks stand only between two words. Names of parameters inside a
// function pointer's list go too.
std::string parameter_type(std::string_view entry);

// The entries of a list, split at the commas outside parentheses, blanks
// at their ends left out.
void split_entries(std::string_view list, std::vector<std::string>& entries);

}  // namespace zade::to_ansi
