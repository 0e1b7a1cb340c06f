/*
 * Tracks nested conditionals and running #define lines on a stack of levels, and decides for each
 * line whether it is scanned and from which index. filter_text is the central step: it first lets
 * process_directive change the stack and the symbols, then reads the new top level to judge the
 * same line. A #define borrows a level of its own until its last line, so callers check in_macro
 * before handing over another line.
 */
#include "cond/cond.h"

#include "scan/text_utils.h"

namespace zade::cond {

namespace {

CondState& top(CondStack& cs) { return cs.levels[static_cast<std::size_t>(cs.top_level)]; }
CondState top(const CondStack& cs) { return cs.levels[static_cast<std::size_t>(cs.top_level)]; }

bool is_active(CondState state) { return state == CondState::none || state == CondState::taken; }

// The state of a level whose condition holds or not.
CondState taken_if(bool holds) { return holds ? CondState::taken : CondState::seeking; }

// The room check comes before the increment: the fatal call of Conversion throws, which leaves
// top_level within the array.
void push(CondStack& cs, Reporter& reporter, CondState state) {
    if (!has_room(cs)) reporter.fatal(MSG_NESTING_TOO_DEEP);
    ++cs.top_level;
    top(cs) = state;
}

void pop(CondStack& cs) {
    if (cs.top_level > 0) --cs.top_level;
}

struct Keyword {
    std::string_view word;
    DirKind kind;
};

// Longer words that share a prefix with a shorter one come first.
constexpr Keyword KEYWORDS[] = {
    {"define", DIR_DEFINE}, {"undef", DIR_UNDEF}, {"ifdef", DIR_IFDEF},
    {"ifndef", DIR_IFNDEF}, {"elif", DIR_ELIF},   {"else", DIR_ELSE},
    {"endif", DIR_ENDIF},   {"if", DIR_IF},
};

}  // namespace

void reset(CondStack& cs) {
    cs.levels.fill(CondState::none);
    cs.top_level = 0;
}

DirKind directive_kind(std::string_view text, std::size_t* after) {
    for (const Keyword& k : KEYWORDS) {
        if (text.starts_with(k.word)) {
            *after = k.word.size() + skip_blanks(text.substr(k.word.size()));
            return k.kind;
        }
    }
    *after = skip_blanks(text);
    return DIR_OTHER;
}

void open_conditional(CondStack& cs, const Symbols& symbols, Reporter& reporter,
                      std::string_view text, DirKind kind) {
    // The outermost conditional is kept in level 0 itself; only one nested in it takes a new
    // level.
    if (top(cs) != CondState::none) {
        bool below_taken = top(cs) == CondState::taken;
        push(cs, reporter, CondState::off);
        // Inside an inactive region the condition is not evaluated. The level stays off, and a
        // later #elif or #else turns it to done, so no branch of it becomes active.
        if (!below_taken) return;
    }
    if (kind == DIR_IF) {
        top(cs) = taken_if(condition_holds(symbols, text));
        return;
    }
    const bool found = find_symbol(symbols, text).has_value();
    // For #ifndef with an unknown name both sides are false, hence equal, and the branch is taken.
    top(cs) = taken_if(found == (kind == DIR_IFDEF));
}

std::size_t process_directive(CondStack& cs, Symbols& symbols, Reporter& reporter,
                              std::string_view text) {
    if (text.empty() || text[0] != '#') return npos;
    std::size_t start = 1 + skip_blanks(text.substr(1));
    std::size_t after = 0;
    DirKind kind = directive_kind(text.substr(start), &after);
    std::size_t arg_at = start + after;
    std::string_view arg = text.substr(arg_at);
    const CondState t = top(cs);
    switch (kind) {
    case DIR_IF:
    case DIR_IFDEF:
    case DIR_IFNDEF: open_conditional(cs, symbols, reporter, arg, kind); break;
    case DIR_ELIF:
        top(cs) = t == CondState::seeking ? taken_if(condition_holds(symbols, arg)) : CondState::done;
        break;
    case DIR_ELSE: top(cs) = t == CondState::seeking ? CondState::taken : CondState::done; break;
    case DIR_ENDIF:
        // Level 0 cannot be popped, so closing the outermost conditional sets it back to none.
        if (cs.top_level > 0) --cs.top_level;
        else top(cs) = CondState::none;
        break;
    case DIR_DEFINE: {
        if (!is_active(t)) break;
        // Even a one-line #define needs a free level, which pass_macro_text gives back.
        push(cs, reporter, CondState::macro);
        std::size_t end = define_symbol(symbols, arg);
        // The index moves from arg to text: in "#define MAX 10" arg_at is 8 and end is 4, giving
        // 12, where "10" starts.
        return end == npos ? npos : arg_at + end;
    }
    case DIR_UNDEF:
        if (is_active(t)) undefine_symbol(symbols, arg);
        break;
    case DIR_OTHER: break;
    }
    return npos;
}

bool in_macro(const CondStack& cs) { return top(cs) == CondState::macro; }

// False during a #define too, as its macro level hides the branch below.
bool in_active_branch(const CondStack& cs) { return is_active(top(cs)); }

void pass_macro_line(CondStack& cs, const Line& in, std::string& out) {
    pass_macro_text(cs, in.text);
    out = in.text;
}

void pass_macro_text(CondStack& cs, std::string_view text) {
    if (!ends_with_backslash(text)) pop(cs);
}

std::size_t filter_line(CondStack& cs, Symbols& symbols, Reporter& reporter, const Line& in,
                        std::string& out) {
    const std::size_t from = filter_text(cs, symbols, reporter, in.text);
    out = in.text;
    return from;
}

bool has_room(const CondStack& cs) { return cs.top_level + 1 < COND_STACK_SIZE; }

std::size_t filter_text(CondStack& cs, Symbols& symbols, Reporter& reporter, std::string_view text) {
    const std::size_t lead = skip_blanks(text);
    const std::size_t name_end = process_directive(cs, symbols, reporter, text.substr(lead));
    const bool directive = lead < text.size() && text[lead] == '#';
    switch (top(cs)) {
    case CondState::none:
    case CondState::taken:
        if (!directive) return 0;
        break;
    case CondState::macro:
        // The pop must precede the return below, or the line after a one-line #define would be
        // taken for its continuation.
        pass_macro_text(cs, text);
        // The macro's body is scanned for its comments and strings (and
        // void words with -a); the text up to its name goes out as it is.
        if (name_end != npos) return lead + name_end;
        break;
    default: break;
    }
    return npos;
}

}  // namespace zade::cond
