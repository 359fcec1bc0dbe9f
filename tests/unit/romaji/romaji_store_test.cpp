// The three romaji table copies: loading from the server and from style
// files, handing over, and change detection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rk_check.h"
#include "romaji_store.h"
#include "special_rule.h"
#include "style_catalog.h"
#include "temp_style.h"

namespace {

std::string Text(const tag_RomaKanaInfo& t) {
    std::vector<char> buf(RK_TEXT_BUFFER);
    const int n = RmjTextWrite(&t, buf.data(), buf.size());
    EXPECT_GT(n, 0);
    return std::string(buf.data(), static_cast<size_t>(n));
}

bool Same(const tag_RomaKanaInfo& a, const tag_RomaKanaInfo& b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

class RomajiStore : public ::testing::Test {
protected:
    void SetUp() override {
        // A table that is not the default one: the default plus qa.
        std::memcpy(&custom, &stRKDefault, sizeof(custom));
        CRomaKanaA rk;
        ASSERT_EQ(1, rk.Init(&custom));
        char kana[] = "\xB8\xA7";
        ASSERT_EQ(1, rk.SetRomaConstruction("qa", 2, kana, 2, 0));
        // Something else in all copies, so every load shows what it changed.
        std::memset(&marker, 0, sizeof(marker));
        marker.flags = 0x77;
        std::memcpy(&RKINFO, &marker, sizeof(marker));
        std::memcpy(&RKINFO_SAVE, &marker, sizeof(marker));
        std::memcpy(&RKINFO_BASE, &marker, sizeof(marker));
        set_current_sty_romaji_special_rule("", 0);
    }
    void ExpectAllCopies(const tag_RomaKanaInfo& t) {
        EXPECT_TRUE(Same(RKINFO, t));
        EXPECT_TRUE(Same(RKINFO_SAVE, t));
        EXPECT_TRUE(Same(RKINFO_BASE, t));
    }

    tag_RomaKanaInfo custom;
    tag_RomaKanaInfo marker;
};

TEST_F(RomajiStore, ServerTextFillsAllThreeCopies) {
    EXPECT_EQ(1, set_current_sty_romaji(Text(custom).c_str()));
    ExpectAllCopies(custom);
}

TEST_F(RomajiStore, UnusableServerTextGivesTheDefaultTable) {
    const std::string good = Text(custom);
    const std::string cases[] = {
        "", good.substr(0, good.size() - 1),  // cut short
        "00000001" + good.substr(8),          // counts one entry but indexes more
    };
    for (const std::string& text : cases) {
        std::memcpy(&RKINFO, &marker, sizeof(marker));
        EXPECT_EQ(0, set_current_sty_romaji(text.c_str())) << text.size();
        ExpectAllCopies(stRKDefault);
    }
    EXPECT_EQ(0, set_current_sty_romaji(nullptr));
    ExpectAllCopies(stRKDefault);
}

// A text that holds no entries is an empty table, as written; an engine
// attaching it fills it only when its flags ask for that.
TEST_F(RomajiStore, EntryLessTextLoadsAsAnEmptyTable) {
    for (uint32_t flags : {uint32_t{RK_FLAG_CASE_FOLD}, RK_FLAG_CASE_FOLD | RK_FLAG_FILL_DEFAULT}) {
        tag_RomaKanaInfo empty{};
        empty.flags = flags;
        const std::string text = Text(empty);
        EXPECT_EQ(1, set_current_sty_romaji(text.c_str())) << flags;
        ExpectAllCopies(empty);
        std::vector<char> buf(RK_TEXT_BUFFER);
        ASSERT_GT(get_current_sty_romaji(buf.data()), 0);
        EXPECT_EQ(text, std::string(buf.data()));

        std::memcpy(&RKINFO, &marker, sizeof(marker));
        std::memcpy(&RKINFO_SAVE, &marker, sizeof(marker));
        std::memcpy(&RKINFO_BASE, &marker, sizeof(marker));
        TempStyle file(TempStyle::Body("ローマ字=" + text + "\n"));
        EXPECT_EQ(1, setCstmRomaji(0, "s", file.path())) << flags;
        ExpectAllCopies(empty);
    }
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(&RKINFO));  // flags with the fill bit
    EXPECT_TRUE(Same(RKINFO, stRKDefault));
}

TEST_F(RomajiStore, StyleFileLoad) {
    TempStyle good(
        TempStyle::Body("ローマ字=" + Text(custom) + "\nローマ字シフトキー自動英字入力=する\n"));
    special_rule_item[SR_MB] = 1;
    EXPECT_EQ(1, setCstmRomaji(0, "mine", good.path()));
    ExpectAllCopies(custom);
    EXPECT_STREQ("mine", rmj_sty_name);
    EXPECT_STREQ(good.path(), rmj_sty_path);
    EXPECT_EQ(1, special_rule_item[SR_SHIFT_ATOZ]);
    EXPECT_EQ(0, special_rule_item[SR_MB]);               // the words were cleared
    EXPECT_EQ(0, special_rule_item_save[SR_SHIFT_ATOZ]);  // only the server's value is saved
}

TEST_F(RomajiStore, StyleFilesThatGiveNoTableLeaveTheCopies) {
    const std::string text = Text(custom);
    TempStyle noKey(TempStyle::Body("ローマ字シフトキー自動英字入力=する\n"));
    TempStyle emptyValue(TempStyle::Body("ローマ字=\n"));
    TempStyle oldVersion(TempStyle::Body("ローマ字=" + text + "\n", "3.00"));
    TempStyle rejected(TempStyle::Body("ローマ字=" + text.substr(0, text.size() - 4) + "\n"));
    const char* files[] = {noKey.path(),
                           emptyValue.path(),
                           oldVersion.path(),
                           rejected.path(),
                           "/nonexistent/x.sty",
                           "/tmp",
                           ""};
    for (const char* f : files) {
        EXPECT_EQ(0, setCstmRomaji(0, "s", f)) << f;
        ExpectAllCopies(marker);
        EXPECT_STREQ(f, rmj_sty_path);
        EXPECT_EQ(0, special_rule_item[SR_SHIFT_ATOZ]) << f;
    }
    // Existence only: 1 for a file, without reading it.
    EXPECT_EQ(1, setCstmRomaji(1, "s", oldVersion.path()));
    EXPECT_EQ(0, setCstmRomaji(1, "s", "/nonexistent/x.sty"));
    ExpectAllCopies(marker);
    // Over-long names are cut to fit.
    const std::string longName(300, 'n');
    setCstmRomaji(1, longName.c_str(), longName.c_str());
    EXPECT_EQ(120u, std::strlen(rmj_sty_name));
    EXPECT_EQ(255u, std::strlen(rmj_sty_path));
}

TEST_F(RomajiStore, InitBaseBoxLoadsTheCurrentStyleOverTheDefault) {
    TempStyle good(TempStyle::Body("ローマ字=" + Text(custom) + "\n"));
    TempStyle noKey(TempStyle::Body(""));
    std::strcpy(sty_sname_rmj_save, "cur");
    std::strcpy(sty_sfname_rmj_save, good.path());
    EXPECT_EQ(1, InitBaseBox(0));
    ExpectAllCopies(custom);

    std::strcpy(sty_sfname_rmj_save, noKey.path());
    EXPECT_EQ(1, InitBaseBox(0));
    ExpectAllCopies(stRKDefault);

    sty_sname_rmj_save[0] = sty_sfname_rmj_save[0] = '\0';  // empty catalogue
    std::memcpy(&RKINFO, &marker, sizeof(marker));
    EXPECT_EQ(1, InitBaseBox(0));
    ExpectAllCopies(stRKDefault);
}

TEST_F(RomajiStore, CommittedCopyIsWhatTheServerGets) {
    ASSERT_EQ(1, set_current_sty_romaji(Text(stRKDefault).c_str()));
    std::memcpy(&RKINFO, &custom, sizeof(custom));  // an edit in the working copy
    std::vector<char> buf(RK_TEXT_BUFFER);
    ASSERT_GT(get_current_sty_romaji(buf.data()), 0);
    EXPECT_EQ(Text(stRKDefault), std::string(buf.data()));
    RmjDataSave();
    ASSERT_GT(get_current_sty_romaji(buf.data()), 0);
    EXPECT_EQ(Text(custom), std::string(buf.data()));
    EXPECT_EQ(0, get_current_sty_romaji(buf.data(), 100));
}

TEST_F(RomajiStore, ChangeChecks) {
    ASSERT_EQ(1, set_current_sty_romaji(Text(stRKDefault).c_str()));
    set_current_sty_romaji_special_rule("する", 4);
    EXPECT_EQ(0, StyleSelectRmjCheck(0));
    EXPECT_EQ(0, StyleSelectRmjCheck(1));

    CRomaKanaA rk;  // an edit in the working copy, not yet committed
    ASSERT_EQ(1, rk.Init(&RKINFO));
    ASSERT_EQ(1, rk.EraseRomaConstruction("zyo", 3));
    EXPECT_EQ(1, StyleSelectRmjCheck(0));
    EXPECT_EQ(0, StyleSelectRmjCheck(1));

    RmjDataSave();  // the romaji window's OK
    EXPECT_EQ(0, StyleSelectRmjCheck(0));
    EXPECT_EQ(1, StyleSelectRmjCheck(1));

    // Undoing the edit makes the table equal to the base byte for byte.
    char kana[] = "\xBC\xDE\xAE";
    ASSERT_EQ(1, rk.SetRomaConstruction("zyo", 3, kana, 3, 0));
    RmjDataSave();
    EXPECT_EQ(0, StyleSelectRmjCheck(1));

    // The shift-key word against its saved copy counts in both modes.
    special_rule_item[SR_SHIFT_ATOZ] = 0;
    EXPECT_EQ(1, StyleSelectRmjCheck(0));
    EXPECT_EQ(1, StyleSelectRmjCheck(1));
    special_rule_item[SR_SHIFT_ATOZ] = 1;
    special_rule_item[SR_MB] = 1;  // other words are not compared
    EXPECT_EQ(0, StyleSelectRmjCheck(1));
}

}  // namespace
