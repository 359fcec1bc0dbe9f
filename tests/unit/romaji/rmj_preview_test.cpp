// Trial input of the romaji window: typed text converted by the table as the
// input method converts it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rk_check.h"
#include "rmj_edit.h"
#include "rmj_preview.h"
#include "rmj_rows.h"
#include "romaji_store.h"
#include "special_rule.h"

namespace {

// The result as a string, "-1" for a refusal. A result always agrees with
// the terminated text it wrote.
std::string Preview(const tag_RomaKanaInfo* t, const char* typed, int shiftCapitals = 0) {
    char out[RMJ_PREVIEW_TEXT];
    const int n = RmjPreviewShift(t, typed, shiftCapitals, out, sizeof(out));
    if (n < 0) return "-1";
    EXPECT_EQ(std::strlen(out), static_cast<size_t>(n));
    return out;
}

void AddEntry(tag_RomaKanaInfo* t, const char* roma, const char* kana) {
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(t));
    RmjInput in;
    ASSERT_EQ(0, RmjNormalizeInput(roma, kana, &in));
    ASSERT_EQ(0, RmjAddEntry(rk, in));
}

void RemoveEntry(tag_RomaKanaInfo* t, const char* roma) {
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(t));
    ASSERT_EQ(1, rk.EraseRomaConstruction(roma, static_cast<int>(std::strlen(roma))));
}

// The default table; it with every special rule's entries; and one edited
// as a user would: qq and the four-letter xtsu added, ka and the doubled k
// removed.
struct Tables {
    tag_RomaKanaInfo plain, rules, edited;
    Tables() {
        RmjTableCopy(&plain, &stRKDefault);
        RmjTableCopy(&rules, &stRKDefault);
        CRomaKanaA rk;
        rk.Init(&rules);
        int words[SPECIAL_RULE_WORDS] = {0, 1, 1, 1, 1, 0, 1, 1, 1};
        EXPECT_EQ(0, RmjApplySpecialRules(rk, words));
        RmjTableCopy(&edited, &stRKDefault);
        AddEntry(&edited, "qq", "くく");
        AddEntry(&edited, "xtsu", "っ");
        RemoveEntry(&edited, "ka");
        RemoveEntry(&edited, "k\x1F");
    }
};

const Tables& T() {
    static const Tables tables;
    return tables;
}

TEST(RmjPreview, ConvertsByTheTable) {
    const tag_RomaKanaInfo* plain = &T().plain;
    const tag_RomaKanaInfo* rules = &T().rules;
    const tag_RomaKanaInfo* edited = &T().edited;
    struct {
        const tag_RomaKanaInfo* table;
        const char* typed;
        const char* kana;
    } const cases[] = {
        // Longest spelling, case folded as the table says.
        {plain, "kya", "きゃ"},
        {plain, "watashiha", "わたしは"},
        {plain, "KyA", "きゃ"},
        {plain, "-,.", "ー、。"},
        {plain, "vu", "う゛"},  // as the list shows it
        // Doubled consonants.
        {plain, "kka", "っか"},
        {plain, "ttsu", "っつ"},
        {plain, "kkk", "っっk"},
        {edited, "kka", "kkあ"},  // no doubled k (nor ka) left
        // n: its spellings and its followed marker before any other character.
        {plain, "nn", "ん"},
        {plain, "n'", "ん"},
        {plain, "nna", "んあ"},
        {plain, "nba", "んば"},
        {plain, "n1", "ん1"},
        {plain, "kanji", "かんじ"},
        // The MB, MM, MP rules: m before b, m, p.
        {plain, "mba", "mば"},
        {rules, "mba", "んば"},
        {plain, "mma", "っま"},
        {rules, "mma", "んま"},
        {rules, "mpa", "んぱ"},
        {rules, "mda", "mだ"},
        // Shift rules: a capital takes the Shift path where a spelling has it.
        {plain, "tU", "つ"},
        {rules, "tU", "っ"},
        {rules, "tsu", "つ"},
        {rules, "A", "ぁ"},
        {rules, "yA", "ゃ"},
        {rules, "yO", "ょ"},
        {rules, "kA", "か"},  // no spelling k + Shift: the letter itself
        {rules, "Z", "っ"},
        {plain, "Z", "Z"},  // pending: it begins za, zu...
        // Pending tails stay as typed; the end flushes nothing.
        {plain, "k", "k"},
        {plain, "ky", "ky"},
        {plain, "kan", "かn"},
        {plain, "kk", "っk"},
        {rules, "y", "y"},
        // Characters no spelling begins, or continues with, pass through.
        {plain, "q", "q"},
        {plain, "kaqa", "かqあ"},
        {plain, "k1a", "k1あ"},
        {plain, "kya1", "きゃ1"},
        {plain, "kyx", "kyx"},
        // Spellings the user added and removed.
        {plain, "qq", "qq"},
        {edited, "qq", "くく"},
        {edited, "qqq", "くくq"},
        {plain, "xtsu", "xつ"},
        {edited, "xtsu", "っ"},
        {edited, "ka", "kあ"},
        {edited, "ki", "き"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.kana, Preview(c.table, c.typed)) << c.typed;
}

// The shift-key setting makes capitals full-width letters, ahead of the
// table's Shift rules.
TEST(RmjPreview, ShiftKeySettingGivesFullWidthCapitals) {
    struct {
        const tag_RomaKanaInfo* table;
        const char* typed;
        const char* kana;
    } const cases[] = {
        {&T().plain, "Kaka", "Ｋあか"}, {&T().plain, "kA", "kＡ"},  {&T().rules, "A", "Ａ"},
        {&T().rules, "tU", "tＵ"},      {&T().plain, "nA", "んＡ"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.kana, Preview(c.table, c.typed, 1)) << c.typed;
}

// Every listed spelling typed alone gives what the list's kana column shows,
// former kana included.
TEST(RmjPreview, EveryListedSpellingGivesItsKanaColumn) {
    static tag_RomaKanaInfo table;
    RmjTableCopy(&table, &T().rules);
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(&table));
    char wyi[] = "\xE0";  // former kana wi
    ASSERT_EQ(1, rk.SetRomaConstruction("wyi", 3, wyi, 1, 0));
    static RmjRows rows;
    ASSERT_EQ(225, RmjBuildRows(rk, &rows, nullptr));
    for (int r = 0; r < rows.count; ++r)
        EXPECT_EQ(rows.rows[r].kana, Preview(&table, rows.rows[r].roma)) << rows.rows[r].roma;
}

// Edits made through the engine on the same block show at the next call.
TEST(RmjPreview, FollowsEditsOfTheSameTable) {
    static tag_RomaKanaInfo table;
    RmjTableCopy(&table, &stRKDefault);
    EXPECT_EQ("mば", Preview(&table, "mba"));
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(&table));
    int words[SPECIAL_RULE_WORDS] = {};
    words[SR_MB] = 1;
    ASSERT_EQ(0, RmjApplySpecialRules(rk, words));
    EXPECT_EQ("んば", Preview(&table, "mba"));
    ASSERT_EQ(1, rk.EraseRomaConstruction("ba", 2));
    EXPECT_EQ("んbあ", Preview(&table, "mba"));
    // The same entry position with other kana.
    EXPECT_EQ("か", Preview(&table, "ka"));
    ASSERT_EQ(1, rk.EraseRomaConstruction("ka", 2));
    char ki[] = "\xB7";
    ASSERT_EQ(1, rk.SetRomaConstruction("ka", 2, ki, 1, 0));
    EXPECT_EQ("き", Preview(&table, "ka"));
    RmjTableCopy(&table, &stRKDefault);
    EXPECT_EQ("mば", Preview(&table, "mba"));
}

// Without case folding a capital is looked up as it is; a table without
// entries converts nothing and is not filled, even when it asks to be.
TEST(RmjPreview, OtherTablesAndTheTableIsNeverWritten) {
    static tag_RomaKanaInfo exact, empty, before;
    std::memset(&exact, 0, sizeof(exact));
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(&exact));
    char ka[] = "\xB6", ki[] = "\xB7";
    ASSERT_EQ(1, rk.SetRomaConstruction("ka", 2, ka, 1, 0));
    ASSERT_EQ(1, rk.SetRomaConstruction("Ka", 2, ki, 1, 0));
    EXPECT_EQ("か", Preview(&exact, "ka"));
    EXPECT_EQ("き", Preview(&exact, "Ka"));
    EXPECT_EQ("kA", Preview(&exact, "kA"));

    std::memset(&empty, 0, sizeof(empty));
    empty.flags = RK_FLAG_FILL_DEFAULT | RK_FLAG_CASE_FOLD;
    RmjTableChanged();
    std::memcpy(&before, &empty, sizeof(before));
    EXPECT_EQ("ka", Preview(&empty, "ka"));
    EXPECT_EQ(0, std::memcmp(&before, &empty, sizeof(empty)));

    std::memcpy(&before, &T().rules, sizeof(before));
    Preview(&T().rules, "kyakkanbamMaAtUZ'-");
    EXPECT_EQ(0, std::memcmp(&before, &T().rules, sizeof(before)));
}

TEST(RmjPreview, BufferSizeAndArguments) {
    const tag_RomaKanaInfo* t = &T().plain;
    char out[RMJ_PREVIEW_TEXT];
    // "kan": 2 bytes of kana, 1 of tail and the terminator.
    EXPECT_EQ(3, RmjPreview(t, "kan", out, 4));
    EXPECT_STREQ("かn", out);
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(-1, RmjPreview(t, "kan", out, 3));
    EXPECT_EQ('\0', out[0]);

    std::string longText;
    for (int i = 0; i < 300; ++i) longText += "ka";  // 600 bytes of kana
    EXPECT_EQ(-1, RmjPreview(t, longText.c_str(), out, sizeof(out)));
    EXPECT_EQ('\0', out[0]);
    EXPECT_EQ(510, RmjPreview(t, longText.substr(0, 510).c_str(), out, sizeof(out)));

    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(-1, RmjPreview(nullptr, "ka", out, sizeof(out)));
    EXPECT_EQ('\0', out[0]);
    EXPECT_EQ(-1, RmjPreview(t, nullptr, out, sizeof(out)));
    EXPECT_EQ(-1, RmjPreview(t, "ka", nullptr, 10));
    out[0] = 'x';
    EXPECT_EQ(-1, RmjPreview(t, "ka", out, 0));
    EXPECT_EQ('x', out[0]);
    EXPECT_EQ(0, RmjPreview(t, "", out, 1));
}

// Bytes that are not printable ASCII: whole EUC-JP characters pass, anything
// else is dropped; each ends the spelling before it. The texts sit at the end
// of their buffers, so a read past the terminator is caught by the sanitizers.
TEST(RmjPreview, BytesOutsideAscii) {
    struct {
        const char* typed;
        const char* kana;
    } const cases[] = {
        {"かka", "かか"},
        {"k\x8E\xB1", "k\x8E\xB1"},          // half-width katakana
        {"\x8F\xB0\xA1n", "\x8F\xB0\xA1n"},  // three-byte character
        {"n漢", "ん漢"},
        {"k\x01"
         "a",
         "kあ"},
        {"\x1F", ""},  // a marker typed in is no marker
        {"k\x1F", "k"},
        {"a\xA4", "あ"},  // cut character
        {"a\x8F\xB0", "あ"},
        {"\x8E", ""},
        {"\x80\xFF\x7F", ""},
    };
    for (const auto& c : cases) {
        std::vector<char> typed(c.typed, c.typed + std::strlen(c.typed) + 1);
        EXPECT_EQ(c.kana, Preview(&T().rules, typed.data())) << c.typed;
    }
    // Every byte value, each alone and all in one text.
    std::string all;
    for (int b = 1; b < 256; ++b) {
        const std::vector<char> one = {static_cast<char>(b), '\0'};
        EXPECT_NE("-1", Preview(&T().rules, one.data())) << b;
        all += static_cast<char>(b);
    }
    std::vector<char> typed(all.begin(), all.end());
    typed.push_back('\0');
    EXPECT_NE("-1", Preview(&T().rules, typed.data()));
}

}  // namespace
