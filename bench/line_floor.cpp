// Reference points for the whole-process measurement: what the least a
// line-by-line filter does costs on this machine, without any conversion.
//
//   line_floor MODE IN OUT
//
// MODE fgets: a line at a time with fgets and fputs.
// MODE block: the input read in blocks, each line found with memchr and
//             copied to an output block (the floor of any program that
//             handles lines one by one).
// MODE scan:  as block, and each line is also copied into a line buffer and
//             searched byte by byte for the bytes the scanner stops at.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

int run_fgets(std::FILE* in, std::FILE* out) {
    char line[4096];
    while (std::fgets(line, sizeof line, in) != nullptr) std::fputs(line, out);
    return 0;
}

int run_blocks(std::FILE* in, std::FILE* out, bool scan) {
    static unsigned char special[256];
    for (char c : std::string_view("\"(*/;\\{}")) special[static_cast<unsigned char>(c)] = 1;
    static char block[1 << 16];
    std::string line, pending, output;
    output.reserve((1 << 16) + 4096);
    unsigned long stops = 0;
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, in)) > 0) {
        std::size_t pos = 0;
        while (pos < n) {
            const void* nl = std::memchr(block + pos, '\n', n - pos);
            if (nl == nullptr) {
                pending.append(block + pos, n - pos);
                break;
            }
            const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nl) - (block + pos));
            std::string_view text(block + pos, len);
            if (!pending.empty()) {
                pending.append(text);
                text = pending;
            }
            if (scan) {
                line.assign(text);
                for (char c : line) stops += special[static_cast<unsigned char>(c)];
            }
            output.append(text);
            output.push_back('\n');
            pending.clear();
            pos += len + 1;
            if (output.size() >= (1 << 16)) {
                std::fwrite(output.data(), 1, output.size(), out);
                output.clear();
            }
        }
    }
    output.append(pending);
    std::fwrite(output.data(), 1, output.size(), out);
    // Printed so that the scan cannot be optimised away.
    if (scan) std::fprintf(stderr, "%lu\n", stops);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: line_floor fgets|block|scan IN OUT\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[2], "rb");
    std::FILE* out = std::fopen(argv[3], "wb");
    if (in == nullptr || out == nullptr) {
        std::perror("line_floor");
        return 1;
    }
    const std::string mode = argv[1];
    int status = mode == "fgets"   ? run_fgets(in, out)
                 : mode == "block" ? run_blocks(in, out, false)
                 : mode == "scan"  ? run_blocks(in, out, true)
                                   : 2;
    if (std::fclose(out) != 0) status = 1;
    std::fclose(in);
    return status;
}
