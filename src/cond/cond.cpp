#include "cond/cond.h"

#include "cond/symbols.h"
#include "driver/driver.h"
#include "scan/scanner.h"
#include "scan/text_utils.h"

namespace zade::cond {

namespace {

int& top() { return cond_stack[static_cast<std::size_t>(cond_top)]; }

bool is_active(int state) { return state == COND_NONE || state == COND_TAKEN; }

void push(int state) {
    if (cond_top + 1 >= COND_STACK_SIZE) driver::fatal(MSG_NESTING_TOO_DEEP);
    ++cond_top;
    top() = state;
}

void pop() {
    if (cond_top > 0) --cond_top;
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

void reset() {
    cond_stack.fill(COND_NONE);
    cond_top = 0;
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

void open_conditional(std::string_view text, int kind) {
    if (top() != COND_NONE) {
        bool below_taken = top() == COND_TAKEN;
        push(COND_OFF);
        if (!below_taken) return;
    }
    if (kind == DIR_IF) {
        eval_condition(text, cond_top);
        return;
    }
    top() = COND_SEEKING;
    bool found = find_symbol(text) != nullptr;
    if (found == (kind == DIR_IFDEF)) top() = COND_TAKEN;
}

std::size_t process_directive(std::string_view text) {
    if (text.empty() || text[0] != '#') return npos;
    std::size_t start = 1 + skip_blanks(text.substr(1));
    std::size_t after = 0;
    DirKind kind = directive_kind(text.substr(start), &after);
    std::size_t arg_at = start + after;
    std::string_view arg = text.substr(arg_at);
    const int t = top();
    switch (kind) {
    case DIR_IF:
    case DIR_IFDEF:
    case DIR_IFNDEF: open_conditional(arg, kind); break;
    case DIR_ELIF:
        if (t == COND_SEEKING) eval_condition(arg, cond_top);
        else top() = COND_DONE;
        break;
    case DIR_ELSE: top() = t == COND_SEEKING ? COND_TAKEN : COND_DONE; break;
    case DIR_ENDIF:
        if (cond_top > 0) --cond_top;
        else top() = COND_NONE;
        break;
    case DIR_DEFINE: {
        if (!is_active(t)) break;
        push(COND_MACRO);
        std::size_t end = define_symbol(arg);
        return end == npos ? npos : arg_at + end;
    }
    case DIR_UNDEF:
        if (is_active(t)) undefine_symbol(arg);
        break;
    case DIR_OTHER: break;
    }
    return npos;
}

bool in_macro() { return top() == COND_MACRO; }

void pass_macro_line(Line& in, std::string& out) {
    if (!driver::ends_with_backslash(in.text)) pop();
    out = in.text;
}

void filter_line(Line& in, std::string& out) {
    const std::size_t lead = skip_blanks(in.text);
    const std::size_t name_end = process_directive(std::string_view(in.text).substr(lead));
    out = in.text;
    const bool directive = lead < in.text.size() && in.text[lead] == '#';
    switch (top()) {
    case COND_NONE:
    case COND_TAKEN:
        if (!directive) scan::scan_line(Pos{&in, 0}, out);
        break;
    case COND_MACRO:
        if (!driver::ends_with_backslash(in.text)) pop();
        // The macro's body is scanned for its comments and strings (and
        // void words with -a); the text up to its name goes out as it is.
        if (name_end != npos) {
            const std::size_t at = lead + name_end;
            driver::write_out(std::string_view(in.text).substr(0, at));
            scan::scan_line(Pos{&in, at}, out);
        }
        break;
    default: break;
    }
}

}  // namespace zade::cond
