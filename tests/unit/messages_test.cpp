// The program's texts are Shift-JIS bytes; check each against its UTF-8
// form through iconv, so a wrong escape cannot slip in. Each has an
// English form too, which takes the same values in the same order.
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/messages.h"
#include "scan/report.h"

namespace {

std::string to_cp932(const char8_t* utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in(reinterpret_cast<const char*>(utf8));
    std::string out(in.size() * 2 + 8, '\0');
    char* ip = in.data();
    std::size_t il = in.size();
    char* op = out.data();
    std::size_t ol = out.size();
    std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    EXPECT_NE(r, static_cast<std::size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - ol);
    return out;
}

void expect_same(const zade::convert::SjisText& t) {
    EXPECT_EQ(std::string(t.sjis), to_cp932(t.utf8))
        << reinterpret_cast<const char*>(t.utf8);
}

// The three forms of a text, the English one empty where it is missing.
std::vector<std::string> all_forms(const zade::convert::SjisText& t) {
    return {t.form(false), t.form(true), t.english != nullptr ? t.english : ""};
}

// The printf conversions of a format, in order ("%s", "%d", "%zu", "%%").
// A "%" is never the second byte of a Shift-JIS character.
std::vector<std::string> conversions(const std::string& format) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        const std::size_t end = format.find_first_not_of("0123456789.-+ #lhzjt", i + 1);
        if (end == std::string::npos) {
            found.push_back(format.substr(i));
            break;
        }
        found.push_back(format.substr(i, end - i + 1));
        i = end;
    }
    return found;
}

void expect_three_forms(const zade::convert::SjisText& t) {
    const std::vector<std::string> forms = all_forms(t);
    SCOPED_TRACE(forms[0]);
    for (const std::string& f : forms) {
        if (f.empty()) {
            ADD_FAILURE() << "a form is missing: " << forms[1];
            continue;
        }
        EXPECT_EQ(conversions(f), conversions(forms[0])) << f;
        EXPECT_EQ(f.back(), '\n') << f;
    }
    for (unsigned char c : forms[2]) EXPECT_LT(c, 0x80) << "English is ASCII: " << forms[2];
}

TEST(Messages, EveryTextHasItsEnglishFormWithTheSameConversions) {
    for (const auto& m : zade::convert::MESSAGES) expect_three_forms(m);
    for (const auto& u : zade::convert::USAGE_LINES) expect_three_forms(u);
    expect_three_forms(zade::convert::SUMMARY);
}

TEST(Messages, ShiftJisBytesMatchTheirJapaneseText) {
    for (const auto& m : zade::convert::MESSAGES) expect_same(m);
    for (const auto& u : zade::convert::USAGE_LINES) expect_same(u);
    expect_same(zade::convert::LIST_BANNER);
    expect_same(zade::convert::SUMMARY);
    EXPECT_EQ(zade::convert::MESSAGE_COUNT, zade::MSG_CALLS_DIFFER + 1);
}

TEST(Messages, OptionLinesShareOneLayout) {
    // Four blanks, the option in a field of ten, ": ", the description; the
    // same in both forms. -w, -s, -i, -n and the later letters were
    // appended after -u, so that the earlier lines keep their places; the
    // long names follow them.
    for (int i = 4; i < zade::convert::LETTER_LINE_END; ++i) {
        for (const std::string& line : all_forms(zade::convert::USAGE_LINES[i])) {
            SCOPED_TRACE(line);
            ASSERT_GT(line.size(), 16u);
            EXPECT_EQ(line.compare(0, 5, "    -"), 0);
            EXPECT_EQ(line.compare(14, 2, ": "), 0);
            EXPECT_EQ(line.back(), '\n');
        }
    }
    struct Placed {
        int index;
        const char* head;
    };
    for (const Placed& p : {Placed{15, "    -u        : "},
                            Placed{16, "    -w[NAMES] : "},
                            Placed{17, "    -s        : "},
                            Placed{18, "    -i        : "},
                            Placed{19, "    -n        : "},
                            Placed{20, "    -tN       : "},
                            Placed{21, "    -r        : "},
                            Placed{22, "    -l[N]     : "},
                            Placed{23, "    -fFILE    : "}}) {
        ASSERT_LT(p.index, zade::convert::USAGE_LINE_COUNT) << p.head;
        for (const std::string& line : all_forms(zade::convert::USAGE_LINES[p.index]))
            EXPECT_EQ(line.compare(0, 16, p.head), 0) << line;
    }
}

TEST(Messages, FullWidthCharactersAreTwoBytes) {
    // The digit one of message 6 and the XC of the usage text are full-width.
    EXPECT_NE(std::strstr(zade::convert::MESSAGES[6].sjis, "\x82P"), nullptr);
    EXPECT_NE(std::strstr(zade::convert::USAGE_LINES[10].sjis, "\x82w\x82\x62"), nullptr);
}

TEST(Messages, LineNumbersOfAnyCountAreWrittenWhole) {
    // Within the range of int the message is the one printf makes of the
    // format; past it (a run of more than 2^31 lines) the number is still
    // written whole. A "%" in the input's name is no conversion.
    const struct {
        const char* name;
        long long line;
    } rows[] = {
        {"in.c", 0},          {"in.c", 7},           {"in.c", 2147483647LL},
        {"in.c", 2147483648LL}, {"in.c", 4294967296LL}, {"a%d%s.c", 9223372036854775807LL},
    };
    for (int form = 0; form < 3; ++form) {
        zade::convert::MessageTexts opt;
        opt.utf8 = form == 1;
        opt.english = form == 2;
        for (int code = 1; code <= 6; ++code) {
            const std::string format = all_forms(zade::convert::MESSAGES[code])[form];
            ASSERT_EQ(format.compare(0, 8, "%s %d : "), 0) << format;
            for (const auto& row : rows) {
                const std::string want =
                    std::string(row.name) + " " + std::to_string(row.line) + format.substr(5);
                EXPECT_EQ(zade::convert::message_text(opt, code, {}, row.name, row.line), want)
                    << "code " << code << ", line " << row.line;
                if (row.line <= 2147483647LL && std::strchr(row.name, '%') == nullptr) {
                    char buf[512];
                    std::snprintf(buf, sizeof buf, format.c_str(), row.name, static_cast<int>(row.line));
                    EXPECT_EQ(want, buf) << "code " << code;
                }
            }
        }
    }
}

}  // namespace

namespace {

TEST(Messages, CallsDifferNoteNamesTheFunctionAndBothCounts) {
    // Each %s and %d takes its own field, in the order of the format; a
    // "%" in a name is no conversion.
    for (bool utf8 : {false, true}) {
        zade::convert::MessageTexts opt;
        opt.utf8 = utf8;
        const std::string text = zade::convert::calls_differ_text(opt, "a%d.c", 12, "msg%s", 8, 1);
        const std::string format = zade::convert::MESSAGES[zade::MSG_CALLS_DIFFER].form(utf8);
        char buf[512];
        std::snprintf(buf, sizeof buf, format.c_str(), "a%d.c", 12, "msg%s", 8, 1);
        EXPECT_EQ(text, buf);
        EXPECT_EQ(text.compare(0, 11, "a%d.c 12 : "), 0) << text;
    }
}

}  // namespace
