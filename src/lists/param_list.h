// Reading a construct that spans lines: parameter lists, comments around a
// header, old-style declarators.
#pragma once

#include <string>
#include <string_view>

#include "scan/line.h"
#include "scan/report.h"
#include "scan/text_utils.h"

namespace zade {

// Comments moved out of a header: they go out after its line.
struct LiftedComments {
    std::string pending_comments;
    std::size_t pending_length = 0;
};

// The comments lifted after the first `noted` bytes go back: the scan
// copies them again where they stood.
inline void withdraw_comments(LiftedComments& lifted, std::size_t noted) {
    lifted.pending_comments.resize(noted);
    lifted.pending_length = noted;
}

// With -s, a blank after each comma of a list.
inline void space_if_asked(bool asked, std::string& list) {
    if (asked) space_commas(list);
}

// The innermost conditional open before a construct: its "#if" line, the
// type alone on the line before that, and how many headers were recorded
// before it (its place in the listing).
struct OpenCondition {
    bool known = false;
    std::string_view line;
    std::string_view type_line;
    std::size_t listed_before = 0;
};

// What reading a construct over several lines uses: the queue it reads
// them from, where the comments lifted out of it go, and where a message
// about it goes.
struct HeaderInput {
    LineFeed& lines;
    LiftedComments& lifted;
    Reporter& reporter;
    // With -l, the end of the last list left as it stands: the scan reads
    // its text again, and no "(" or void before this reaches a converter.
    Mark kept_end{};
    // The innermost conditional open before the construct, when known.
    OpenCondition open{};
};

// With -l, a list that is not converted stays as it stands, lines and
// bytes: the comments lifted after it (beyond `noted`) are withdrawn, the
// lines read stay queued, and the scan goes on after the "(" at paren.
Pos keep_list(HeaderInput& in, Pos paren, Pos end, std::size_t noted);

// The first character of a line.
inline Pos start_of(Line& line) { return Pos{&line, 0}; }

// The first character at or after p that is not a blank, on p's line.
inline Pos skip_line_blanks(Pos p) {
    while (is_blank(p.c())) p = p.plus(1);
    return p;
}

// Captures the list from src (just after its "(") to the matching ")",
// joining lines and rewriting line comments as block comments. dst gets the
// list without that ")"; returns the position after it. The lines read
// leave the queue, unless `consume` is false. A list that would run into a directive line, or that
// holds a NUL byte, is no list: then none is returned and the lines read
// stay queued.
Pos copy_param_list(LineFeed& lines, std::string& dst, Pos src, bool consume = true);

// How comments are lifted. Before old-style declarations, a comment that
// begins a line on which code follows stays where it is: it is part of
// that line's declaration ("/*const*/ char *s;"). Among them, every
// comment of a line goes too.
enum class Lift { one_per_line, before_declarations, declarations };

// Lifts a comment at text (after blanks) into the pending comments, with the
// blank and comment lines that follow it; returns the position reached.
Pos lift_comments(HeaderInput& in, Pos text, Lift how = Lift::one_per_line);

// The first character that is no blank, opens no comment and is not the end
// of a line, lifting comments on the way (with Lift::declarations, or the
// first of the comments that a declaration on their line begins with).
Pos skip_to_code(HeaderInput& in, Pos text, Lift how = Lift::one_per_line);

// Appends to the pending comments; message 5 past MAX_COMMENT_LENGTH bytes.
void append_comment(LiftedComments& lifted, Reporter& reporter, std::string_view text);

// Reads one declarator into dst up to its "," (outside parentheses and
// comments) or ";" and returns the position after it; a comment in it is
// copied whole, a line comment as a block comment and one over several
// lines joined as lists join, so that no "," or "{" in a comment ends it.
// None when a "{" comes first (then
// *brace, when given, is that "{", and dst holds the text before it). When
// `stray` is given it is set, and none returned, if the declarator runs into
// a line that no declaration goes on in: a directive, a line that begins
// like a function header ("iprint_int(num)", "static int f(a)"), or one
// that a backslash joins to a line comment in the declarator.
Pos read_declarator(LineFeed& lines, std::string& dst, Pos src, Pos* brace = nullptr,
                    bool* stray = nullptr);

// A line without ";" that begins with a name and a list of names, or with a
// declared header: the next function's header, never part of a declaration.
bool begins_like_header(std::string_view line);

// True when p is the first non-blank character of its line.
bool first_on_line(const Pos& p);

}  // namespace zade
