// The language of the program's own texts, from the locale's variables.
#include <gtest/gtest.h>

#include "driver/driver.h"

namespace {

TEST(Locale, TheFirstVariableSetChoosesTheLanguage) {
    const struct {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        bool english;
    } rows[] = {
        // Nothing set, or set empty: as in the C locale.
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
        // The C and POSIX locales, whatever their character set.
        {"C", nullptr, nullptr, false},
        {"POSIX", nullptr, nullptr, false},
        {"C.UTF-8", nullptr, nullptr, false},
        {"C.utf8", nullptr, nullptr, false},
        // Japanese in any character set or spelling.
        {"ja_JP.UTF-8", nullptr, nullptr, false},
        {"ja_JP.eucJP", nullptr, nullptr, false},
        {"ja_JP.SJIS", nullptr, nullptr, false},
        {"ja", nullptr, nullptr, false},
        {"japanese", nullptr, nullptr, false},
        // Any other language.
        {"en_US.UTF-8", nullptr, nullptr, true},
        {"de_DE", nullptr, nullptr, true},
        {"fr", nullptr, nullptr, true},
        {"en_GB@euro", nullptr, nullptr, true},
        {"jam_JM", nullptr, nullptr, true},
        {"Cy_GB", nullptr, nullptr, true},
        // LC_ALL first, then LC_MESSAGES, then LANG; an empty one is unset.
        {"C", "en_US.UTF-8", "en_US.UTF-8", false},
        {"en_US.UTF-8", "ja_JP.UTF-8", "C", true},
        {nullptr, "de_DE", "ja_JP.UTF-8", true},
        {"", "ja_JP.UTF-8", "en_US.UTF-8", false},
        {"", "", "en_US.UTF-8", true},
        {nullptr, "C", "de_DE", false},
        {nullptr, nullptr, "ja_JP.UTF-8", false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(zade::driver::english_for_locale(r.lc_all, r.lc_messages, r.lang), r.english)
            << (r.lc_all ? r.lc_all : "(unset)") << " / " << (r.lc_messages ? r.lc_messages : "(unset)")
            << " / " << (r.lang ? r.lang : "(unset)");
    }
}

}  // namespace
