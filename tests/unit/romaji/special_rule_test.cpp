// Special romaji rules: the shift-key setting and the rule entries in the table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rk_check.h"
#include "special_rule.h"
#include "temp_style.h"

namespace {

// Only する within the given length counts; length 5 also accepts it, while a cut-off word, a longer
// word, an empty value or null clears the shift word.
TEST(SpecialRuleSetting, ServerValue) {
    struct {
        const char* value;
        int length;
        int word;
    } const cases[] = {
        {"する", 4, 1}, {"する", 5, 1},   {"しない", 6, 0}, {"", 0, 0},
        {"する", 2, 0}, {"するか", 6, 0}, {nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        // Another word is preset to 1 to show that setting the value resets it and leaves the save
        // copy equal to the live words.
        special_rule_item[SR_SHIFT_ATOO] = 1;
        set_current_sty_romaji_special_rule(c.value, c.length);
        EXPECT_EQ(c.word, special_rule_item[SR_SHIFT_ATOZ]) << c.length;
        EXPECT_EQ(0, special_rule_item[SR_SHIFT_ATOO]);
        EXPECT_EQ(
            0, std::memcmp(special_rule_item, special_rule_item_save, sizeof(special_rule_item)));

        char buf[16];
        // Reading back writes する or しない according to the word.
        ASSERT_EQ(1, get_current_sty_romaji_special_rule(buf, sizeof(buf)));
        EXPECT_STREQ(c.word ? "する" : "しない", buf);
    }
    char small[5];
    EXPECT_EQ(0, get_current_sty_romaji_special_rule(small, sizeof(small)));  // "しない" needs 7
    // A buffer that is too small gives 0 and still leaves an empty string.
    EXPECT_EQ('\0', small[0]);
}

TEST(SpecialRuleSetting, StyleFileValue) {
    struct {
        std::string line;
        int word;
    } const cases[] = {
        {"ローマ字シフトキー自動英字入力=する\n", 1},
        {"ローマ字シフトキー自動英字入力=しない\n", 0},
        {"ローマ字シフトキー自動英字入力=するする\n", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        // TempStyle writes a style file with this line as its body; only an exact する sets the
        // word, while するする and an empty file clear it.
        TempStyle f(TempStyle::Body(c.line));
        // SR_MP is preset to 1 to show that reading a file resets the other words.
        special_rule_item[SR_MP] = 1;
        read_styfile_specialrule(f.path());
        EXPECT_EQ(c.word, special_rule_item[SR_SHIFT_ATOZ]) << c.line;
        EXPECT_EQ(0, special_rule_item[SR_MP]);
    }
    special_rule_item[SR_SHIFT_ATOZ] = 1;
    // A null path still clears the shift word.
    read_styfile_specialrule(nullptr);
    EXPECT_EQ(0, special_rule_item[SR_SHIFT_ATOZ]);
}

class RuleTable : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(&table, &stRKDefault, sizeof(table));
        ASSERT_EQ(1, rk.Init(&table));
    }
    // Counts the positions RmjEntryHidden marks as hidden across all current entries.
    int Hidden() {
        int n = 0;
        for (int i = 0; i < rk.GetNumber(); ++i) n += RmjEntryHidden(&table, i);
        return n;
    }
    tag_RomaKanaInfo table;
    CRomaKanaA rk;
};

TEST_F(RuleTable, DefaultTableHasNoRulesAndHidesItsMarkerEntries) {
    int words[SPECIAL_RULE_WORDS] = {};
    RmjDeriveSpecialRules(rk, words);
    for (int w : words) EXPECT_EQ(0, w);
    EXPECT_EQ(21, Hidden());                    // 20 doubled consonants and n before anything
    EXPECT_EQ(0, RmjEntryHidden(&table, 6));    // a
    EXPECT_EQ(1, RmjEntryHidden(&table, 128));  // n + followed marker
    // Out-of-range positions, past the end or negative, give 0.
    EXPECT_EQ(0, RmjEntryHidden(&table, 245));  // past the end
    EXPECT_EQ(0, RmjEntryHidden(&table, -1));
}

TEST_F(RuleTable, EntryRuleNamesTheRuleOfEachMarkerEntry) {
    // Sets every word except 0 and 5, so each rule entry listed below exists; entries from the
    // default table report LISTED or MARKER.
    int words[SPECIAL_RULE_WORDS] = {0, 1, 1, 1, 1, 0, 1, 1, 1};
    ASSERT_EQ(0, RmjApplySpecialRules(rk, words));
    struct {
        U16 roma;
        int rule;
    } const cases[] = {
        {u"a", SR_ENTRY_LISTED},
        {u"k\x1f", SR_ENTRY_MARKER},
        {u"n\x1e", SR_ENTRY_MARKER},
        {u"m\x1e"
         u"b",
         SR_MB},
        {u"m\x1em", SR_MM},
        {u"m\x1ep", SR_MP},
        {u"\x1d"
         u"a",
         SR_SHIFT_ATOO},
        {u"\x1d"
         u"z",
         SR_SHIFT_Z},
        {u"y\x1d"
         u"e",
         SR_YSHIFT_ATOO},
        {u"t\x1d"
         u"u",
         SR_TSHIFT_U},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(1, rk.SearchKana(P(c.roma), static_cast<int>(c.roma.size()), 0));
        EXPECT_EQ(c.rule, RmjEntryRule(&table, rk.GetFoundPosition())) << rk.GetFoundPosition();
    }
    // Out-of-range positions count as listed.
    EXPECT_EQ(SR_ENTRY_LISTED, RmjEntryRule(&table, -1));
    EXPECT_EQ(SR_ENTRY_LISTED, RmjEntryRule(&table, rk.GetNumber()));
}

TEST_F(RuleTable, EachRuleAddsHiddenEntriesAndIsDerivedBack) {
    struct {
        int word;
        int entries;
    } const cases[] = {
        {SR_SHIFT_ATOO, 5}, {SR_YSHIFT_ATOO, 5}, {SR_TSHIFT_U, 1}, {SR_SHIFT_Z, 1},
        {SR_MB, 1},         {SR_MM, 1},          {SR_MP, 1},
    };
    // Each rule is applied alone. It must add its count of entries, all of them hidden, and be
    // derived back as that word only. Applying it again must change nothing, and clearing it must
    // restore the default block byte for byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        int words[SPECIAL_RULE_WORDS] = {};
        words[c.word] = 1;
        RmjApplySpecialRules(rk, words);
        EXPECT_EQ(245 + c.entries, rk.GetNumber());
        EXPECT_EQ(21 + c.entries, Hidden());
        EXPECT_EQ("", TableFault(table));

        int derived[SPECIAL_RULE_WORDS] = {};
        RmjDeriveSpecialRules(rk, derived);
        for (int w = 0; w < SPECIAL_RULE_WORDS; ++w)
            EXPECT_EQ(w == c.word ? 1 : 0, derived[w]) << w;

        RmjApplySpecialRules(rk, words);  // present already: nothing changes
        EXPECT_EQ(245 + c.entries, rk.GetNumber());

        words[c.word] = 0;
        RmjApplySpecialRules(rk, words);
        EXPECT_EQ(0, std::memcmp(&table, &stRKDefault, sizeof(table)));
    }
}

TEST_F(RuleTable, AllRulesTogetherAndTheirKana) {
    int words[SPECIAL_RULE_WORDS] = {};
    for (int w : {SR_SHIFT_ATOZ, SR_SHIFT_ATOO, SR_YSHIFT_ATOO, SR_TSHIFT_U, SR_SHIFT_Z, SR_MB,
                  SR_MM, SR_MP})
        words[w] = 1;
    RmjApplySpecialRules(rk, words);
    // The rules add 5 + 5 + 1 + 1 + 1 + 1 + 1 = 15 entries; SR_SHIFT_ATOZ adds none.
    EXPECT_EQ(245 + 15, rk.GetNumber());
    EXPECT_EQ("", TableFault(table));
    struct {
        const char* roma;
        const char* kana;
    } const entries[] = {
        {"\035a", "\xA7"},  {"\035o", "\xAB"},  {"y\035a", "\xAC"}, {"y\035i", "\xA8"},
        {"y\035o", "\xAE"}, {"t\035u", "\xAF"}, {"\035z", "\xAF"},  {"m\036b", "\xDD"},
        {"m\036m", "\xDD"}, {"m\036p", "\xDD"},
    };
    for (const auto& e : entries) {
        char kana[RK_MAX_KANA];
        int len = 0;
        ASSERT_EQ(1,
                  rk.GetRomaConstruction(e.roma, static_cast<int>(std::strlen(e.roma)), kana, len));
        EXPECT_EQ(std::string(e.kana), std::string(kana, static_cast<size_t>(len)));
    }
    int derived[SPECIAL_RULE_WORDS] = {};
    RmjDeriveSpecialRules(rk, derived);
    // Word 0 cannot be derived from the table, so it is set by hand before the whole array is
    // compared.
    derived[SR_SHIFT_ATOZ] = 1;  // word 0 has no entries
    EXPECT_EQ(0, std::memcmp(words, derived, sizeof(words)));

    int none[SPECIAL_RULE_WORDS] = {};
    // Applying all-zero words removes every rule entry and gives back the default block.
    RmjApplySpecialRules(rk, none);
    EXPECT_EQ(0, std::memcmp(&table, &stRKDefault, sizeof(table)));
}

TEST_F(RuleTable, WordZeroAloneLeavesTheTable) {
    int words[SPECIAL_RULE_WORDS] = {};
    words[SR_SHIFT_ATOZ] = 1;
    RmjApplySpecialRules(rk, words);
    EXPECT_EQ(0, std::memcmp(&table, &stRKDefault, sizeof(table)));
}

TEST_F(RuleTable, DerivingOnlySetsWords) {
    int words[SPECIAL_RULE_WORDS];
    // Every word is preset to 1, and deriving on a table without rule entries leaves them all at
    // 1, so deriving never clears a word.
    for (int& w : words) w = 1;
    RmjDeriveSpecialRules(rk, words);
    for (int w : words) EXPECT_EQ(1, w);
}

TEST_F(RuleTable, ShiftEntriesClassifiedByFirstAndLastCharacter) {
    // Shift entries other than the ones the rules add: k + shift + a counts as
    // the vowel rule, + shift + z typed after another letter as the z rule.
    struct {
        const char* roma;
        int word;
    } const cases[] = {
        {"k\035a", SR_SHIFT_ATOO},
        {"b\035z", SR_SHIFT_Z},
        {"ty\035o", SR_TSHIFT_U},
        {"m\036x", -1},  // followed marker before another letter: hidden, no word
    };
    for (const auto& c : cases) {
        // Each case starts from an empty table, so the single entry alone decides the derived
        // word; ty + shift + o is classed with the t rule.
        tag_RomaKanaInfo t{};
        CRomaKanaA one;
        ASSERT_EQ(1, one.Init(&t));
        char kana[] = "\xA7";
        ASSERT_EQ(
            1, one.SetRomaConstruction(c.roma, static_cast<int>(std::strlen(c.roma)), kana, 1, 0));
        EXPECT_EQ(1, RmjEntryHidden(&t, 0));
        int words[SPECIAL_RULE_WORDS] = {};
        RmjDeriveSpecialRules(one, words);
        for (int w = 0; w < SPECIAL_RULE_WORDS; ++w)
            EXPECT_EQ(w == c.word ? 1 : 0, words[w]) << c.roma;
    }
}

}  // namespace
