#include "scan/text_utils.h"

#include <cstring>
#include <limits>

namespace zade {

bool joins_next_line(std::string_view line, int sjis_source) {
    if (!ends_with_backslash(line)) return false;
    return line.size() < 2 || !is_sjis_trail(sjis_source, static_cast<unsigned char>(line[line.size() - 2]),
                                             [&]() { return is_utf8(line); });
}

bool is_utf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The length a lead byte gives, and the range its second byte must
        // lie in to keep out overlong forms, surrogates and code points past
        // U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (n - i < length || s[i + 1] < low || s[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((s[i + k] & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

std::size_t trailing_attribute(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && is_blank(text[end - 1])) --end;
    if (end > 0 && text[end - 1] == ')') {
        // Back to the "(" that opens the group.
        int depth = 0;
        std::size_t i = end;
        while (i > 0) {
            const char c = text[--i];
            if (c == ')') ++depth;
            else if (c == '(' && --depth == 0) break;
        }
        if (depth != 0) return npos;
        end = i;
        while (end > 0 && is_blank(text[end - 1])) --end;
    }
    const std::size_t start = lex::ident_start(text, end);
    if (start == end || start == 0 || !is_blank(text[start - 1]) || is_digit(text[start])) return npos;
    return start;
}

std::string& trim_right(std::string& text) {
    text.resize(without_trailing_blanks(text).size());
    return text;
}

std::size_t copy_until(std::string& dst, std::string_view src, std::string_view set) {
    std::size_t i = 0;
    while (i < src.size() && !in_set(src[i], set)) ++i;
    dst.assign(src.substr(0, i));
    return i < src.size() ? i + 1 : npos;
}

std::size_t copy_entry(std::string& dst, std::string_view src) {
    int depth = 0;
    std::size_t i = 0;
    while (i < src.size()) {
        // Block comments are passed over, strings not: a list holds one only
        // in an attribute's arguments, and passing over it would split such
        // a list elsewhere than it always was. The list reader has made
        // every line comment a block comment.
        if (lex::opens_block_comment(src, i)) {
            i = lex::comment_end(src, i);
            continue;
        }
        const char c = src[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (c == ',' && depth == 0) {
            break;
        }
        ++i;
    }
    dst.assign(src.substr(0, i));
    return i < src.size() ? i + 1 : npos;
}

void space_commas(std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        // What is spaced is a line, or a list joined from lines: a line
        // comment, and a quote that is not closed, take the rest of it.
        std::size_t end = npos;
        if (lex::opens_block_comment(text, i)) end = lex::comment_end(text, i);
        else if (lex::opens_line_comment(text, i)) end = n;
        else if (is_quote(c)) end = lex::quoted_end(text, i, lex::Unclosed::at_text_end);
        if (end != npos) {
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        if (c != ',') {
            out.push_back(c);
            ++i;
            continue;
        }
        while (!out.empty() && is_blank(out.back())) out.pop_back();
        out.push_back(',');
        ++i;
        while (i < n && is_blank(text[i])) ++i;
        if (i < n) out.push_back(' ');
    }
    text = std::move(out);
}

bool split_at_last(std::string_view src, std::string_view set, std::string& head,
                   std::string& tail) {
    std::size_t n = src.size();
    for (std::size_t i = n; i-- > 1;) {
        if (in_set(src[i], set)) {
            std::string_view h = src.substr(0, i + 1);
            std::string_view t = src.substr(i + 1);
            // head or tail may alias src's storage: build both first.
            std::string th(h), tt(t);
            head = std::move(th);
            tail = std::move(tt);
            return true;
        }
    }
    std::string th(src);
    head = std::move(th);
    return false;
}

std::string& remove_word(std::string& text, std::string_view word) {
    if (word.empty()) return text;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = text.find(word, from);
        if (at == std::string::npos) return text;
        bool left_ok = at == 0 || !is_ident_char(text[at - 1]);
        std::size_t end = at + word.size();
        bool right_ok = end >= text.size() || !is_ident_char(text[end]);
        if (left_ok && right_ok) {
            text.erase(at, word.size());
            return text;
        }
        from = at + 1;
    }
}

int replace_char(std::string& text, char from, char to, int limit) {
    int count = 0;
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != from) continue;
        // A NUL ends a NUL-terminated text: the rest goes, though every
        // replacement within the limit is still counted.
        if (to == '\0') {
            if (cut == std::string::npos) cut = i;
        } else {
            text[i] = to;
        }
        ++count;
        if (limit != 0 && count >= limit) break;
    }
    if (cut != std::string::npos) text.resize(cut);
    return count;
}

std::string& collapse_blanks(std::string& text) {
    std::size_t w = 0;
    bool prev_blank = false;
    for (std::size_t r = 0; r < text.size(); ++r) {
        char c = text[r];
        bool blank = is_blank(c);
        if (!(blank && prev_blank)) text[w++] = c;
        prev_blank = blank;
    }
    text.resize(w);
    return text;
}

std::string& normalise_blanks(std::string& text) {
    // Most texts are normal already: nothing is written before the first
    // tab or run of blanks, and before it the last byte is no blank.
    const std::size_t n = text.size();
    std::size_t r = 0;
    while (r < n && text[r] != '\t' && !(text[r] == ' ' && r + 1 < n && is_blank(text[r + 1]))) ++r;
    if (r == n) return text;
    std::size_t w = r;
    bool prev_blank = false;
    for (; r < text.size(); ++r) {
        const char c = text[r];
        const bool blank = is_blank(c);
        if (!blank) text[w++] = c;
        else if (!prev_blank) text[w++] = ' ';
        prev_blank = blank;
    }
    text.resize(w);
    return text;
}

void delete_chars(std::string& text, std::string_view set) {
    std::size_t w = 0;
    for (char c : text)
        if (!in_set(c, set)) text[w++] = c;
    text.resize(w);
}

std::size_t find_any(std::string_view text, std::string_view set) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (in_set(text[i], set)) return i;
    return npos;
}

std::size_t keep_chars(std::string& dst, std::string_view src, std::string_view set) {
    std::string out;
    for (char c : src)
        if (in_set(c, set)) out.push_back(c);
    dst = std::move(out);
    return dst.size();
}

std::size_t read_digits(std::string_view text, std::size_t p, bool negative,
                        std::int32_t& value) {
    // Accumulate past 32 bits without overflow, then saturate.
    constexpr std::int64_t cap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t v = 0;
    while (p < text.size() && is_digit(text[p])) {
        v = v * 10 + (text[p] - '0');
        if (v > cap) v = cap;
        ++p;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) v = std::numeric_limits<std::int32_t>::max();
    value = static_cast<std::int32_t>(v);
    return p;
}

std::size_t read_decimal(std::string_view text, std::int32_t& value) {
    std::size_t p = skip_blanks(text);
    const bool negative = p < text.size() && text[p] == '-';
    return read_digits(text, negative ? p + 1 : p, negative, value);
}

void strip_comments(std::string& text) {
    // Only a "/" can open a comment; what stays is moved to the front in
    // one pass (erasing each comment would move the rest of a line of many
    // comments once for each). Ahead of `out` the text is as it was.
    const std::size_t n = text.size();
    std::size_t out = 0;
    std::size_t i = 0;
    auto keep = [&](std::size_t to) {
        if (out != i) std::memmove(text.data() + out, text.data() + i, to - i);
        out += to - i;
        i = to;
    };
    while (i < n) {
        const std::size_t slash = text.find('/', i);
        keep(slash == npos ? n : slash);
        if (i == n) break;
        const char next = i + 1 < n ? text[i + 1] : '\0';
        if (next == '*') {
            const std::size_t end = lex::block_comment_end(text, i);
            if (end == npos) {
                keep(n);  // an unclosed comment stays
                break;
            }
            i = end;
            continue;
        }
        if (next == '/') break;
        keep(i + 1);
    }
    text.resize(out);
}

std::string& blank_comments(std::string& dst, std::string_view src) {
    std::string out;
    out.reserve(src.size());
    std::size_t i = 0;
    while (i < src.size()) {
        if (lex::opens_line_comment(src, i)) break;
        if (lex::opens_block_comment(src, i)) {
            const std::size_t end = lex::block_comment_end(src, i);
            if (end == npos) break;
            out.push_back(' ');
            i = end;
            continue;
        }
        out.push_back(src[i++]);
    }
    dst = std::move(out);
    return dst;
}

}  // namespace zade
