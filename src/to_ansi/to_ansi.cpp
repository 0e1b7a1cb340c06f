#include "to_ansi/to_ansi.h"

namespace zade::to_ansi {

void reset() {
    ProtoNode* n = proto_list.next;
    while (n != nullptr) {
        ProtoNode* next = n->next;
        delete n;
        n = next;
    }
    proto_list.next = nullptr;
    proto_tail = &proto_list;
    param_count = 0;
    kr_decl_count = 0;
}

int convert_to_ansi(std::string&, Pos) { return 0; }

}  // namespace zade::to_ansi
