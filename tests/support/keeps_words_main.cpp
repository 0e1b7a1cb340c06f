// keeps_words INPUT OUTPUT [OPTION...]: the check of keeps_words.h on two
// files, OUTPUT converted from INPUT with the options of zade that follow,
// for scripts. Status 0 when OUTPUT keeps every word of INPUT (or the rule
// does not apply to those options), 1 (with the words lost on standard
// output) when it does not, 2 when a file cannot be read, 3 when INPUT is
// no sequence of C tokens and so has no words to count.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "keeps_words.h"

namespace {

bool read_file(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: keeps_words INPUT OUTPUT [OPTION...]\n");
        return 2;
    }
    std::string input, output;
    if (!read_file(argv[1], input) || !read_file(argv[2], output)) {
        std::fprintf(stderr, "keeps_words: cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    const std::vector<std::string> options(argv + 3, argv + argc);
    const zade_test::Rules rules = zade_test::rules_for(options);
    if (!zade_test::reads_as_tokens(input, rules)) return 3;
    const std::string why = zade_test::lost_words(input, output, rules);
    if (why.empty()) return 0;
    std::fputs(why.c_str(), stdout);
    return 1;
}
