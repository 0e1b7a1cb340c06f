/*
 * Finds where a directive ends, tells whether a line holds nothing but blanks and comments, and
 * looks words up in fixed sets. No state is kept here: a block comment that spans lines is carried
 * by the caller's open flag, so lines must be passed in order with the same flag. Word lookups go
 * through in_word_sets, which tries the named sets in turn until one matches.
 */
#include "scan/lex.h"

#include <initializer_list>

namespace zade::lex {

namespace {

bool one_of(std::string_view w, std::initializer_list<std::string_view> set) {
    for (std::string_view s : set)
        if (s == w) return true;
    return false;
}

bool in_word_set(std::string_view w, WordSet set) {
    switch (set) {
    case WordSet::basic_type:
        return one_of(w, {"void", "char", "short", "int", "long", "float", "double", "signed",
                          "unsigned", "_Bool"});
    case WordSet::later_type: return one_of(w, {"bool", "_Complex"});
    case WordSet::extended_type:
        return one_of(w, {"__signed", "__signed__", "__complex__", "_Imaginary", "__int128",
                          "_Float16", "_Float32", "_Float64", "_Float128", "_Float32x", "_Float64x",
                          "__float128", "_Decimal32", "_Decimal64", "_Decimal128"});
    case WordSet::tag: return one_of(w, {"struct", "union", "enum"});
    case WordSet::cv_qualifier: return one_of(w, {"const", "volatile"});
    case WordSet::restrict_word: return one_of(w, {"restrict", "__restrict", "__restrict__"});
    case WordSet::storage_class: return one_of(w, {"register", "auto", "static", "extern"});
    case WordSet::extended_specifier:
        return one_of(w, {"__const", "__volatile", "__volatile__", "_Atomic", "inline", "__inline",
                          "__inline__", "__extension__", "_Noreturn", "_Thread_local", "__thread"});
    case WordSet::attribute:
        return one_of(w, {"__attribute__", "__attribute", "__declspec", "__asm__", "__asm", "asm",
                          "_Alignas", "alignas", "__typeof__", "__typeof", "typeof", "__alignof__",
                          "_Alignof", "alignof"});
    case WordSet::paren_keyword:
        return one_of(w, {"if", "while", "for", "switch", "return", "sizeof", "case"});
    case WordSet::statement_keyword: return one_of(w, {"else", "do", "goto", "default"});
    case WordSet::later_paren_keyword:
        return one_of(w, {"_Static_assert", "static_assert", "_Generic", "defined"});
    }
    return false;
}

}  // namespace

std::size_t directive_end(std::string_view text, std::size_t i) {
    // The "#" at i is no line end: text[i - 1] is there for each one met.
    for (; i < text.size(); ++i) {
        if (!is_line_end(text[i]) || text[i - 1] == '\\') continue;
        // A CR LF after a backslash is passed in two steps: the CR by the test above, the LF here
        // by looking two bytes back. With a "#", an "a", a backslash, CR, LF, "b", LF, the line
        // ends at 3 and 4 are passed and 6 is returned.
        if (text[i] == '\n' && text[i - 1] == '\r' && i >= 2 &&
            text[i - 2] == '\\')
            continue;
        return i;
    }
    return text.size();
}

bool only_comments(std::string_view text, bool& open) {
    std::size_t p = 0;
    for (;;) {
        if (open) {
            const std::size_t close = comment_close(text, p);
            // open stays true here, so the next line starts inside the comment.
            if (close == npos) return true;
            open = false;
            p = close + 2;
        }
        while (p < text.size() && is_blank(text[p])) ++p;
        if (p == text.size()) return true;
        // A line comment takes the rest of the text, so only the last byte can continue it.
        if (opens_line_comment(text, p)) return text.back() != '\\';
        if (!opens_block_comment(text, p)) return false;
        open = true;
        p += 2;
    }
}

bool in_word_sets(std::string_view w, std::initializer_list<WordSet> sets) {
    for (WordSet set : sets)
        if (in_word_set(w, set)) return true;
    return false;
}

}  // namespace zade::lex
