#include "cond/cond.h"

#include "scan/text_utils.h"

namespace zade::cond {

namespace {

CondState& top(CondStack& cs) { return cs.levels[static_cast<std::size_t>(cs.top_level)]; }
CondState top(const CondStack& cs) { return cs.levels[static_cast<std::size_t>(cs.top_level)]; }

bool is_active(CondState state) { return state == CondState::none || state == CondState::taken; }

// The lines at such a level are skipped (a #define's are not).
bool is_skipping(CondState state) {
    return state == CondState::seeking || state == CondState::done || state == CondState::off;
}

// Index after the quote `q` that goes on at i (its opening quote before
// i), or npos when the text ends first. A backslash passes over the byte
// after it, unless it is the second byte of a Shift-JIS character.
std::size_t quote_end(std::string_view text, std::size_t i, char q, int sjis_source) {
    for (; i < text.size(); ++i) {
        if (text[i] == q) return i + 1;
        if (text[i] != '\\') continue;
        if (i > 0 && is_sjis_trail(sjis_source, static_cast<unsigned char>(text[i - 1]),
                                   [&]() { return is_utf8(text); }))
            continue;
        ++i;
    }
    return npos;
}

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

}  // namespace

void reset(CondStack& cs) {
    cs.levels.fill(CondState::none);
    cs.top_level = 0;
    cs.skipped_open = 0;
}

void open_conditional(CondStack& cs, const Symbols& symbols, Reporter& reporter,
                      std::string_view text, scan::DirectiveWord kind) {
    if (top(cs) != CondState::none) {
        bool below_taken = top(cs) == CondState::taken;
        push(cs, reporter, CondState::off);
        if (!below_taken) return;
    }
    if (kind == scan::DirectiveWord::if_) {
        top(cs) = taken_if(condition_holds(symbols, text));
        return;
    }
    const bool found = find_symbol(symbols, text).has_value();
    top(cs) = taken_if(found == (kind == scan::DirectiveWord::ifdef));
}

std::size_t process_directive(CondStack& cs, Symbols& symbols, Reporter& reporter,
                              std::string_view text) {
    const scan::DirectiveLine d = scan::read_directive_line(text, cs.sjis_source);
    if (d.hash != 0) return npos;
    const std::string_view arg = text.substr(d.argument);
    const CondState t = top(cs);
    using W = scan::DirectiveWord;
    switch (d.word) {
    case W::if_:
    case W::ifdef:
    case W::ifndef: open_conditional(cs, symbols, reporter, arg, d.word); break;
    case W::elif:
        top(cs) = t == CondState::seeking ? taken_if(condition_holds(symbols, arg)) : CondState::done;
        break;
    case W::else_: top(cs) = t == CondState::seeking ? CondState::taken : CondState::done; break;
    case W::endif:
        if (cs.top_level > 0) --cs.top_level;
        else top(cs) = CondState::none;
        break;
    case W::define: {
        if (!is_active(t)) break;
        push(cs, reporter, CondState::macro);
        std::size_t end = define_symbol(symbols, arg);
        return end == npos ? npos : d.argument + end;
    }
    case W::undef:
        if (is_active(t)) undefine_symbol(symbols, arg);
        break;
    case W::other: break;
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
    if (!scan::directive_goes_on(text, cs.sjis_source)) pop(cs);
}

std::size_t filter_line(CondStack& cs, Symbols& symbols, Reporter& reporter, const Line& in,
                        std::string& out) {
    const std::size_t from = filter_text(cs, symbols, reporter, in.text);
    out = in.text;
    return from;
}

bool has_room(const CondStack& cs) { return cs.top_level + 1 < COND_STACK_SIZE; }

void skip_line(CondStack& cs, std::string_view text) {
    const bool joins = joins_next_line(text, cs.sjis_source);
    const char open = cs.skipped_open;
    cs.skipped_open = 0;
    std::size_t i = 0;
    if (open == '/') {
        if (joins) cs.skipped_open = '/';
        return;
    }
    if (open == '*') {
        i = lex::comment_close(text, 0);
        if (i == npos) {
            cs.skipped_open = '*';
            return;
        }
        i += 2;
    } else if (open != 0) {
        i = quote_end(text, 0, open, cs.sjis_source);
        if (i == npos) {
            if (joins) cs.skipped_open = open;
            return;
        }
    }
    while (i < text.size()) {
        if (is_quote(text[i])) {
            const char q = text[i];
            i = quote_end(text, i + 1, q, cs.sjis_source);
            if (i == npos && joins) cs.skipped_open = q;
        } else if (lex::opens_line_comment(text, i)) {
            if (joins) cs.skipped_open = '/';
            return;
        } else if (lex::opens_block_comment(text, i)) {
            i = lex::block_comment_end(text, i);
            if (i == npos) cs.skipped_open = '*';
        } else {
            ++i;
        }
    }
}

std::size_t filter_text(CondStack& cs, Symbols& symbols, Reporter& reporter, std::string_view text) {
    const std::size_t lead = skip_blanks(text);
    // In an inactive branch a line that goes on a comment or a quote of
    // the line before begins no directive.
    if (is_skipping(top(cs)) && cs.skipped_open != 0) {
        skip_line(cs, text);
        return npos;
    }
    const std::size_t name_end = process_directive(cs, symbols, reporter, text.substr(lead));
    // A directive line's comment goes on over the lines it leaves inactive.
    if (is_skipping(top(cs))) skip_line(cs, text);
    switch (top(cs)) {
    case CondState::none:
    case CondState::taken:
        // A directive line of an active branch is scanned too: a comment it
        // opens goes on over the lines after it.
        return 0;
    case CondState::macro:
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
