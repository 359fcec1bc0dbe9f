// The romaji-kana engine on the default table and on small tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rk_check.h"
#include "romakana.h"

namespace {

class DefaultTable : public ::testing::Test {
protected:
    void SetUp() override {
        // Copy first: Init attaches to the block it is given, and the tests then edit `table` in
        // place, so `stRKDefault` stays untouched and later tests can compare against it.
        std::memcpy(&table, &stRKDefault, sizeof(table));
        ASSERT_EQ(1, rk.Init(&table));
    }
    // Kana of romaji through the byte interface, "" when absent.
    std::string Lookup(const std::string& roma) {
        char kana[RK_MAX_KANA];
        // len starts at -1 so that a miss which leaves len unwritten fails the check below; a miss
        // must report a length of 0.
        int len = -1;
        if (!rk.GetRomaConstruction(roma.data(), static_cast<int>(roma.size()), kana, len)) {
            EXPECT_EQ(0, len);
            return "";
        }
        return std::string(kana, static_cast<size_t>(len));
    }
    // kana is taken by value and passed as a writable pointer because SetRomaConstruction may
    // rewrite the caller's kana buffer (see FormerKanaRoundTrip), so the caller's string is never
    // changed.
    int Add(const std::string& roma, std::string kana) {
        return rk.SetRomaConstruction(roma.data(), static_cast<int>(roma.size()), &kana[0],
                                      static_cast<int>(kana.size()), 0);
    }

    tag_RomaKanaInfo table;
    CRomaKanaA rk;
};

// Checks the shipped table itself, without an engine: entry count, flags, no broken rule, and a
// sample of romaji and kana at fixed positions.
TEST(DefaultTableContent, HasTheListedEntriesInTableOrder) {
    const tag_RomaKanaInfo& t = stRKDefault;
    EXPECT_EQ(245u, t.count);
    EXPECT_EQ(RK_FLAG_CASE_FOLD, t.flags);
    EXPECT_EQ("", TableFault(t));
    struct {
        int pos;
        U16 roma, kana;
    } const cases[] = {
        {0, u",", u"､"},       {5, u"]", u"｣"},       {6, u"a", u"ｱ"},       {7, u"b\037", u"ｯ"},
        {128, u"n\036", u"ﾝ"}, {129, u"n\037", u"ｯ"}, {130, u"n'", u"ﾝ"},    {134, u"nn", u"ﾝ"},
        {142, u"o", u"ｵ"},     {205, u"va", u"ｳﾞｧ"},  {243, u"zyo", u"ｼﾞｮ"}, {244, u"zyu", u"ｼﾞｭ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.roma, Romaji(t, c.pos)) << c.pos;
        EXPECT_EQ(c.kana, Kana(t, c.pos)) << c.pos;
    }
    // Every class of the index: t has 22 entries, q none, z 11.
    EXPECT_EQ(22, static_cast<int>(t.index['t' - 0x20] & 0xFFFF));
    EXPECT_EQ(0, static_cast<int>(t.index['q' - 0x20] & 0xFFFF));
    EXPECT_EQ(11, static_cast<int>(t.index['z' - 0x20] & 0xFFFF));
}

TEST_F(DefaultTable, LooksUpEveryEntryAndNothingElse) {
    for (uint32_t i = 0; i < table.count; ++i) {
        const U16 r = Romaji(table, static_cast<int>(i));
        uint16_t kana[RK_MAX_KANA];
        int len = 0;
        // The qualified call picks the UCS-2 overload of the base class, so every stored romaji is
        // checked without a byte conversion.
        ASSERT_EQ(1, rk.CRomaKana::GetRomaConstruction(P(r), static_cast<int>(r.size()), kana, len))
            << i;
        EXPECT_EQ(Kana(table, static_cast<int>(i)), U16(reinterpret_cast<char16_t*>(kana), len));
    }
    // "k" and "ky" are only prefixes of entries, "n\036b" extends an existing entry, and "" is
    // empty; none of them may find anything.
    const char* misses[] = {"k", "ky", "kyaa", "q", "qa", "ts", "", "x", "aa", "n\036b", "zz"};
    for (const char* m : misses) EXPECT_EQ("", Lookup(m)) << m;
}

TEST_F(DefaultTable, LookupFoldsCaseAndGivesByteKana) {
    EXPECT_EQ("\xB6", Lookup("ka"));  // ｶ
    EXPECT_EQ("\xB6", Lookup("KA"));
    EXPECT_EQ("\xB6", Lookup("kA"));
    EXPECT_EQ("\xBC\xDE\xAD", Lookup("zyu"));  // ｼﾞｭ
    EXPECT_EQ("\xA4", Lookup(","));
    EXPECT_EQ("\xDD", Lookup("n\036"));
    EXPECT_EQ("", Lookup("kyaku"));  // longer than 4: refused
}

// Each refused insertion must return 0, set the listed error and leave every byte of the block as
// it was, checked with memcmp against a snapshot.
TEST_F(DefaultTable, InsertionErrorsLeaveTheTableUnchanged) {
    struct {
        const char* roma;
        const char* kana;
        int error;
    } const cases[] = {
        {"ka", "\xB6", RK_ERR_EXISTS},    {"KA", "\xB6", RK_ERR_EXISTS},  // folded onto ka
        {"k", "\xB8", RK_ERR_CONFLICT},    // longer entries start with k
        {"kak", "\xB6", RK_ERR_CONFLICT},  // ka is a prefix
        {"ts", "\xC2", RK_ERR_CONFLICT},  {"n", "\xDD", RK_ERR_CONFLICT},
        {"", "\xB6", RK_ERR_LENGTH},
    };
    for (const auto& c : cases) {
        tag_RomaKanaInfo before;
        std::memcpy(&before, &table, sizeof(table));
        EXPECT_EQ(0, Add(c.roma, c.kana)) << c.roma;
        EXPECT_EQ(c.error, rk.GetLastError()) << c.roma;
        EXPECT_EQ(0, std::memcmp(&before, &table, sizeof(table))) << c.roma;
    }
}

// q starts with no entries, so adding qa creates its class; with case folding on, GetWidth gives
// the same count for q and Q.
TEST_F(DefaultTable, AddsNewRomajiInOrderAndCountsItsClass) {
    EXPECT_EQ(0, rk.GetWidth('q'));
    ASSERT_EQ(1, Add("qa", "\xB8\xA7"));  // ｸｧ
    EXPECT_EQ(RK_ERR_NONE, rk.GetLastError());
    EXPECT_EQ(1, rk.GetWidth('q'));
    EXPECT_EQ(1, rk.GetWidth('Q'));
    EXPECT_EQ(246, rk.GetNumber());
    EXPECT_EQ("\xB8\xA7", Lookup("qa"));
    EXPECT_EQ("", TableFault(table));

    ASSERT_EQ(1, Add("QE", "\xB8\xAA"));  // stored lower-case
    // qa sits at 154, so qe, folded to lower case, follows it at 155.
    EXPECT_EQ(U16(u"qe"), Romaji(table, 155));
    EXPECT_EQ(2, rk.GetWidth('q'));
    EXPECT_EQ("", TableFault(table));
    // Marker and high first characters go before and after the indexed classes.
    ASSERT_EQ(1, Add("\035a", "\xA7"));
    EXPECT_EQ(U16(u"\035a"), Romaji(table, 0));
    uint16_t high[] = {0x100, 'a'};
    uint16_t kana[] = {0xFF71};
    // 0x100 cannot pass through the byte interface, so the base UCS-2 overload is used.
    ASSERT_EQ(1, rk.CRomaKana::SetRomaConstruction(high, 2, kana, 1, 0));
    EXPECT_EQ(U16(u"\u0100a"), Romaji(table, rk.GetNumber() - 1));
    EXPECT_EQ("", TableFault(table));
}

// An entry without kana is added, counted and removed like any other, and
// looks up as absent.
TEST_F(DefaultTable, EntryWithoutKana) {
    ASSERT_EQ(1, Add("qa", ""));
    EXPECT_EQ(RK_ERR_NONE, rk.GetLastError());
    EXPECT_EQ(246, rk.GetNumber());
    EXPECT_EQ(1, rk.GetWidth('q'));
    EXPECT_EQ(0, table.pairs[154].kanaLen);
    EXPECT_EQ("", TableFault(table));
    EXPECT_EQ("", Lookup("qa"));
    // kana[0] and len are preset to non-zero values so the checks show that a lookup of an entry
    // without kana writes 0 to both.
    uint16_t kana[RK_MAX_KANA] = {0x5A5A};
    int len = -1;
    const U16 qa = u"qa";
    EXPECT_EQ(0, rk.CRomaKana::GetRomaConstruction(P(qa), 2, kana, len));
    EXPECT_EQ(0, len);
    EXPECT_EQ(0, kana[0]);
    // SearchKana finds the romaji even though GetRomaConstruction reports it as absent.
    EXPECT_EQ(1, rk.SearchKana(P(qa), 2, 0));  // present all the same

    EXPECT_EQ(0, Add("qa", "\xB8\xA7"));
    EXPECT_EQ(RK_ERR_EXISTS, rk.GetLastError());
    // q is refused because it is a prefix of qa, even with empty kana.
    EXPECT_EQ(0, Add("q", ""));
    EXPECT_EQ(RK_ERR_CONFLICT, rk.GetLastError());
    const U16 qi = u"qi";
    // A null kana pointer with length 0 is accepted as empty kana.
    EXPECT_EQ(1, rk.CRomaKana::SetRomaConstruction(P(qi), 2, nullptr, 0, 0));
    EXPECT_EQ(2, rk.GetWidth('q'));
    EXPECT_EQ("", TableFault(table));

    ASSERT_EQ(1, rk.EraseRomaConstruction("qa", 2));
    ASSERT_EQ(1, rk.EraseRomaConstruction("qi", 2));
    // Removing both entries gives back the default block byte for byte, so removal also undoes the
    // index counts and the store.
    EXPECT_EQ(0, std::memcmp(&table, &stRKDefault, sizeof(table)));

    // Only these lengths are refused.
    const U16 r5 = u"qwert", k7 = u"ｱｲｳｴｵｶｷ";
    // Each pair selects lengths from r5 and k7: empty romaji, five romaji characters, seven kana,
    // or a negative kana length.
    const struct { int romaLen, kanaLen; } refused[] = {{0, 1}, {0, 0}, {5, 1}, {2, 7}, {1, -1}};
    for (const auto& c : refused) {
        // An EXISTS error is provoked first so that the check shows each length failure overwrites
        // the last error.
        ASSERT_EQ(0, Add("ka", "\xB6"));  // another error first
        ASSERT_EQ(RK_ERR_EXISTS, rk.GetLastError());
        EXPECT_EQ(0, rk.CRomaKana::SetRomaConstruction(P(r5), c.romaLen, P(k7), c.kanaLen, 0))
            << c.romaLen << " " << c.kanaLen;
        EXPECT_EQ(RK_ERR_LENGTH, rk.GetLastError()) << c.romaLen << " " << c.kanaLen;
    }
    EXPECT_EQ(0, std::memcmp(&table, &stRKDefault, sizeof(table)));
}

TEST_F(DefaultTable, GetWidthOutsideTheIndexedRange) {
    EXPECT_EQ(22, rk.GetWidth('t'));
    // Characters outside the indexed range give 0xFFFF. '\x80' and '\xB6' are negative as char, so
    // they also fall outside.
    EXPECT_EQ(0xFFFF, rk.GetWidth('\x1F'));
    EXPECT_EQ(0xFFFF, rk.GetWidth('\x80'));  // taken as signed
    EXPECT_EQ(0xFFFF, rk.GetWidth('\xB6'));
    EXPECT_EQ(0xFFFF, rk.CRomaKana::GetWidth(0x80));
    EXPECT_EQ(0xFFFF, rk.CRomaKana::GetWidth(0xFF76));
}

TEST_F(DefaultTable, RemovingAnEntryClosesTheGap) {
    const std::map<U16, U16> before = Entries(table);
    // zyo is at 243, so its removal moves zyu down from 244 to 243.
    ASSERT_EQ(1, rk.EraseRomaConstruction("zyo", 3));
    EXPECT_EQ(244, rk.GetNumber());
    EXPECT_EQ(U16(u"zyu"), Romaji(table, 243));
    std::map<U16, U16> expected = before;
    expected.erase(u"zyo");
    EXPECT_EQ(expected, Entries(table));
    EXPECT_EQ("", TableFault(table));

    ASSERT_EQ(1, rk.EraseRomaConstruction("ZYU", 3));  // the last entry, case folded
    expected.erase(u"zyu");
    EXPECT_EQ(expected, Entries(table));
    // z had 11 entries, and removing zyo and zyu leaves 9.
    EXPECT_EQ(9, rk.GetWidth('z'));
    EXPECT_EQ("", TableFault(table));

    ASSERT_EQ(1, rk.EraseRomaConstruction(",", 1));  // the first entry
    expected.erase(u",");
    EXPECT_EQ(expected, Entries(table));
    EXPECT_EQ("", TableFault(table));

    // Absent, prefix-only and over-long keys remove nothing.
    for (const char* key : {"zyo", "k", "kyaa", "kyaaa", ""})
        EXPECT_EQ(0, rk.EraseRomaConstruction(key, static_cast<int>(std::strlen(key)))) << key;
    EXPECT_EQ(expected, Entries(table));
}

// Each sample is fetched, removed and added back. Byte equality afterwards shows that insertion
// puts the entry, its store text and the index back exactly where removal took them, at the first
// and last positions as well.
TEST_F(DefaultTable, RemovingAndAddingBackRestoresTheBlock) {
    tag_RomaKanaInfo before;
    std::memcpy(&before, &table, sizeof(table));
    for (const char* r : {"nn", "a", ",", "zyu", "tsu"}) {
        char kana[RK_MAX_KANA];
        int len = 0;
        ASSERT_EQ(1, rk.GetRomaConstruction(r, static_cast<int>(std::strlen(r)), kana, len));
        ASSERT_EQ(1, rk.EraseRomaConstruction(r, static_cast<int>(std::strlen(r))));
        ASSERT_EQ(1, rk.SetRomaConstruction(r, static_cast<int>(std::strlen(r)), kana, len, 0));
    }
    EXPECT_EQ(0, std::memcmp(&before, &table, sizeof(table)));
}

TEST_F(DefaultTable, FormerKanaRoundTrip) {
    // The existing buffer is reused for re-insertion, so a byte kana that could be rewritten is
    // passed back just as it was read.
    char kana[] = "\xB8\xE2";  // ｸ then former small ka
    ASSERT_EQ(1, rk.SetRomaConstruction("qa", 2, kana, 2, 0));
    // 0xE2 is rewritten to 0x12 in the caller's buffer and stored as 0x12 with the former-kana
    // flag set; the lookup turns it back into 0xE2.
    EXPECT_EQ('\x12', kana[1]);  // the caller's buffer is rewritten
    EXPECT_TRUE(table.flags & RK_FLAG_FORMER_KANA);
    EXPECT_EQ(U16(u"\xFF78\x12"), Kana(table, 154));
    EXPECT_EQ("\xB8\xE2", Lookup("qa"));
}

// The rewrite happens before the duplicate check, so the buffer changes even though the insertion
// fails, but the flag is set only on success.
TEST_F(DefaultTable, FormerKanaFlagOnlyAfterSuccess) {
    char kana[] = "\xE2";
    EXPECT_EQ(0, rk.SetRomaConstruction("ka", 2, kana, 1, 0));
    EXPECT_EQ(RK_ERR_EXISTS, rk.GetLastError());
    EXPECT_EQ('\x12', kana[0]);
    EXPECT_FALSE(table.flags & RK_FLAG_FORMER_KANA);
}

// On the byte interface, an over-long romaji or kana is refused without touching the last error,
// so EXISTS from the first call remains.
TEST_F(DefaultTable, ByteLengthChecksKeepTheLastError) {
    ASSERT_EQ(0, Add("ka", "\xB6"));
    ASSERT_EQ(RK_ERR_EXISTS, rk.GetLastError());
    EXPECT_EQ(0, Add("kyaku", "\xB7"));
    EXPECT_EQ(0, Add("q", "\xB1\xB2\xB3\xB4\xB5\xB6\xB7"));
    EXPECT_EQ(RK_ERR_EXISTS, rk.GetLastError());
    // The UCS-2 interface reports the same lengths as error 2.
    const U16 r = u"qwert", k = u"ｱ";
    EXPECT_EQ(0, rk.CRomaKana::SetRomaConstruction(P(r), 5, P(k), 1, 0));
    EXPECT_EQ(RK_ERR_LENGTH, rk.GetLastError());
}

TEST(RomaKanaLimits, EntryAndStoreLimits) {
    tag_RomaKanaInfo t{};
    CRomaKana rk;
    ASSERT_EQ(1, rk.Init(&t));
    // 550 one-kana entries of distinct four-letter romaji.
    for (int i = 0; i < RK_MAX_ENTRIES; ++i) {
        // Three digits of i give letters 'a'..'f' for i up to 549, and the trailing 'x' makes
        // every romaji four characters long and distinct, so no prefix conflict can occur.
        const U16 r = {char16_t('a' + i / 100), char16_t('a' + i / 10 % 10), char16_t('a' + i % 10),
                       u'x'};
        const U16 k = u"ｱ";
        ASSERT_EQ(1, rk.SetRomaConstruction(P(r), 4, P(k), 1, 0))
            << i << " error " << rk.GetLastError();
    }
    // zzzz is new and no prefix of any entry, so only the entry limit can refuse it.
    const U16 r = u"zzzz", k = u"ｱ";
    EXPECT_EQ(0, rk.SetRomaConstruction(P(r), 4, P(k), 1, 0));
    EXPECT_EQ(RK_ERR_FULL, rk.GetLastError());
    EXPECT_EQ("", TableFault(t));

    // Store: 329 entries of 10 characters use 3,290; the next 10 would reach 3,300.
    tag_RomaKanaInfo s{};
    ASSERT_EQ(1, rk.Init(&s));
    const U16 kana6 = u"ｱｲｳｴｵｶ";
    // Each entry uses 4 + 6 = 10 characters, so 329 entries use 3,290.
    for (int i = 0; i < 329; ++i) {
        const U16 r4 = {char16_t('a' + i / 100), char16_t('a' + i / 10 % 10),
                        char16_t('a' + i % 10), u'x'};
        ASSERT_EQ(1, rk.SetRomaConstruction(P(r4), 4, P(kana6), 6, 0)) << i;
    }
    const U16 last = u"zzzz";
    EXPECT_EQ(0, rk.SetRomaConstruction(P(last), 4, P(kana6), 6, 0));
    EXPECT_EQ(RK_ERR_STORE, rk.GetLastError());
    // 4 + 5 = 9 characters gives 3,299, which is below the limit that 3,300 reaches.
    EXPECT_EQ(1, rk.SetRomaConstruction(P(last), 4, P(kana6), 5, 0));  // 3,299 still fits
    // Entry 329 starts at 3,290 and its nine characters end at 3,299, so offsets are packed
    // without gaps.
    EXPECT_EQ(3299, s.pairs[329].offset + 9);
    // The store check comes before the duplicate check.
    const U16 dup = u"aaax";
    // aaax would otherwise be EXISTS, but 3,299 + 5 passes the store limit, so STORE is reported.
    EXPECT_EQ(0, rk.SetRomaConstruction(P(dup), 4, P(kana6), 1, 0));
    EXPECT_EQ(RK_ERR_STORE, rk.GetLastError());
    EXPECT_EQ("", TableFault(s));
}

TEST(RomaKanaInit, AttachesFillsOrClears) {
    CRomaKana rk;
    // With no table attached, the count is 0 and insertion fails with NO_TABLE.
    EXPECT_EQ(0, rk.GetNumber());
    const U16 r = u"a", k = u"ｱ";
    EXPECT_EQ(0, rk.SetRomaConstruction(P(r), 1, P(k), 1, 0));
    EXPECT_EQ(RK_ERR_NO_TABLE, rk.GetLastError());
    EXPECT_EQ(0, rk.Init(nullptr));

    tag_RomaKanaInfo t{};
    // 551 is one more than the 550 entries the limit test fills, so Init refuses the block and the
    // engine still reports no entries.
    t.count = 551;
    EXPECT_EQ(0, rk.Init(&t));
    EXPECT_EQ(0, rk.GetNumber());

    // An empty table with bit 0 becomes the default table, flags included.
    std::memset(&t, 0, sizeof(t));
    t.flags = RK_FLAG_FILL_DEFAULT;
    ASSERT_EQ(1, rk.Init(&t));
    EXPECT_EQ(0, std::memcmp(&t, &stRKDefault, sizeof(t)));

    // Without bit 0 an empty table is cleared and keeps its flags.
    std::memset(&t, 0x5A, sizeof(t));
    t.count = 0;
    t.flags = RK_FLAG_CASE_FOLD;
    ASSERT_EQ(1, rk.Init(&t));
    EXPECT_EQ(0u, t.count);
    EXPECT_EQ(RK_FLAG_CASE_FOLD, t.flags);
    EXPECT_EQ("", TableFault(t));

    // Without case folding A and a are different romaji.
    std::memset(&t, 0, sizeof(t));
    ASSERT_EQ(1, rk.Init(&t));
    const U16 upper = u"A";
    ASSERT_EQ(1, rk.SetRomaConstruction(P(upper), 1, P(k), 1, 0));
    ASSERT_EQ(1, rk.SetRomaConstruction(P(r), 1, P(k), 1, 0));
    EXPECT_EQ(1, rk.GetWidth('A'));  // counts the entries starting with a
    // 'A' (0x41) sorts before 'a' (0x61), so it takes position 0.
    EXPECT_EQ(U16(u"A"), Romaji(t, 0));
    EXPECT_EQ("", TableFault(t));
}

TEST(RomaKanaSearch, LeavesPositionAndCandidates) {
    tag_RomaKanaInfo t;
    std::memcpy(&t, &stRKDefault, sizeof(t));
    CRomaKana rk;
    ASSERT_EQ(1, rk.Init(&t));
    const U16 ky = u"ky";
    // The third argument 0 starts a new search. The prefix k gives the first k entry, at 93, and
    // its 12 entries as candidates.
    EXPECT_EQ(0, rk.SearchKana(P(ky), 1, 0));  // k: 12 entries
    EXPECT_EQ(93, rk.GetFoundPosition());
    EXPECT_EQ(12, rk.GetCandidates());
    // Continuing with 1 narrows within the previous candidates to the 5 entries starting with ky,
    // the first being kya.
    EXPECT_EQ(0, rk.SearchKana(P(ky), 2, 1));  // continued: kya..kyu
    EXPECT_EQ(5, rk.GetCandidates());
    EXPECT_EQ(U16(u"kya"), Romaji(t, rk.GetFoundPosition()));
    const U16 kyo = u"kyo";
    EXPECT_EQ(1, rk.SearchKana(P(kyo), 3, 0));
    EXPECT_EQ(U16(u"kyo"), Romaji(t, rk.GetFoundPosition()));
    const U16 kz = u"kz";
    // With no match, the position is the insertion point, the entry after kyu.
    EXPECT_EQ(0, rk.SearchKana(P(kz), 2, 0));  // no match: insertion point after kyu
    EXPECT_EQ(0, rk.GetCandidates());
    EXPECT_EQ(U16(u"l\037"), Romaji(t, rk.GetFoundPosition()));
    const U16 longer = u"kyaaa";
    EXPECT_EQ(0, rk.SearchKana(P(longer), 5, 0));  // over 4: state unchanged
    EXPECT_EQ(U16(u"l\037"), Romaji(t, rk.GetFoundPosition()));
}

TEST(RomaKanaBytes, ConversionsAndFormerKana) {
    uint16_t u[8];
    // Bytes 0xA1..0xDF map to 0xFF61..0xFF9F by adding 0xFEC0; other bytes such as 'a' and 0xE0
    // keep their values.
    EXPECT_EQ(4, CRomaKanaA::ASCIItoUCS2(u, 8, "a\xA1\xDF\xE0", 4));
    EXPECT_EQ(u'a', u[0]);
    EXPECT_EQ(0xFF61, u[1]);
    EXPECT_EQ(0xFF9F, u[2]);
    EXPECT_EQ(0x00E0, u[3]);
    // The return is the number of characters written, capped at dstMax.
    EXPECT_EQ(2, CRomaKanaA::ASCIItoUCS2(u, 2, "abc", 3));  // bounded by dstMax

    char b[8];
    const uint16_t src[] = {0xFF61, 0xFF9F, 0x0141, 0xFF60, 0x12};
    // The reverse mapping turns the kana range back into bytes and keeps only the low byte of
    // anything else: 0x0141 gives 0x41, and 0xFF60, just below the range, gives 0x60.
    EXPECT_EQ(5, CRomaKanaA::UCS2toASCII(b, 8, src, 5));
    EXPECT_EQ(std::string("\xA1\xDF\x41\x60\x12", 5), std::string(b, 5));
    EXPECT_EQ(3, CRomaKanaA::UCS2toASCII(b, 3, src, 5));

    char k[] = "\xDF\xE0\xE4\xE5\x10";
    // 0xE0 at index 1 makes the check true; the first byte alone (0xDF) does not.
    EXPECT_EQ(1, CRomaKanaA::CheckFormerKana(k, 5));
    EXPECT_EQ(0, CRomaKanaA::CheckFormerKana(k, 1));
    // Conversion turns 0xE0 into 0x10 and 0xE4 into 0x14, leaving 0xDF and 0xE5. Restoring maps
    // 0x10 and 0x14 back, so the last byte, which was 0x10 before conversion, also becomes 0xE0.
    CRomaKanaA::ConvertFormerKana(k, 5);
    EXPECT_EQ(std::string("\xDF\x10\x14\xE5\x10"), std::string(k));
    CRomaKanaA::RestoreFormerKana(k, 5);
    EXPECT_EQ(std::string("\xDF\xE0\xE4\xE5\xE0"), std::string(k));
}

}  // namespace
