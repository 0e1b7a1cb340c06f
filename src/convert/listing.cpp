#include "convert/listing.h"

#include <string>

#include "convert/messages.h"
#include "scan/recognise.h"
#include "scan/text_utils.h"

namespace zade::convert {

void write_listing_block(Output& out, const ConversionSettings& settings, const std::string& input_name,
                         const std::vector<to_ansi::ProtoNode>& records) {
    write_out(out, format_message(japanese_text_of(settings.texts, LIST_BANNER), input_name.c_str(), 0));
    std::string t;
    for (const to_ansi::ProtoNode& node : records) {
        if (node.directive) {
            write_out(out, node.text);
            write_out(out, "\n");
            continue;
        }
        // A text joined with the type-only line has its type, even one
        // written as a macro call ("API_DECL(int) parse(parser_t *p)").
        const bool typed = node.joined || has_return_type(node.text);
        if (typed && settings.only_nonstatic && node.text.compare(0, 6, "static") == 0) continue;
        t = node.text;
        normalise_blanks(t);
        if (!typed) write_out(out, "int ");
        write_out(out, t);
        write_out(out, ";\n");
    }
}

}  // namespace zade::convert
