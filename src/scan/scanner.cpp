#include "scan/scanner.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scan/byte_table.h"
#include "scan/recognise.h"
#include "scan/text_utils.h"

namespace zade::scan {

void reset(Scanner& sc) {
    sc.state = ScanState{};
    sc.candidate = Pos{};
    sc.prev_byte = 0;
    sc.branch_level = 0;
}

void branch_opened(Scanner& sc) {
    if (sc.branch_level < BRANCH_LEVELS)
        sc.branches[static_cast<std::size_t>(sc.branch_level)] =
            BranchBraces{sc.state.brace_depth, 0, false};
    ++sc.branch_level;
}

void branch_alternative(Scanner& sc) {
    if (sc.branch_level <= 0 || sc.branch_level > BRANCH_LEVELS) return;
    BranchBraces& b = sc.branches[static_cast<std::size_t>(sc.branch_level - 1)];
    if (!b.alternative || sc.state.brace_depth < b.least_end) b.least_end = sc.state.brace_depth;
    b.alternative = true;
    sc.state.brace_depth = b.at_if;
}

void branch_closed(Scanner& sc) {
    if (sc.branch_level <= 0) return;
    --sc.branch_level;
    if (sc.branch_level >= BRANCH_LEVELS) return;
    const BranchBraces& b = sc.branches[static_cast<std::size_t>(sc.branch_level)];
    if (b.alternative && b.least_end < sc.state.brace_depth) sc.state.brace_depth = b.least_end;
}

namespace {

bool is_sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Is a backslash after `prev` the second byte of a Shift-JIS character?
// By default only on a line that is not UTF-8: line_is_utf8 says, and it is
// asked only here, after a lead byte, so that other lines cost nothing.
template <typename LineIsUtf8>
bool is_sjis_trail(const Options& opt, unsigned char prev, LineIsUtf8&& line_is_utf8) {
    if (opt.sjis_source == 0 || !is_sjis_lead(prev)) return false;
    return opt.sjis_source == 1 || !line_is_utf8();
}

// After ";" or "{": does the text that follows begin like a header?
void look_for_header_after(Scanner& sc, const Pos& p) {
    std::size_t h = looks_like_header(p.rest().substr(1));
    if (h != npos) {
        sc.candidate = p.plus(1 + h);
        sc.state.header_state = HeaderState::candidate;
    } else {
        sc.candidate = Pos{};
    }
}

// Bytes at which the scanner may change its state or call a converter;
// the bytes between them are copied as one run. "v" matters only when
// converting to K&R.
// A "*" does nothing in code: it closes a comment only inside one.
constexpr ByteTable SPECIAL_PLAIN = make_byte_table("\"(/;\\{}");
constexpr ByteTable SPECIAL_TO_KR = make_byte_table("\"(/;\\{}v");
// Inside a comment or a string fewer bytes matter: the others would go
// through the cases below without any effect. A backslash escapes nothing
// in a block comment, as in C.
constexpr ByteTable SPECIAL_IN_BLOCK_COMMENT = make_byte_table("*/;");
constexpr ByteTable SPECIAL_IN_LINE_COMMENT = make_byte_table(";\\");
constexpr ByteTable SPECIAL_IN_STRING = make_byte_table("\";\\");

// What a byte that both scans stop at does to the lexical state: quotes,
// comment delimiters, backslashes (sjis_trail: this one is the second byte
// of a Shift-JIS character) and braces (other bytes do nothing here). True
// when it opened a block.
[[gnu::always_inline]] inline bool follow_byte(ScanState& st, char c, char before, char after,
                                               bool sjis_trail) {
    switch (c) {
    case '"':
        if (before == '\'' && after == '\'') break;
        if (st.comment_depth == 0) st.in_string = !st.in_string;
        break;
    case '*':
        // C has no escapes in comments: "\*/" closes one ("/*\ banner \*/").
        if (after == '/' && !st.in_string && st.comment_depth > 0) --st.comment_depth;
        break;
    case '/':
        if (after == '/' && before != '\\' && !st.in_string && st.comment_depth == 0) {
            st.comment_depth = -1;
        } else if (after == '*' && before != '\\' && !st.in_string && st.comment_depth >= 0) {
            ++st.comment_depth;
        }
        break;
    case '\\':
        if (!sjis_trail) st.escape_pending = true;
        break;
    case '{':
        if (before == '\'' && after == '\'') break;
        if (!st.in_string && st.comment_depth == 0) {
            ++st.brace_depth;
            return true;
        }
        break;
    case '}':
        if (before == '\'' && after == '\'') break;
        // A "}" that closes nothing comes from a branch of a conditional
        // ("#if 1 ... } #else ... } #endif"): the text after it is still
        // at file scope, where the next header must be found.
        if (!st.in_string && st.comment_depth == 0 && st.brace_depth > 0) --st.brace_depth;
        break;
    default:
        break;
    }
    return false;
}

// The bytes the block scan stops at, in any state: each line's end, and
// what may change the state or reach a converter. A "*" closes a comment
// only before a "/", so the scan finds comment ends at their "/".
constexpr ByteTable BLOCK_MARKS = make_byte_table("\n\"#(/\\{}");
// Converting to old style, a ";" also changes the header state, and a word
// void may be replaced.
constexpr ByteTable BLOCK_MARKS_TO_KR = make_byte_table("\n\"#(/\\{};v");
// Sixteen bytes per mask: a run often ends within its first bytes, and a
// longer word would be searched again when the next run begins.
constexpr std::size_t MARK_WORD = 16;
using MarkMask = std::uint32_t;

// Bit k set when p[k] is one of the table's bytes, for k below n (at most
// MARK_WORD).
MarkMask marks_portable(const ByteTable& table, const char* p, std::size_t n) {
    MarkMask m = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (table[static_cast<unsigned char>(p[k])] != 0) m |= MarkMask{1} << k;
    return m;
}

#if defined(__SSE2__)
// The same for MARK_WORD bytes at once, BLOCK_MARKS or BLOCK_MARKS_TO_KR.
static_assert(MARK_WORD == 16, "one SSE2 register per mask");
template <bool ToKr>
MarkMask marks_sse2(const char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto is = [&v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    const __m128i a = _mm_or_si128(is('\n'), is('"'));
    const __m128i b = _mm_or_si128(is('('), is('/'));
    const __m128i c = _mm_or_si128(is('\\'), is('{'));
    const __m128i d = _mm_or_si128(is('}'), is('#'));
    __m128i all = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    if constexpr (ToKr) all = _mm_or_si128(all, _mm_or_si128(is(';'), is('v')));
    return static_cast<MarkMask>(_mm_movemask_epi8(all)) & 0xFFFFu;
}
#endif

template <bool ToKr>
MarkMask marks(const char* p, std::size_t n, MarkSearch search) {
#if defined(__SSE2__)
    if (n >= MARK_WORD && search == MarkSearch::best) return marks_sse2<ToKr>(p);
#else
    (void)search;
#endif
    return marks_portable(ToKr ? BLOCK_MARKS_TO_KR : BLOCK_MARKS, p, n < MARK_WORD ? n : MARK_WORD);
}

// Converting to old style, the header state within a line as scan_line
// keeps it: the line's last ";" or "{" so far (at index `event` of the
// line, npos for none) decides by the text after it; before any, the line
// itself decides when the state was none at its start.
HeaderState header_state_in_line(const ScanState& at_start, std::string_view line, std::size_t event,
                         bool event_in_code) {
    // A text without "(" never looks like a header.
    auto may_be_header = [](std::string_view text) {
        return !text.empty() && std::memchr(text.data(), '(', text.size()) != nullptr &&
               looks_like_header(text) != npos;
    };
    if (event == std::string_view::npos) {
        if (at_start.header_state != HeaderState::none) return at_start.header_state;
        if (at_start.comment_depth == 0 && !at_start.in_string && may_be_header(line))
            return HeaderState::candidate;
        return has_code(line) != 0 ? HeaderState::other_code : HeaderState::none;
    }
    if (!event_in_code) return HeaderState::none;
    return may_be_header(line.substr(event + 1)) ? HeaderState::candidate : HeaderState::none;
}

template <bool ToKr>
BlockRun scan_block(Scanner& sc, const Options& opt, std::string_view block, bool outside_comments_stop,
                    bool hash_lines_too, MarkSearch search) {
    ScanState& st = sc.state;
    const char* s = block.data();
    const std::size_t n = block.size();
    sc.candidate = Pos{};
    sc.prev_byte = 0;
    // Where the current line and the one before it begin, and the state
    // where the current line began: the state goes back to it when the
    // line may not be taken.
    std::size_t line_start = 0;
    std::size_t last_line = 0;
    int lines = 0;
    ScanState at_line = st;
    auto taken = [&]() {
        st = at_line;
        return BlockRun{line_start, lines, last_line};
    };
    // Converting to old style: the last ";" or "{" of the line so far, and
    // whether it was code; the header state it leaves, once known (for
    // event_at npos: the line's own).
    std::size_t event_at = std::string_view::npos;
    bool event_in_code = false;
    std::size_t known_for = 0;
    bool known = false;
    HeaderState known_state = HeaderState::none;
    // The newline of the line where it was last looked for.
    std::size_t line_end = std::string_view::npos;
    // The line whose UTF-8 validity was last asked for, and the answer.
    std::size_t coded_line = std::string_view::npos;
    bool coded_utf8 = false;
    // The header state where the scan is, in a line that ends at line_end.
    auto header_state_here = [&](std::size_t line_end) {
        if (!known || known_for != event_at) {
            const std::string_view line(s + line_start, line_end - line_start);
            known_state = header_state_in_line(
                at_line, line, event_at == std::string_view::npos ? event_at : event_at - line_start,
                event_in_code);
            known_for = event_at;
            known = true;
        }
        return known_state;
    };
    if (outside_comments_stop && st.comment_depth == 0) return taken();
    // The byte a backslash escapes is passed over, as the line scan does.
    std::size_t escaped = std::string_view::npos;
    if (st.escape_pending) {
        st.escape_pending = false;
        escaped = 0;
    }
    for (std::size_t base = 0; base < n; base += MARK_WORD) {
        MarkMask m = marks<ToKr>(s + base, n - base, search);
        while (m != 0) {
            const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(m));
            m &= m - 1;
            const char c = s[at];
            if (c == '\n') {
                if (at - line_start > CONVERT_LIMIT) return taken();
                if constexpr (ToKr) {
                    st.header_state = header_state_here(at);
                    event_at = std::string_view::npos;
                    known = false;
                }
                // A line comment and an escape end with their line.
                if (st.comment_depth == -1) st.comment_depth = 0;
                escaped = std::string_view::npos;
                ++lines;
                last_line = line_start;
                line_start = at + 1;
                at_line = st;
                if (outside_comments_stop && st.comment_depth == 0) return taken();
                continue;
            }
            if (c == '#' && !hash_lines_too) {
                // A line that begins with "#" takes the way of every line.
                std::size_t j = line_start;
                while (j < at && is_blank(s[j])) ++j;
                if (j == at) return taken();
                continue;
            }
            // A word void at the start of a line is looked at even when
            // an escape passes over its first letter.
            if (at == escaped && !(ToKr && c == 'v' && at == line_start)) continue;
            const char before = at > line_start ? s[at - 1] : '\0';
            const char after = at + 1 < n ? s[at + 1] : '\0';
            switch (c) {
            case '(':
                if (before == '\'' || after == '\'' || st.comment_depth != 0 || st.in_string ||
                    st.in_define)
                    break;
                // Here a "(" would reach a converter: the line is not taken.
                if (st.brace_depth == 0) return taken();
                // In a body the converter to old style reads a list only
                // behind what looks like the start of a declaration.
                if constexpr (ToKr) {
                    if (line_end == std::string_view::npos || line_end < at) {
                        const void* nl = std::memchr(s + at, '\n', n - at);
                        if (nl == nullptr) return taken();
                        line_end = static_cast<std::size_t>(static_cast<const char*>(nl) - s);
                    }
                    if (header_state_here(line_end) == HeaderState::candidate) return taken();
                }
                break;
            case ';':
                event_at = at;
                event_in_code = st.comment_depth == 0 && !st.in_string;
                break;
            case 'v':
                // A word void may be replaced: the line is not taken.
                if (st.comment_depth == 0 && !st.in_string &&
                    block.substr(at, 4) == std::string_view("void"))
                    return taken();
                break;
            case '/':
                // The "*" before it ends a block comment first, unless
                // an escape pending at the start passed over it.
                if (before == '*' && at - 1 != escaped && st.comment_depth > 0) --st.comment_depth;
                follow_byte(st, c, before, after, false);
                break;
            case '\\': {
                // A backslash escapes nothing in a block comment.
                if (st.comment_depth > 0) break;
                // The byte before it, as the line scan last saw one.
                const unsigned char prev =
                    at > line_start && at - 1 != escaped ? static_cast<unsigned char>(s[at - 1]) : 0;
                const bool trail = is_sjis_trail(opt, prev, [&]() {
                    if (coded_line != line_start) {
                        // A line the block does not end is not taken: any
                        // answer will do for it.
                        const void* nl = std::memchr(s + at, '\n', n - at);
                        const std::size_t end =
                            nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - s) : n;
                        coded_line = line_start;
                        coded_utf8 = is_utf8(block.substr(line_start, end - line_start));
                    }
                    return coded_utf8;
                });
                if (!trail) escaped = at + 1;
                break;
            }
            default:
                if (follow_byte(st, c, before, after, false) && ToKr) {
                    event_at = at;
                    event_in_code = true;
                }
                break;
            }
        }
    }
    // The last line has no newline in the block.
    return taken();
}

}  // namespace

BlockRun scan_block_state(Scanner& sc, const Options& opt, std::string_view block,
                          bool outside_comments_stop, bool hash_lines_too, MarkSearch search) {
    if (opt.on(OPT_TO_KR))
        return scan_block<true>(sc, opt, block, outside_comments_stop, hash_lines_too, search);
    return scan_block<false>(sc, opt, block, outside_comments_stop, hash_lines_too, search);
}

void scan_line(Scanner& sc, const Options& opt, CodeSink& sink, Pos src, std::string& dst) {
    ScanState& st = sc.state;
    const int options = opt.options;
    unsigned char& prev_byte = sc.prev_byte;
    Pos& candidate = sc.candidate;
    dst.clear();
    prev_byte = 0;
    candidate = Pos{};
    Pos p = src;

    if (options & OPT_TO_KR) {
        if (st.header_state != HeaderState::none) {
            candidate = src;
        } else {
            // A line that begins inside a comment or a string is not read
            // for a header: its text is no code there.
            std::size_t h = npos;
            if (st.comment_depth == 0 && !st.in_string) h = looks_like_header(src.rest());
            if (h != npos) {
                candidate = src.plus(h);
                st.header_state = HeaderState::candidate;
            } else if (has_code(src.rest())) {
                st.header_state = HeaderState::other_code;
                candidate = src;
            }
        }
        if (src.at < CONVERT_LIMIT && src.rest().starts_with("void") && st.comment_depth == 0 &&
            !st.in_string) {
            if (sink.void_word(dst, src, true, st)) p = src.plus(4);
        }
    }

    const ByteTable& in_code = (options & OPT_TO_KR) ? SPECIAL_TO_KR : SPECIAL_PLAIN;
    // The line whose UTF-8 validity was last asked for (a slot may hold
    // another line later: its number tells them apart), and the answer. A
    // line is asked once, as its text was then: a converter that puts the
    // text after a list behind the "(" keeps what stood before it.
    const Line* coded = nullptr;
    std::uint64_t coded_seq = 0;
    bool coded_utf8 = false;
    // The bytes of p's line from `from` to p are not in dst yet: they go
    // in one piece before a converter looks at dst, and at the end.
    std::size_t from = p.at;
    for (;;) {
        const std::string& text = p.line->text;
        const std::size_t n = text.size();
        const std::size_t i = p.at;
        if (i >= n) break;
        if (st.escape_pending) {
            st.escape_pending = false;
            p.at = i + 1;
            continue;
        }
        // A run of ordinary bytes changes nothing but the previous byte.
        const ByteTable& special = st.comment_depth > 0   ? SPECIAL_IN_BLOCK_COMMENT
                                   : st.comment_depth < 0 ? SPECIAL_IN_LINE_COMMENT
                                   : st.in_string         ? SPECIAL_IN_STRING
                                                          : in_code;
        const std::size_t at = find_marked(special, text, i);
        if (at == n) {
            prev_byte = static_cast<unsigned char>(text[n - 1]);
            p.at = n;
            break;
        }
        if (at > i) prev_byte = static_cast<unsigned char>(text[at - 1]);
        p.at = at;
        const char c = text[at];
        const char before = (at == 0 || (p.line == src.line && at == src.at)) ? '\0' : text[at - 1];
        const char after = at + 1 < n ? text[at + 1] : '\0';
        Pos next = p.plus(1);
        auto sync = [&]() {
            dst.append(text, from, at + 1 - from);
            from = at + 1;
        };
        switch (c) {
        case '(':
            if (before == '\'' || after == '\'') break;
            if (st.comment_depth != 0 || st.in_string) break;
            // In a body only a conversion to old style or -x reads a list.
            if (!st.in_define && (st.brace_depth == 0 || (options & (OPT_TO_KR | OPT_XC)))) {
                const ParenHint hint{st.brace_depth, st.header_state == HeaderState::candidate,
                                     candidate};
                if (at >= CONVERT_LIMIT) {
                    sink.paren_past_limit(p, hint);
                    break;
                }
                sync();
                Pos r = sink.code_paren(dst, p, hint);
                if (r.none()) return;
                next = r;
                from = r.at;
            }
            break;
        case ';':
            st.header_state = HeaderState::none;
            // Text inside a comment or a string is never a header.
            if (st.comment_depth == 0 && !st.in_string) look_for_header_after(sc, p);
            else candidate = Pos{};
            break;
        case 'v':
            if (!st.in_string && st.comment_depth == 0 && (options & OPT_TO_KR) &&
                at < CONVERT_LIMIT && text.compare(at, 4, "void") == 0) {
                sync();
                if (sink.void_word(dst, p, false, st)) next = p.plus(4);
                from = next.at;
            }
            break;
        default: {
            const bool trail = c == '\\' && is_sjis_trail(opt, prev_byte, [&]() {
                if (coded != p.line || coded_seq != p.line->seq) {
                    coded = p.line;
                    coded_seq = p.line->seq;
                    coded_utf8 = is_utf8(text);
                }
                return coded_utf8;
            });
            if (follow_byte(st, c, before, after, trail)) {
                st.header_state = HeaderState::none;
                look_for_header_after(sc, p);
            }
            break;
        }
        }
        prev_byte = static_cast<unsigned char>(next.before());
        p = next;
    }
    const std::string& last = p.line->text;
    if (from < last.size()) dst.append(last, from, last.size() - from);
    if (st.comment_depth == -1) st.comment_depth = 0;
    // A backslash at the end of a line escapes the line break only.
    st.escape_pending = false;
}

}  // namespace zade::scan
