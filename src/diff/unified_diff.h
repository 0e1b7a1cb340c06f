// The text of a unified diff between two versions of one file, as --diff
// writes it: what `git apply` and `patch -p1` take.
#pragma once

#include <string>
#include <string_view>

namespace zade::diff {

// "" when the texts are equal. Otherwise "--- a/PATH\n+++ b/PATH\n" and the
// hunks with three lines of context, laid out as `diff -u` lays them out:
// hunks whose context would touch or overlap are one hunk, a count of 1 is
// left out of a header, an empty side starts at 0, and a last line without
// a newline is followed by "\ No newline at end of file". Lines end at LF
// alone; every other byte belongs to its line. A leading "./" of path is
// dropped; the rest is written as quoted_name gives it, followed by a tab
// when it is not quoted and holds a blank.
std::string unified_diff(std::string_view old_text, std::string_view new_text,
                         std::string_view path);

// A name as diff writes it: as it is, unless it holds a control
// character, a backslash or a double quote; then between double quotes,
// with those as C escapes ("dir/new\nline.c"). Bytes from 0x80 on stay.
std::string quoted_name(std::string_view name);

}  // namespace zade::diff
