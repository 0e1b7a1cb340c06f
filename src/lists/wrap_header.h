// Laying out a converted header within a column limit: a header that fits
// stays on one line; a longer one is broken after the commas of its list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zade {

// The column limit when none is given: a line holds at most 79 columns.
inline constexpr int DEFAULT_COLUMNS = 79;

// The indentation of the parameters that go after the "(" when the file's
// old-style declarations were not indented.
inline constexpr std::string_view DEFAULT_PARAM_INDENT = "    ";

// Columns taken by text written from column `from` (0-based): a tab moves
// to the next multiple of 8, a line break back to 0, any other byte one
// column. A byte of a multibyte character is counted as a column of its
// own, which can only make a line look longer than it is, never shorter.
// Returns the column reached.
std::size_t column_after(std::string_view text, std::size_t from);

// The text of a converted header, without a final line break. Its pieces,
// as they will be written:
//   head         from the start of the output line up to and including the
//                "(" (e.g. "static char *\tcopy("); when it holds line
//                breaks, columns count from the last one;
//   params       the entries of the list, each without its separating comma
//                and without blanks around it (e.g. "char *dst"), none
//                holding a line break;
//   tail         what follows the last entry on its line: ")" and maybe
//                more (e.g. ")" or ") /* c */");
//   comma_blank  what is written after each comma: "" or " ";
//   decl_indent  the indentation of the file's old-style declarations, ""
//                when they had none (DEFAULT_PARAM_INDENT is used then);
//   columns      the most columns a line may take (below 0: as 0).
//
// One line, exactly head + the entries joined by "," comma_blank + tail,
// when it takes at most `columns` columns, when the list is empty, and when
// it is "void" alone.
//
// Otherwise several lines joined by "\n". An entry needs its width plus one
// column for the "," or ")" after it. When every entry has that room at
// the column just after "(", the first entry stays on head's line and the
// lines after it start at that column; when some entry has not, and the
// declaration indentation starts further left, the first line is head
// alone and the lines after it start with that indentation. Each line then
// takes as many entries as fit, the last entry counting the tail too unless
// the two would not fit even on a line of their own. A line break takes the
// place of the blank after a comma, so no line made here ends with a blank.
//
// A line may pass `columns` only when it is head alone, holds one entry
// too long for its layout's lines, or is the last line and its overflow is
// the tail's: the tail never goes to a line of its own.
//
// The lines aligned under the first entry repeat the blanks that start
// head, so the indentation is the file's own, and go on with spaces, a tab
// further in head counting as the spaces it spans: a tab after a space
// would move with the reader's tab width, and whitespace checkers flag it.
std::string wrap_header(std::string_view head, const std::vector<std::string>& params,
                        std::string_view tail, std::string_view comma_blank,
                        std::string_view decl_indent, int columns = DEFAULT_COLUMNS);

// Makes each "\n" of text (as wrap_header writes its lines) the line end
// `eol` of the line it replaces ("\r\n", "\r"); "\n" and "" leave it.
void end_lines_as(std::string& text, std::string_view eol);

}  // namespace zade
