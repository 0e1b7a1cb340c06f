// Old code that supports several systems writes one body with several
// headers, or several sets of declarations, under "#if":
//
//     #if defined(NO_ENV)            int
//     int                            putenv (str)
//     main (argc, argv)              #ifndef HAVE_STD_PUTENV
//         int argc;                  const char *str;
//         char **argv;               #else
//     #else                          char *str;
//     int                            #endif
//     main (argc, argv, env)         {
//         int argc;
//         char **argv, **env;
//     #endif
//     {
//
// Each alternative is converted as if it stood alone before the "{", and
// the directive lines stay where they are. These are the steps of
// AnsiConverter::convert_alternatives.
#include "to_ansi/to_ansi.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "lists/wrap_header.h"
#include "scan/lex.h"
#include "scan/recognise.h"
#include "scan/text_utils.h"

namespace zade::to_ansi {

namespace {

enum class Dir { NONE, OPEN, NEXT, CLOSE, OTHER };

// The last block comment that the line opens goes on past it (a "/*" in a
// string or a line comment counts too: such a line is left alone).
bool comment_goes_on(std::string_view text) {
    const std::size_t open = text.rfind("/*");
    return open != npos && lex::block_comment_end(text, open) == npos;
}

// What a line is to a conditional group: "#if", "#ifdef" and "#ifndef"
// open one, "#elif" and "#else" begin its next branch, "#endif" closes it.
// A directive that goes on past its line is another one.
Dir directive_of(std::string_view text) {
    std::size_t p = skip_blanks(text);
    if (p >= text.size() || text[p] != '#') return Dir::NONE;
    if (ends_with_backslash(text) || comment_goes_on(text)) return Dir::OTHER;
    ++p;
    p += skip_blanks(text.substr(p));
    const std::size_t e = lex::ident_end(text, p);
    const std::string_view w = text.substr(p, e - p);
    if (w == "if" || w == "ifdef" || w == "ifndef") return Dir::OPEN;
    if (w == "elif" || w == "else") return Dir::NEXT;
    if (w == "endif") return Dir::CLOSE;
    return Dir::OTHER;
}

// Blanks and comments that end on the line, or nothing.
bool comment_or_blank(std::string_view text) {
    bool open = false;
    return lex::only_comments(text, open) && !open;
}

bool holds_comment(std::string_view text) {
    return text.find("/*") != npos || text.find("//") != npos;
}

// A line that may stand among declarations: no directive, brace or
// comment that goes on past it.
bool declaration_line(std::string_view text) {
    return text.find_first_of("#{}") == npos && !ends_with_backslash(text) && !comment_goes_on(text);
}

// The "(" of a header that begins its line ("main (argc, argv, env)",
// "local void help()"): words and stars before it, the last a name, and
// no ";" on the line. npos when the line is no such header.
std::size_t header_paren(std::string_view text) {
    if (text.find(';') != npos) return npos;
    const std::size_t paren = text.find('(');
    if (paren == npos) return npos;
    std::size_t name_end = paren;
    while (name_end > 0 && is_blank(text[name_end - 1])) --name_end;
    if (name_end == 0 || !is_ident_char(text[name_end - 1])) return npos;
    for (std::size_t i = 0; i < paren; ++i)
        if (!(is_ident_char(text[i]) || is_blank(text[i]) || text[i] == '*')) return npos;
    const std::size_t first = skip_blanks(text);
    if (!is_ident_start(text[first])) return npos;
    return paren;
}

// A type alone on its line, comments aside: the return type of the header
// below it, for the listing.
bool type_only(std::string_view text, std::string* type) {
    std::string work(text);
    if (!is_type_line(work)) return false;
    std::size_t from = skip_blanks(work);
    std::size_t to = work.size();
    while (to > from && is_blank(work[to - 1])) --to;
    type->assign(work, from, to - from);
    return true;
}

// The lines of one alternative, read by a conversion of its own: the
// header's line is not among them, and a "{" line of its own ends them.
class SubFeed final : public LineFeed {
public:
    explicit SubFeed(Reporter& reporter) : reporter_(reporter) {}

    // Reads the lines of the next alternative.
    void start(std::vector<Line>& lines) {
        lines_ = &lines;
        read_ = base_ = 0;
        pushed_ = false;
    }

    bool has_next_line() override { return read_ < lines_->size(); }
    Line& next_line() override {
        if (read_ >= lines_->size()) reporter_.fatal(MSG_UNDECIDABLE);
        return (*lines_)[read_++];
    }
    void begin_lookahead() override { read_ = base_; }
    void consume_lookahead() override { base_ = read_; }
    int lookahead_count() const override { return static_cast<int>(read_ - base_); }
    void consume_first(int count) override { base_ += static_cast<std::size_t>(count); }
    void rewind_lookahead(int count) override { read_ = base_ + static_cast<std::size_t>(count); }
    Line& lookahead_line(int i) override { return (*lines_)[base_ + static_cast<std::size_t>(i)]; }
    void push_back_rest(std::string_view, const Line&) override { pushed_ = true; }

    // The conversion took every line, up to the closing "{".
    bool finished() const { return pushed_ && read_ == lines_->size(); }

private:
    std::vector<Line>* lines_ = nullptr;
    Reporter& reporter_;
    std::size_t read_ = 0;
    std::size_t base_ = 0;
    bool pushed_ = false;
};

// A copy of a line, ended with a plain line end: the pieces are joined
// with "\n" and take the header line's end at the end.
Line plain_copy(const Line& line) {
    Line copy;
    copy.text = line.text;
    copy.seq = line.seq;
    return copy;
}

struct Alternative {
    std::vector<Line> before;   // comment and type lines before its header
    Line header;                // the line with the "("
    std::size_t paren = npos;
    std::string prefix;         // the header's text before the "("
    std::string type_line;      // the type alone on the line before, if any
    std::vector<Line> lines;    // the lines after the header's, "{" last
    std::string converted;      // its lines once converted
};

// The conditional group that the declarations after a header ran into,
// read ahead up to the "{" after it.
struct Group {
    // A header whose group opened before it (the directive is its "#else"
    // or "#elif"), or a header before the group.
    bool headers_in_branches = false;
    std::vector<Line> own;         // after the header's line, up to the directive
    std::vector<Line> directives;  // the directive, those after it, the "#endif"
    std::vector<std::vector<Line>> branches;
    std::vector<Line> tail;           // declarations every alternative shares
    std::vector<Line> tail_comments;  // or comment lines, up to the "{"
    Pos brace;
};

// The next line, reading ahead no further than the queue holds; null at
// the end of the input.
Line* next_line_within_queue(LineFeed& lines) {
    if (lines.lookahead_count() >= MAX_PENDING - 1 || !lines.has_next_line()) return nullptr;
    return &lines.next_line();
}

// The lines read after the list's, up to the directive: the header's own
// declarations, or those that every alternative shares.
bool read_own_lines(LineFeed& lines, Pos end, Pos directive, Group& g) {
    const int read = lines.lookahead_count();
    int i = 0;
    for (int j = 0; j < read; ++j)
        if (&lines.lookahead_line(j) == end.line) i = j + 1;
    for (;; ++i) {
        if (i >= read) return false;
        const Line& line = lines.lookahead_line(i);
        if (&line == directive.line) return true;
        if (!declaration_line(line.text)) return false;
        // Shared lines go to every alternative: their comments would too.
        if (!g.headers_in_branches && holds_comment(line.text)) return false;
        g.own.push_back(plain_copy(line));
    }
}

// The branches up to the "#endif", none opening a group of its own.
bool read_branches(LineFeed& lines, Group& g) {
    g.branches.resize(1);
    for (;;) {
        const Line* line = next_line_within_queue(lines);
        if (line == nullptr) return false;
        const Dir kind = directive_of(line->text);
        if (kind == Dir::OPEN || kind == Dir::OTHER) return false;
        if (kind == Dir::NONE) {
            g.branches.back().push_back(plain_copy(*line));
            continue;
        }
        g.directives.push_back(plain_copy(*line));
        if (kind == Dir::CLOSE) return true;
        g.branches.emplace_back();
    }
}

// After the "#endif": comment lines, or declarations that every
// alternative shares, then the "{".
bool read_tail(LineFeed& lines, Group& g) {
    for (;;) {
        Line* line = next_line_within_queue(lines);
        if (line == nullptr) return false;
        const std::size_t p = skip_blanks(line->text);
        if (p < line->text.size() && line->text[p] == '{') {
            g.brace = Pos{line, p};
            break;
        }
        if (comment_or_blank(line->text)) g.tail_comments.push_back(plain_copy(*line));
        else if (declaration_line(line->text) && !holds_comment(line->text)) g.tail.push_back(plain_copy(*line));
        else return false;
    }
    return g.tail.empty() || g.tail_comments.empty();
}

// Reads the group at `directive` after the header whose "(" is paren
// (`prefix` its line's text up to it) and whose list ends at `end`; false
// when it holds no alternatives.
bool read_group(LineFeed& lines, Pos directive, std::string_view prefix, Pos paren, Pos end, Group& g) {
    const Dir first_kind = directive_of(directive.line->text);
    g.headers_in_branches = first_kind == Dir::NEXT;
    if (!g.headers_in_branches && first_kind != Dir::OPEN) return false;
    // The header's list ends on its line, which holds nothing before it.
    if (end.line != paren.line || skip_blanks(end.rest()) != end.rest().size()) return false;
    for (char c : prefix)
        if (in_set(c, ";{}#/\"'")) return false;
    g.directives.push_back(plain_copy(*directive.line));
    if (!read_own_lines(lines, end, directive, g) || !read_branches(lines, g) || !read_tail(lines, g))
        return false;
    // One branch alone is no alternative: without it the header has no
    // declarations ("#ifdef MSDOS", "int mode;", "#endif").
    return g.headers_in_branches || g.branches.size() >= 2;
}

// A branch with a header of its own: comment and type lines, the header,
// its declarations. `outer_type` is the type before the group, for a
// header without one. False when the branch is no such thing.
bool header_branch(const std::vector<Line>& lines, std::string_view outer_type, Alternative& a) {
    std::size_t k = 0;
    for (; k < lines.size(); ++k) {
        const std::string& text = lines[k].text;
        a.paren = header_paren(text);
        if (a.paren != npos) break;
        std::string type;
        if (type_only(text, &type)) a.type_line = type;
        else if (!comment_or_blank(text)) return false;
        else a.type_line.clear();
        a.before.push_back(lines[k]);
    }
    if (k == lines.size()) return false;
    a.header = lines[k];
    a.prefix = a.header.text.substr(0, a.paren + 1);
    if (a.type_line.empty() && a.before.empty()) a.type_line = outer_type;
    for (++k; k < lines.size(); ++k) {
        if (!declaration_line(lines[k].text)) return false;
        a.lines.push_back(lines[k]);
    }
    return true;
}

// Each alternative as it would stand alone before a "{": the converted
// header with the lines of `body` after it (the first one when the
// headers stand in the branches), and after a header of each branch its
// own declarations, or the shared ones then those of each branch. False
// when a branch does not hold what it should.
bool split_alternatives(const Group& g, const Alternative& first, std::string_view outer_type,
                        std::vector<Alternative>& alts) {
    if (g.headers_in_branches) {
        alts.push_back(first);
        alts.back().lines = g.own;
        for (const std::vector<Line>& lines : g.branches)
            if (!header_branch(lines, outer_type, alts.emplace_back())) return false;
        return true;
    }
    for (const std::vector<Line>& lines : g.branches) {
        Alternative& a = alts.emplace_back(first);
        a.lines = g.own;
        for (const Line& line : lines) {
            if (!declaration_line(line.text) || header_paren(line.text) != npos) return false;
            a.lines.push_back(line);
        }
    }
    return true;
}

// Converts each alternative by `sub`, which reads `feed` and lifts into
// `lifted`; false when one is no complete header. Nothing of a failed try
// is listed: its records go with sub.
bool convert_each(std::vector<Alternative>& alts, const std::vector<Line>& tail, AnsiConverter& sub, SubFeed& feed,
                  LiftedComments& lifted) {
    Line brace_line;
    brace_line.text = "{";
    for (Alternative& a : alts) {
        a.lines.insert(a.lines.end(), tail.begin(), tail.end());
        a.lines.push_back(brace_line);
        feed.start(a.lines);
        withdraw_comments(lifted, 0);
        std::string text = a.prefix;
        if (sub.convert_to_ansi(a.type_line, text, Pos{&a.header, a.paren}) != Outcome::converted ||
            !feed.finished())
            return false;
        for (const Line& line : a.before) a.converted.append(line.text).append("\n");
        a.converted += text;
        a.converted += '\n';
        a.converted += lifted.pending_comments;
    }
    return true;
}

// The converted lines: each alternative with its directives where they
// stood, then the comment lines after the "#endif".
std::string joined(const Group& g, const std::vector<Alternative>& alts) {
    std::string result;
    if (!g.headers_in_branches) result.append(g.directives[0].text).append("\n");
    for (std::size_t k = 0; k < alts.size(); ++k) {
        result += alts[k].converted;
        result.append(g.directives[g.headers_in_branches ? k : k + 1].text).append("\n");
    }
    for (const Line& line : g.tail_comments) result.append(line.text).append("\n");
    result.pop_back();
    return result;
}

}  // namespace

Outcome AnsiConverter::convert_alternatives(const Header& h, std::string& out) {
    if (decls_.directive_at.none() || alone_) return Outcome::no_header;
    Group g;
    if (!read_group(in_.lines, decls_.directive_at, out, h.paren, h.end, g)) return Outcome::no_header;
    Alternative first;
    first.header = plain_copy(*h.paren.line);
    first.paren = h.paren.at;
    first.prefix = out;
    first.type_line = h.type_line;
    if (g.headers_in_branches && first.type_line.empty() && in_.open.known) first.type_line = in_.open.type_line;
    std::vector<Alternative> alts;
    if (!split_alternatives(g, first, in_.open.type_line, alts)) return Outcome::no_header;
    // Converted one by one, by a converter of their own, which records
    // them too; -w follows the prototypes in every branch.
    SubFeed feed(in_.reporter);
    LiftedComments lifted;
    HeaderInput alone{feed, lifted, in_.reporter};
    AnsiConverter sub(settings_, alone, prototypes_, Alone{});
    if (!convert_each(alts, g.tail, sub, feed, lifted)) return Outcome::no_header;
    std::string result = joined(g, alts);
    // The lines were joined with "\n": they end as the header's line does.
    end_lines_as(result, line_end(*h.paren.line));
    out.swap(result);
    if (settings_.records_headers) record_alternatives(sub, g.directives, g.headers_in_branches);
    in_.lines.push_back_rest(g.brace.rest(), *g.brace.line);
    return g.headers_in_branches ? Outcome::converted_closing_group : Outcome::converted;
}

// Each prototype under its own directives, so that the listing suits
// every system; without the directive that opened the group only the
// first alternative can be listed.
void AnsiConverter::record_alternatives(AnsiConverter& sub, const std::vector<Line>& directives,
                                        bool headers_in_branches) {
    if (headers_in_branches && !in_.open.known) {
        if (!sub.records_.empty()) records_.push_back(std::move(sub.records_.front()));
        return;
    }
    // The "#if" goes before what was recorded since it stood.
    if (headers_in_branches) record_directive(in_.open.line, in_.open.listed_before);
    else record_directive(directives[0].text, records_.size());
    std::size_t d = headers_in_branches ? 0 : 1;
    for (ProtoNode& node : sub.records_) {
        records_.push_back(std::move(node));
        record_directive(directives[d++].text, records_.size());
    }
}

// Without its line end and the blanks before it.
void AnsiConverter::record_directive(std::string_view text, std::size_t at) {
    ProtoNode node;
    node.text = text;
    while (!node.text.empty() && (is_blank(node.text.back()) || node.text.back() == '\r')) node.text.pop_back();
    node.directive = true;
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
}

}  // namespace zade::to_ansi
