// Romaji table text: format, read back, tolerance of the header, rejection of
// entries that do not fit.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "rk_check.h"
#include "romaji_text.h"

namespace {

const size_t kHeader = 8 + 8 + 8 * RK_INDEX_WORDS;  // 784

std::string Format(const tag_RomaKanaInfo& t) {
    std::vector<char> buf(RK_TEXT_BUFFER);
    const int n = RmjTextWrite(&t, buf.data(), buf.size());
    EXPECT_GT(n, 0);
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string Hex(unsigned v, int width) {
    static const char d[] = "0123456789abcdef";
    std::string s(static_cast<size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = d[v & 0xF];
    return s;
}

std::string PairText(unsigned offset, unsigned rl, unsigned kl) {
    return Hex(offset, 4) + Hex(rl, 2) + Hex(kl, 2);
}

// A table of n entries "<3 letters>x" -> one kana.
void FillTable(tag_RomaKanaInfo* t, int n) {
    std::memset(t, 0, sizeof(*t));
    t->flags = RK_FLAG_CASE_FOLD;
    CRomaKana rk;
    ASSERT_EQ(1, rk.Init(t));
    for (int i = 0; i < n; ++i) {
        const U16 r = {char16_t('a' + i / 100), char16_t('a' + i / 10 % 10), char16_t('a' + i % 10),
                       u'x'};
        const U16 k = u"ｱ";
        ASSERT_EQ(1, rk.SetRomaConstruction(P(r), 4, P(k), 1, 0));
    }
}

// A block holding the entries in the order given, back to back from offset 0,
// with the index words their first characters give: each class of 0x20-0x7F
// counts its entries and starts after every entry below it (first characters
// under 0x20 included). Order is not checked: the reader must.
void LaidOut(tag_RomaKanaInfo* t, const std::vector<std::pair<U16, U16>>& entries) {
    std::memset(t, 0, sizeof(*t));
    t->flags = RK_FLAG_CASE_FOLD;
    uint32_t below = 0, per[RK_INDEX_WORDS] = {};
    int at = 0;
    for (const auto& e : entries) {
        tag_RomaKanaPair& p = t->pairs[t->count++];
        p.offset = static_cast<uint16_t>(at);
        p.romaLen = static_cast<uint8_t>(e.first.size());
        p.kanaLen = static_cast<uint8_t>(e.second.size());
        for (char16_t c : e.first + e.second) t->chars[at++] = c;
        const char16_t f = e.first[0];
        if (f < RK_INDEX_FIRST)
            ++below;
        else if (f < RK_INDEX_FIRST + RK_INDEX_WORDS)
            ++per[f - RK_INDEX_FIRST];
    }
    for (int k = 0; k < RK_INDEX_WORDS; ++k) {
        t->index[k] = (below << 16) | per[k];
        below += per[k];
    }
}

TEST(RomajiText, DefaultTableRoundTrip) {
    const std::string text = Format(stRKDefault);
    EXPECT_EQ("000000f500000002", text.substr(0, 16));
    const tag_RomaKanaPair& last = stRKDefault.pairs[244];
    EXPECT_EQ(kHeader + 245 * 8 + 4u * (last.offset + last.romaLen + last.kanaLen), text.size());
    for (char c : text)
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'));
    // First pair: offset 0, romaji 1, kana 1; first characters "," and "､".
    EXPECT_EQ("00000101", text.substr(kHeader, 8));
    EXPECT_EQ("002cff64", text.substr(kHeader + 245 * 8, 8));

    tag_RomaKanaInfo back;
    std::memset(&back, 0xA5, sizeof(back));
    ASSERT_EQ(1, RmjTextRead(text.c_str(), &back));
    EXPECT_EQ(0, std::memcmp(&back, &stRKDefault, sizeof(back)));

    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(1, RmjTextRead(upper.c_str(), &back));
    EXPECT_EQ(0, std::memcmp(&back, &stRKDefault, sizeof(back)));
}

// The characters are read several at a time. A byte in such a run that is no
// hexadecimal digit makes its own character 0 and leaves the others as read:
// what the text gives with that character's four digits "0000".
TEST(RomajiText, OddByteAmongTheCharactersSpoilsOnlyItsCharacter) {
    const std::string text = Format(stRKDefault);
    const size_t chars = kHeader + 245 * 8;
    const char odd[] = {'/', ':', '@', 'G', '`', 'g', ' ', '\x7F', '\x80', '\xC1', '\xE6'};
    static tag_RomaKanaInfo got, want;
    for (size_t at = chars; at < chars + 40; ++at) {
        for (char c : odd) {
            std::string bad = text, zero = text;
            bad[at] = c;
            const size_t first = at - (at - chars) % 4;
            zero.replace(first, 4, "0000");
            const int ok = RmjTextRead(bad.data(), bad.size(), &got);
            EXPECT_EQ(ok, RmjTextRead(zero.data(), zero.size(), &want));
            EXPECT_EQ(0, std::memcmp(&got, &want, sizeof got))
                << "byte " << static_cast<int>(c) << " at " << at;
        }
        std::string upper = text;
        upper[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[at])));
        ASSERT_EQ(1, RmjTextRead(upper.data(), upper.size(), &got));
        EXPECT_EQ(0, std::memcmp(&got, &stRKDefault, sizeof got));
    }
}

TEST(RomajiText, FullAndEmptyTablesRoundTrip) {
    static tag_RomaKanaInfo full, back;
    FillTable(&full, RK_MAX_ENTRIES);
    const std::string text = Format(full);
    ASSERT_EQ(1, RmjTextRead(text.c_str(), &back));
    EXPECT_EQ(0, std::memcmp(&back, &full, sizeof(back)));

    // A count above 550 is taken as 550.
    const std::string over = "00000300" + text.substr(8);
    ASSERT_EQ(1, RmjTextRead(over.c_str(), &back));
    EXPECT_EQ(550u, back.count);
    EXPECT_EQ(0, std::memcmp(&back, &full, sizeof(back)));

    tag_RomaKanaInfo empty{};
    empty.flags = RK_FLAG_CASE_FOLD;
    const std::string none = Format(empty);
    EXPECT_EQ(kHeader, none.size());
    ASSERT_EQ(1, RmjTextRead(none.c_str(), &back));
    EXPECT_EQ(0, std::memcmp(&back, &empty, sizeof(back)));
}

TEST(RomajiText, HeaderFieldsAreTolerant) {
    tag_RomaKanaInfo t;
    struct {
        std::string text;
        uint32_t count, flags;
    } const cases[] = {
        {"", 0, 0},
        {"000", 0, 0},  // cut short: the digits present
        {"0000000", 0, 0},
        {"zzzz000001000002", 0, 0x01000002},  // a bad half reads as 0
        {"000000000000zz02", 0, 0},
        {"000000000000000", 0, 0},  // flags cut short: low half "000"
        {"0000000000010002", 0, 0x00010002},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(1, RmjTextRead(c.text.c_str(), &t)) << c.text;
        EXPECT_EQ(c.count, t.count) << c.text;
        EXPECT_EQ(c.flags, t.flags) << c.text;
    }
    // A non-hexadecimal index word reads as 0 (which the blank's class of
    // the default table holds: nothing sorts before it).
    std::string text = Format(stRKDefault);
    text.replace(16, 8, "qqqqqqqq");
    ASSERT_EQ(1, RmjTextRead(text.c_str(), &t));
    EXPECT_EQ(0, std::memcmp(&t, &stRKDefault, sizeof(t)));
}

TEST(RomajiText, RejectsEntriesThatDoNotFit) {
    const std::string text = Format(stRKDefault);
    const size_t pair10 = kHeader + 8 * 10;  // entry 10: "bi", offset 25
    ASSERT_EQ(PairText(25, 2, 2), text.substr(pair10, 8));
    struct {
        const char* what;
        std::string text;
    } const cases[] = {
        {"romaji length 0", std::string(text).replace(pair10, 8, PairText(25, 0, 2))},
        {"romaji length 5", std::string(text).replace(pair10, 8, PairText(25, 5, 2))},
        {"kana length 7", std::string(text).replace(pair10, 8, PairText(25, 2, 7))},
        {"gap before entry", std::string(text).replace(pair10, 8, PairText(26, 2, 2))},
        {"overlapping entry", std::string(text).replace(pair10, 8, PairText(24, 2, 2))},
        {"bad offset digits", std::string(text).replace(pair10, 4, "00g5")},
        {"bad length digits", std::string(text).replace(pair10 + 4, 2, "0x")},
        {"index past count",
         std::string(text).replace(16 + 8 * ('a' - 0x20), 8, Hex((245u << 16) | 1, 8))},
        {"empty class past count",
         std::string(text).replace(16 + 8 * ('q' - 0x20), 8, Hex(246u << 16, 8))},
        {"cut in the characters", text.substr(0, text.size() - 3)},
        {"cut before the characters", text.substr(0, kHeader + 245 * 8)},
        {"cut in the pairs", text.substr(0, kHeader + 100)},
        {"count without entries", "000000f5" + text.substr(8, kHeader - 8)},
        {"store end past 3300", "0000000100000002" + std::string(8 * RK_INDEX_WORDS, '0') +
                                    PairText(3297, 2, 2) + std::string(16, '0')},
    };
    for (const auto& c : cases) {
        tag_RomaKanaInfo t;
        std::memcpy(&t, &stRKDefault, sizeof(t));
        EXPECT_EQ(0, RmjTextRead(c.text.c_str(), &t)) << c.what;
        // Left as an empty table, never a partial one.
        tag_RomaKanaInfo empty{};
        empty.flags = RK_FLAG_CASE_FOLD;
        EXPECT_EQ(0, std::memcmp(&t, &empty, sizeof(t))) << c.what;
    }
}

// Index words must be the ones the entries give, or lookups miss entries and
// an edit moves the ranges further off, into a text no longer read back.
TEST(RomajiText, RejectsIndexWordsThatDoNotMatchTheEntries) {
    const std::string text = Format(stRKDefault);
    auto withWord = [&text](char c, uint32_t w) {
        return std::string(text).replace(16 + 8 * (c - 0x20), 8, Hex(w, 8));
    };
    const uint32_t k = stRKDefault.index['k' - 0x20], l = stRKDefault.index['l' - 0x20];
    const uint32_t q = stRKDefault.index['q' - 0x20];
    ASSERT_EQ((93u << 16) | 12, k);
    static tag_RomaKanaInfo t;
    auto textOf = [](const std::vector<std::pair<U16, U16>>& entries) {
        LaidOut(&t, entries);
        return Format(t);
    };
    struct {
        const char* what;
        std::string text;
    } const cases[] = {
        {"a names the entries of b", withWord('a', (7u << 16) | 1)},
        {"k and l swapped", withWord('l', k).replace(16 + 8 * ('k' - 0x20), 8, Hex(l, 8))},
        {"k one short", withWord('k', k - 1)},
        {"k one long", withWord('k', k + 1)},
        {"k moved by one", withWord('k', k + (1u << 16))},
        {"empty class q at 0", withWord('q', 0)},
        {"empty class q moved", withWord('q', q + (1u << 16))},
        {"empty class q with a count", withWord('q', q + 1)},
        {"letters out of order", textOf({{u"b", u"ｲ"}, {u"a", u"ｱ"}})},
        {"marker after a letter", textOf({{u"a", u"ｱ"},
                                          {u"\x1D"
                                           u"a",
                                           u"ｧ"}})},
        {"high entry before a letter", textOf({{u"\x100"
                                                u"a",
                                                u"ｱ"},
                                               {u"a", u"ｱ"}})},
        {"high entry before a marker", textOf({{u"\x100"
                                                u"a",
                                                u"ｱ"},
                                               {u"\x1D"
                                                u"a",
                                                u"ｧ"}})},
    };
    for (const auto& c : cases) {
        std::memcpy(&t, &stRKDefault, sizeof(t));
        EXPECT_EQ(0, RmjTextRead(c.text.c_str(), &t)) << c.what;
        EXPECT_EQ(0u, t.count) << c.what;
    }
    // Markers first, letters in order, first characters above 0x7F last.
    LaidOut(&t, {{u"\x1D"
                  u"a",
                  u"ｧ"},
                 {u"\x1F", u"ｯ"},
                 {u"a", u"ｱ"},
                 {u"ka", u"ｶ"},
                 {u"ki", u"ｷ"},
                 {u"\x100"
                  u"a",
                  u"ｱ"}});
    const std::string good = Format(t);
    static tag_RomaKanaInfo back;
    ASSERT_EQ(1, RmjTextRead(good.c_str(), &back));
    EXPECT_EQ(0, std::memcmp(&back, &t, sizeof(t)));
}

// An entry without kana is a table entry like any other.
TEST(RomajiText, EntryWithoutKanaReadsBack) {
    static tag_RomaKanaInfo t, back;
    LaidOut(&t, {{u"ka", u""}, {u"ki", u"ｷ"}, {u"zz", u""}});
    const std::string text = Format(t);
    ASSERT_EQ(1, RmjTextRead(text.c_str(), &back));
    EXPECT_EQ(0, std::memcmp(&back, &t, sizeof(t)));
    EXPECT_EQ("", TableFault(back));
}

TEST(RomajiText, StoreEndAtTheLimitAndTextEnd) {
    // One entry ending exactly at the end of the store, in the class of a.
    std::string head = "0000000100000002";
    for (int k = 0; k < RK_INDEX_WORDS; ++k)
        head += k < 'a' - 0x20 ? "00000000" : k == 'a' - 0x20 ? "00000001" : "00010000";
    const std::string text = head + PairText(3296, 2, 2) + "00610062ff71ff72";  // a b ｱ ｲ
    tag_RomaKanaInfo t;
    ASSERT_EQ(1, RmjTextRead(text.c_str(), &t));
    EXPECT_EQ(3296, t.pairs[0].offset);
    EXPECT_EQ(0xFF72, t.chars[3299]);
    EXPECT_EQ(0, t.chars[3295]);

    // The text ends at the length given or at a NUL, whichever comes first.
    EXPECT_EQ(0, RmjTextRead(text.c_str(), text.size() - 1, &t));
    std::string withNul = text;
    withNul[text.size() - 4] = '\0';
    EXPECT_EQ(0, RmjTextRead(withNul.data(), withNul.size(), &t));
    EXPECT_EQ(1, RmjTextRead((text + "trailing").c_str(), &t));
}

TEST(RomajiText, WriterRefusesWhatDoesNotFit) {
    char small[100];
    std::memset(small, 'x', sizeof(small));
    EXPECT_EQ(0, RmjTextWrite(&stRKDefault, small, sizeof(small)));
    EXPECT_EQ('\0', small[0]);

    const std::string text = Format(stRKDefault);
    std::vector<char> exact(text.size() + 1);
    EXPECT_EQ(static_cast<int>(text.size()),
              RmjTextWrite(&stRKDefault, exact.data(), exact.size()));
    EXPECT_EQ(0, RmjTextWrite(&stRKDefault, exact.data(), text.size()));

    tag_RomaKanaInfo bad;
    std::memcpy(&bad, &stRKDefault, sizeof(bad));
    bad.count = 551;
    std::vector<char> buf(RK_TEXT_BUFFER);
    EXPECT_EQ(0, RmjTextWrite(&bad, buf.data(), buf.size()));
    bad.count = 245;
    bad.pairs[244].offset = 3298;
    EXPECT_EQ(0, RmjTextWrite(&bad, buf.data(), buf.size()));
}

TEST(RomajiText, S2H) {
    struct {
        const char* text;
        int n;
        unsigned short value;
    } const cases[] = {
        {"00f5", 4, 0x00F5},  {"F5", 4, 0x00F5}, {"ffff", 4, 0xFFFF}, {"fffe", 4, 0xFFFE},
        {"12345", 4, 0x1234}, {"12", 4, 0x0012}, {"", 4, 0xFFFF},     {"0g12", 4, 0xFFFF},
        {" 123", 4, 0xFFFF},  {"7a", 1, 0x0007},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, S2H(c.text, c.n)) << c.text;
    EXPECT_EQ(0xFFFF, S2H(nullptr, 4));
}

}  // namespace
