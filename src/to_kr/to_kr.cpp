#include "to_kr/to_kr.h"

namespace zade::to_kr {

void reset() { param_text.clear(); }

Pos convert_to_kr(std::string&, Pos paren, Pos) { return paren.plus(1); }

int replace_void_word(Pos, std::string&, int) { return 0; }

}  // namespace zade::to_kr
