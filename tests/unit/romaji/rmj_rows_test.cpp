// Rows of the romaji list: hidden marker entries, links to the entries, the
// display texts and the line form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rk_check.h"
#include "rmj_rows.h"
#include "special_rule.h"

namespace {

// Each test starts from its own copy of the default table, so rule entries and edits made through
// rk stay in this copy and never reach stRKDefault; rows holds whatever the last RmjBuildRows call
// built.
class Rows : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(&table, &stRKDefault, sizeof(table));
        ASSERT_EQ(1, rk.Init(&table));
    }
    // Row whose romaji column is roma, or -1.
    int RowOf(const char* roma) const {
        // Linear scan where the first match wins, comparing bytes exactly, so "n" finds no row
        // when only its marker entries exist.
        for (int r = 0; r < rows.count; ++r)
            if (std::strcmp(rows.rows[r].roma, roma) == 0) return r;
        return -1;
    }
    tag_RomaKanaInfo table;
    CRomaKanaA rk;
    RmjRows rows;
};

TEST_F(Rows, DefaultTableListsItsOrdinaryEntriesInTableOrder) {
    int words[SPECIAL_RULE_WORDS] = {};
    // Rows skip marker entries, so row numbers and entry numbers drift apart, and only row.entry
    // leads from a row back to its entry.
    EXPECT_EQ(224, RmjBuildRows(rk, &rows, words));  // 245 less 21 marker entries
    EXPECT_EQ(224, rows.count);
    int last = -1;
    for (int r = 0; r < rows.count; ++r) {
        const RmjRow& row = rows.rows[r];
        SCOPED_TRACE(row.roma);
        // Strictly rising entry numbers show the rows keep table order and no entry is listed
        // twice.
        EXPECT_GT(row.entry, last);  // table order
        last = row.entry;
        EXPECT_EQ(0, RmjEntryHidden(&table, row.entry));
        // The link leads back to the entry the texts show.
        const U16 roma = Romaji(table, row.entry);
        ASSERT_EQ(std::strlen(row.roma), roma.size());
        for (size_t i = 0; i < roma.size(); ++i)
            EXPECT_EQ(static_cast<unsigned char>(row.roma[i]), roma[i]);
    }
    // The default table holds no rule entries, so the builder reports no rule word as on.
    for (int w : words) EXPECT_EQ(0, w);
    EXPECT_STREQ(",", rows.rows[0].roma);
    EXPECT_STREQ("a", rows.rows[6].roma);
    EXPECT_STREQ("zyu", rows.rows[rows.count - 1].roma);
    EXPECT_EQ(-1, RowOf("n"));  // only its marker entries
}

TEST_F(Rows, DisplayTexts) {
    RmjBuildRows(rk, &rows, nullptr);
    struct {
        const char* roma;
        const char* kana;  // full-width hiragana
        const char* wide;  // romaji in full-width form
    } const cases[] =
        {
            {"ka", "か", "ｋａ"},    {"ga", "が", "ｇａ"}, {"pyo", "ぴょ", "ｐｙｏ"},
            {"-", "ー", "－"},       {",", "、", "，"},    {"n'", "ん", "ｎ’"},
            {"vu", "う゛", "ｖｕ"},  // hiragana has no voiced u: the mark stays apart
            {"ltu", "っ", "ｌｔｕ"},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roma);
        const int r = RowOf(c.roma);
        ASSERT_GE(r, 0);
        EXPECT_STREQ(c.kana, rows.rows[r].kana);
        EXPECT_STREQ(c.wide, rows.rows[r].wide);
        // Line form: romaji padded to 24 columns, kana padded to 26, with a two-byte kana counted
        // as two columns; "ka" gives "ka", 22 spaces, "か" and 24 spaces.
        EXPECT_EQ(std::string(c.roma) + std::string(24 - std::strlen(c.roma), ' ') + c.kana +
                      std::string(26 - std::strlen(c.kana), ' '),
                  rows.rows[r].line);
    }
}

TEST_F(Rows, RuleEntriesStayHiddenAndSetTheirWords) {
    int on[SPECIAL_RULE_WORDS] = {};
    for (int w : {SR_SHIFT_ATOO, SR_YSHIFT_ATOO, SR_TSHIFT_U, SR_SHIFT_Z, SR_MB, SR_MM, SR_MP})
        on[w] = 1;
    ASSERT_EQ(0, RmjApplySpecialRules(rk, on));
    // The seven rules add 15 entries to the 245.
    ASSERT_EQ(260, rk.GetNumber());
    int words[SPECIAL_RULE_WORDS] = {};
    // The rule entries stay out of the rows, yet the words come back equal to on, so the builder
    // reads each rule back from its hidden entries.
    EXPECT_EQ(224, RmjBuildRows(rk, &rows, words));
    EXPECT_EQ(0, std::memcmp(on, words, sizeof(on)));
}

TEST_F(Rows, FormerKanaNoKanaEmptyTablesAndWideCharacters) {
    // Case folding alone, with no fill flag, leaves the table without entries and the list empty.
    tag_RomaKanaInfo t{};
    t.flags = RK_FLAG_CASE_FOLD;
    ASSERT_EQ(1, rk.Init(&t));
    EXPECT_EQ(0, RmjBuildRows(rk, &rows, nullptr));

    char kana[] = "\xE2";  // ヵ, stored as U+0012 with the former-kana flag
    ASSERT_EQ(1, rk.SetRomaConstruction("lka", 3, kana, 1, 0));
    ASSERT_EQ(1, rk.SetRomaConstruction("zz", 2, nullptr, 0, 0));  // no kana
    // Romaji the dialogs cannot type, from a table read elsewhere: four
    // three-byte characters fill the romaji column exactly.
    const uint16_t wide[] = {0x4E28, 0x4E28, 0x4E28, 0x4E28};
    const uint16_t wkana[] = {0xFF71};
    // The base-class overload takes 16-bit units directly, storing romaji that the byte form of
    // the call could not express.
    ASSERT_EQ(1, rk.CRomaKana::SetRomaConstruction(wide, 4, wkana, 1, 0));
    ASSERT_EQ(3, RmjBuildRows(rk, &rows, nullptr));
    EXPECT_STREQ("lka", rows.rows[0].roma);
    EXPECT_STREQ("ヵ", rows.rows[0].kana);
    EXPECT_STREQ("zz", rows.rows[1].roma);
    EXPECT_STREQ("", rows.rows[1].kana);
    // With no kana the kana column is all padding: "zz", then 22 spaces, then 26.
    EXPECT_EQ("zz" + std::string(22 + 26, ' '), rows.rows[1].line);
    EXPECT_STREQ("\x8F\xB0\xA9\x8F\xB0\xA9\x8F\xB0\xA9\x8F\xB0\xA9", rows.rows[2].roma);
    // No ASCII to widen, so the wide form equals the romaji; the half-width kana 0xFF71 shows as
    // full-width あ.
    EXPECT_STREQ(rows.rows[2].roma, rows.rows[2].wide);
    EXPECT_STREQ("あ", rows.rows[2].kana);
    char out[RK_MAX_KANA];
    // Returns the kana byte count and copies the stored byte, former-kana code included; 0 covers
    // no kana, index 3 just past the three entries, and -1.
    EXPECT_EQ(1, RmjEntryKana(&t, 0, out));
    EXPECT_EQ('\xE2', out[0]);
    EXPECT_EQ(0, RmjEntryKana(&t, 1, out));  // no kana
    EXPECT_EQ(0, RmjEntryKana(&t, 3, out));  // past the end
    EXPECT_EQ(0, RmjEntryKana(&t, -1, out));
}

TEST(RmjWideText, Forms) {
    struct {
        const char* in;
        const char* out;
    } const cases[] = {
        {"ka", "ｋａ"},
        {"KA", "ＫＡ"},
        {"\x8E\xB6\x8E\xDE", "が"},  // half-width ｶﾞ: one voiced kana
        {"\x8E\xB1", "あ"},
        {"か", "か"},
        {"aか\x8E\xB2", "ａかい"},
        {"\x8F\xB0\xA9", "\x8F\xB0\xA9"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        char out[32];
        // The result is the byte length; each ASCII letter widens to two bytes, and a half-width
        // kana followed by its voicing mark merges into one voiced kana.
        EXPECT_EQ(static_cast<int>(std::strlen(c.out)), RmjWideText(c.in, out, sizeof(out)));
        EXPECT_STREQ(c.out, out);
    }
    char small[5];
    // "ab" needs 4 bytes plus the terminator, exactly 5; "abc" needs 7, so the call refuses and
    // leaves an empty string.
    EXPECT_EQ(4, RmjWideText("ab", small, sizeof(small)));
    EXPECT_EQ(-1, RmjWideText("abc", small, sizeof(small)));
    EXPECT_STREQ("", small);
    EXPECT_EQ(-1, RmjWideText("abか", small, sizeof(small)));
}

TEST(RmjLineText, PadsOrCutsEachColumn) {
    const std::string twentyFive(25, 'x');
    // 1 + 12 × 2 = 25 columns, one over the romaji column.
    const std::string kanjiRoma = "a" + std::string("漢漢漢漢漢漢漢漢漢漢漢漢");  // 25 columns
    struct {
        std::string roma, kana, line;
    } const cases[] = {
        {"ka", "か", "ka" + std::string(22, ' ') + "か" + std::string(24, ' ')},
        {"", "", std::string(50, ' ')},
        // 0x8E counts no column: four half-width kana are four columns.
        {"\x8E\xB1\x8E\xB2\x8E\xB3\x8E\xB4", "",
         "\x8E\xB1\x8E\xB2\x8E\xB3\x8E\xB4" + std::string(20 + 26, ' ')},
        {std::string(24, 'x'), "", std::string(24, 'x') + std::string(26, ' ')},
        {twentyFive, "", std::string(20, 'x') + "... " + std::string(26, ' ')},
        // The cut keeps whole characters: 1 + 9 x 2 bytes.
        {kanjiRoma, "", kanjiRoma.substr(0, 19) + "... " + std::string(26, ' ')},
        {"a", std::string(27, 'y'), "a" + std::string(23, ' ') + std::string(22, 'y') + "... "},
        {"a", std::string(26, 'y'), "a" + std::string(23, ' ') + std::string(26, 'y')},
    };
    // A column over its width is cut to 20 columns plus "... ", 24 in all; kanjiRoma keeps 1 + 9 ×
    // 2 = 19 bytes, since a tenth kanji would reach 21.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roma);
        char line[RMJ_LINE_TEXT];
        EXPECT_EQ(static_cast<int>(c.line.size()),
                  RmjLineText(c.roma.c_str(), c.kana.c_str(), line, sizeof(line)));
        EXPECT_EQ(c.line, line);
    }
    char tiny[8];
    // The line stops where the buffer does: 7 bytes and the terminator, so the kana column never
    // starts.
    EXPECT_EQ(7, RmjLineText("ka", "か", tiny, sizeof(tiny)));
    EXPECT_EQ(std::string("ka     "), tiny);
}

TEST(RmjClampRow, KeepsTheSelectionInsideTheRows) {
    struct {
        int row, count, want;
    } const cases[] = {
        {0, 5, 0}, {4, 5, 4}, {5, 5, 4}, {9, 5, 4}, {0, 0, -1}, {3, 0, -1}, {-1, 5, -1},
    };
    // An empty list gives -1 whatever the row; a row past the end becomes the last row; a negative
    // row stays -1.
    for (const auto& c : cases) EXPECT_EQ(c.want, RmjClampRow(c.row, c.count)) << c.row;
}

}  // namespace
