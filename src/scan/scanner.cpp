#include "scan/scanner.h"

#include <string_view>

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
    if (!b.alternative) {
        b.first_end = sc.state.brace_depth;
        b.alternative = true;
    }
    sc.state.brace_depth = b.at_if;
}

void branch_closed(Scanner& sc) {
    if (sc.branch_level <= 0) return;
    --sc.branch_level;
    if (sc.branch_level >= BRANCH_LEVELS) return;
    const BranchBraces& b = sc.branches[static_cast<std::size_t>(sc.branch_level)];
    if (b.alternative) sc.state.brace_depth = b.first_end;
}

namespace {

bool is_sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// After ";" or "{": does the text that follows begin like a header?
void look_for_header_after(Scanner& sc, const Pos& p) {
    std::size_t h = looks_like_header(p.rest().substr(1));
    if (h != npos) {
        sc.candidate = p.plus(1 + h);
        sc.state.header_state = 1;
    } else {
        sc.candidate = Pos{};
    }
}

// Bytes at which the scanner may change its state or call a converter;
// the bytes between them are copied as one run. "v" matters only when
// converting to K&R.
constexpr ByteTable SPECIAL_PLAIN = make_byte_table("\"(*/;\\{}");
constexpr ByteTable SPECIAL_TO_KR = make_byte_table("\"(*/;\\{}v");
// Inside a comment or a string fewer bytes matter: the others would go
// through the cases below without any effect. A backslash escapes nothing
// in a block comment, as in C.
constexpr ByteTable SPECIAL_IN_BLOCK_COMMENT = make_byte_table("*/;");
constexpr ByteTable SPECIAL_IN_LINE_COMMENT = make_byte_table(";\\");
constexpr ByteTable SPECIAL_IN_STRING = make_byte_table("\";\\");

// The same without ";", which changes only the header state, and without
// "*", which does nothing in code. In a body a "(" does nothing either.
constexpr ByteTable STATE_AT_FILE_SCOPE = make_byte_table("\"(/\\{}");
constexpr ByteTable STATE_IN_BODY = make_byte_table("\"/\\{}");
constexpr ByteTable STATE_IN_BLOCK_COMMENT = make_byte_table("*/");
constexpr ByteTable STATE_IN_LINE_COMMENT = make_byte_table("\\");
constexpr ByteTable STATE_IN_STRING = make_byte_table("\"\\");

// What a byte that both scans stop at does to the lexical state: quotes,
// comment delimiters, backslashes and braces (other bytes do nothing
// here). True when it opened a block.
bool follow_byte(ScanState& st, const Options& opt, char c, char before, char after,
                 unsigned char prev_byte) {
    switch (c) {
    case '"':
        if (before == '\'' && after == '\'') break;
        if (st.comment_depth == 0) st.in_string ^= 1;
        break;
    case '*':
        // C has no escapes in comments: "\*/" closes one ("/*\ banner \*/").
        if (after == '/' && st.in_string == 0 && st.comment_depth > 0) --st.comment_depth;
        break;
    case '/':
        if (after == '/' && before != '\\' && st.in_string == 0 && st.comment_depth == 0) {
            st.comment_depth = -1;
        } else if (after == '*' && before != '\\' && st.in_string == 0 && st.comment_depth >= 0) {
            ++st.comment_depth;
        }
        break;
    case '\\':
        if (!(opt.sjis_source == 1 && is_sjis_lead(prev_byte))) st.escape_pending = 1;
        break;
    case '{':
        if (before == '\'' && after == '\'') break;
        if (st.in_string == 0 && st.comment_depth == 0) {
            ++st.brace_depth;
            return true;
        }
        break;
    case '}':
        if (before == '\'' && after == '\'') break;
        // A "}" that closes nothing comes from a branch of a conditional
        // ("#if 1 ... } #else ... } #endif"): the text after it is still
        // at file scope, where the next header must be found.
        if (st.in_string == 0 && st.comment_depth == 0 && st.brace_depth > 0) --st.brace_depth;
        break;
    default:
        break;
    }
    return false;
}

}  // namespace

bool scan_line_state(Scanner& sc, const Options& opt, std::string_view text) {
    ScanState& st = sc.state;
    unsigned char& prev_byte = sc.prev_byte;
    prev_byte = 0;
    sc.candidate = Pos{};
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (st.escape_pending) {
            st.escape_pending = 0;
            ++i;
            continue;
        }
        const ByteTable& special = st.comment_depth > 0   ? STATE_IN_BLOCK_COMMENT
                                   : st.comment_depth < 0 ? STATE_IN_LINE_COMMENT
                                   : st.in_string != 0    ? STATE_IN_STRING
                                   : st.brace_depth > 0   ? STATE_IN_BODY
                                                          : STATE_AT_FILE_SCOPE;
        const std::size_t at = find_marked(special, text, i);
        if (at == n) {
            prev_byte = static_cast<unsigned char>(text[n - 1]);
            break;
        }
        if (at > i) prev_byte = static_cast<unsigned char>(text[at - 1]);
        const char c = text[at];
        const char before = at == 0 ? '\0' : text[at - 1];
        const char after = at + 1 < n ? text[at + 1] : '\0';
        if (c == '(') {
            // Here a "(" would reach a converter: the line takes the other way.
            if (before != '\'' && after != '\'' && st.comment_depth == 0 && st.in_string == 0 &&
                st.in_define == 0 && st.brace_depth == 0)
                return false;
        } else {
            follow_byte(st, opt, c, before, after, prev_byte);
        }
        prev_byte = static_cast<unsigned char>(c);
        i = at + 1;
    }
    if (st.comment_depth == -1) st.comment_depth = 0;
    st.escape_pending = 0;
    return true;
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
        if (st.header_state != 0) {
            candidate = src;
        } else {
            // A line that begins inside a comment or a string is not read
            // for a header: its text is no code there.
            std::size_t h = npos;
            if (st.comment_depth == 0 && st.in_string == 0) h = looks_like_header(src.rest());
            if (h != npos) {
                candidate = src.plus(h);
                st.header_state = 1;
            } else if (has_code(src.rest())) {
                st.header_state = 2;
                candidate = src;
            }
        }
        if (src.c() == 'v' && st.comment_depth == 0 && st.in_string == 0) {
            if (sink.void_word(dst, src, true, st)) p = src.plus(4);
        }
    }

    const ByteTable& in_code = (options & OPT_TO_KR) ? SPECIAL_TO_KR : SPECIAL_PLAIN;
    // The bytes of p's line from `from` to p are not in dst yet: they go
    // in one piece before a converter looks at dst, and at the end.
    std::size_t from = p.at;
    for (;;) {
        const std::string& text = p.line->text;
        const std::size_t n = text.size();
        const std::size_t i = p.at;
        if (i >= n) break;
        if (st.escape_pending) {
            st.escape_pending = 0;
            p.at = i + 1;
            continue;
        }
        // A run of ordinary bytes changes nothing but the previous byte.
        const ByteTable& special = st.comment_depth > 0   ? SPECIAL_IN_BLOCK_COMMENT
                                   : st.comment_depth < 0 ? SPECIAL_IN_LINE_COMMENT
                                   : st.in_string != 0    ? SPECIAL_IN_STRING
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
            if (st.comment_depth != 0 || st.in_string != 0) break;
            // In a body only a conversion to old style or -x reads a list.
            if (st.in_define == 0 && (st.brace_depth == 0 || (options & (OPT_TO_KR | OPT_XC)))) {
                sync();
                Pos r = sink.code_paren(dst, p, sc);
                if (r.none()) return;
                next = r;
                from = r.at;
            }
            break;
        case ';':
            st.header_state = 0;
            // Text inside a comment or a string is never a header.
            if (st.comment_depth == 0 && st.in_string == 0) look_for_header_after(sc, p);
            else candidate = Pos{};
            break;
        case 'v':
            if (st.in_string == 0 && st.comment_depth == 0 && (options & OPT_TO_KR)) {
                sync();
                if (sink.void_word(dst, p, false, st)) next = p.plus(4);
                from = next.at;
            }
            break;
        default:
            if (follow_byte(st, opt, c, before, after, prev_byte)) {
                st.header_state = 0;
                look_for_header_after(sc, p);
            }
            break;
        }
        prev_byte = static_cast<unsigned char>(next.before());
        p = next;
    }
    const std::string& last = p.line->text;
    if (from < last.size()) dst.append(last, from, last.size() - from);
    if (st.comment_depth == -1) st.comment_depth = 0;
    // A backslash at the end of a line escapes the line break only.
    st.escape_pending = 0;
}

}  // namespace zade::scan
