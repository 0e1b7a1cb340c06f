#include "lists/wrap_header.h"

#include "scan/text_utils.h"

namespace zade {

namespace {

constexpr std::size_t TAB_WIDTH = 8;

// The last line of text: columns count from its start.
std::string_view last_line(std::string_view text) {
    const std::size_t nl = text.rfind('\n');
    return nl == npos ? text : text.substr(nl + 1);
}

std::string join(std::string_view head, const std::vector<std::string>& params,
                 std::string_view tail, std::string_view comma_blank) {
    std::size_t size = head.size() + tail.size();
    for (const std::string& p : params) size += p.size() + 1 + comma_blank.size();
    std::string out;
    out.reserve(size);
    out += head;
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i > 0) {
            out += ',';
            out += comma_blank;
        }
        out += params[i];
    }
    out += tail;
    return out;
}

bool is_void_alone(const std::vector<std::string>& params) {
    if (params.size() != 1) return false;
    std::string_view p = params[0];
    p.remove_prefix(skip_blanks(p));
    while (!p.empty() && is_blank(p.back())) p.remove_suffix(1);
    return p == "void";
}

// Lays the entries out after `first`, which ends at column `from`, as many
// on a line as fit; each line after it starts with `indent`, which ends at
// column `indent_end`. With `on_first` the first entry goes on first's
// line, else on a line of its own.
struct Layout {
    const std::vector<std::string>& params;
    std::string_view tail;
    std::string_view comma_blank;
    std::size_t limit;

    // The column an entry needs when written from `col`: its comma, or for
    // the last one the tail, unless entry and tail would pass the limit
    // even from `fresh`, where a new line would start (then only the ")").
    std::size_t needs(std::size_t i, std::size_t col, std::size_t fresh) const {
        const std::size_t end = column_after(params[i], col);
        if (i + 1 < params.size()) return end + 1;
        if (column_after(tail, column_after(params[i], fresh)) <= limit)
            return column_after(tail, end);
        return end + 1;
    }

    std::string write(std::string_view first, std::size_t from, bool on_first,
                      std::string_view indent, std::size_t indent_end) const {
        std::string out(first);
        std::size_t col = from;
        for (std::size_t i = 0; i < params.size(); ++i) {
            bool same_line = i == 0 && on_first;
            if (i > 0) {
                out += ',';
                const std::size_t after = column_after(comma_blank, col + 1);
                same_line = needs(i, after, indent_end) <= limit;
                if (same_line) {
                    out += comma_blank;
                    col = after;
                }
            }
            if (!same_line) {
                out += '\n';
                out += indent;
                col = indent_end;
            }
            out += params[i];
            col = column_after(params[i], col);
        }
        out += tail;
        return out;
    }
};

}  // namespace

std::size_t column_after(std::string_view text, std::size_t from) {
    std::size_t col = from;
    for (char c : text) {
        if (c == '\t')
            col += TAB_WIDTH - col % TAB_WIDTH;
        else if (c == '\n')
            col = 0;
        else
            ++col;
    }
    return col;
}

std::string wrap_header(std::string_view head, const std::vector<std::string>& params,
                        std::string_view tail, std::string_view comma_blank,
                        std::string_view decl_indent, int columns) {
    std::string one = join(head, params, tail, comma_blank);
    const std::size_t limit = columns < 0 ? 0 : static_cast<std::size_t>(columns);
    if (params.empty() || is_void_alone(params) || column_after(one, 0) <= limit) return one;

    const Layout layout{params, tail, comma_blank, limit};
    const std::string_view head_line = last_line(head);
    const std::size_t open = column_after(head_line, 0);

    const std::string_view decls = decl_indent.empty() ? DEFAULT_PARAM_INDENT : decl_indent;
    const std::size_t decls_end = column_after(decls, 0);
    bool room = true;
    for (std::size_t i = 0; i < params.size() && room; ++i)
        room = column_after(params[i], open) + 1 <= limit;
    if (!room && decls_end < open) return layout.write(head, open, false, decls, decls_end);

    // Under the first entry: head's own leading blanks, then spaces.
    std::string align(head_line.substr(0, skip_blanks(head_line)));
    align.append(open - column_after(align, 0), ' ');
    return layout.write(head, open, true, align, open);
}

void end_lines_as(std::string& text, std::string_view eol) {
    if (eol.empty() || eol == "\n" || text.find('\n') == std::string::npos) return;
    std::string ended;
    ended.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') ended += eol;
        else ended += c;
    }
    text.swap(ended);
}

}  // namespace zade
