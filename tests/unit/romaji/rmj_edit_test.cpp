// The romaji window's logic without the window: typed input, add, change and
// remove with the doubled-consonant entries, search, special rules, and the
// table copies at opening, OK and Cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resstr.h"
#include "rk_check.h"
#include "rmj_edit.h"
#include "ut_strlib.h"
#include "style_catalog.h"
#include "romaji_store.h"

namespace {

std::string Lookup(CRomaKanaA& rk, const char* roma) {
    char kana[RK_MAX_KANA];
    int len = 0;
    if (!rk.GetRomaConstruction(roma, static_cast<int>(std::strlen(roma)), kana, len)) return "";
    return std::string(kana, static_cast<size_t>(len));
}

bool Same(const tag_RomaKanaInfo& a, const tag_RomaKanaInfo& b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// Fills t with n entries "z" + two characters giving ｱ (z takes no doubled
// entry), so it can be made full with room left for chosen entries.
void FillZ(tag_RomaKanaInfo* t, int n) {
    std::memset(t, 0, sizeof(*t));
    t->flags = RK_FLAG_CASE_FOLD;
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(t));
    const char digits[] = "0123456789abcdefghijklmnoprstuvwxy";
    const int base = static_cast<int>(sizeof(digits)) - 1;
    for (int i = 0; i < n; ++i) {
        const char roma[3] = {'z', digits[i / base], digits[i % base]};
        char kana[] = "\xB1";
        ASSERT_EQ(1, rk.SetRomaConstruction(roma, 3, kana, 1, 0)) << i;
    }
}

// ---- Typed input ----

TEST(RmjNormalizeInput, MessagesInOrderAndNormalForms) {
    struct {
        const char* roma;
        const char* kana;
        int msg;
        const char* normRoma;
        const char* normKana;
    } const cases[] = {
        {"ka", "か", 0, "ka", "\xB6"},
        {"QA", "くぁ", 0, "qa", "\xB8\xA7"},
        {"kya", "キャ", 0, "kya", "\xB7\xAC"},
        {"ga", "がぎぐげ", RMJ_MSG_KANA_LONG, "", ""},  // 8 half-width bytes
        {"ga", "がぎぐ", 0, "ga", "\xB6\xDE\xB7\xDE\xB8\xDE"},
        {"vu", "ヴ", 0, "vu", "\xB3\xDE"},
        {"lka", "ヵ", 0, "lka", "\xE2"},      // former kana
        {"x", "ＡＢ", 0, "x", "ab"},          // full-width letters in the kana
        {"wo", "\x8E\xA6", 0, "wo", "\xA6"},  // half-width ｦ: its byte
        {"ga", "\x8E\xB6\x8E\xDE", 0, "ga", "\xB6\xDE"},
        {"a", "\x8E\xB1\x8E\xB2\x8E\xB3\x8E\xB4\x8E\xB5\x8E\xB6", 0, "a",
         "\xB1\xB2\xB3\xB4\xB5\xB6"},
        {"a", "\x8E\xB1\x8E\xB2\x8E\xB3\x8E\xB4\x8E\xB5\x8E\xB6\x8E\xB7", RMJ_MSG_KANA_LONG, "",
         ""},
        // Refusals, each with the first message in order.
        {"", "か", RMJ_MSG_NO_ROMA, "", ""},
        {"", "", RMJ_MSG_NO_ROMA, "", ""},
        {"ka", "", RMJ_MSG_NO_KANA, "", ""},
        {"ｑａ", "くぁ", RMJ_MSG_NOT_ROMA, "", ""},  // full-width letters
        {"か", "か", RMJ_MSG_NOT_ROMA, "", ""},
        {"漢", "か", RMJ_MSG_NOT_ROMA, "", ""},
        {"\x8E\xB6", "か", RMJ_MSG_NOT_ROMA, "", ""},      // half-width kana
        {"\x8F\xB0\xA9", "か", RMJ_MSG_NOT_ROMA, "", ""},  // three-byte character
        {"k a", "か", RMJ_MSG_NOT_ROMA, "", ""},
        {"k\ta", "か", RMJ_MSG_NOT_ROMA, "", ""},
        {"kyaaa", "か", RMJ_MSG_ROMA_LONG, "", ""},
        {"abcdefghijklmnopqrstuvwxyz", "か", RMJ_MSG_ROMA_LONG, "", ""},
        {"ｑａｂ", "か", RMJ_MSG_ROMA_LONG, "", ""},   // no half-width form: two bytes each
        {"ｑ", "がぎぐげ", RMJ_MSG_NOT_ROMA, "", ""},  // romaji checked before kana
        {"kyaaa", "", RMJ_MSG_NO_KANA, "", ""},        // empty fields checked first
        {"ka", "漢", RMJ_MSG_NOT_KANA, "", ""},
        {"ka", "か漢", RMJ_MSG_NOT_KANA, "", ""},
        {"ka", "\x8F\xB0\xA9", RMJ_MSG_NOT_KANA, "", ""},
        {"ka", "\x8F\xB0\xA9\x8F\xB0\xA9\x8F\xB0\xA9\x8F\xB0\xA9", RMJ_MSG_KANA_LONG, "", ""},
        {"ka", "か\n", RMJ_MSG_NOT_KANA, "", ""},
        {"ka", "か か", RMJ_MSG_NOT_KANA, "", ""},
        {"ka", "\x8E\x41", RMJ_MSG_NOT_KANA, "", ""},  // 0x8E without a kana byte
        {"ka", "abcdefghijklmnopqrstuvwxyz", RMJ_MSG_KANA_LONG, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.roma) + " / " + c.kana);
        RmjInput in;
        EXPECT_EQ(c.msg, RmjNormalizeInput(c.roma, c.kana, &in));
        EXPECT_STREQ(c.normRoma, in.roma);
        EXPECT_STREQ(c.normKana, in.kana);
        EXPECT_EQ(static_cast<int>(std::strlen(c.normRoma)), in.romaLen);
        EXPECT_EQ(static_cast<int>(std::strlen(c.normKana)), in.kanaLen);
    }
}

TEST(RmjNormalizeInput, NeverReadsPastTheTerminator) {
    // Texts that end inside a character, in buffers of exactly their size
    // (the sanitizer build sees any read past them).
    const std::vector<std::vector<char>> kanas = {
        {'\x8F', 0}, {'\x8F', '\xB0', 0}, {'\x8E', 0}, {'\xA4', 0}, {'\xA4', '\xAB', '\xA4', 0}};
    for (const auto& kana : kanas) {
        RmjInput in;
        EXPECT_EQ(RMJ_MSG_NOT_KANA, RmjNormalizeInput("ka", kana.data(), &in)) << kana.size();
        EXPECT_EQ(RMJ_MSG_NOT_ROMA, RmjNormalizeInput(kana.data(), "か", &in)) << kana.size();
    }
}

TEST(RmjCopyText, BoundedAtCharacterBoundaries) {
    struct {
        const char* src;
        int size;
        const char* out;
    } const cases[] = {
        {"kyaa", 9, "kyaa"},
        {"abcdefghij", 9, "abcdefgh"},
        {"かかかかかかか", 13, "かかかかかか"},
        {"aかかかかかか", 13, "aかかかかか"},
        {"\x8F\xB0\xA9\x8F\xB0\xA9\x8F\xB0\xA9", 9, "\x8F\xB0\xA9\x8F\xB0\xA9"},
        {"\x8E\xB1\x8E\xB2\x8E\xB3\x8E\xB4", 7, "\x8E\xB1\x8E\xB2\x8E\xB3"},
        {"", 7, ""},
    };
    for (const auto& c : cases) {
        char out[16];
        std::memset(out, 'Z', sizeof(out));
        EXPECT_EQ(static_cast<int>(std::strlen(c.out)), RmjCopyText(out, c.size, c.src));
        EXPECT_STREQ(c.out, out);
        EXPECT_EQ('Z', out[c.size]);  // nothing written past the buffer
    }
}

TEST(RmjErrorMessage, EngineErrors) {
    struct {
        int error, msg;
    } const cases[] = {
        {RK_ERR_NO_TABLE, RMJ_MSG_FAILED},     {RK_ERR_LENGTH, RMJ_MSG_ROMA_LONG},
        {RK_ERR_FULL, RMJ_MSG_FULL},           {RK_ERR_EXISTS, RMJ_MSG_ROMA_EXISTS},
        {RK_ERR_CONFLICT, RMJ_MSG_ROMA_FIXED}, {RK_ERR_STORE, RMJ_MSG_FAILED},
    };
    for (const auto& c : cases) EXPECT_EQ(c.msg, RmjErrorMessage(c.error)) << c.error;
}

// ---- The window's flows over RKINFO ----

class RmjMain : public ::testing::Test {
protected:
    void SetUp() override {
        RmjTableCopy(&RKINFO_SAVE, &stRKDefault);
        RmjTableCopy(&RKINFO, &stRKDefault);
        std::memset(special_rule_item, 0, sizeof(special_rule_item));
        RmjMainOpen(0);
    }
    int RowOf(const char* roma) const {
        for (int r = 0; r < rmjmain_rows.count; ++r)
            if (std::strcmp(rmjmain_rows.rows[r].roma, roma) == 0) return r;
        return -1;
    }
    void Select(const char* roma) {
        rmjmain_row = RowOf(roma);
        ASSERT_GE(rmjmain_row, 0) << roma;
    }
    std::string Selected() const {
        return rmjmain_row < 0 ? "(none)" : rmjmain_rows.rows[rmjmain_row].roma;
    }
    // Sets the working table (and the committed one) and opens on it.
    void OpenOn(const tag_RomaKanaInfo& t) {
        RmjTableCopy(&RKINFO_SAVE, &t);
        RmjMainOpen(0);
    }
};

TEST_F(RmjMain, OpeningListsTheCommittedTable) {
    EXPECT_EQ(224, rmjmain_matrix_nums);
    EXPECT_EQ(-1, rmjmain_row);
    EXPECT_TRUE(Same(RKINFO, RKINFO_SAVE));
    EXPECT_EQ(&RKINFO, m_romakanaA.GetInfo());
}

TEST_F(RmjMain, AddRefusalsLeaveTheTableAsItWas) {
    struct {
        const char* roma;
        const char* kana;
        int msg;
    } const cases[] = {
        {"ka", "か", RMJ_MSG_ROMA_EXISTS},
        {"KA", "が", RMJ_MSG_ROMA_EXISTS},
        {"k", "か", RMJ_MSG_ROMA_FIXED},
        {"kak", "か", RMJ_MSG_ROMA_FIXED},
        {"ｑａ", "くぁ", RMJ_MSG_NOT_ROMA},
        {"qa", "漢", RMJ_MSG_NOT_KANA},
        {"qa", "がぎぐげ", RMJ_MSG_KANA_LONG},
        {"", "か", RMJ_MSG_NO_ROMA},
        {"qa", "", RMJ_MSG_NO_KANA},
        // Typed text that is no romaji or kana, and text too long to type.
        {"\x8E\xB8\x8E\xA7", "くぁ", RMJ_MSG_NOT_ROMA},
        {"q\x8F\xB0\xA9", "くぁ", RMJ_MSG_NOT_ROMA},
        {"q\ta", "くぁ", RMJ_MSG_NOT_ROMA},
        {"qa", "く\x01", RMJ_MSG_NOT_KANA},
        {"qa", "\x8F\xB0\xA9", RMJ_MSG_NOT_KANA},
        {"qa", "【】", RMJ_MSG_NOT_KANA},
        {"qaaaaaaaaaaa", "くぁ", RMJ_MSG_ROMA_LONG},
        {"qa", "くぁくぁくぁくぁ", RMJ_MSG_KANA_LONG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roma);
        EXPECT_EQ(c.msg, RmjMainAdd(c.roma, c.kana));
        EXPECT_TRUE(Same(RKINFO, stRKDefault));
    }
}

TEST_F(RmjMain, AddingGivesTheDoubledConsonantEntry) {
    EXPECT_EQ(0, RmjMainAdd("QA", "くぁ"));
    EXPECT_EQ(247, m_romakanaA.GetNumber());
    EXPECT_EQ("\xB8\xA7", Lookup(m_romakanaA, "qa"));
    EXPECT_EQ("\xAF", Lookup(m_romakanaA, "q\037"));
    EXPECT_EQ("", TableFault(RKINFO));
    RmjMainRefill();
    EXPECT_EQ(225, rmjmain_matrix_nums);  // the list shows qa only
    EXPECT_GE(RowOf("qa"), 0);

    EXPECT_EQ(0, RmjMainAdd("qi", "くぃ"));  // not the letter's only entry
    EXPECT_EQ(248, m_romakanaA.GetNumber());
}

TEST_F(RmjMain, WhichLettersTakeADoubledEntry) {
    tag_RomaKanaInfo empty{};
    empty.flags = RK_FLAG_CASE_FOLD;
    for (char c = 'a'; c <= 'z'; ++c) {
        OpenOn(empty);
        const char roma[] = {c, 'a', 0};
        ASSERT_EQ(0, RmjMainAdd(roma, "あ")) << c;
        const bool doubled = std::strchr("bcdfghjklpqrstvwxy", c) != nullptr;
        EXPECT_EQ(doubled ? 2 : 1, m_romakanaA.GetNumber()) << c;
    }
    // A one-letter entry has no doubled form; the add still succeeds.
    OpenOn(empty);
    EXPECT_EQ(0, RmjMainAdd("q", "く"));
    EXPECT_EQ(1, m_romakanaA.GetNumber());
}

TEST_F(RmjMain, AddOnAFullTable) {
    static tag_RomaKanaInfo t;
    FillZ(&t, RK_MAX_ENTRIES);
    OpenOn(t);
    EXPECT_EQ(RMJ_MSG_FULL, RmjMainAdd("qa", "くぁ"));
    EXPECT_TRUE(Same(RKINFO, t));
    // Room for the entry but not for its doubled entry: neither is added.
    FillZ(&t, RK_MAX_ENTRIES - 1);
    OpenOn(t);
    EXPECT_EQ(RMJ_MSG_FULL, RmjMainAdd("qa", "くぁ"));
    EXPECT_TRUE(Same(RKINFO, t));
    EXPECT_EQ(0, RmjMainAdd("zz", "く"));  // z takes none: fits
}

TEST_F(RmjMain, AddOnAFullStore) {
    // 329 entries of 4 + 6 characters use 3,290 of the 3,300.
    static tag_RomaKanaInfo t;
    std::memset(&t, 0, sizeof(t));
    t.flags = RK_FLAG_CASE_FOLD;
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(&t));
    for (int i = 0; i < 329; ++i) {
        const char roma[4] = {'z', static_cast<char>('a' + i / 26 / 26),
                              static_cast<char>('a' + i / 26 % 26),
                              static_cast<char>('a' + i % 26)};
        char kana[] = "\xB1\xB2\xB3\xB4\xB5\xB6";
        ASSERT_EQ(1, rk.SetRomaConstruction(roma, 4, kana, 6, 0)) << i;
    }
    OpenOn(t);
    EXPECT_EQ(RMJ_MSG_FAILED, RmjMainAdd("zzzz", "あいうえおか"));
    EXPECT_TRUE(Same(RKINFO, t));
    EXPECT_EQ(0, RmjMainAdd("zzzz", "あいう"));
}

TEST_F(RmjMain, ChangeDialogTextsAndTheOldEntry) {
    Select("kya");
    ASSERT_EQ(1, RmjMainChangeOpen());
    EXPECT_STREQ("kya", romastring);
    EXPECT_STREQ("きゃ", kanastring);
    EXPECT_STREQ("kya", m_oldroma);
    EXPECT_STREQ("\xB7\xAC", m_oldkana);

    rmjmain_row = -1;
    EXPECT_EQ(0, RmjMainChangeOpen());  // nothing selected: no dialog
}

TEST_F(RmjMain, ChangeDialogBoundsItsTexts) {
    // An entry no dialog could type: four three-byte characters (12 bytes).
    tag_RomaKanaInfo t{};
    t.flags = RK_FLAG_CASE_FOLD;
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(&t));
    const uint16_t roma[] = {0x4E28, 0x4E28, 0x4E28, 0x4E28};
    const uint16_t kana[] = {0xFF71, 0xFF72, 0xFF73, 0xFF74, 0xFF75, 0xFF76};
    ASSERT_EQ(1, rk.CRomaKana::SetRomaConstruction(roma, 4, kana, 6, 0));
    OpenOn(t);
    rmjmain_row = 0;
    ASSERT_EQ(1, RmjMainChangeOpen());
    EXPECT_STREQ("\x8F\xB0\xA9\x8F\xB0\xA9", romastring);  // 8 bytes hold two of them
    EXPECT_STREQ("あいうえおか", kanastring);
    EXPECT_STREQ("", m_oldroma);  // it does not normalize
    EXPECT_STREQ("", m_oldkana);
    // It can still be changed into a typed entry.
    EXPECT_EQ(0, RmjMainChange("qa", "くぁ"));
    EXPECT_EQ(2, m_romakanaA.GetNumber());
    EXPECT_EQ("\xB8\xA7", Lookup(m_romakanaA, "qa"));
}

TEST_F(RmjMain, ChangeKeepsTheDoubledEntriesInStep) {
    ASSERT_EQ(0, RmjMainAdd("qa", "くぁ"));
    RmjMainRefill();
    static tag_RomaKanaInfo withQa;
    std::memcpy(&withQa, &RKINFO, sizeof(withQa));

    // Refused: qa stays, the table is as it was.
    Select("qa");
    ASSERT_EQ(1, RmjMainChangeOpen());
    EXPECT_EQ(RMJ_MSG_ROMA_EXISTS, RmjMainChange("ka", "か"));
    EXPECT_TRUE(Same(RKINFO, withQa));
    EXPECT_EQ(RMJ_MSG_ROMA_FIXED, RmjMainChange("k", "か"));
    EXPECT_TRUE(Same(RKINFO, withQa));
    EXPECT_EQ(RMJ_MSG_NOT_KANA, RmjMainChange("qa", "漢"));
    EXPECT_TRUE(Same(RKINFO, withQa));

    // Same letter: the doubled entry stays.
    EXPECT_EQ(0, RmjMainChange("qu", "く"));
    EXPECT_EQ("", Lookup(m_romakanaA, "qa"));
    EXPECT_EQ("\xB8", Lookup(m_romakanaA, "qu"));
    EXPECT_EQ("\xAF", Lookup(m_romakanaA, "q\037"));

    // Another letter: q loses its doubled entry; x had one already.
    RmjMainRefill();
    Select("qu");
    ASSERT_EQ(1, RmjMainChangeOpen());
    EXPECT_EQ(0, RmjMainChange("xq", "く"));
    EXPECT_EQ("", Lookup(m_romakanaA, "q\037"));
    EXPECT_EQ(246, m_romakanaA.GetNumber());
    EXPECT_EQ("", TableFault(RKINFO));

    // And back to a letter without entries: it gets one.
    RmjMainRefill();
    Select("xq");
    ASSERT_EQ(1, RmjMainChangeOpen());
    EXPECT_EQ(0, RmjMainChange("qa", "くぁ"));
    EXPECT_TRUE(Same(RKINFO, withQa));
}

TEST_F(RmjMain, ChangeThatCannotFitItsDoubledEntryPutsTheOldOneBack) {
    static tag_RomaKanaInfo t;
    FillZ(&t, RK_MAX_ENTRIES);
    OpenOn(t);
    rmjmain_row = 0;
    ASSERT_EQ(1, RmjMainChangeOpen());
    EXPECT_STREQ("z00", romastring);
    EXPECT_EQ(RMJ_MSG_FULL, RmjMainChange("qa", "くぁ"));
    EXPECT_TRUE(Same(RKINFO, t));
    EXPECT_EQ("\xB1", Lookup(m_romakanaA, "z00"));
    EXPECT_EQ(0, RmjMainChange("zzz", "く"));  // no doubled entry needed
    EXPECT_EQ(RK_MAX_ENTRIES, m_romakanaA.GetNumber());
}

TEST_F(RmjMain, RemoveTakesTheLoneDoubledEntryWithIt) {
    ASSERT_EQ(0, RmjMainAdd("qa", "くぁ"));
    RmjMainRefill();
    Select("qa");
    char question[RMJ_QUESTION_TEXT];
    RmjRemoveQuestion(rmjmain_rows.rows[rmjmain_row], question, sizeof(question));
    EXPECT_EQ(
        std::string(ResText(RMJ_MSG_DEL_HEAD)) + "ｑａ\xA1\xDDくぁ" + ResText(RMJ_MSG_DEL_TAIL),
        question);
    EXPECT_EQ(1, RmjMainRemove());
    EXPECT_TRUE(Same(RKINFO, stRKDefault));
    EXPECT_EQ(-1, RowOf("qa"));

    // Another k entry stays: k keeps its doubled entry.
    Select("ka");
    EXPECT_EQ(1, RmjMainRemove());
    EXPECT_EQ("\xAF", Lookup(m_romakanaA, "k\037"));
}

TEST_F(RmjMain, RemoveKeepsTheDoubledEntriesOfMAndN) {
    tag_RomaKanaInfo t{};
    t.flags = RK_FLAG_CASE_FOLD;
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(&t));
    for (const char* roma : {"ma", "m\037", "na", "n\037", "za", "z\037"}) {
        char kana[] = "\xAF";
        ASSERT_EQ(1, rk.SetRomaConstruction(roma, 2, kana, 1, 0)) << roma;
    }
    OpenOn(t);
    ASSERT_EQ(3, rmjmain_matrix_nums);
    for (const char* roma : {"ma", "na", "za"}) {
        Select(roma);
        EXPECT_EQ(1, RmjMainRemove());
    }
    EXPECT_EQ(2, m_romakanaA.GetNumber());
    EXPECT_EQ("\xAF", Lookup(m_romakanaA, "m\037"));
    EXPECT_EQ("\xAF", Lookup(m_romakanaA, "n\037"));
    EXPECT_EQ("", Lookup(m_romakanaA, "z\037"));
}

TEST_F(RmjMain, RemovingMissingEntriesAndRowsIsSilent) {
    const uint16_t qa[] = {'q', 'a'};
    EXPECT_EQ(0, RmjRemoveEntry(m_romakanaA, qa, 2));
    EXPECT_TRUE(Same(RKINFO, stRKDefault));
    rmjmain_row = -1;
    EXPECT_EQ(0, RmjMainRemove());
    rmjmain_row = rmjmain_matrix_nums;  // a row that does not exist
    EXPECT_EQ(0, RmjMainRemove());
    EXPECT_TRUE(Same(RKINFO, stRKDefault));
}

TEST_F(RmjMain, SelectionAfterRemovingTheLastRow) {
    Select("zyu");
    EXPECT_EQ(1, RmjMainRemove());
    EXPECT_EQ("zyo", Selected());  // the new last row
    EXPECT_EQ(223, rmjmain_matrix_nums);
    Select("a");
    EXPECT_EQ(1, RmjMainRemove());
    EXPECT_EQ("ba", Selected());  // the same index

    tag_RomaKanaInfo t{};
    t.flags = RK_FLAG_CASE_FOLD;
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(&t));
    char kana[] = "\xB1";
    ASSERT_EQ(1, rk.SetRomaConstruction("a", 1, kana, 1, 0));
    OpenOn(t);
    rmjmain_row = 0;
    EXPECT_EQ(1, RmjMainRemove());
    EXPECT_EQ(0, rmjmain_matrix_nums);
    EXPECT_EQ(-1, rmjmain_row);  // no row left
    EXPECT_EQ(0, RmjMainChangeOpen());
    EXPECT_EQ(0, RmjMainRemove());
}

TEST_F(RmjMain, SearchAsTypedAndNext) {
    struct {
        const char* from;  // selected row, nullptr for none
        bool next;
        const char* text;
        const char* want;  // selected row afterwards
    } const cases[] = {
        {",", false, "ka", "ka"},
        {",", false, "ｋａ", "ka"},      // full-width, as the list shows romaji
        {",", false, "か", "ka"},        // kana
        {",", false, "\x8E\xB6", "ka"},  // half-width kana: its full-width form
        {",", false, "kyo", "kyo"},
        {",", false, "きょ", "kyo"},
        {",", false, "K", ","},  // case-sensitive: no match, selection stays
        {",", false, "qq", ","},
        {"ka", false, "ka", "ka"},  // typed: the current row counts
        {"ka", true, "ka", "ka"},   // next: wraps round to it
        {"ka", true, "k", "ke"},
        {"kyu", true, "k", "ka"},  // wraps to the top
        {"zyu", false, "a", "a"},
        {"ka", false, "", "ka"},  // empty: the first row examined
        {"ka", true, "", "ke"},
        {"zyu", true, "", ","},
        {nullptr, false, "ka", "(none)"},  // nothing selected: nothing happens
        {nullptr, true, "ka", "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from ? c.from : "(none)") + (c.next ? " next " : " typed ") +
                     c.text);
        if (c.from)
            Select(c.from);
        else
            rmjmain_row = -1;
        if (c.next)
            RmjMainSearchNext(c.text);
        else
            RmjMainSearch(c.text);
        EXPECT_EQ(c.want, Selected());
    }
}

// ---- Special rules ----

TEST_F(RmjMain, OpeningClearsAndDerivesTheRuleWords) {
    for (int& w : special_rule_item) w = 1;
    RmjMainOpen(0);
    EXPECT_EQ(1, special_rule_item[SR_SHIFT_ATOZ]);  // a setting, not in the table
    for (int w = 1; w < SPECIAL_RULE_WORDS; ++w) EXPECT_EQ(0, special_rule_item[w]) << w;

    int on[SPECIAL_RULE_WORDS] = {};
    on[SR_MP] = on[SR_TSHIFT_U] = 1;
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(&RKINFO_SAVE));
    ASSERT_EQ(0, RmjApplySpecialRules(rk, on));
    RmjMainOpen(0);
    EXPECT_EQ(1, special_rule_item[SR_MP]);
    EXPECT_EQ(1, special_rule_item[SR_TSHIFT_U]);
    EXPECT_EQ(0, special_rule_item[SR_MB]);
}

TEST_F(RmjMain, ApplyingEachWordAddsHiddenEntriesAndKeepsTheRow) {
    struct {
        int word, entries;
    } const cases[] = {
        {SR_SHIFT_ATOO, 5}, {SR_YSHIFT_ATOO, 5}, {SR_TSHIFT_U, 1}, {SR_SHIFT_Z, 1},
        {SR_MB, 1},         {SR_MM, 1},          {SR_MP, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Select("ka");
        const int row = rmjmain_row;
        special_rule_item[c.word] = 1;
        EXPECT_EQ(0, RmjMainSpecialApply());
        EXPECT_EQ(245 + c.entries, m_romakanaA.GetNumber());
        EXPECT_EQ(224, rmjmain_matrix_nums);
        EXPECT_EQ(row, rmjmain_row);
        EXPECT_EQ(1, special_rule_item[c.word]);
        special_rule_item[c.word] = 0;
        rmjmain_row = -1;
        EXPECT_EQ(0, RmjMainSpecialApply());
        EXPECT_TRUE(Same(RKINFO, stRKDefault));
        EXPECT_EQ(0, rmjmain_row);  // none selected before: row 0
    }
    // Word 0 leaves the table alone.
    special_rule_item[SR_SHIFT_ATOZ] = 1;
    EXPECT_EQ(0, RmjMainSpecialApply());
    EXPECT_TRUE(Same(RKINFO, stRKDefault));
}

TEST_F(RmjMain, ApplyingRulesToAFullTable) {
    static tag_RomaKanaInfo t;
    FillZ(&t, RK_MAX_ENTRIES - 3);  // room for three entries
    OpenOn(t);
    special_rule_item[SR_SHIFT_ATOO] = 1;  // five: does not fit
    special_rule_item[SR_MB] = 1;          // one: fits
    EXPECT_EQ(RMJ_MSG_FULL, RmjMainSpecialApply());
    EXPECT_EQ(0, special_rule_item[SR_SHIFT_ATOO]);
    EXPECT_EQ(1, special_rule_item[SR_MB]);
    EXPECT_EQ(RK_MAX_ENTRIES - 2, m_romakanaA.GetNumber());
    EXPECT_EQ("", TableFault(RKINFO));
    EXPECT_EQ("\xDD", Lookup(m_romakanaA, "m\036b"));
    EXPECT_EQ("", Lookup(m_romakanaA, "\035a"));

    // Taking a rule off makes room before anything is added.
    special_rule_item[SR_MB] = 0;
    special_rule_item[SR_TSHIFT_U] = 1;
    special_rule_item[SR_SHIFT_Z] = 1;
    special_rule_item[SR_MM] = 1;
    EXPECT_EQ(0, RmjMainSpecialApply());
    EXPECT_EQ(RK_MAX_ENTRIES, m_romakanaA.GetNumber());

    // Present already (error 4) and absent on removal: silent.
    EXPECT_EQ(0, RmjMainSpecialApply());
    EXPECT_EQ(RK_MAX_ENTRIES, m_romakanaA.GetNumber());
}

TEST_F(RmjMain, ApplyingRulesToAFullStore) {
    static tag_RomaKanaInfo t;
    std::memset(&t, 0, sizeof(t));
    t.flags = RK_FLAG_CASE_FOLD;
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(&t));
    for (int i = 0; i < 329; ++i) {
        const char roma[4] = {'z', static_cast<char>('a' + i / 26 / 26),
                              static_cast<char>('a' + i / 26 % 26),
                              static_cast<char>('a' + i % 26)};
        char kana[] = "\xB1\xB2\xB3\xB4\xB5\xB6";
        ASSERT_EQ(1, rk.SetRomaConstruction(roma, 4, kana, 6, 0)) << i;
    }
    OpenOn(t);
    special_rule_item[SR_YSHIFT_ATOO] = 1;  // five of 4 characters: 20 > 10 left
    EXPECT_EQ(RMJ_MSG_FAILED, RmjMainSpecialApply());
    EXPECT_TRUE(Same(RKINFO, t));
    EXPECT_EQ(0, special_rule_item[SR_YSHIFT_ATOO]);
}

// ---- OK, Cancel and the table copies ----

TEST_F(RmjMain, CancelRestoresTheTableAndTheWordsOfTheOpening) {
    special_rule_item[SR_SHIFT_ATOZ] = 1;
    RmjMainOpen(0);
    ASSERT_EQ(0, RmjMainAdd("qa", "くぁ"));
    special_rule_item[SR_SHIFT_ATOZ] = 0;
    special_rule_item[SR_MB] = 1;
    ASSERT_EQ(0, RmjMainSpecialApply());
    Select("ka");
    ASSERT_EQ(1, RmjMainRemove());
    RmjMainCancel();
    EXPECT_TRUE(Same(RKINFO, stRKDefault));
    EXPECT_TRUE(Same(RKINFO_SAVE, stRKDefault));
    EXPECT_EQ(1, special_rule_item[SR_SHIFT_ATOZ]);
    EXPECT_EQ(0, special_rule_item[SR_MB]);
    EXPECT_EQ("\xB6", Lookup(m_romakanaA, "ka"));
    EXPECT_EQ("", Lookup(m_romakanaA, "qa"));
}

// A question in the window may reload the tables and rename what the romaji
// store last loaded; Cancel puts back the style the window was opened on.
TEST_F(RmjMain, CancelRestoresTheStyleOfTheOpening) {
    aut_strlcpy(sty_sname_rmj_save, "A", sizeof sty_sname_rmj_save);
    aut_strlcpy(sty_sfname_rmj_save, "/u/a.sty", sizeof sty_sfname_rmj_save);
    aut_strlcpy(style_name, "A", sizeof style_name);
    aut_strlcpy(rmj_sty_name, "A", sizeof rmj_sty_name);
    aut_strlcpy(rmj_sty_path, "/u/a.sty", sizeof rmj_sty_path);
    RmjMainOpen(0);
    aut_strlcpy(sty_sname_rmj_save, "B", sizeof sty_sname_rmj_save);
    aut_strlcpy(sty_sfname_rmj_save, "/u/b.sty", sizeof sty_sfname_rmj_save);
    aut_strlcpy(style_name, "B", sizeof style_name);
    aut_strlcpy(rmj_sty_name, "B", sizeof rmj_sty_name);
    aut_strlcpy(rmj_sty_path, "/u/b.sty", sizeof rmj_sty_path);
    RmjMainCancel();
    EXPECT_STREQ(sty_sname_rmj_save, "A");
    EXPECT_STREQ(sty_sfname_rmj_save, "/u/a.sty");
    EXPECT_STREQ(style_name, "A");
    EXPECT_STREQ(rmj_sty_name, "A");
    EXPECT_STREQ(rmj_sty_path, "/u/a.sty");
}

TEST_F(RmjMain, CommitMakesTheEditsTheCommittedTable) {
    set_current_sty_romaji_special_rule("", 0);
    RmjMainOpen(0);
    EXPECT_EQ(0, StyleSelectRmjCheck(0));
    ASSERT_EQ(0, RmjMainAdd("qa", "くぁ"));
    EXPECT_EQ(1, StyleSelectRmjCheck(0));
    RmjMainCommit();
    EXPECT_TRUE(Same(RKINFO_SAVE, RKINFO));
    EXPECT_EQ(0, StyleSelectRmjCheck(0));
    RmjMainOpen(0);  // the next opening shows the committed table
    EXPECT_EQ(225, rmjmain_matrix_nums);
}

TEST_F(RmjMain, EmptyCatalogueFillsAnEmptyTableWithTheDefault) {
    tag_RomaKanaInfo empty{};
    empty.flags = RK_FLAG_CASE_FOLD;
    RmjTableCopy(&RKINFO_SAVE, &empty);
    RmjMainOpen(0);
    EXPECT_EQ(0, rmjmain_matrix_nums);
    RmjMainOpen(1);
    EXPECT_EQ(224, rmjmain_matrix_nums);
}

// Look-ups after a whole table was copied into the attached block use the
// new content: the engine's look-up index is rebuilt, never reused.
TEST_F(RmjMain, LookupsAfterTableCopies) {
    // kya missing: kyo and kyu sit one entry earlier than in the default.
    static tag_RomaKanaInfo other;
    std::memcpy(&other, &stRKDefault, sizeof(other));
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(&other));
    ASSERT_EQ(1, rk.EraseRomaConstruction("kya", 3));

    const char* keys[] = {"kyo", "kyu", "kye", "ka", "zyo", "n'"};
    auto expectLike = [&](CRomaKanaA& like) {
        for (const char* k : keys) EXPECT_EQ(Lookup(like, k), Lookup(m_romakanaA, k)) << k;
    };
    CRomaKanaA def;
    tag_RomaKanaInfo defBlock = stRKDefault;
    ASSERT_EQ(1, def.Init(&defBlock));

    expectLike(def);  // builds the index from the default table
    RmjTableCopy(&RKINFO_SAVE, &other);
    RmjMainCancel();  // RKINFO = RKINFO_SAVE under the attached engine
    expectLike(rk);
    EXPECT_EQ("\xB7\xAE", Lookup(m_romakanaA, "kyo"));
    EXPECT_EQ("", Lookup(m_romakanaA, "kya"));

    RmjTableCopy(&RKINFO, &stRKDefault);
    expectLike(def);
    RmjMainCommit();
    CRomaKanaA saved;
    ASSERT_EQ(1, saved.Init(&RKINFO_SAVE));
    EXPECT_EQ("\xB7\xAE", Lookup(saved, "kyo"));
    RmjTableCopy(&RKINFO_SAVE, &other);
    EXPECT_EQ("", Lookup(saved, "kya"));
    EXPECT_EQ("\xB7\xAE", Lookup(saved, "kyo"));
}

// OK asks the shipped-style question only after a change, stays open when
// it is not answered yes, and keeps the edits when answering reloaded the
// tables (an empty catalogue made new).
int end_check_calls = 0;
int end_check_answer = 0;
int EndCheck() {
    ++end_check_calls;
    return end_check_answer;
}
int EndCheckReloading() {
    ++end_check_calls;
    RmjTableCopy(&RKINFO, &stRKDefault);
    RmjTableCopy(&RKINFO_SAVE, &stRKDefault);
    RmjTableCopy(&RKINFO_BASE, &stRKDefault);
    std::memset(special_rule_item, 0, sizeof(special_rule_item));
    return 1;
}

TEST_F(RmjMain, OkAsksOnlyAfterAChangeAndKeepsTheEdits) {
    set_current_sty_romaji_special_rule("", 0);
    RmjMainOpen(0);
    end_check_calls = 0;
    EXPECT_EQ(1, RmjMainOk(EndCheck));
    EXPECT_EQ(0, end_check_calls);

    ASSERT_EQ(0, RmjMainAdd("qa", "くぁ"));
    end_check_answer = 0;
    EXPECT_EQ(0, RmjMainOk(EndCheck));
    EXPECT_EQ(1, end_check_calls);
    EXPECT_TRUE(Same(RKINFO_SAVE, stRKDefault));
    EXPECT_EQ("\xB8\xA7", Lookup(m_romakanaA, "qa"));

    special_rule_item[SR_SHIFT_ATOZ] = 1;
    EXPECT_EQ(1, RmjMainOk(EndCheckReloading));
    EXPECT_EQ(2, end_check_calls);
    EXPECT_TRUE(Same(RKINFO_SAVE, RKINFO));
    EXPECT_EQ("\xB8\xA7", Lookup(m_romakanaA, "qa"));
    EXPECT_EQ(1, special_rule_item[SR_SHIFT_ATOZ]);
    EXPECT_EQ(1, StyleSelectRmjCheck(1));  // the style list window's OK writes it
}

// ---- Undo and redo ----

// The table and the special-rule words as a step leaves them.
struct WindowState {
    tag_RomaKanaInfo table;
    int words[SPECIAL_RULE_WORDS];
};
WindowState Now() {
    WindowState w;
    std::memcpy(&w.table, &RKINFO, sizeof(w.table));
    std::memcpy(w.words, special_rule_item, sizeof(w.words));
    return w;
}
bool SameState(const WindowState& a, const WindowState& b) {
    return Same(a.table, b.table) && std::memcmp(a.words, b.words, sizeof(a.words)) == 0;
}

// Random adds, changes, removals, special rules and replacements, each a
// step; then everything undone gives the opening state byte for byte at
// every step on the way, and everything redone the last.
TEST_F(RmjMain, RandomStepsUndoToTheOpeningAndRedoToTheLast) {
    const char* const romaji[] = {"qa", "qi", "qu", "va", "kka", "xyz", "ka", "n", "wyi", "bbbb"};
    const char* const kana[] = {"くぁ", "か", "ゐ", "がぎぐ", "ヴ"};
    static tag_RomaKanaInfo other;
    FillZ(&other, 40);
    for (unsigned seed = 1; seed <= 8; ++seed) {
        RmjMainOpen(0);
        unsigned r = seed;
        auto next = [&r](unsigned n) {
            r = r * 1103515245u + 12345u;
            return (r >> 16) % n;
        };
        std::vector<WindowState> states{Now()};
        for (int op = 0; op < 60 && states.size() <= 100; ++op) {
            const WindowState before = Now();
            switch (next(5)) {
                case 0:
                    RmjMainAdd(romaji[next(10)], kana[next(5)]);
                    break;
                case 1:
                    rmjmain_row = static_cast<int>(next(rmjmain_rows.count));
                    if (RmjMainChangeOpen()) RmjMainChange(romaji[next(10)], kana[next(5)]);
                    break;
                case 2:
                    rmjmain_row = static_cast<int>(next(rmjmain_rows.count));
                    RmjMainRemove();
                    break;
                case 3:
                    for (int w : {0, 1, 2, 3, 4, 6, 7, 8}) special_rule_item[w] = next(2);
                    RmjMainSpecialApply();
                    break;
                default:
                    RmjMainReplace(next(2) ? other : stRKDefault, next(2) ? "する" : nullptr);
                    break;
            }
            RmjMainRefill();
            if (!SameState(before, Now())) states.push_back(Now());
        }
        ASSERT_GT(states.size(), 20u) << seed;
        for (size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_EQ(1, RmjMainUndo()) << seed << " " << i;
            ASSERT_TRUE(SameState(states[i - 1], Now())) << seed << " " << i;
        }
        EXPECT_EQ(0, RmjMainCanUndo());
        EXPECT_EQ(0, RmjMainUndo());
        while (RmjMainCanRedo()) ASSERT_EQ(1, RmjMainRedo());
        EXPECT_TRUE(SameState(states.back(), Now())) << seed;
        EXPECT_EQ(0, RmjMainRedo());
    }
}

TEST_F(RmjMain, RefusedAndEmptyChangesAreNoSteps) {
    EXPECT_EQ(RMJ_MSG_ROMA_EXISTS, RmjMainAdd("ka", "か"));
    Select("ka");
    ASSERT_EQ(1, RmjMainChangeOpen());
    EXPECT_EQ(0, RmjMainChange("ka", "か"));  // the same entry again
    special_rule_item[SR_SHIFT_ATOZ] = 0;
    EXPECT_EQ(0, RmjMainSpecialApply());  // nothing switched
    EXPECT_EQ(0, RmjMainReplace(stRKDefault, "しない"));
    EXPECT_EQ(0, RmjMainCanUndo());
}

TEST_F(RmjMain, UndoAndRedoSelectTheEntryTheStepTouched) {
    ASSERT_EQ(0, RmjMainAdd("qa", "くぁ"));
    RmjMainRefill();
    Select("qa");
    ASSERT_EQ(1, RmjMainChangeOpen());
    ASSERT_EQ(0, RmjMainChange("zza", "ざ"));  // listed far below qa
    RmjMainRefill();
    Select("kya");
    const int kya = rmjmain_row;
    EXPECT_EQ(1, RmjMainRemove());
    RmjMainRefill();

    ASSERT_EQ(1, RmjMainUndo());  // kya is back, selected
    EXPECT_EQ("kya", Selected());
    EXPECT_EQ(kya, rmjmain_row);
    ASSERT_EQ(1, RmjMainUndo());  // zza is qa again
    EXPECT_EQ("qa", Selected());
    ASSERT_EQ(1, RmjMainRedo());
    EXPECT_EQ("zza", Selected());
    ASSERT_EQ(1, RmjMainUndo());
    ASSERT_EQ(1, RmjMainUndo());  // qa gone: its place is selected
    EXPECT_EQ("ra", Selected());
    EXPECT_TRUE(Same(RKINFO, stRKDefault));
    // A new step drops what could be redone.
    ASSERT_EQ(0, RmjMainAdd("qo", "くぉ"));
    EXPECT_EQ(0, RmjMainCanRedo());
    ASSERT_EQ(1, RmjMainUndo());
    EXPECT_TRUE(Same(RKINFO, stRKDefault));
}

TEST_F(RmjMain, SpecialRulesAndReplacementUndoWithTheirWords) {
    special_rule_item[SR_SHIFT_ATOZ] = 1;
    special_rule_item[SR_MB] = 1;
    ASSERT_EQ(0, RmjMainSpecialApply());
    static tag_RomaKanaInfo other;
    FillZ(&other, 3);
    EXPECT_EQ(1, RmjMainReplace(other, "しない"));
    EXPECT_EQ(0, special_rule_item[SR_SHIFT_ATOZ]);
    EXPECT_EQ(0, special_rule_item[SR_MB]);  // derived from the new table
    EXPECT_EQ(3, rmjmain_matrix_nums);

    ASSERT_EQ(1, RmjMainUndo());
    EXPECT_EQ(1, special_rule_item[SR_SHIFT_ATOZ]);
    EXPECT_EQ(1, special_rule_item[SR_MB]);
    EXPECT_EQ("\xDD", Lookup(m_romakanaA, "m\036b"));
    ASSERT_EQ(1, RmjMainUndo());
    EXPECT_EQ(0, special_rule_item[SR_SHIFT_ATOZ]);
    EXPECT_EQ(0, special_rule_item[SR_MB]);
    EXPECT_TRUE(Same(RKINFO, stRKDefault));
    // Cancel after undo and redo still gives the committed table.
    ASSERT_EQ(1, RmjMainRedo());
    RmjMainCancel();
    EXPECT_TRUE(Same(RKINFO, stRKDefault));
    EXPECT_EQ(0, special_rule_item[SR_SHIFT_ATOZ]);
}

TEST_F(RmjMain, AtMostAHundredStepsAndANewOpeningForgetsThem) {
    static tag_RomaKanaInfo t;
    for (int i = 0; i < 105; ++i) {
        FillZ(&t, i + 1);
        ASSERT_EQ(1, RmjMainReplace(t, nullptr));
    }
    int undone = 0;
    while (RmjMainUndo()) ++undone;
    EXPECT_EQ(100, undone);
    FillZ(&t, 5);
    EXPECT_TRUE(Same(RKINFO, t));
    RmjMainOpen(0);
    EXPECT_EQ(0, RmjMainCanUndo());
    EXPECT_EQ(0, RmjMainCanRedo());
}

TEST(RmjSpecialBoxSensitive, ShiftLettersTurnOffTheSmallKanaBoxes) {
    for (int word : {0, 1, 2, 3, 4, 6, 7, 8}) {
        EXPECT_EQ(1, RmjSpecialBoxSensitive(word, 0)) << word;
        const int expected = word >= 1 && word <= 4 ? 0 : 1;
        EXPECT_EQ(expected, RmjSpecialBoxSensitive(word, 1)) << word;
    }
}

TEST(RmjTabLabel, PadsTheTextBeforeTheTab) {
    struct Case {
        const char* text;
        int column;
        int size;
        const char* expected;
    } cases[] = {
        {"[Shift]+Z\t         →「っ」", 14, 64, "[Shift]+Z     →「っ」"},
        {"Y[Shift]+A〜O\t     →「ゃ」", 14, 64, "Y[Shift]+A〜O →「ゃ」"},
        {"too long for it\tx", 4, 64, "too long for itx"},
        {"MB", 8, 64, "MB"},
        {"〜〜\tx", 6, 6, "〜〜 "},  // cut to the buffer
        {"a〜\tx", 0, 3, "a"},       // never half a character
    };
    for (const Case& c : cases) {
        char out[64];
        const int len = RmjTabLabel(c.text, c.column, out, c.size);
        EXPECT_STREQ(c.expected, out) << c.text;
        EXPECT_EQ(static_cast<int>(std::strlen(out)), len) << c.text;
    }
}

}  // namespace
