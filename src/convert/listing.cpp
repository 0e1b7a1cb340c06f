#include "convert/listing.h"

#include <string>

#include "convert/messages.h"
#include "scan/recognise.h"
#include "scan/text_utils.h"

namespace zade::convert {

void write_listing_block(Output& out, const Options& opt, const std::string& input_name,
                         to_ansi::ProtoNode* first) {
    write_out(out, format_message(text_of(opt, LIST_BANNER), input_name.c_str(), 0));
    for (to_ansi::ProtoNode* node = first; node != nullptr; node = node->next) {
        std::string& t = node->text;
        if (node->directive) {
            write_out(out, t);
            write_out(out, "\n");
            continue;
        }
        // A text joined with the type-only line has its type, even one
        // written as a macro call ("API_DECL(int) parse(parser_t *p)").
        const bool typed = node->joined || has_return_type(t) == 1;
        if (typed && opt.only_nonstatic == 1 && t.compare(0, 6, "static") == 0) continue;
        normalise_blanks(t);
        if (!typed) write_out(out, "int ");
        write_out(out, t);
        write_out(out, ";\n");
    }
}

}  // namespace zade::convert
