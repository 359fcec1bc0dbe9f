// Lookups through the engine's index: the same answer as the plain scan on
// any block, and never stale after the block changes through the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rk_check.h"
#include "romaji_store.h"
#include "romaji_text.h"
#include "romakana.h"

namespace {

// Characters for romaji, kana and keys: letters in both cases, NUL, markers,
// the ends of the index range and kana, so entries share prefixes, romaji run
// into kana and first characters fall outside the classes.
const char16_t kAlphabet[] = {u'a', u'b', u'k', u'A', u'K', 0,
                              0x1E, 0x1F, 0x20, 0x7F, 0x80, 0xFF61};

char16_t RandomChar(std::mt19937& rng) {
    return kAlphabet[rng() % (sizeof(kAlphabet) / sizeof(kAlphabet[0]))];
}

U16 RandomString(std::mt19937& rng, int minLen, int maxLen) {
    U16 s(static_cast<size_t>(minLen + static_cast<int>(rng() % (maxLen - minLen + 1))), u'a');
    for (char16_t& c : s) c = RandomChar(rng);
    return s;
}

enum class Shape {
    Sorted,       // ascending entries and matching index words, duplicates allowed
    Shuffled,     // index words as for sorted entries, entries in any order
    RandomIndex,  // ascending entries, index words anywhere (ranges overlap, run past count)
    RandomPairs,  // offsets and lengths anywhere, lengths 0 and above the limits included
};

// A block of the given shape; every field stays within its type, nothing else
// is promised, as with a text from outside that the reader accepted or a
// block written by hand.
void RandomBlock(std::mt19937& rng, Shape shape, tag_RomaKanaInfo& t) {
    std::memset(&t, 0, sizeof(t));
    if (rng() % 2) t.flags = RK_FLAG_CASE_FOLD;
    const int count = static_cast<int>(rng() % 40);
    std::vector<U16> entries;  // romaji followed by kana
    for (int i = 0; i < count; ++i) {
        const U16 r = RandomString(rng, 1, 4), k = RandomString(rng, 1, 6);
        entries.push_back(r + k);
    }
    std::sort(entries.begin(), entries.end());
    if (shape == Shape::Shuffled) std::shuffle(entries.begin(), entries.end(), rng);
    int at = 0;
    for (int i = 0; i < count; ++i) {
        // A romaji length within the sequence; the rest is kana.
        const int n = static_cast<int>(entries[i].size());
        const int rl = 1 + static_cast<int>(rng() % std::min(4, n - 1 > 0 ? n - 1 : 1));
        tag_RomaKanaPair& p = t.pairs[i];
        p.offset = static_cast<uint16_t>(at);
        p.romaLen = static_cast<uint8_t>(rl);
        p.kanaLen = static_cast<uint8_t>(n - rl);
        for (int c = 0; c < n; ++c) t.chars[at + c] = entries[i][c];
        at += n;
    }
    t.count = static_cast<uint32_t>(count);
    // Index words from the sorted order of first characters.
    uint32_t below = 0, per[RK_INDEX_WORDS] = {};
    std::vector<U16> sorted = entries;
    std::sort(sorted.begin(), sorted.end());
    for (const U16& e : sorted) {
        if (e[0] < RK_INDEX_FIRST)
            ++below;
        else if (e[0] < RK_INDEX_FIRST + RK_INDEX_WORDS)
            ++per[e[0] - RK_INDEX_FIRST];
    }
    for (int k = 0; k < RK_INDEX_WORDS; ++k) {
        t.index[k] = (below << 16) | per[k];
        below += per[k];
    }
    if (shape == Shape::RandomIndex)
        for (int k = 0; k < RK_INDEX_WORDS; ++k)
            if (rng() % 3 == 0) t.index[k] = ((rng() % (count + 3)) << 16) | (rng() % (count + 3));
    if (shape == Shape::RandomPairs)
        for (int i = 0; i < count; ++i) {
            tag_RomaKanaPair& p = t.pairs[i];
            if (rng() % 2)
                p.offset = static_cast<uint16_t>(rng() % 3 ? rng() % at : 3290 + rng() % 20);
            if (rng() % 4 == 0) p.romaLen = static_cast<uint8_t>(rng() % 8);
            if (rng() % 4 == 0) p.kanaLen = static_cast<uint8_t>(rng() % 9);
        }
}

TEST(RomaKanaLookup, IndexAnswersAsTheScanOnAnyBlock) {
    const struct {
        Shape shape;
        const char* name;
    } shapes[] = {{Shape::Sorted, "sorted"},
                  {Shape::Shuffled, "shuffled"},
                  {Shape::RandomIndex, "random index"},
                  {Shape::RandomPairs, "random pairs"}};
    std::mt19937 rng(11);
    static tag_RomaKanaInfo t;
    int hits = 0;
    for (const auto& s : shapes) {
        for (int round = 0; round < 300; ++round) {
            RandomBlock(rng, s.shape, t);
            CRomaKana rk;
            ASSERT_EQ(1, rk.Init(&t));
            std::vector<U16> keys;
            // Each entry's own romaji and its prefixes, as stored and with
            // the other case, then random keys of every length.
            for (uint32_t i = 0; i < t.count; ++i) {
                const tag_RomaKanaPair& p = t.pairs[i];
                if (p.offset + 4 > RK_MAX_CHARS) continue;
                const U16 r(reinterpret_cast<const char16_t*>(&t.chars[p.offset]), 4);
                for (size_t n = 1; n <= 4; ++n) keys.push_back(r.substr(0, n));
                U16 upper = r.substr(0, p.romaLen <= 4 ? p.romaLen : 4);
                for (char16_t& c : upper)
                    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
                keys.push_back(upper);
            }
            for (int i = 0; i < 40; ++i) keys.push_back(RandomString(rng, 0, 5));
            for (const U16& k : keys) {
                const std::string fault = LookupFault(rk, k);
                ASSERT_EQ("", fault) << s.name << " round " << round;
                uint16_t kana[RK_MAX_KANA];
                int len = 0;
                hits += rk.GetRomaConstruction(P(k), static_cast<int>(k.size()), kana, len);
            }
        }
    }
    EXPECT_GT(hits, 1000);  // the keys found entries, not only misses
}

// Two entries with the same romaji (a text from outside may hold them): the
// key finds neither, and leaves both as candidates.
TEST(RomaKanaLookup, DuplicateRomajiIsNoHit) {
    // The text of a table of two entries, ka -> ｱ and ka -> ｲ, in the k class.
    std::string two = "0000000200000002";
    for (int k = 0; k < RK_INDEX_WORDS; ++k) {
        const char* word = k < 'k' - 0x20 ? "00000000" : k == 'k' - 0x20 ? "00000002" : "00020000";
        two += word;
    }
    two += "0000020100030201";          // pairs: offset 0 and 3, romaji 2, kana 1
    two += "006b0061ff71006b0061ff72";  // k a ｱ k a ｲ
    static tag_RomaKanaInfo t;
    ASSERT_EQ(1, RmjTextRead(two.c_str(), &t));
    CRomaKana rk;
    ASSERT_EQ(1, rk.Init(&t));
    const U16 ka = u"ka";
    uint16_t kana[RK_MAX_KANA];
    int len = -1;
    EXPECT_EQ(0, rk.GetRomaConstruction(P(ka), 2, kana, len));
    EXPECT_EQ(0, len);
    EXPECT_EQ(0, rk.GetFoundPosition());
    EXPECT_EQ(2, rk.GetCandidates());
    EXPECT_EQ("", LookupFault(rk, ka));
}

// Kana of romaji through an engine object, "" when absent.
std::string Lookup(CRomaKanaA& rk, const char* roma) {
    char kana[RK_MAX_KANA];
    int len = 0;
    if (!rk.GetRomaConstruction(roma, static_cast<int>(std::strlen(roma)), kana, len)) return "";
    return std::string(kana, static_cast<size_t>(len));
}

// The index of rk answers as the scan of the block as it is now.
std::string Agrees(CRomaKana& rk) {
    for (const U16& k : {U16(u"ka"), U16(u"ki"), U16(u"qa"), U16(u"k"), U16(u"kya"), U16(u"zyu")}) {
        const std::string fault = LookupFault(rk, k);
        if (!fault.empty()) return fault;
    }
    return "";
}

std::string TextOf(const tag_RomaKanaInfo& t) {
    std::vector<char> buf(RK_TEXT_BUFFER);
    const int n = RmjTextWrite(&t, buf.data(), buf.size());
    return std::string(buf.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

// The default table without ka and with qa.
void OtherTable(tag_RomaKanaInfo& t) {
    std::memcpy(&t, &stRKDefault, sizeof(t));
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(&t));
    ASSERT_EQ(1, rk.EraseRomaConstruction("ka", 2));
    char kana[] = "\xB8\xA7";
    ASSERT_EQ(1, rk.SetRomaConstruction("qa", 2, kana, 2, 0));
}

// Each way the library writes a block reaches an object that looked the
// block up just before: the object must answer from the block as it is now.
TEST(RomaKanaLookup, FollowsEveryWriteToTheBlock) {
    static tag_RomaKanaInfo other;
    OtherTable(other);
    static tag_RomaKanaInfo t;
    CRomaKanaA reader;

    // Another object edits the attached block.
    std::memcpy(&t, &stRKDefault, sizeof(t));
    ASSERT_EQ(1, reader.Init(&t));
    EXPECT_EQ("\xB6", Lookup(reader, "ka"));
    EXPECT_EQ("", Lookup(reader, "qa"));
    CRomaKanaA editor;
    ASSERT_EQ(1, editor.Init(&t));
    char kana[] = "\xB8\xA7";
    ASSERT_EQ(1, editor.SetRomaConstruction("qa", 2, kana, 2, 0));
    EXPECT_EQ("\xB8\xA7", Lookup(reader, "qa"));
    EXPECT_EQ("", Agrees(reader));
    ASSERT_EQ(1, editor.EraseRomaConstruction("ka", 2));
    EXPECT_EQ("", Lookup(reader, "ka"));
    EXPECT_EQ("\xB7", Lookup(reader, "ki"));
    EXPECT_EQ("", Agrees(reader));
    editor.EraseAll();
    EXPECT_EQ("", Agrees(reader));
    EXPECT_EQ("", Lookup(reader, "ki"));

    // The text reader fills the attached block.
    std::memcpy(&t, &stRKDefault, sizeof(t));
    ASSERT_EQ(1, reader.Init(&t));
    EXPECT_EQ("\xB6", Lookup(reader, "ka"));
    ASSERT_EQ(1, RmjTextRead(TextOf(other).c_str(), &t));
    EXPECT_EQ("", Agrees(reader));
    EXPECT_EQ("", Lookup(reader, "ka"));
    EXPECT_EQ("\xB8\xA7", Lookup(reader, "qa"));

    // Written by other means, then attached again or announced.
    std::memcpy(&t, &stRKDefault, sizeof(t));
    ASSERT_EQ(1, reader.Init(&t));
    EXPECT_EQ("\xB6", Lookup(reader, "ka"));
    std::memcpy(&t, &other, sizeof(t));
    ASSERT_EQ(1, reader.Init(&t));
    EXPECT_EQ("", Agrees(reader));
    EXPECT_EQ("", Lookup(reader, "ka"));
    std::memcpy(&t, &stRKDefault, sizeof(t));
    RmjTableChanged();
    EXPECT_EQ("", Agrees(reader));
    EXPECT_EQ("\xB6", Lookup(reader, "ka"));

    // An empty block filled with the default table when another object
    // attaches it (the flag alone is no change to the entries).
    std::memset(&t, 0, sizeof(t));
    ASSERT_EQ(1, reader.Init(&t));
    EXPECT_EQ("", Lookup(reader, "ka"));
    t.flags = RK_FLAG_FILL_DEFAULT;
    ASSERT_EQ(1, editor.Init(&t));
    EXPECT_EQ("", Agrees(reader));
    EXPECT_EQ("\xB6", Lookup(reader, "ka"));

    // The table copies: loading from the server, committing the working copy
    // and falling back to the default table rewrite blocks that objects are
    // attached to.
    ASSERT_EQ(1, set_current_sty_romaji(TextOf(stRKDefault).c_str()));
    CRomaKanaA working, saved;
    ASSERT_EQ(1, working.Init(&RKINFO));
    ASSERT_EQ(1, saved.Init(&RKINFO_SAVE));
    EXPECT_EQ("\xB6", Lookup(working, "ka"));
    EXPECT_EQ("\xB6", Lookup(saved, "ka"));
    ASSERT_EQ(1, set_current_sty_romaji(TextOf(other).c_str()));
    EXPECT_EQ("", Agrees(working));
    EXPECT_EQ("", Lookup(working, "ka"));
    EXPECT_EQ("\xB8\xA7", Lookup(saved, "qa"));
    ASSERT_EQ(1, working.SetRomaConstruction("ka", 2, kana, 2, 0));
    EXPECT_EQ("", Lookup(saved, "ka"));
    RmjDataSave();
    EXPECT_EQ("", Agrees(saved));
    EXPECT_EQ("\xB8\xA7", Lookup(saved, "ka"));
    EXPECT_EQ(0, set_current_sty_romaji(""));  // rejected: the default table
    EXPECT_EQ("", Agrees(saved));
    EXPECT_EQ("", Lookup(saved, "qa"));
    EXPECT_EQ("\xB6", Lookup(saved, "ka"));
    EXPECT_EQ("\xB6", Lookup(working, "ka"));
}

}  // namespace
