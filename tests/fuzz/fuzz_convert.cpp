// libFuzzer target: one whole run of the converter on the fuzz input.
//
// Input layout:
//   byte 0   option bits  0x01 -a  0x02 -x  0x04 -v  0x08 -c
//                         0x10 -p  0x20 -j0 0x40 -e  0x80 one option group
//   byte 1   more bits    0x01 -q (listing to the null device)
//                         0x02 -o with no name (the listing cannot be opened)
//                         0x04 a -d follows: after byte 2, a byte of its
//                              length (low 5 bits), then that many bytes
//                              of its text
//                         0x08 a second -d, read the same way after the first
//                         0x10 -s  0x20 -w (0x40: with two names)  0x80 -r
//   byte 2   layout       0x01 -l (0x02: -l40)
//   rest     the source text, read through a memory stream.
// The run never names an input, output or message file, so nothing is ever
// written in the working folder. The text also goes through the reader of
// the -f files.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "../support/keeps_words.h"
#include "driver/driver.h"
#include "scan/scanner.h"
#include "to_ansi/prototypes.h"

namespace {

struct Cursor {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool empty() const { return at >= size; }
    std::uint8_t byte() { return empty() ? 0 : data[at++]; }
    std::string take(std::size_t n) {
        if (n > size - at) n = size - at;
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

std::vector<std::string> options_from(Cursor& c) {
    const std::uint8_t a = c.byte();
    const std::uint8_t b = c.byte();
    std::string letters;
    if (a & 0x01) letters += 'a';
    if (a & 0x02) letters += 'x';
    if (a & 0x04) letters += 'v';
    if (a & 0x08) letters += 'c';
    if (a & 0x10) letters += 'p';
    if (a & 0x20) letters += "j0";
    if (a & 0x40) letters += 'e';

    std::vector<std::string> args;
    if (a & 0x80) {
        if (!letters.empty()) args.push_back("-" + letters);
    } else {
        for (std::size_t i = 0; i < letters.size(); ++i) {
            std::string opt = "-";
            opt += letters[i];
            if (letters[i] == 'j') opt += letters[++i];
            args.push_back(opt);
        }
    }
    if (b & 0x10) args.push_back("-s");
    if (b & 0x20) args.push_back(b & 0x40 ? "-wboolean,xchar" : "-w");
    if (b & 0x01) args.push_back("-q/dev/null");
    if (b & 0x02) args.push_back("-o");
    if (b & 0x80) args.push_back("-r");
    const std::uint8_t l = c.byte();
    if (l & 0x01) args.push_back(l & 0x02 ? "-l40" : "-l");
    for (int k = 0; k < 2; ++k) {
        if (!(b & (k == 0 ? 0x04 : 0x08))) continue;
        const std::size_t n = c.byte() & 0x1F;
        args.push_back("-d" + c.take(n));
    }
    return args;
}

// With no "(", no "void" and no directive, the converters are never called:
// the text must come out as it went in, line by line, whatever bytes and
// line lengths it holds.
bool passes_through_unchanged(std::string_view text) {
    if (text.find('(') != std::string_view::npos) return false;
    if (text.find("void") != std::string_view::npos) return false;
    if (text.find('#') != std::string_view::npos) return false;
    // A CR LF reads as a LF.
    return text.find("\r\n") == std::string_view::npos;
}

// The block scan finds the same lines and leaves the same state whichever
// way it looks for its bytes, from any of a few states at a line start.
void check_block_scan(std::string_view text, std::uint8_t how) {
    zade::scan::ScanSettings opt;
    opt.sjis_source = (how >> 3) % 3;
    for (int start = 0; start < 4; ++start) {
        zade::scan::ScanState st;
        st.brace_depth = start & 1;
        st.comment_depth = start == 2 ? 1 : 0;
        st.in_string = start == 3;
        const bool stop = (how & 2) != 0;
        const bool hash = (how & 4) != 0;
        zade::scan::Scanner b;
        b.state = st;
        const auto rb = zade::scan::scan_block_state(b, opt, text, stop, hash, zade::scan::MarkSearch::portable);
        for (auto search : {zade::scan::MarkSearch::avx2, zade::scan::MarkSearch::sse2}) {
            zade::scan::Scanner a;
            a.state = st;
            const auto ra = zade::scan::scan_block_state(a, opt, text, stop, hash, search);
            const zade::scan::ScanState& x = a.state;
            const zade::scan::ScanState& y = b.state;
            if (ra.length != rb.length || ra.lines != rb.lines || ra.last_line != rb.last_line ||
                x.comment_depth != y.comment_depth || x.in_string != y.in_string ||
                x.escape_pending != y.escape_pending || x.brace_depth != y.brace_depth) {
                std::fprintf(stderr, "the block scans differ from start state %d\n", start);
                std::abort();
            }
        }
    }
}

// In the default direction, without -w, the output keeps every word of
// the input (see keeps_words.h); a run that ended with a message keeps no
// promise.
void check_keeps_words(const std::vector<std::string>& args, std::string_view text, std::string_view out) {
    if (!zade_test::keeps_words_checked()) return;
    const std::string why = zade_test::lost_words(text, out, zade_test::rules_for(args));
    if (why.empty()) return;
    std::fprintf(stderr, "the conversion lost words of its input (zade");
    for (const std::string& arg : args) std::fprintf(stderr, " '%s'", arg.c_str());
    std::fprintf(stderr, "):\n%s", why.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Cursor c{data, size};
    const std::vector<std::string> args = options_from(c);
    const std::string text = c.take(size);
    check_block_scan(text, size > 0 ? data[0] : 0);

    // The reader of -f takes any text, and what it keeps has a name and a
    // list.
    zade::to_ansi::Prototypes protos;
    zade::to_ansi::read_prototypes(protos, text, (size & 1) != 0);
    for (const auto& [name, proto] : protos.by_name)
        if (name.empty() || proto.list.empty()) std::abort();

    // fmemopen refuses an empty buffer on some C libraries; one spare byte
    // outside the stream's size keeps it valid.
    std::string backing = text;
    backing.push_back('\0');
    std::FILE* in = fmemopen(backing.data(), text.size(), "r");
    if (in == nullptr) in = std::fopen("/dev/null", "r");
    if (in == nullptr) std::abort();

    char* out_buf = nullptr;
    std::size_t out_len = 0;
    std::FILE* out = open_memstream(&out_buf, &out_len);
    char* err_buf = nullptr;
    std::size_t err_len = 0;
    std::FILE* err = open_memstream(&err_buf, &err_len);
    if (out == nullptr || err == nullptr) std::abort();

    const int status = zade::driver::run_zade(args, in, out, err);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);

    // A run leaves nothing behind for the next: on one input in eight the
    // same run is made again and must give the same bytes.
    if (size % 8 == 0) {
        std::FILE* in2 = fmemopen(backing.data(), text.size(), "r");
        if (in2 == nullptr) in2 = std::fopen("/dev/null", "r");
        char* out2_buf = nullptr;
        std::size_t out2_len = 0;
        std::FILE* out2 = open_memstream(&out2_buf, &out2_len);
        char* err2_buf = nullptr;
        std::size_t err2_len = 0;
        std::FILE* err2 = open_memstream(&err2_buf, &err2_len);
        if (in2 == nullptr || out2 == nullptr || err2 == nullptr) std::abort();
        const int status2 = zade::driver::run_zade(args, in2, out2, err2);
        std::fclose(in2);
        std::fclose(out2);
        std::fclose(err2);
        if (status2 != status || std::string_view(out2_buf, out2_len) != std::string_view(out_buf, out_len) ||
            std::string_view(err2_buf, err2_len) != std::string_view(err_buf, err_len)) {
            std::fprintf(stderr, "a second run of the same input differs\n");
            std::abort();
        }
        std::free(out2_buf);
        std::free(err2_buf);
    }

    if (status != 0 && status != 1) std::abort();
    // Every message ends its line.
    if (err_len > 0 && err_buf[err_len - 1] != '\n') std::abort();
    if (status == 0) check_keeps_words(args, text, std::string_view(out_buf, out_len));

    const bool layout = std::find(args.begin(), args.end(), "-l") != args.end() ||
                        std::find(args.begin(), args.end(), "-l40") != args.end();
    if (status == 0 && layout && text.find('(') == std::string::npos &&
        text.find("void") == std::string::npos && text.find('#') == std::string::npos &&
        std::string_view(out_buf, out_len) != text) {
        // -l keeps what it does not convert byte for byte, line ends and a
        // missing last one included.
        std::fprintf(stderr, "-l changed text without headers\n");
        std::abort();
    }
    if (status == 0 && !layout && passes_through_unchanged(text)) {
        if (err_len != 0) {
            std::fprintf(stderr, "text without headers drew a message\n");
            std::abort();
        }
        std::string want = text;
        if (!want.empty() && want.back() != '\n' && want.back() != '\r') want.push_back('\n');
        if (std::string_view(out_buf, out_len) != want) {
            std::fprintf(stderr, "text without headers changed: %zu bytes in, %zu out\n",
                         want.size(), out_len);
            std::abort();
        }
    }
    std::free(out_buf);
    std::free(err_buf);
    return 0;
}
