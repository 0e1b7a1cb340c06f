#include "lists/param_list.h"

#include "scan/byte_table.h"
#include "scan/lex.h"
#include "scan/recognise.h"
#include "scan/text_utils.h"

namespace zade {

namespace {

// Where a declarator may end or change its depth.
constexpr ByteTable DECLARATOR_STOPS = make_byte_table(",;(){/");

bool is_visible(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x21 && u <= 0x7F;
}

}  // namespace

bool first_on_line(const Pos& p) { return skip_blanks(p.line->text) == p.at; }

namespace {

// Lines are joined with nothing between them, but for a blank where the
// words on both sides would run into one ("register" / "int a;"), or two
// lines would form a comment's delimiter ("/" and "/", "/" and "*").
void join_line(std::string& dst, const Pos& next) {
    if (dst.empty()) return;
    const char a = dst.back();
    const char b = next.c();
    if ((is_word_byte(a) && is_word_byte(b)) || (a == '/' && (b == '/' || b == '*')) || (a == '*' && b == '/'))
        dst.push_back(' ');
}

// Walks the block comment whose "/*" is at p over its lines: `piece` takes
// the text of each of its lines after the "/*" and before the "*/" (false
// ends the walk, and none is returned), `line_end` is called with the
// start of each line that the comment goes on in. Returns the position
// after the "*/".
template <typename Piece, typename LineEnd>
Pos walk_block_comment(LineFeed& lines, Pos p, Piece&& piece, LineEnd&& line_end) {
    p = p.plus(2);
    for (;;) {
        const std::string_view rest = p.rest();
        const std::size_t close = lex::comment_close(rest, 0);
        if (!piece(rest.substr(0, close))) return Pos{};
        if (close != npos) return p.plus(close + 2);
        p = start_of(lines.next_line());
        line_end(p);
    }
}

// The text of a line comment, as the body of a block comment: "/*" and
// "*/" in it are broken by a blank, so that no delimiter forms inside.
// False when it holds a NUL byte, which the caller may keep where it stands.
bool append_comment_body(std::string& dst, std::string_view body) {
    bool clean = true;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char d = body[i];
        if (d == '\0') clean = false;
        const char next = i + 1 < body.size() ? body[i + 1] : '\0';
        dst.push_back(d);
        // The byte after the blank may begin a delimiter in its turn ("/*/").
        if ((d == '/' && next == '*') || (d == '*' && next == '/')) dst.push_back(' ');
    }
    return clean;
}

// A joined text has no line ends: the line comment whose text follows its
// "//" becomes a block comment.
bool append_line_comment(std::string& dst, std::string_view body) {
    dst += "/*";
    if (!append_comment_body(dst, body)) return false;
    dst += " */";
    return true;
}

// Copying one list: where the copy stands, and how deep in parentheses.
class ListCopy {
public:
    ListCopy(LineFeed& lines, std::string& dst, Pos src) : lines_(lines), dst_(dst), s_(src) {}

    // Copies the next piece of the list; false when it is no list.
    bool step();
    bool done() const { return depth_ == 0; }
    Pos at() const { return s_; }

private:
    bool next_line();
    bool copy_line_comment();
    bool copy_block_comment();
    void copy_code(char c);
    void move_comma();

    LineFeed& lines_;
    std::string& dst_;
    Pos s_;
    int depth_ = 1;
    std::size_t open_comma_ = npos;  // index in dst of a comma nothing visible followed yet
    bool after_line_comment_ = false;  // the line read last ended in a line comment
};

bool ListCopy::step() {
    if (s_.at_end()) return next_line();
    const char c = s_.c();
    // A NUL byte is kept where it stands: a list that holds one is
    // never rewritten.
    if (c == '\0') return false;
    dst_.push_back(c);
    if (c == ',') {
        open_comma_ = dst_.size() - 1;
        s_ = s_.plus(1);
        return true;
    }
    if (c == '/' && s_.c(1) == '/') return copy_line_comment();
    if (c == '/' && s_.c(1) == '*') return copy_block_comment();
    copy_code(c);
    return true;
}

// Joining a conditional into one line would break it.
// So would a line that a backslash joins to a line comment: its text is
// comment, which may hold the list's ")".
bool ListCopy::next_line() {
    s_ = start_of(lines_.next_line());
    if (after_line_comment_ && s_.line->continues) return false;
    after_line_comment_ = false;
    join_line(dst_, s_);
    return s_.c(skip_blanks(s_.line->text)) != '#';
}

bool ListCopy::copy_line_comment() {
    dst_.pop_back();
    if (!append_line_comment(dst_, s_.plus(2).rest())) return false;
    s_ = Pos{s_.line, s_.line->text.size()};
    after_line_comment_ = true;
    move_comma();
    return true;
}

bool ListCopy::copy_block_comment() {
    dst_.push_back('*');
    const Pos after = walk_block_comment(
        lines_, s_,
        [this](std::string_view body) {
            if (body.find('\0') != npos) return false;
            dst_.append(body);
            return true;
        },
        [this](const Pos& next) { join_line(dst_, next); });
    if (after.none()) return false;
    dst_ += "*/";
    s_ = after;
    if (skip_blanks(s_.rest()) == s_.rest().size()) move_comma();
    open_comma_ = npos;
    return true;
}

// c, just copied, is no comma and opens no comment.
void ListCopy::copy_code(char c) {
    if (is_visible(c)) open_comma_ = npos;
    if (c == '(') ++depth_;
    if (c == ')') --depth_;
    s_ = s_.plus(1);
    if (c == '(' || c == ')') return;
    // The bytes up to the next one that matters go in one piece; a
    // visible one among them closes an open comma.
    const std::string& text = s_.line->text;
    std::size_t end = s_.at;
    while (end < text.size()) {
        const char d = text[end];
        if (d == ',' || d == '/' || d == '(' || d == ')' || d == '\0') break;
        if (is_visible(d)) open_comma_ = npos;
        ++end;
    }
    dst_.append(text, s_.at, end - s_.at);
    s_.at = end;
}

// A comma left open before a comment that closes its line (the last one
// of the comment's) moves behind it: the comment is the entry's.
void ListCopy::move_comma() {
    if (open_comma_ != npos) {
        dst_[open_comma_] = ' ';
        dst_.push_back(',');
    }
    open_comma_ = npos;
}

}  // namespace

Pos copy_param_list(LineFeed& lines, std::string& dst, Pos src, bool consume) {
    dst.clear();
    ListCopy copy(lines, dst, src);
    while (!copy.done())
        if (!copy.step()) return Pos{};
    // The list ends before its ")".
    dst.pop_back();
    if (consume) lines.consume_lookahead();
    return copy.at();
}

Pos keep_list(HeaderInput& in, Pos paren, Pos end, std::size_t noted) {
    withdraw_comments(in.lifted, noted);
    in.lines.begin_lookahead();
    in.kept_end = mark_of(end);
    return paren.plus(1);
}

namespace {

// A comment that begins its line and is followed on it, after it and any
// other comments closed on the line, by code: with Lift::declarations it
// stays with that code.
bool begins_declaration(Pos p) {
    if (!first_on_line(p)) return false;
    const std::string_view text = p.line->text;
    std::size_t i = p.at;
    while (lex::opens_block_comment(text, i)) {
        i = lex::block_comment_end(text, i);
        if (i == npos) return false;
        while (i < text.size() && is_blank(text[i])) ++i;
    }
    return i != p.at && i < text.size() && is_ident_start(text[i]);
}

// Lifts the block comment at p ("/*" there); returns the position after it.
Pos lift_block_comment(HeaderInput& in, Pos p) {
    append_comment(in.lifted, in.reporter, "/*");
    const Pos after = walk_block_comment(
        in.lines, p,
        [&in](std::string_view body) {
            append_comment(in.lifted, in.reporter, body);
            return true;
        },
        [&in](const Pos&) { append_comment(in.lifted, in.reporter, "\n"); });
    append_comment(in.lifted, in.reporter, "*/");
    return after;
}

// Lifts the text of a line comment as a block comment.
void lift_line_comment(HeaderInput& in, std::string_view text) {
    // A "*/" in it would end the block comment early.
    std::string body = "/*";
    append_comment_body(body, text);
    body += "*/";
    append_comment(in.lifted, in.reporter, body);
}

}  // namespace

Pos lift_comments(HeaderInput& in, Pos text, Lift how) {
    const Pos start = skip_line_blanks(text);
    if (how != Lift::one_per_line && begins_declaration(start)) return start;
    Pos p = start;
    while (p.c() == '/' && p.c(1) == '*') {
        const Pos after = lift_block_comment(in, p);
        p = skip_line_blanks(after);
        if (how != Lift::declarations || !(p.c() == '/' && (p.c(1) == '*' || p.c(1) == '/'))) break;
        // The next comment of the line goes too, the blanks before it kept.
        append_comment(in.lifted, in.reporter, std::string_view(p.line->text).substr(after.at, p.at - after.at));
    }
    const bool lifted_none = p.line == start.line && p.at == start.at;
    bool line_comment = false;
    if (p.c() == '/' && p.c(1) == '/' && (lifted_none || how == Lift::declarations)) {
        lift_line_comment(in, p.plus(2).rest());
        p = Pos{p.line, p.line->text.size()};
        line_comment = true;
    } else if (lifted_none) {
        return p;
    }
    // Blank and comment lines after a lifted comment go with it.
    while (p.at_end()) {
        append_comment(in.lifted, in.reporter, "\n");
        Line& next = in.lines.next_line();
        // A line that a backslash joins to a line comment is comment too.
        if (line_comment && next.continues) {
            lift_line_comment(in, next.text);
            p = Pos{&next, next.text.size()};
            continue;
        }
        line_comment = false;
        p = lift_comments(in, start_of(next), how);
    }
    return p;
}

Pos skip_to_code(HeaderInput& in, Pos text, Lift how) {
    Pos p = lift_comments(in, text, how);
    while (p.at_end()) p = lift_comments(in, start_of(in.lines.next_line()), how);
    return p;
}

void append_comment(LiftedComments& lifted, Reporter& reporter, std::string_view text) {
    std::size_t total = lifted.pending_length + text.size();
    if (total > MAX_COMMENT_LENGTH) reporter.fatal(MSG_COMMENT_TOO_LONG);
    lifted.pending_comments.append(text);
    lifted.pending_length = total;
}

bool begins_like_header(std::string_view line) {
    // A declaration ends on its line; a header has no ";".
    if (line.find(';') != npos) return false;
    std::size_t p = skip_blanks(line);
    std::size_t q = lex::ident_end(line, p);
    std::size_t paren = npos;
    if (q > p && !is_digit(line[p])) {
        while (q < line.size() && is_blank(line[q])) ++q;
        if (q < line.size() && line[q] == '(') paren = q;
    }
    if (paren == npos) paren = looks_like_header(line);
    if (paren == npos) return false;
    // Its list holds names, or nothing; a macro's "FDECL((*fn), ...)" does not.
    q = paren + 1;
    while (q < line.size() && is_blank(line[q])) ++q;
    return q < line.size() && (is_ident_start(line[q]) || line[q] == ')');
}

namespace {

// Copies the block comment at s ("/*" there) into dst, over its lines,
// which are joined as lists join; returns the position after it.
Pos copy_declarator_comment(LineFeed& lines, std::string& dst, Pos s) {
    dst += "/*";
    const Pos after = walk_block_comment(
        lines, s,
        [&dst](std::string_view body) {
            dst.append(body);
            return true;
        },
        [&dst](const Pos& next) { join_line(dst, next); });
    dst += "*/";
    return after;
}

}  // namespace

Pos read_declarator(LineFeed& lines, std::string& dst, Pos src, Pos* brace, bool* stray) {
    dst.clear();
    Pos s = src;
    // A "," inside parentheses belongs to an inner list or a macro's
    // arguments ("int (*cmp)(char *, char *)"), never separates declarators.
    int depth = 0;
    bool after_line_comment = false;
    for (;;) {
        const char c = s.c();
        if (!s.at_end() && ((c == ',' && depth == 0) || c == ';')) return s.plus(1);
        if (c == '(') ++depth;
        else if (c == ')' && depth > 0) --depth;
        if (s.at_end()) {
            s = start_of(lines.next_line());
            // A line that a backslash joins to a line comment is comment,
            // and where the declarator ends no reading of it tells.
            if (after_line_comment && s.line->continues) {
                if (stray != nullptr) *stray = true;
                return Pos{};
            }
            after_line_comment = false;
            join_line(dst, s);
            if (stray != nullptr) {
                const std::string& text = s.line->text;
                if (s.c(skip_blanks(text)) == '#' || begins_like_header(text)) {
                    *stray = true;
                    return Pos{};
                }
            }
            continue;
        }
        if (c == '{') {
            if (brace != nullptr) *brace = s;
            return Pos{};
        }
        if (c == '/' && s.c(1) == '*') {
            s = copy_declarator_comment(lines, dst, s);
            continue;
        }
        if (c == '/' && s.c(1) == '/') {
            // A NUL byte in it stays in dst, where the caller sees it.
            append_line_comment(dst, s.plus(2).rest());
            s = Pos{s.line, s.line->text.size()};
            after_line_comment = true;
            continue;
        }
        if (c == '(' || c == ')' || c == '/') {
            dst.push_back(c);
            s = s.plus(1);
            continue;
        }
        // The bytes up to the next one that matters go in one piece.
        const std::string& text = s.line->text;
        const std::size_t end = find_marked(DECLARATOR_STOPS, text, s.at + 1);
        dst.append(text, s.at, end - s.at);
        s.at = end;
    }
}

}  // namespace zade
