#include "scan/scanner.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// AVX2 is chosen at run time, where the compiler can target it.
#if defined(__x86_64__) && defined(__GNUC__)
#define ZADE_HAVE_AVX2 1
#include <immintrin.h>
#else
#define ZADE_HAVE_AVX2 0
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

// Converting to old style a converter replaces only a word void that
// follows a blank or begins the text scanned (`after_blank`), and that a
// blank or the line's end follows (the end of `text`, or a newline where
// text is a block of lines): no other reaches it.
bool is_word_void(std::string_view text, std::size_t at, bool after_blank) {
    if (!after_blank || text.substr(at, 4) != std::string_view("void")) return false;
    return at + 4 == text.size() || is_blank(text[at + 4]) || text[at + 4] == '\n';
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
constexpr ByteTable SPECIAL_IN_BLOCK_COMMENT = make_byte_table("*;");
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
        } else if (after == '*' && before != '\\' && !st.in_string && st.comment_depth == 0) {
            st.comment_depth = 1;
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
// In the default direction a "(" in a body reaches no converter: the
// scan of a body does not stop at it.
constexpr ByteTable BLOCK_MARKS_IN_BODY = make_byte_table("\n\"#/\\{}");
// Converting to old style, a ";" also changes the header state, and a word
// void may be replaced.
constexpr ByteTable BLOCK_MARKS_TO_KR = make_byte_table("\n\"#(/\\{};v");
// Sixty-four bytes per mask: the scan stops at about one byte in fifteen
// of real code, and whether a word holds one more mark is a branch the
// machine cannot foresee; a wider word asks it less often.
constexpr std::size_t MARK_WORD = 64;
using MarkMask = std::uint64_t;

constexpr const ByteTable& table_of(MarkSet set) {
    return set == MarkSet::to_kr ? BLOCK_MARKS_TO_KR : set == MarkSet::body ? BLOCK_MARKS_IN_BODY : BLOCK_MARKS;
}

// Bit k set when p[k] is one of the table's bytes, for the MARK_WORD bytes
// at p (the scan pads the last bytes of a block to a whole word).
MarkMask marks_portable(const ByteTable& table, const char* p) {
    MarkMask m = 0;
    for (std::size_t k = 0; k < MARK_WORD; ++k)
        if (table[static_cast<unsigned char>(p[k])] != 0) m |= MarkMask{1} << k;
    return m;
}

#if defined(__SSE2__)
// The same for sixteen bytes at once.
template <MarkSet Set>
[[gnu::always_inline]] inline MarkMask marks_sse2_16(const char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto is = [&v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    const __m128i a = _mm_or_si128(is('\n'), is('"'));
    const __m128i c = _mm_or_si128(is('\\'), is('{'));
    const __m128i d = _mm_or_si128(is('}'), is('#'));
    __m128i all = _mm_or_si128(_mm_or_si128(a, is('/')), _mm_or_si128(c, d));
    if constexpr (Set != MarkSet::body) all = _mm_or_si128(all, is('('));
    if constexpr (Set == MarkSet::to_kr) all = _mm_or_si128(all, _mm_or_si128(is(';'), is('v')));
    return static_cast<MarkMask>(static_cast<unsigned>(_mm_movemask_epi8(all)) & 0xFFFFu);
}

template <MarkSet Set>
[[gnu::always_inline]] inline MarkMask marks_sse2(const char* p) {
    static_assert(MARK_WORD == 64, "four SSE2 registers per mask");
    return marks_sse2_16<Set>(p) | marks_sse2_16<Set>(p + 16) << 16 | marks_sse2_16<Set>(p + 32) << 32 |
           marks_sse2_16<Set>(p + 48) << 48;
}
#endif

#if ZADE_HAVE_AVX2
// AVX2 classes a byte by its two nibbles: each high nibble that some mark
// has gets a bit, and the entry of a low nibble holds the bits of the
// high nibbles it makes a mark with. Exact for a table whose marks are
// ASCII with at most eight high nibbles, as the scan's are.
struct NibbleTables {
    alignas(32) std::array<char, 32> high{};  // twice: one copy per lane
    alignas(32) std::array<char, 32> low{};
};

constexpr NibbleTables nibble_tables(const ByteTable& table) {
    NibbleTables t;
    int groups = 0;
    for (int b = 0; b < 256; ++b) {
        if (table[static_cast<std::size_t>(b)] == 0) continue;
        if (b >= 0x80) throw "a mark past ASCII";
        const auto h = static_cast<std::size_t>(b >> 4);
        if (t.high[h] == 0) {
            if (groups == 8) throw "more than eight high nibbles";
            t.high[h] = t.high[h + 16] = static_cast<char>(1 << groups++);
        }
        const auto l = static_cast<std::size_t>(b & 15);
        t.low[l] = t.low[l + 16] = static_cast<char>(t.low[l] | t.high[h]);
    }
    return t;
}

// Bit k set when q[k] is a mark, for 32 bytes.
[[gnu::target("avx2")]] inline std::uint32_t marks_avx2_32(const char* q, __m256i high, __m256i low) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    const __m256i hi = _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
    const __m256i lo = _mm256_shuffle_epi8(low, _mm256_and_si256(v, nibble));
    const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(hi, lo), _mm256_setzero_si256());
    return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
}

// The same for sixty-four bytes.
template <MarkSet Set>
[[gnu::target("avx2")]] inline MarkMask marks_avx2(const char* p) {
    static constexpr NibbleTables t = nibble_tables(table_of(Set));
    const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.high.data()));
    const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.low.data()));
    return MarkMask{marks_avx2_32(p, high, low)} | MarkMask{marks_avx2_32(p + 32, high, low)} << 32;
}
#endif

#if ZADE_HAVE_AVX2
[[gnu::target("avx2")]] inline MarkMask newlines_avx2(const char* p) {
    const __m256i nl = _mm256_set1_epi8('\n');
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    return MarkMask{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, nl)))} |
           MarkMask{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, nl)))} << 32;
}
#endif

// Bit k set when p[k] is a newline, for the MARK_WORD bytes at p.
template <MarkSearch Search>
[[gnu::always_inline]] inline MarkMask newlines(const char* p) {
#if ZADE_HAVE_AVX2
    if constexpr (Search == MarkSearch::avx2) return newlines_avx2(p);
#endif
#if defined(__SSE2__)
    if constexpr (Search != MarkSearch::portable) {
        const __m128i nl = _mm_set1_epi8('\n');
        auto quarter = [&nl](const char* q) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            return MarkMask{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl))) & 0xFFFFu};
        };
        return quarter(p) | quarter(p + 16) << 16 | quarter(p + 32) << 32 | quarter(p + 48) << 48;
    }
#endif
    static constexpr ByteTable newline = make_byte_table("\n");
    return marks_portable(newline, p);
}

// The marks of Set in the MARK_WORD bytes at p.
template <MarkSet Set, MarkSearch Search>
[[gnu::always_inline]] inline MarkMask marks(const char* p) {
#if ZADE_HAVE_AVX2
    if constexpr (Search == MarkSearch::avx2) return marks_avx2<Set>(p);
#endif
#if defined(__SSE2__)
    if constexpr (Search != MarkSearch::portable) return marks_sse2<Set>(p);
#endif
    return marks_portable(table_of(Set), p);
}

// skip_blanks for the start of a line, where runs of spaces are common:
// eight at a time first.
std::size_t skip_indentation(std::string_view line) {
    constexpr std::uint64_t spaces = 0x2020202020202020u;
    std::size_t i = 0;
    for (std::uint64_t word = 0; i + 8 <= line.size(); i += 8) {
        std::memcpy(&word, line.data() + i, 8);
        if (word != spaces) break;
    }
    return i + skip_blanks(line.substr(i));
}

// Converting to old style, the header state within a line as scan_line
// keeps it: the line's last ";" or "{" so far (at index `event` of the
// line, npos for none) decides by the text after it; before any, the line
// itself decides when the state was none at its start. `paren_after`:
// whether that text holds a "(" (without one it cannot look like a
// header).
HeaderState header_state_in_line(const ScanState& at_start, std::string_view line, std::size_t event,
                                 bool event_in_code, bool paren_after) {
    auto may_be_header = [](std::string_view text) { return !text.empty() && looks_like_header(text) != npos; };
    if (event == std::string_view::npos) {
        if (at_start.header_state != HeaderState::none) return at_start.header_state;
        // Both tests begin after the indentation: it is passed once.
        line.remove_prefix(skip_indentation(line));
        if (paren_after && at_start.comment_depth == 0 && !at_start.in_string && may_be_header(line))
            return HeaderState::candidate;
        return has_code(line) ? HeaderState::other_code : HeaderState::none;
    }
    if (!event_in_code || !paren_after) return HeaderState::none;
    return may_be_header(line.substr(event + 1)) ? HeaderState::candidate : HeaderState::none;
}

// One run of scan_block_state over a block. It follows the state byte by
// byte at the marks; where a line may not be taken, the state goes back to
// the one its line began with.
template <bool ToKr, MarkSearch Search>
class BlockScan {
public:
    BlockScan(Scanner& sc, const ScanSettings& settings, std::string_view block, bool outside_comments_stop,
              bool hash_lines_too)
        : st_(sc.state), settings_(settings), block_(block), s_(block.data()), n_(block.size()),
          outside_comments_stop_(outside_comments_stop), hash_lines_too_(hash_lines_too),
          at_line_(sc.state) {
        sc.candidate = Pos{};
        sc.prev_byte = 0;
    }

    [[gnu::always_inline]] BlockRun run() {
        if (outside_comments_stop_ && st_.comment_depth == 0) return taken();
        // The byte a backslash escapes is passed over, as the line scan does.
        if (st_.escape_pending) {
            st_.escape_pending = false;
            escaped_ = 0;
        }
        // The newlines of a word are taken apart from its other marks: the
        // newlines before the next other mark, however many, are one step,
        // where a branch on each would go wrong about as often as right.
        for (std::size_t base = 0; base < n_; base += MARK_WORD) {
            // The last bytes of a block (all of a short one, a directive's
            // line) are looked at in a copy padded with zeros, which are no
            // marks: a whole word is quicker to classify than its bytes.
            word_ = s_ + base;
            if (n_ - base < MARK_WORD) {
                tail_.fill('\0');
                std::memcpy(tail_.data(), s_ + base, n_ - base);
                word_ = tail_.data();
            }
            MarkMask nl = newlines<Search>(word_);
            if constexpr (ToKr) word_base_ = base;
            MarkMask m = word_marks() & ~nl;
            while (m != 0) {
                const MarkMask below = (m & (~m + 1)) - 1;
                if constexpr (ToKr) {
                    if ((nl & below) != 0) {
                        if (!at_newlines(base, nl & below)) return taken();
                        nl &= ~below;
                    }
                } else {
                    // Whether newlines come first is a guess the machine
                    // gets wrong: none is a step that changes nothing.
                    if (!newlines_without_branches(base, nl & below)) return taken();
                    nl &= ~below;
                }
                const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(m));
                m &= m - 1;
                if constexpr (ToKr) newlines_after_ = nl;
                const bool in_body = st_.brace_depth != 0;
                if (!at_mark(at)) return taken();
                // Out of a body the rest of the word is looked at for the
                // marks of file scope (into one, a "(" left does nothing).
                if (!ToKr && in_body && st_.brace_depth == 0)
                    m = word_marks() & ~nl & (~MarkMask{0} << (at - base) << 1);
            }
            if constexpr (ToKr) {
                if (nl != 0 && !at_newlines(base, nl)) return taken();
            } else if (!newlines_without_branches(base, nl)) {
                return taken();
            }
        }
        // The last line has no newline in the block.
        return taken();
    }

private:
    static constexpr std::size_t none = std::string_view::npos;

    [[gnu::always_inline]] MarkMask word_marks() const {
        if constexpr (ToKr) return marks<MarkSet::to_kr, Search>(word_);
        if (st_.brace_depth != 0) return marks<MarkSet::body, Search>(word_);
        return marks<MarkSet::file_scope, Search>(word_);
    }

    // The state a new line begins with, copied field by field: a copy of
    // the whole reads it in wider words than the scan has just written its
    // fields in, and would wait for those writes to reach the cache.
    [[gnu::always_inline]] void keep_line_state() {
        static_assert(sizeof(ScanState) == 16, "a field of ScanState that is not copied here");
        at_line_.comment_depth = st_.comment_depth;
        at_line_.in_string = st_.in_string;
        at_line_.escape_pending = st_.escape_pending;
        at_line_.in_define = st_.in_define;
        at_line_.brace_depth = st_.brace_depth;
        at_line_.header_state = st_.header_state;
    }

    // The lines before the current one, with the state they left.
    BlockRun taken() {
        st_ = at_line_;
        return BlockRun{line_start_, lines_, last_line_};
    }

    // The newlines of the word at base that `bits` holds, with no other
    // mark between them; false when a line that one ends may not be taken.
    // After the first of them the state no longer changes: the lines
    // between them are too short for the limit, and converting to old
    // style, they have no ";", "{" or "(" and only their text decides.
    [[gnu::always_inline]] bool at_newlines(std::size_t base, MarkMask bits) {
        if (!at_newline(base + static_cast<std::size_t>(std::countr_zero(bits)))) return false;
        bits &= bits - 1;
        // A line comment joined to the next line ends with it.
        if (bits != 0 && st_.comment_depth == -1) {
            if (!at_newline(base + static_cast<std::size_t>(std::countr_zero(bits)))) return false;
            bits &= bits - 1;
        }
        if (bits == 0) return true;
        static_assert(CONVERT_LIMIT >= MARK_WORD, "lines within a word are short enough");
        const std::size_t last = base + MARK_WORD - 1 - static_cast<std::size_t>(std::countl_zero(bits));
        if constexpr (ToKr) {
            if (st_.header_state == HeaderState::none && has_text(line_start_, last))
                st_.header_state = HeaderState::other_code;
            keep_line_state();
        }
        const MarkMask before_last = bits & ~(MarkMask{1} << (last - base));
        lines_ += std::popcount(bits);
        last_line_ = before_last == 0
                         ? line_start_
                         : base + MARK_WORD - static_cast<std::size_t>(std::countl_zero(before_last));
        line_start_ = last + 1;
        return true;
    }

    // at_newlines for the default direction, where the state at a newline
    // does not depend on the line's text: the same without a branch the
    // input decides, and with no newline it changes nothing.
    [[gnu::always_inline]] bool newlines_without_branches(std::size_t base, MarkMask bits) {
        // A run that ends at the first line outside a comment takes no more.
        if (outside_comments_stop_) return bits == 0 || at_newlines(base, bits);
        const bool any = bits != 0;
        const std::size_t first = base + static_cast<std::size_t>(std::countr_zero(bits));
        if (any & (first - line_start_ > CONVERT_LIMIT)) return false;
        // A line comment and an escape end with their line; a backslash
        // that joins the next line to a comment can only end the first.
        if (any & (st_.comment_depth == -1)) st_.comment_depth = line_comment_goes_on(first, bits) ? -1 : 0;
        escaped_ = any ? none : escaped_;
        const std::size_t last = base + MARK_WORD - 1 - static_cast<std::size_t>(std::countl_zero(bits));
        const MarkMask before_last = bits & ~(MarkMask{1} << ((last - base) & (MARK_WORD - 1)));
        const std::size_t after_before_last =
            base + MARK_WORD - static_cast<std::size_t>(std::countl_zero(before_last));
        lines_ += std::popcount(bits);
        last_line_ = before_last != 0 ? after_before_last : any ? line_start_ : last_line_;
        line_start_ = any ? last + 1 : line_start_;
        if (any) keep_line_state();
        return true;
    }

    // Whether a line comment goes on past the newlines of `bits`, the first
    // at `first`: only over one, which a backslash joins to the next line
    // (no backslash stands between them, a mark each would stop at).
    bool line_comment_goes_on(std::size_t first, MarkMask bits) const {
        return (bits & (bits - 1)) == 0 && joins_next(first);
    }

    // A backslash joins the line that ends at the newline `nl` to the next.
    bool joins_next(std::size_t nl) const {
        return joins_next_line(block_.substr(line_start_, nl - line_start_), settings_.sjis_source);
    }

    // Some byte from `from` to `to` is neither blank nor a newline.
    bool has_text(std::size_t from, std::size_t to) const {
        for (std::size_t i = from; i < to; ++i)
            if (!is_blank(s_[i]) && s_[i] != '\n') return true;
        return false;
    }

    // False when the current line may not be taken.
    [[gnu::always_inline]] bool at_mark(std::size_t at) {
        const char c = s_[at];
        // A line that begins with "#" takes the way of every line.
        if (c == '#') return hash_lines_too_ || !begins_line(at);
        // A word void at the start of a line is looked at even when
        // an escape passes over its first letter.
        if (at == escaped_ && !(ToKr && c == 'v' && at == line_start_)) return true;
        const char before = at > line_start_ ? s_[at - 1] : '\0';
        const char after = at + 1 < n_ ? s_[at + 1] : '\0';
        switch (c) {
        case '(':
            if constexpr (ToKr) paren_at_ = at;
            return !paren_reaches_converter(at, before, after);
        case ';': note_event(at, st_.comment_depth == 0 && !st_.in_string); return true;
        case 'v': return !void_may_be_replaced(at);
        case '/': {
            // The "*" before it ends a block comment first, unless an
            // escape pending at the start passed over it or it is the "*"
            // of the "/*" that opened one ("/*/" is no comment yet). The "/"
            // of a "*/" opens nothing: "/**//*" is two block comments.
            if (before == '*' && at - 1 != escaped_ && at - 1 != opener_star_ && st_.comment_depth > 0) {
                --st_.comment_depth;
                return true;
            }
            const int depth = st_.comment_depth;
            follow_byte(st_, c, before, after, false);
            if (st_.comment_depth > depth) opener_star_ = at + 1;
            return true;
        }
        case '\\': at_backslash(at); return true;
        default:
            if (follow_byte(st_, c, before, after, false) && ToKr) note_event(at, true);
            return true;
        }
    }

    // False when the line that ends here may not be taken.
    [[gnu::always_inline]] bool at_newline(std::size_t at) {
        if (at - line_start_ > CONVERT_LIMIT) return false;
        if constexpr (ToKr) {
            st_.header_state = header_state_here(at);
            event_at_ = none;
            known_ = false;
        }
        // A line comment (unless a backslash joins the next line to it)
        // and an escape end with their line.
        if (st_.comment_depth == -1 && !joins_next(at)) st_.comment_depth = 0;
        escaped_ = none;
        ++lines_;
        last_line_ = line_start_;
        line_start_ = at + 1;
        keep_line_state();
        return !(outside_comments_stop_ && st_.comment_depth == 0);
    }

    // Only blanks stand before `at` in its line.
    bool begins_line(std::size_t at) const {
        std::size_t j = line_start_;
        while (j < at && is_blank(s_[j])) ++j;
        return j == at;
    }

    bool paren_reaches_converter(std::size_t at, char before, char after) {
        if (before == '\'' || after == '\'' || st_.comment_depth != 0 || st_.in_string || st_.in_define)
            return false;
        if (st_.brace_depth == 0) return true;
        // In a body the converter to old style reads a list only behind
        // what looks like the start of a declaration.
        if constexpr (ToKr) {
            if (line_end_ == none || line_end_ < at) {
                // The word's newlines after the mark are still in its mask.
                if (newlines_after_ != 0) {
                    line_end_ = word_base_ + static_cast<std::size_t>(std::countr_zero(newlines_after_));
                } else {
                    const std::size_t from = word_base_ + MARK_WORD;
                    const void* nl = from < n_ ? std::memchr(s_ + from, '\n', n_ - from) : nullptr;
                    if (nl == nullptr) return true;
                    line_end_ = static_cast<std::size_t>(static_cast<const char*>(nl) - s_);
                }
            }
            return header_state_here(line_end_) == HeaderState::candidate;
        }
        return false;
    }

    // As scan_line, which hands a converter a word void only.
    bool void_may_be_replaced(std::size_t at) const {
        return st_.comment_depth == 0 && !st_.in_string &&
               is_word_void(block_, at, at == line_start_ || is_blank(s_[at - 1]));
    }

    // A backslash escapes the byte after it, unless it is the second byte
    // of a Shift-JIS character or stands in a block comment.
    void at_backslash(std::size_t at) {
        if (st_.comment_depth > 0) return;
        // The byte before it, as the line scan last saw one.
        const unsigned char prev =
            at > line_start_ && at - 1 != escaped_ ? static_cast<unsigned char>(s_[at - 1]) : 0;
        if (!is_sjis_trail(settings_.sjis_source, prev, [&]() { return line_is_utf8(at); })) escaped_ = at + 1;
    }

    bool line_is_utf8(std::size_t at) {
        if (coded_line_ != line_start_) {
            // A line the block does not end is not taken: any answer will
            // do for it.
            const void* nl = std::memchr(s_ + at, '\n', n_ - at);
            const std::size_t end = nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - s_) : n_;
            coded_line_ = line_start_;
            coded_utf8_ = is_utf8(block_.substr(line_start_, end - line_start_));
        }
        return coded_utf8_;
    }

    // Converting to old style: a ";" or "{" decides the header state by
    // the text after it.
    void note_event(std::size_t at, bool in_code) {
        event_at_ = at;
        event_in_code_ = in_code;
    }

    // The header state where the scan is, in a line that ends at line_end.
    HeaderState header_state_here(std::size_t line_end) {
        if (!known_ || known_for_ != event_at_) {
            const std::string_view line(s_ + line_start_, line_end - line_start_);
            // Every "(" up to a newline has been seen there; asked at a
            // "(", the one seen is after the event.
            const bool paren_after =
                paren_at_ != none && paren_at_ >= line_start_ && (event_at_ == none || paren_at_ > event_at_);
            known_state_ = header_state_in_line(at_line_, line,
                                                event_at_ == none ? event_at_ : event_at_ - line_start_,
                                                event_in_code_, paren_after);
            known_for_ = event_at_;
            known_ = true;
        }
        return known_state_;
    }

    ScanState& st_;
    const ScanSettings& settings_;
    const std::string_view block_;
    const char* const s_;
    const std::size_t n_;
    const bool outside_comments_stop_;
    const bool hash_lines_too_;
    // Where the current line and the one before it begin, the lines taken,
    // and the state where the current line began.
    std::size_t line_start_ = 0;
    std::size_t last_line_ = 0;
    int lines_ = 0;
    ScanState at_line_;
    // The byte an escape passes over.
    std::size_t escaped_ = none;
    // The "*" of the last "/*" that opened a block comment.
    std::size_t opener_star_ = none;
    // The word being scanned: in the block, or its last bytes copied.
    const char* word_ = nullptr;
    alignas(MARK_WORD) std::array<char, MARK_WORD> tail_{};
    // Converting to old style: the last ";" or "{" of the line so far, and
    // whether it was code; the header state it leaves, once known (for
    // event_at_ none: the line's own).
    std::size_t event_at_ = none;
    bool event_in_code_ = false;
    // Converting to old style: the last "(" seen. An escaped one is passed
    // over: the "(" of a header stands after a word or a blank, never
    // after a backslash.
    std::size_t paren_at_ = none;
    std::size_t known_for_ = 0;
    bool known_ = false;
    HeaderState known_state_ = HeaderState::none;
    // The newline of the line where it was last looked for.
    std::size_t line_end_ = none;
    // Converting to old style: where the word being scanned begins, and its
    // newlines after the mark being followed.
    std::size_t word_base_ = 0;
    MarkMask newlines_after_ = 0;
    // The line whose UTF-8 validity was last asked for, and the answer.
    std::size_t coded_line_ = none;
    bool coded_utf8_ = false;
};

}  // namespace

namespace {

template <bool ToKr, MarkSearch Search>
BlockRun scan_with(Scanner& sc, const ScanSettings& settings, std::string_view block,
                   bool outside_comments_stop, bool hash_lines_too) {
    return BlockScan<ToKr, Search>(sc, settings, block, outside_comments_stop, hash_lines_too).run();
}

#if ZADE_HAVE_AVX2
// The whole scan is compiled for AVX2 here, so that its masks are inlined.
template <bool ToKr>
[[gnu::target("avx2")]] BlockRun scan_with_avx2(Scanner& sc, const ScanSettings& settings, std::string_view block,
                                                bool outside_comments_stop, bool hash_lines_too) {
    return BlockScan<ToKr, MarkSearch::avx2>(sc, settings, block, outside_comments_stop, hash_lines_too).run();
}

// What the processor can do: read from what the runtime learnt at start.
bool has_avx2() { return __builtin_cpu_supports("avx2"); }
#endif

template <bool ToKr>
BlockRun scan_searching(Scanner& sc, const ScanSettings& settings, std::string_view block,
                        bool outside_comments_stop, bool hash_lines_too, MarkSearch search) {
#if ZADE_HAVE_AVX2
    if ((search == MarkSearch::best || search == MarkSearch::avx2) && has_avx2())
        return scan_with_avx2<ToKr>(sc, settings, block, outside_comments_stop, hash_lines_too);
#endif
    if (search == MarkSearch::portable)
        return scan_with<ToKr, MarkSearch::portable>(sc, settings, block, outside_comments_stop, hash_lines_too);
    return scan_with<ToKr, MarkSearch::sse2>(sc, settings, block, outside_comments_stop, hash_lines_too);
}

}  // namespace

bool is_block_mark(MarkSet set, char c) { return table_of(set)[static_cast<unsigned char>(c)] != 0; }

bool pass_quiet_line(Scanner& sc, const ScanSettings& settings, std::string_view line) {
    ScanState& st = sc.state;
    if (st.comment_depth != 0 || st.in_string || st.escape_pending || line.size() > CONVERT_LIMIT) return false;
    static constexpr ByteTable loud = make_byte_table("\n\"/\\{}(");
    static constexpr ByteTable loud_in_define = make_byte_table("\n\"/\\{}");
    // Converting to old style a ";" or a "(" also decides the header state,
    // and a word void may be replaced.
    static constexpr ByteTable loud_to_kr = make_byte_table("\n\"/\\{}(;v");
    const bool to_kr = settings.to_old_style;
    if (find_marked(to_kr ? loud_to_kr : st.in_define ? loud_in_define : loud, line, 0) != line.size()) return false;
    // Then a line keeps the state it goes on from, or its text makes it
    // other code, as the end of each line does.
    if (to_kr && st.header_state == HeaderState::none && skip_blanks(line) < line.size())
        st.header_state = HeaderState::other_code;
    sc.candidate = Pos{};
    sc.prev_byte = 0;
    return true;
}

BlockRun scan_block_state(Scanner& sc, const ScanSettings& settings, std::string_view block,
                          bool outside_comments_stop, bool hash_lines_too, MarkSearch search) {
    if (settings.to_old_style)
        return scan_searching<true>(sc, settings, block, outside_comments_stop, hash_lines_too, search);
    return scan_searching<false>(sc, settings, block, outside_comments_stop, hash_lines_too, search);
}

namespace {

// One scan_line: copies the line into dst in runs of ordinary bytes,
// following the state at the bytes that may change it and handing a "("
// in code (and, converting to old style, a word void) to the sink.
class LineScan {
public:
    LineScan(Scanner& sc, const ScanSettings& settings, CodeSink& sink, Pos src, std::string& dst)
        : sc_(sc), st_(sc.state), settings_(settings), to_kr_(settings.to_old_style), sink_(sink), src_(src),
          dst_(dst), p_(src) {
        dst.clear();
        sc.prev_byte = 0;
        sc.candidate = Pos{};
    }

    void run() {
        if (to_kr_) look_at_line_start();
        from_ = p_.at;
        while (step()) {
        }
        // The sink took the rest of the line.
        if (queued_) return;
        const std::string& last = p_.line->text;
        if (from_ < last.size()) dst_.append(last, from_, last.size() - from_);
        // A line comment ends with its line, unless a backslash joins the
        // next line to it.
        if (st_.comment_depth == -1 && !joins_next_line(last, settings_.sjis_source)) st_.comment_depth = 0;
        // A backslash at the end of a line escapes the line break only.
        st_.escape_pending = false;
    }

private:
    // Converting to old style, a line that goes on from a header candidate
    // or other code keeps it; else the line itself may begin a header. A
    // word void at its start may be replaced.
    void look_at_line_start() {
        if (st_.header_state != HeaderState::none) {
            sc_.candidate = src_;
        } else {
            // A line that begins inside a comment or a string is not read
            // for a header: its text is no code there.
            std::size_t h = npos;
            if (st_.comment_depth == 0 && !st_.in_string) h = looks_like_header(src_.rest());
            if (h != npos) {
                sc_.candidate = src_.plus(h);
                st_.header_state = HeaderState::candidate;
            } else if (has_code(src_.rest())) {
                st_.header_state = HeaderState::other_code;
                sc_.candidate = src_;
            }
        }
        if (src_.at < CONVERT_LIMIT && is_word_void(src_.rest(), 0, true) && st_.comment_depth == 0 &&
            !st_.in_string) {
            if (sink_.void_word(dst_, src_, true, st_)) p_ = src_.plus(4);
        }
    }

    // Goes on to the next byte that may change the state and applies it;
    // false at the end of the line or when the sink has queued its rest.
    bool step() {
        const std::string& text = p_.line->text;
        const std::size_t n = text.size();
        const std::size_t i = p_.at;
        if (i >= n) return false;
        if (st_.escape_pending) {
            st_.escape_pending = false;
            p_.at = i + 1;
            return true;
        }
        // A run of ordinary bytes changes nothing but the previous byte.
        const std::size_t at = find_marked(marks_here(), text, i);
        if (at == n) {
            sc_.prev_byte = static_cast<unsigned char>(text[n - 1]);
            p_.at = n;
            return false;
        }
        if (at > i) sc_.prev_byte = static_cast<unsigned char>(text[at - 1]);
        p_.at = at;
        next_ = p_.plus(1);
        if (!at_mark(text, at)) return false;
        sc_.prev_byte = static_cast<unsigned char>(next_.before());
        p_ = next_;
        return true;
    }

    // Inside a comment or a string fewer bytes matter.
    const ByteTable& marks_here() const {
        if (st_.comment_depth > 0) return SPECIAL_IN_BLOCK_COMMENT;
        if (st_.comment_depth < 0) return SPECIAL_IN_LINE_COMMENT;
        if (st_.in_string) return SPECIAL_IN_STRING;
        return to_kr_ ? SPECIAL_TO_KR : SPECIAL_PLAIN;
    }

    // False when the sink has queued the rest of the line.
    bool at_mark(const std::string& text, std::size_t at) {
        const char c = text[at];
        const char before = (at == 0 || (p_.line == src_.line && at == src_.at)) ? '\0' : text[at - 1];
        const char after = at + 1 < text.size() ? text[at + 1] : '\0';
        switch (c) {
        case '(':
            if (before == '\'' || after == '\'') return true;
            return at_paren(text, at);
        case ';':
            st_.header_state = HeaderState::none;
            // Text inside a comment or a string is never a header.
            if (st_.comment_depth == 0 && !st_.in_string) look_for_header_after(sc_, p_);
            else sc_.candidate = Pos{};
            return true;
        case 'v':
            if (!st_.in_string && st_.comment_depth == 0 && to_kr_ && at < CONVERT_LIMIT &&
                is_word_void(text, at, is_blank(before))) {
                sync(text, at);
                if (sink_.void_word(dst_, p_, false, st_)) next_ = p_.plus(4);
                from_ = next_.at;
            }
            return true;
        default: {
            const bool trail = c == '\\' && is_sjis_trail(settings_.sjis_source, sc_.prev_byte,
                                                          [&]() { return line_is_utf8(text); });
            const int depth = st_.comment_depth;
            if (follow_byte(st_, c, before, after, trail)) {
                st_.header_state = HeaderState::none;
                look_for_header_after(sc_, p_);
            }
            // The "*" of an opening "/*" closes nothing ("/*/" is no comment
            // yet), and the "/" of a closing "*/" opens nothing.
            if (st_.comment_depth != depth) next_ = p_.plus(2);
            return true;
        }
        }
    }

    // A "(" in code outside a directive goes to the sink: at brace depth 0,
    // and in a body only when converting to old style or with -x.
    bool at_paren(const std::string& text, std::size_t at) {
        if (st_.comment_depth != 0 || st_.in_string || st_.in_define) return true;
        if (st_.brace_depth != 0 && !settings_.parens_in_bodies) return true;
        const ParenHint hint{st_.brace_depth, st_.header_state == HeaderState::candidate, sc_.candidate};
        if (at >= CONVERT_LIMIT) {
            sink_.paren_past_limit(p_, hint);
            return true;
        }
        sync(text, at);
        const Pos r = sink_.code_paren(dst_, p_, hint);
        if (r.none()) {
            queued_ = true;
            return false;
        }
        next_ = r;
        from_ = r.at;
        return true;
    }

    // The bytes from `from_` to the one at `at` go out in one piece before
    // the sink looks at dst.
    void sync(const std::string& text, std::size_t at) {
        dst_.append(text, from_, at + 1 - from_);
        from_ = at + 1;
    }

    // A line is asked once, as its text was then: a converter that puts the
    // text after a list behind the "(" keeps what stood before it. A slot
    // may hold another line later: its number tells them apart.
    bool line_is_utf8(const std::string& text) {
        if (coded_ != p_.line || coded_seq_ != p_.line->seq) {
            coded_ = p_.line;
            coded_seq_ = p_.line->seq;
            coded_utf8_ = is_utf8(text);
        }
        return coded_utf8_;
    }

    Scanner& sc_;
    ScanState& st_;
    const ScanSettings& settings_;
    const bool to_kr_;
    CodeSink& sink_;
    const Pos src_;
    std::string& dst_;
    // Where the scan is, and where it goes on after the byte at p_; the
    // bytes of p_'s line from from_ to p_ are not in dst yet.
    Pos p_;
    Pos next_;
    std::size_t from_ = 0;
    bool queued_ = false;
    // The line whose UTF-8 validity was last asked for, and the answer.
    const Line* coded_ = nullptr;
    std::uint64_t coded_seq_ = 0;
    bool coded_utf8_ = false;
};

}  // namespace

void scan_line(Scanner& sc, const ScanSettings& settings, CodeSink& sink, Pos src, std::string& dst) {
    LineScan(sc, settings, sink, src, dst).run();
}

}  // namespace zade::scan
