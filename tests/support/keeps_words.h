// The rule that a conversion to prototyped headers loses no word of its
// input, as one check that the unit tests, the fuzz targets and the run
// over real code share:
//
//     std::string why = zade_test::lost_words(input, output, rules_for(args));
//
// is empty when every word of the input appears in the output at least as
// often, and else names the words lost. It holds for the default
// direction with any options but -w, which turns "char" into "int"; -a
// drops words by design, and so the check passes with either.
//
// A word is a run of letters, digits, underscores and bytes of 0x80 or
// more: identifiers, numbers, and the words of comments, strings and
// character constants. Words are counted in three ways, each of which the
// output must match or exceed:
//   - outside comments (code, strings and character constants together: a
//     string is never changed, and where a quote is read otherwise than the
//     converter reads it, code moved next to it would seem to change kind);
//   - inside comments: a comment may move, its blanks and line breaks may
//     change and a line comment may become a block comment, but its words
//     stay words of a comment (so "// a */ b" written as "/* a */ b*/" loses
//     the comment word "b" even though "b" is still there);
//   - the number of comments, for comments without words ("/**/", "/* - */");
//   - the braces outside comments, strings and character constants, which
//     a comment left open would swallow with the code after it.
// One loss is by design: an old-style header names each parameter twice,
// in its list and in its declaration, and the prototyped header once. So
// each name of a list of plain names that is followed, directive lines
// aside, by a declaration holding that name before the next "{" may be
// missing once from the words outside comments. -x drops the names of the
// prototypes inside bodies by design, as -a and -w change words: with
// them the rule does not apply.
//
// Text that is no sequence of C tokens, where a string or character
// constant runs into its line end, a block comment into the end of the
// text, or a backslash stands in code without joining two lines, keeps no
// promise: there C and the converter, which carries a string over lines,
// reads no character constants and lets a backslash anywhere escape the
// byte after it ("\/*" opens no comment), part ways on what is a comment.
//
// The text is read as C reads it, not as the converter does: block
// comments do not nest, strings and character constants end at an
// unescaped quote or line end, a backslash before a line end continues the
// line, a line whose first non-blank byte is "#" is a directive. A
// backslash that is the second byte of a Shift-JIS character escapes
// nothing, by the same per-line rule as the converter's default (a line
// that is not valid UTF-8 is Shift-JIS), or as -j1 / -j0 say.
#ifndef ZADE_TESTS_SUPPORT_KEEPS_WORDS_H
#define ZADE_TESTS_SUPPORT_KEEPS_WORDS_H

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zade_test {

enum class Sjis { by_line, always, never };

// What the options of a run change about the rule.
struct Rules {
    bool applies = true;  // false with -a or -w
    Sjis sjis = Sjis::by_line;
};

namespace keeps_words_detail {

using Counts = std::map<std::string, long, std::less<>>;

// A token of code (strings and character constants included, since the
// converters do not read quotes as C does): a word, one byte of
// punctuation, or a comment (which makes a list typed).
struct CodeToken {
    std::string text;
    bool word = false;
    bool comment = false;
    bool directive = false;
};

struct Words {
    Counts outside;
    Counts in_comments;
    long comments = 0;
    std::vector<CodeToken> code;
    // No string or character constant ran into a line end and no block
    // comment into the end of the text.
    bool well_formed = true;
};

inline bool word_byte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c >= 0x80;
}

inline bool line_end(char c) { return c == '\n' || c == '\r'; }

// The length of the line end at i (CR LF, LF or a lone CR), or 0.
inline std::size_t line_end_length(std::string_view t, std::size_t i) {
    if (i >= t.size()) return 0;
    if (t[i] == '\r') return i + 1 < t.size() && t[i + 1] == '\n' ? 2 : 1;
    return t[i] == '\n' ? 1 : 0;
}

inline bool sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Whether the line from `from` to its end is valid UTF-8.
inline bool utf8_line(std::string_view t, std::size_t from) {
    std::size_t i = from;
    while (i < t.size() && !line_end(t[i])) {
        const auto c = static_cast<unsigned char>(t[i]);
        std::size_t more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (more == 9 || (more > 0 && c < 0xC2)) return false;
        for (std::size_t k = 1; k <= more; ++k)
            if (i + k >= t.size() || (static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

class Reader {
public:
    Reader(std::string_view text, Sjis sjis) : t_(text), sjis_(sjis) {}

    Words read() {
        start_line(0);
        while (i_ < t_.size()) step();
        return std::move(w_);
    }

private:
    void start_line(std::size_t at) {
        line_utf8_ = sjis_ == Sjis::by_line ? utf8_line(t_, at) : sjis_ == Sjis::never;
        std::size_t k = at;
        while (k < t_.size() && (t_[k] == ' ' || t_[k] == '\t')) ++k;
        directive_ = k < t_.size() && t_[k] == '#';
    }

    // Steps over a line end at i_ (true), or over a backslash and the line
    // end after it, which join two lines into one.
    bool take_line_end() {
        const std::size_t n = line_end_length(t_, i_);
        if (n == 0) return false;
        i_ += n;
        start_line(i_);
        return true;
    }
    bool take_continuation() {
        if (t_[i_] != '\\') return false;
        // The second byte of a Shift-JIS character joins no lines.
        if (!line_utf8_ && i_ > 0 && sjis_lead(static_cast<unsigned char>(t_[i_ - 1]))) return false;
        const std::size_t n = line_end_length(t_, i_ + 1);
        if (n == 0) return false;
        i_ += 1 + n;
        line_utf8_ = sjis_ == Sjis::by_line ? utf8_line(t_, i_) : sjis_ == Sjis::never;
        return true;
    }

    std::string take_word() {
        const std::size_t from = i_;
        while (i_ < t_.size() && word_byte(static_cast<unsigned char>(t_[i_]))) ++i_;
        return std::string(t_.substr(from, i_ - from));
    }

    void step() {
        const char c = t_[i_];
        const char next = i_ + 1 < t_.size() ? t_[i_ + 1] : '\0';
        if (take_line_end() || take_continuation()) return;
        if (c == '/' && (next == '*' || next == '/')) {
            i_ += 2;
            ++w_.comments;
            w_.code.push_back({"", false, true, directive_});
            if (next == '*') block_comment();
            else line_comment();
        } else if (c == '"' || c == '\'') {
            ++i_;
            literal(c);
        } else if (word_byte(static_cast<unsigned char>(c))) {
            std::string word = take_word();
            ++w_.outside[word];
            w_.code.push_back({std::move(word), true, false, directive_});
        } else {
            ++i_;
            if (c == '\\') w_.well_formed = false;
            if (c == '{' || c == '}') ++w_.outside[std::string(1, c)];
            if (c != ' ' && c != '\t' && c != '\f' && c != '\v')
                w_.code.push_back({std::string(1, c), false, false, directive_});
        }
    }

    void block_comment() {
        while (i_ < t_.size()) {
            if (t_[i_] == '*' && i_ + 1 < t_.size() && t_[i_ + 1] == '/') {
                i_ += 2;
                return;
            }
            if (word_byte(static_cast<unsigned char>(t_[i_]))) ++w_.in_comments[take_word()];
            else if (!take_line_end()) ++i_;
        }
        w_.well_formed = false;
    }

    void line_comment() {
        while (i_ < t_.size() && !line_end(t_[i_])) {
            if (take_continuation()) continue;
            if (word_byte(static_cast<unsigned char>(t_[i_]))) ++w_.in_comments[take_word()];
            else ++i_;
        }
    }

    // A string or character constant after its opening quote.
    void literal(char quote) {
        while (i_ < t_.size() && !line_end(t_[i_])) {
            if (take_continuation()) continue;
            const char c = t_[i_];
            if (c == quote) {
                ++i_;
                return;
            }
            if (word_byte(static_cast<unsigned char>(c))) {
                std::string word = take_word();
                ++w_.outside[word];
                w_.code.push_back({std::move(word), true, false, directive_});
                // A backslash right after a Shift-JIS lead byte is its
                // second byte.
                if (i_ < t_.size() && t_[i_] == '\\' && !line_utf8_ &&
                    sjis_lead(static_cast<unsigned char>(t_[i_ - 1])))
                    ++i_;
                continue;
            }
            if (c != ' ' && c != '\t') w_.code.push_back({std::string(1, c), false, false, directive_});
            i_ += c == '\\' && i_ + 1 < t_.size() && !line_end(t_[i_ + 1]) ? 2 : 1;
        }
        w_.well_formed = false;
    }

    std::string_view t_;
    Sjis sjis_;
    std::size_t i_ = 0;
    bool line_utf8_ = true;
    bool directive_ = false;
    Words w_;
};

// The names of lists of plain names that stand before their declarations:
// how many times each may be missing from the words outside comments.
inline Counts list_allowance(const std::vector<CodeToken>& code) {
    Counts allow;
    // Where each word of code stands, and the first "{" of code at or after
    // each token: the region of a list is read in a few lookups, not walked,
    // so that text with many lists and no brace costs no square.
    std::map<std::string, std::vector<std::size_t>, std::less<>> at;
    std::vector<std::size_t> brace_from(code.size() + 1, code.size());
    for (std::size_t k = code.size(); k-- > 0;) {
        const bool brace = !code[k].directive && !code[k].word && code[k].text == "{";
        brace_from[k] = brace ? k : brace_from[k + 1];
    }
    for (std::size_t k = 0; k < code.size(); ++k)
        if (code[k].word && !code[k].directive) at[code[k].text].push_back(k);
    for (std::size_t open = 0; open < code.size(); ++open) {
        if (code[open].directive || code[open].word || code[open].text != "(") continue;
        // Names, some of them perhaps empty, between commas.
        std::vector<std::string> names;
        std::size_t k = open + 1;
        for (; k < code.size() && !code[k].directive && !code[k].comment; ++k) {
            if (code[k].word) names.push_back(code[k].text);
            if (code[k].word && k + 1 < code.size() && code[k + 1].word) break;
            if (!code[k].word && code[k].text != ",") break;
        }
        if (names.empty() || k >= code.size() || code[k].text != ")" || code[k].comment) continue;
        // Directive lines aside, a word follows: a declaration.
        std::size_t d = k + 1;
        while (d < code.size() && (code[d].directive || code[d].comment)) ++d;
        if (d >= code.size() || !code[d].word) continue;
        const std::size_t end = brace_from[d];
        for (const std::string& n : names) {
            const auto w = at.find(n);
            if (w == at.end()) continue;
            const auto first = std::lower_bound(w->second.begin(), w->second.end(), d);
            if (first != w->second.end() && *first < end) ++allow[n];
        }
    }
    return allow;
}

// Appends a line to `why` for every word of `in` that `out` has fewer
// times than it less what `allow` allows.
inline void compare(std::string& why, const char* where, const Counts& in, const Counts& out,
                    const Counts* allow) {
    for (const auto& [word, n] : in) {
        const auto o = out.find(word);
        const long have = o == out.end() ? 0 : o->second;
        long may = 0;
        if (allow != nullptr) {
            const auto a = allow->find(word);
            may = a == allow->end() ? 0 : a->second;
        }
        if (have + may >= n) continue;
        why += "\"" + word + "\" " + where + ": " + std::to_string(n) + " in the input, " +
               std::to_string(have) + " in the output";
        if (may > 0) why += " (" + std::to_string(may) + " of them a parameter's name)";
        why += "\n";
    }
}

}  // namespace keeps_words_detail

// The rules for a run with these arguments (options may be grouped, as
// the program reads them).
inline Rules rules_for(const std::vector<std::string>& args) {
    Rules r;
    for (const std::string& a : args) {
        if (a == "--to-kr" || a.rfind("--promote", 0) == 0) r.applies = false;
        if (a == "--xc") r.applies = false;
        if (a == "--sjis") r.sjis = Sjis::always;
        if (a == "--no-sjis") r.sjis = Sjis::never;
        if (a.size() < 2 || a[0] != '-' || a[1] == '-') continue;
        for (std::size_t i = 1; i < a.size(); ++i) {
            const char c = static_cast<char>(a[i] | 0x20);
            if (c == 'a') r.applies = false;
            if (c == 'w') r.applies = false;
            // -x drops the names of prototypes by design, as -a and -w
            // change words: the rule is for the other options.
            if (c == 'x') r.applies = false;
            if (c == 'j') r.sjis = i + 1 < a.size() && a[i + 1] == '0' ? Sjis::never : Sjis::always;
            // These take the rest of the argument as their value.
            if (c == 'd' || c == 'f' || c == 'o' || c == 'q' || c == 'w' || c == 'y') break;
        }
    }
    return r;
}

// Whether the check can count the words of the text: see "no sequence of
// C tokens" above.
inline bool reads_as_tokens(std::string_view text, const Rules& rules = Rules()) {
    return keeps_words_detail::Reader(text, rules.sjis).read().well_formed;
}

// Empty when the output keeps every word of the input; else one line for
// each word lost (and for lost comments). Empty too where the rule does
// not apply.
inline std::string lost_words(std::string_view input, std::string_view output, const Rules& rules = Rules()) {
    using namespace keeps_words_detail;
    if (!rules.applies) return std::string();
    const Words in = Reader(input, rules.sjis).read();
    // Where C and the converters read quotes and comments otherwise (a
    // quote that no quote closes on its line, a comment open at the end),
    // the text has no words to count.
    if (!in.well_formed) return std::string();
    const Words out = Reader(output, rules.sjis).read();
    Counts allow = list_allowance(in.code);
    std::string why;
    compare(why, "outside comments", in.outside, out.outside, &allow);
    compare(why, "in comments", in.in_comments, out.in_comments, nullptr);
    if (out.comments < in.comments)
        why += "comments: " + std::to_string(in.comments) + " in the input, " + std::to_string(out.comments) +
               " in the output\n";
    return why;
}

// Whether the fuzz targets check the rule (the cases that showed where it
// failed are tests/e2e/cases/ansi_keeps_words_*). ZADE_KEEPS_WORDS=0 in
// the environment turns it off for one run, =1 on.
inline constexpr bool KEEPS_WORDS_BY_DEFAULT = true;

inline bool keeps_words_checked() {
    const char* env = std::getenv("ZADE_KEEPS_WORDS");
    if (env != nullptr && (env[0] == '0' || env[0] == '1') && env[1] == '\0') return env[0] == '1';
    return KEEPS_WORDS_BY_DEFAULT;
}

}  // namespace zade_test

#endif
