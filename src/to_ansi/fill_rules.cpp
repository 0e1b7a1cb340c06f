#include "to_ansi/fill_rules.h"

#include <algorithm>

#include "scan/lex.h"
#include "scan/text_utils.h"
#include "to_ansi/prototypes.h"

namespace zade::to_ansi {

void FunctionUses::add_call(const std::string& name, int count) {
    auto [it, added] = calls.emplace(name, Counts{count, count});
    if (added) return;
    it->second.least = std::min(it->second.least, count);
    it->second.most = std::max(it->second.most, count);
}

void FunctionUses::merge(const FunctionUses& other) {
    for (const auto& [name, c] : other.calls) {
        add_call(name, c.least);
        add_call(name, c.most);
    }
    as_values.insert(other.as_values.begin(), other.as_values.end());
    function_types.insert(other.function_types.begin(), other.function_types.end());
}

namespace {

// Words after which a name followed by "(" is still called.
bool before_expression(std::string_view w) {
    return w == "return" || w == "case" || w == "else" || w == "do" || w == "sizeof";
}

// Words that begin a statement which declares nothing.
bool begins_statement(std::string_view w) {
    return before_expression(w) || w == "if" || w == "while" || w == "for" || w == "switch" || w == "goto";
}

// The index of the first character at or after i that is no white space.
std::size_t skip_space(std::string_view t, std::size_t i) {
    while (i < t.size() && is_space(t[i])) ++i;
    return i;
}

// One walk of a text for read_uses.
struct UseScan {
    std::string_view t;
    FunctionUses& uses;
    // What came before the current token.
    enum Prev { OTHER, TYPE_WORD, STAR, STAR_AFTER_WORD, MEMBER } prev = OTHER;
    struct Group {
        std::string_view called;  // the name a call's "(" follows, or empty
        int commas = 0;
        bool filled = false;      // holds a token
    };
    std::vector<Group> open;  // the "(" and "[" open, innermost last
    std::string_view before_paren;  // a called name whose "(" comes next
    int braces = 0;
    bool in_typedef = false;  // a typedef at file scope, up to its ";"
    // The statement's first word is still to come; it declares
    // ("char *d, *dir();", "long a(), b();"); an initializer is open.
    bool statement_start = true;
    bool declaration = false;
    bool initializer = false;
    std::string name;

    // Where a name stands as a declarator rather than in an expression.
    bool declares() const {
        return prev == TYPE_WORD || prev == STAR_AFTER_WORD || prev == MEMBER ||
               (declaration && !initializer && open.empty());
    }
    void end_statement() {
        statement_start = true;
        declaration = initializer = false;
    }

    void mark() {
        if (!open.empty()) open.back().filled = true;
    }
    // Names this text #defines as macros: their calls here call no function.
    std::unordered_set<std::string> macros;
    void note_macro(std::size_t at, std::size_t end);
    void word(std::size_t at, std::size_t end);
    void punct(std::size_t i);
    void close_group();
    void run();
};

void UseScan::word(std::size_t at, std::size_t end) {
    mark();
    const std::string_view w = t.substr(at, end - at);
    if (braces == 0 && w == "typedef") in_typedef = true;
    const std::size_t next = skip_space(t, end);
    const char c = next < t.size() ? t[next] : '\0';
    if (statement_start) {
        statement_start = false;
        declaration = !begins_statement(w) && (is_ident_start(c) || c == '*');
    }
    if (c == '(') {
        if (braces > 0 && !declares()) before_paren = w;
        // "typedef int Function ();"
        if (in_typedef && braces == 0 && skip_space(t, next + 1) < t.size() && t[skip_space(t, next + 1)] == ')')
            uses.function_types.emplace(w);
    } else if (c == ')' && in_typedef && braces == 0 && (prev == STAR || prev == STAR_AFTER_WORD)) {
        // "typedef int (*Handler) ();"
        const std::size_t open_at = skip_space(t, next + 1);
        if (open_at < t.size() && t[open_at] == '(' && skip_space(t, open_at + 1) < t.size() &&
            t[skip_space(t, open_at + 1)] == ')')
            uses.function_types.emplace(w);
    } else if (braces > 0 && !declares()) {
        uses.as_values.emplace(w);
    }
    prev = before_expression(w) ? OTHER : TYPE_WORD;
}

void UseScan::note_macro(std::size_t at, std::size_t end) {
    std::string_view d = t.substr(at + 1, end - at - 1);
    d.remove_prefix(std::min(d.size(), skip_blanks(d)));
    if (!lex::starts_with_word(d, "define")) return;
    d.remove_prefix(6);
    d.remove_prefix(std::min(d.size(), skip_blanks(d)));
    if (d.empty() || !is_ident_start(d[0])) return;
    macros.emplace(d.substr(0, lex::ident_end(d, 0)));
}

void UseScan::close_group() {
    if (open.empty()) return;
    const Group g = open.back();
    open.pop_back();
    if (g.called.empty()) return;
    name.assign(g.called);
    uses.add_call(name, g.filled ? g.commas + 1 : 0);
}

void UseScan::punct(std::size_t i) {
    const char c = t[i];
    const Prev was = prev;
    prev = OTHER;
    if (c == '(' || c == '[') {
        mark();
        open.push_back(Group{c == '(' ? before_paren : std::string_view()});
        before_paren = {};
        return;
    }
    before_paren = {};
    if (c == ')' || c == ']') {
        close_group();
    } else if (c == ',') {
        if (!open.empty()) ++open.back().commas;
        else initializer = false;
    } else if (c == '=') {
        if (open.empty()) initializer = true;
    } else if (c == '{' || c == '}') {
        // A brace in a list is a statement expression, or #if branches
        // that each open a group: the counts start again.
        open.clear();
        end_statement();
        if (c == '{') ++braces;
        else if (braces > 0) --braces;
    } else if (c == ';') {
        if (braces == 0) in_typedef = false;
        end_statement();
    } else if (c == '*') {
        mark();
        prev = was == TYPE_WORD || was == STAR_AFTER_WORD ? STAR_AFTER_WORD : STAR;
    } else if (c == '.' || (c == '-' && i + 1 < t.size() && t[i + 1] == '>')) {
        mark();
        prev = MEMBER;
    } else {
        mark();
    }
}

void UseScan::run() {
    bool line_start = true;
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (is_line_end(c) || is_blank(c)) {
            if (is_line_end(c)) line_start = true;
            ++i;
            continue;
        }
        if (line_start && c == '#') {
            const std::size_t end = lex::directive_end(t, i);
            note_macro(i, end);
            i = end;
            continue;
        }
        line_start = false;
        if (const std::size_t end = lex::comment_or_quoted_end(t, i); end != npos) {
            if (!lex::opens_comment(t, i)) {
                mark();
                prev = OTHER;
                before_paren = {};
            }
            i = end;
        } else if (is_ident_start(c)) {
            const std::size_t end = lex::ident_end(t, i);
            word(i, end);
            i = end;
        } else if (is_digit(c) || (c == '.' && i + 1 < t.size() && is_digit(t[i + 1]))) {
            // A number with its suffix: "0x1F", "1.5e3".
            mark();
            prev = OTHER;
            before_paren = {};
            while (i < t.size() && (is_ident_char(t[i]) || t[i] == '.')) ++i;
        } else {
            punct(i);
            i += c == '-' && prev == MEMBER ? 2 : 1;
        }
    }
}

// The type of each parameter of list.
std::vector<std::string> parameter_types(std::string_view list) {
    std::vector<std::string> entries;
    split_entries(list, entries);
    for (std::string& e : entries) e = parameter_type(e);
    return entries;
}

// The words of a type ("const struct x*" gives const, struct, x).
std::vector<std::string_view> words_of(std::string_view type) {
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < type.size();) {
        if (!is_ident_start(type[i])) {
            ++i;
            continue;
        }
        const std::size_t e = lex::ident_end(type, i);
        words.push_back(type.substr(i, e - i));
        i = e;
    }
    return words;
}

// A pointer to a function declared without a list: "int(*)()", or a
// typedef of one.
bool unlisted_function_pointer(std::string_view type, const FunctionUses& uses) {
    if (type.find("(*") != std::string_view::npos && type.size() >= 2 && type.substr(type.size() - 2) == "()")
        return true;
    for (std::string_view w : words_of(type))
        if (uses.function_types.count(std::string(w)) != 0) return true;
    return false;
}

// A pointer to anything but void: "struct entry*", "char*".
bool typed_pointer(std::string_view type) {
    if (type.find('*') == std::string_view::npos || type.find('(') != std::string_view::npos) return false;
    for (std::string_view w : words_of(type))
        if (w == "void") return false;
    return true;
}

}  // namespace

void read_uses(std::string_view text, FunctionUses& uses) {
    FunctionUses mine;
    UseScan scan{text, mine, UseScan::OTHER, {}, {}, 0, false, true, false, false, {}, {}};
    scan.run();
    for (const std::string& m : scan.macros) {
        mine.calls.erase(m);
        mine.as_values.erase(m);
    }
    if (uses.calls.empty() && uses.as_values.empty() && uses.function_types.empty()) uses = std::move(mine);
    else uses.merge(mine);
}

int parameter_count(std::string_view list, bool* variadic) {
    std::vector<std::string> entries;
    split_entries(list, entries);
    *variadic = !entries.empty() && entries.back() == "...";
    if (entries.empty() || (entries.size() == 1 && (entries[0] == "void" || entries[0].empty()))) return 0;
    return static_cast<int>(entries.size());
}

bool calls_fit(const FunctionUses& uses, const std::string& name, const std::string& list, int* differing) {
    auto it = uses.calls.find(name);
    if (it == uses.calls.end()) return true;
    // A word alone in a list is a macro ("VOID_PARAM", "P((int c))"):
    // how many it takes is unknown.
    std::vector<std::string> entries;
    split_entries(list, entries);
    for (const std::string& e : entries)
        if (e != "void" && e != "..." && !e.empty() && lex::ident_end(e, 0) == e.size()) return true;
    bool variadic = false;
    const int n = parameter_count(list, &variadic);
    const FunctionUses::Counts c = it->second;
    const int fixed = variadic ? n - 1 : n;
    if (c.least < fixed) {
        if (differing != nullptr) *differing = c.least;
        return false;
    }
    if (!variadic && c.most != n) {
        if (differing != nullptr) *differing = c.most;
        return false;
    }
    return true;
}

bool definition_fits(const FunctionUses& uses, const std::string& name, const std::string& list) {
    if (!calls_fit(uses, name, list)) return false;
    const bool as_value = uses.as_values.count(name) != 0;
    for (const std::string& type : parameter_types(list)) {
        if (unlisted_function_pointer(type, uses)) return false;
        if (as_value && typed_pointer(type)) return false;
    }
    return true;
}

namespace {

// Walks the code of a text at the level the tag and definition tests read
// it: comments and strings skipped, directive lines handed to `directive`,
// braces counted, lines numbered; `at_word` gets each word.
template <typename Directive, typename AtWord>
void walk_code(std::string_view t, Directive directive, AtWord at_word) {
    bool line_start = true;
    int braces = 0;
    long long line = 1;
    std::size_t i = 0;
    const auto count_lines = [&](std::size_t from, std::size_t to) {
        line += std::count(t.begin() + static_cast<std::ptrdiff_t>(from), t.begin() + static_cast<std::ptrdiff_t>(to), '\n');
    };
    while (i < t.size()) {
        const char c = t[i];
        if (is_line_end(c) || is_blank(c)) {
            if (c == '\n') ++line;
            if (is_line_end(c)) line_start = true;
            ++i;
            continue;
        }
        std::size_t end = npos;
        if (line_start && c == '#') {
            end = lex::directive_end(t, i);
            directive(i, end);
            count_lines(i, end);
            i = end;
            continue;
        }
        if (end = lex::comment_or_quoted_end(t, i); end == npos) {
            if (is_ident_start(c)) {
                end = lex::ident_end(t, i);
                at_word(i, end, braces, line);
            } else {
                end = is_ident_char(c) ? lex::ident_end(t, i) : i + 1;
                if (c == '{') ++braces;
                else if (c == '}' && braces > 0) --braces;
            }
        }
        line_start = false;
        count_lines(i, end);
        i = end;
    }
}

// The index after the code that follows the ")" matching the "(" at i
// (comments and strings inside skipped), or npos.
std::size_t after_group(std::string_view t, std::size_t i) {
    int depth = 0;
    while (i < t.size()) {
        if (const std::size_t end = lex::comment_or_quoted_end(t, i); end != npos) {
            i = end;
            continue;
        }
        if (t[i] == '(') ++depth;
        else if (t[i] == ')' && --depth == 0) return i + 1;
        ++i;
    }
    return npos;
}

// The first character of code at or after i: white space and comments skipped.
std::size_t next_code(std::string_view t, std::size_t i) {
    for (;;) {
        i = skip_space(t, i);
        if (i >= t.size() || !lex::opens_comment(t, i)) return i;
        i = lex::comment_end(t, i);
    }
}

bool is_tag_word(std::string_view w) { return w == "struct" || w == "union"; }

}  // namespace

TagsSeen::TagsSeen(std::string_view t) {
    walk_code(
        t,
        [&](std::size_t at, std::size_t end) {
            std::string_view d = t.substr(at + 1, end - at - 1);
            d.remove_prefix(std::min(d.size(), skip_blanks(d)));
            if (first_include_ == npos && lex::starts_with_word(d, "include")) first_include_ = at;
        },
        [&](std::size_t at, std::size_t end, int braces, long long) {
            if (!is_tag_word(t.substr(at, end - at))) return;
            const std::size_t tag = next_code(t, end);
            if (tag >= t.size() || !is_ident_start(t[tag])) return;
            const std::size_t tag_end = lex::ident_end(t, tag);
            std::string name(t.substr(tag, tag_end - tag));
            const std::size_t after = next_code(t, tag_end);
            if (braces == 0 && after < t.size() && (t[after] == '{' || t[after] == ';')) declared_.insert(name);
            first_named_.emplace(std::move(name), at);
        });
}

bool TagsSeen::visible(std::string_view list, std::size_t at) const {
    const std::vector<std::string_view> words = words_of(list);
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        if (!is_tag_word(words[k])) continue;
        const std::string tag(words[k + 1]);
        auto it = first_named_.find(tag);
        if (it != first_named_.end() && it->second < at) continue;
        if (declared_.count(tag) == 0 && first_include_ < at) continue;
        return false;
    }
    return true;
}

std::vector<long long> definition_lines(std::string_view t, const std::vector<std::string>& names) {
    std::vector<long long> lines(names.size(), 0);
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t k = 0; k < names.size(); ++k) index.emplace(names[k], k);
    std::string word;
    walk_code(
        t, [](std::size_t, std::size_t) {},
        [&](std::size_t at, std::size_t end, int braces, long long line) {
            if (braces != 0) return;
            word.assign(t.substr(at, end - at));
            auto it = index.find(word);
            if (it == index.end() || lines[it->second] != 0) return;
            const std::size_t paren = next_code(t, end);
            if (paren >= t.size() || t[paren] != '(') return;
            const std::size_t after = after_group(t, paren);
            if (after != npos && next_code(t, after) < t.size() && t[next_code(t, after)] == '{')
                lines[it->second] = line;
        });
    return lines;
}

}  // namespace zade::to_ansi
