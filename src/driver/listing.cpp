#include "driver/listing.h"

#include <cstdio>

#include "driver/driver.h"
#include "driver/messages.h"
#include "scan/recognise.h"
#include "scan/text_utils.h"

namespace zade::driver {

void write_listing(const std::string& name, to_ansi::ProtoNode* first) {
    if (options & OPT_PROTO_FILE) reopen_or_die(name, "a", out_stream);
    write_listing_block(first);
}

void write_listing_block(to_ansi::ProtoNode* first) {
    std::fprintf(out_stream, text_of(LIST_BANNER), input_name.c_str());
    for (to_ansi::ProtoNode* node = first; node != nullptr; node = node->next) {
        std::string& t = node->text;
        // A text joined with the type-only line has its type, even one
        // written as a macro call ("API_DECL(int) parse(parser_t *p)").
        const bool typed = node->joined || has_return_type(t) == 1;
        if (typed && only_nonstatic == 1 && t.compare(0, 6, "static") == 0) continue;
        replace_char(t, '\t', ' ', 0);
        collapse_blanks(t);
        if (!typed) write_out("int ");
        write_out(t);
        write_out(";\n");
    }
}

}  // namespace zade::driver
