/*
 * Gathers converted text in one buffer and hands it on once OUT_BLOCK bytes have collected, so a
 * caller must end with flush_out to push out the remainder. A failed write does not stop the
 * appending; its error waits in write_error for the caller to check.
 */
#include "convert/output.h"

#include "scan/line.h"

namespace zade::convert {

void flush_out(Output& out) {
    // Without a sink the text is dropped (a run that only reads the
    // definitions).
    if (out.out_text != nullptr) out.out_text->append(out.out_buffer);
    else if (!out.out_buffer.empty() && out.sink != nullptr) {
        const int error = out.sink->write(out.out_buffer);
        if (error != 0 && out.write_error == 0) out.write_error = error;
    }
    // Cleared even after a failed write: that text is not sent again, and later blocks are still
    // tried.
    out.out_buffer.clear();
}

void write_out(Output& out, std::string_view text) {
    out.out_buffer.append(text);
    if (out.out_buffer.size() >= OUT_BLOCK) flush_out(out);
}

void write_line(Output& out, std::string_view text, std::string_view eol) {
    out.out_buffer.append(text);
    out.out_buffer.append(eol);
    if (out.out_buffer.size() >= OUT_BLOCK) flush_out(out);
}

void write_lines(Output& out, std::string_view text, std::string_view eol) {
    if (eol == "\n") {
        write_out(out, text);
        return;
    }
    for (std::size_t from = 0; from < text.size();) {
        std::size_t nl = text.find('\n', from);
        if (nl == std::string_view::npos) {
            // A last piece without LF gets no eol: "a\nb" with a CR LF eol becomes a, CR LF, b.
            out.out_buffer.append(text.substr(from));
            break;
        }
        out.out_buffer.append(text.substr(from, nl - from));
        out.out_buffer.append(eol);
        from = nl + 1;
    }
    // Tested once after the whole text, so a long one can take the buffer well past OUT_BLOCK.
    if (out.out_buffer.size() >= OUT_BLOCK) flush_out(out);
}

void reset_output(Output& out) {
    out.out_buffer.clear();
    out.write_error = 0;
    // Room for a block and the line that passes its end.
    out.out_buffer.reserve(OUT_BLOCK + LINE_SIZE);
}

}  // namespace zade::convert
