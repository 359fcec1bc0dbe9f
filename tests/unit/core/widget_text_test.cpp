// The widgets' text: the program's EUC-JP shown in the locale's code set and
// read back from it.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "widget_text.h"

namespace {

class WidgetText : public ::testing::Test {
protected:
    void SetUp() override { saved_ = setlocale(LC_ALL, nullptr); }
    void TearDown() override {
        setlocale(LC_ALL, saved_.c_str());
        TezuWidgetTextReset();
    }
    // Switches to locale; false when the machine lacks it.
    static bool Use(const char* locale) {
        TezuWidgetTextReset();
        return setlocale(LC_ALL, locale) != nullptr;
    }
    std::string saved_;
};

struct Case {
    const char* euc;   // the program's text (this file is compiled to EUC-JP)
    const char* utf8;  // what a UTF-8 widget shows
};

const Case kCases[] = {
    {"", u8""},
    {"TEZU12", u8"TEZU12"},
    {"スタイル名", u8"スタイル名"},
    {"WXⅢ", u8"WXⅢ"},                  // NEC row 13
    {"ｶﾀｶﾅ", u8"ｶﾀｶﾅ"},                // half-width katakana
    {"\x8F\xB0\xA1", u8"\u4E02"},      // JIS X 0212 kanji
    {"~\\/u/a.sty", u8"~\\/u/a.sty"},  // ASCII stays itself
    {"了解 / 取消し\n", u8"了解 / 取消し\n"},
};

TEST_F(WidgetText, Utf8LocaleConvertsBothWays) {
    for (const char* locale : {"ja_JP.UTF-8", "C.UTF-8"}) {
        if (!Use(locale)) continue;
        EXPECT_EQ(TezuWidgetTextIsEuc(), 0) << locale;
        for (const Case& c : kCases) {
            std::string shown, own;
            EXPECT_EQ(TezuTextToWidget(c.euc, &shown), 1) << locale << " " << c.utf8;
            EXPECT_EQ(shown, c.utf8) << locale;
            EXPECT_EQ(TezuTextFromWidget(c.utf8, &own), 1) << locale << " " << c.utf8;
            EXPECT_EQ(own, c.euc) << locale << " " << c.utf8;
        }
    }
}

TEST_F(WidgetText, EucJpAndAsciiLocalesPassTextUnchanged) {
    for (const char* locale : {"ja_JP.eucJP", "C"}) {
        ASSERT_TRUE(Use(locale)) << locale;
        EXPECT_EQ(TezuWidgetTextIsEuc(), 1) << locale;
        for (const Case& c : kCases) {
            std::string shown, own;
            EXPECT_EQ(TezuTextToWidget(c.euc, &shown), 1);
            EXPECT_EQ(shown, c.euc);
            EXPECT_EQ(TezuTextFromWidget(c.euc, &own), 1);
            EXPECT_EQ(own, c.euc);
        }
    }
}

TEST_F(WidgetText, WhatDoesNotConvert) {
    if (!Use("ja_JP.UTF-8")) GTEST_SKIP() << "locale ja_JP.UTF-8 is missing";
    std::string out;
    // A damaged byte of a file shows as '?', the rest as it is.
    EXPECT_EQ(TezuTextToWidget("ア\xFF"
                               "b\xA4",
                               &out),
              0);
    EXPECT_EQ(out, u8"ア?b?");
    // Typed text EUC-JP cannot hold, or bytes that are not UTF-8, is refused.
    for (const char* typed : {u8"a\U0001F600", u8"\uAC00", u8"\u0E01x", "ab\xC3", "\xFF"}) {
        out = "x";
        EXPECT_EQ(TezuTextFromWidget(typed, &out), 0) << typed;
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(TezuTextFromWidget(nullptr, &out), 1);
    EXPECT_EQ(out, "");
}

}  // namespace
