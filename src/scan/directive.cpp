#include "scan/directive.h"

#include "scan/text_utils.h"

namespace zade::scan {

namespace {

struct Keyword {
    std::string_view word;
    DirectiveWord kind;
};

// Longer words that share a prefix with a shorter one come first.
constexpr Keyword KEYWORDS[] = {
    {"define", DirectiveWord::define}, {"undef", DirectiveWord::undef}, {"ifdef", DirectiveWord::ifdef},
    {"ifndef", DirectiveWord::ifndef}, {"elif", DirectiveWord::elif},   {"else", DirectiveWord::else_},
    {"endif", DirectiveWord::endif},   {"if", DirectiveWord::if_},
};

}  // namespace

DirectiveWord directive_word(std::string_view text, std::size_t* after) {
    for (const Keyword& k : KEYWORDS) {
        if (text.starts_with(k.word)) {
            *after = k.word.size() + skip_blanks(text.substr(k.word.size()));
            return k.kind;
        }
    }
    *after = skip_blanks(text);
    return DirectiveWord::other;
}

std::size_t directive_hash(std::string_view text) {
    // skip_blanks stops at a newline: a "#" found is on the first line.
    const std::size_t first = skip_blanks(text);
    return first < text.size() && text[first] == '#' ? first : npos;
}

DirectiveLine read_directive_line(std::string_view line, int sjis_source, const ScanState& at_start, bool joined) {
    DirectiveLine d;
    d.hash = directive_hash(line);
    d.joined = joined;
    d.goes_on = directive_goes_on(line, sjis_source);
    if (d.hash == npos) return d;
    d.in_code = at_start.comment_depth == 0 && !at_start.in_string;
    // A directive still going on means this line continues it.
    d.opens = d.in_code && !joined && !at_start.in_define;
    const std::size_t start = d.hash + 1 + skip_blanks(line.substr(d.hash + 1));
    std::size_t after = 0;
    d.word = directive_word(line.substr(start), &after);
    d.argument = start + after;
    return d;
}

DirectiveLine continuation_line(std::string_view line, int sjis_source) {
    DirectiveLine d;
    d.joined = true;
    d.goes_on = directive_goes_on(line, sjis_source);
    return d;
}

}  // namespace zade::scan
