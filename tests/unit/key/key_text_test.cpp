#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "key_fixture.h"
#include "key_store.h"
#include "key_text.h"

namespace {

std::string Write(const KeyTable& t) {
    static char buf[KEY_TEXT_BUF];
    int n = get_current_sty_key_main(&t.index, t.records, buf);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
    return buf;
}

KeyTable Default() {
    KeyTable t;
    KeyTableSetDefault(&t.index, t.records);
    return t;
}

bool Untouched(const KeyTable& t) {
    return SameBytes(t, Poisoned());
}

TEST(KeyText, DefaultTableWritesTheKnownText) {
    const std::string text = Write(Default());
    ASSERT_EQ(text.size(), 4548u);
    EXPECT_EQ(text.substr(0, 48), "0000000e000e00310031005900590087008700a900a900c8");
    EXPECT_EQ(text.substr(48, 64), std::string(64, 'f'));
    EXPECT_EQ(text.substr(112, 16), "00c800cf00cf00dd");
    // First record of state 0 (31: 1128 1412) and the last of state 7 (180: 112b).
    EXPECT_EQ(text.substr(128, 20), "11281412ffffffff001f");
    EXPECT_EQ(text.substr(4528), "112bffffffffffff00b4");

    KeyTable back{};
    ASSERT_EQ(set_current_sty_key_main(text.c_str(), &back.index, back.records), 1);
    EXPECT_EQ(Describe(back), Describe(Default()));
}

// Texts that must read as the default table does.
TEST(KeyText, TolerantReadingMatchesTheCompactText) {
    const std::string compact = Write(Default());
    std::string upper = compact;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    std::string spaced;  // separators between and inside numbers, outside the reserved block
    for (size_t i = 0; i < compact.size(); ++i) {
        if (i >= 48 && i < 112) {
            spaced += compact[i];
            continue;
        }
        if (i % 4 == 0 && i != 48) spaced += (i % 8 == 0) ? ", " : "\r\n";
        if (i % 4 == 2) spaced += (i % 3 == 0) ? "#" : "/\t";
        spaced += compact[i];
    }
    std::string reservedAnything = compact;
    for (size_t i = 48; i < 112; ++i) reservedAnything[i] = (i % 2) ? ' ' : 'z';
    std::string trailing = compact + "garbage after the records";

    for (const std::string* text : {&upper, &spaced, &reservedAnything, &trailing}) {
        KeyTable t{};
        EXPECT_EQ(set_current_sty_key_main(text->c_str(), &t.index, t.records), 1) << *text;
        EXPECT_EQ(Describe(t), Describe(Default()));
    }
}

TEST(KeyText, FailuresKeepWhatWasReadSoFar) {
    const KeyTable def = Default();
    const std::string compact = Write(def);
    // Ends inside record 2 of state 0: the index and records 0 and 1 are in.
    std::string cut = compact.substr(0, 128 + 2 * 20 + 7);
    KeyTable t = Poisoned();
    EXPECT_EQ(set_current_sty_key_main(cut.c_str(), &t.index, t.records), 0);
    EXPECT_EQ(std::memcmp(&t.index, &def.index, sizeof t.index), 0);
    EXPECT_EQ(std::memcmp(t.records, def.records, 2 * sizeof(FKEYASSIGNDATA)), 0);
    EXPECT_EQ(t.records[2].key[0], 0x112A);  // first key of record 2 was complete
    EXPECT_EQ(t.records[3].key[0], 0xABAB);

    // A byte above 0x7F is no separator: it stops the reader.
    std::string high = compact;
    high.insert(200, "\xA4\xA2");
    t = Poisoned();
    EXPECT_EQ(set_current_sty_key_main(high.c_str(), &t.index, t.records), 0);
    EXPECT_EQ(std::memcmp(&t.index, &def.index, sizeof t.index), 0);
}

// The compact text is read several digits at a time. A byte anywhere in such
// a run that is no lower-case digit must give what a text read one digit at a
// time gives: the same text with a comma after every byte of the records.
TEST(KeyText, EveryOddByteInTheRecordsReadsAsDigitByDigit) {
    const std::string compact = Write(Default());
    const char odd[] = {'/', ':', '@',    'G',    '`',    'g',    ' ',    ',', 'A',
                        'F', 'a', '\x7F', '\x80', '\xB0', '\xC1', '\xE6', '\0'};
    for (size_t at = 128; at < 128 + 40; ++at) {
        for (char c : odd) {
            std::string text = compact;
            text[at] = c;
            std::string spaced = text.substr(0, 128);
            for (size_t i = 128; i < text.size(); ++i) spaced += std::string(1, text[i]) + ",";
            KeyTable got = Poisoned(), want = Poisoned();
            const int ok = KeyTextRead(text.data(), text.size(), &got.index, got.records);
            EXPECT_EQ(ok, KeyTextRead(spaced.data(), spaced.size(), &want.index, want.records));
            EXPECT_TRUE(SameBytes(got, want)) << "byte " << static_cast<int>(c) << " at " << at;
        }
    }
}

// Texts refused before anything is written to the table.
TEST(KeyText, RejectedTextsWriteNothing) {
    const std::string compact = Write(Default());
    auto withIndexValue = [&](int i, const char* hex) {
        std::string s = compact;
        s.replace(i < 12 ? 4 * i : 64 + 4 * i, 4, hex);
        return s;
    };
    const std::string cases[] = {
        "",
        compact.substr(0, 20),                             // ends in the index
        compact.substr(0, 48 + 30),                        // ends in the reserved block
        compact.substr(0, 48) + " " + compact.substr(48),  // separator counts in the reserved block
        withIndexValue(0, "0001"),                         // state 0 does not start at 0
        withIndexValue(3, "0032"),                         // gap between states 1 and 2
        withIndexValue(13, "00c7"),                        // state 6 ends before it starts
        withIndexValue(15, "0321"),                        // ends past 800 records
        withIndexValue(15, "ffff"),
        withIndexValue(5, "00g9"),  // not a digit
    };
    for (const std::string& text : cases) {
        KeyTable t = Poisoned();
        EXPECT_EQ(set_current_sty_key_main(text.c_str(), &t.index, t.records), 0)
            << text.substr(0, 140);
        EXPECT_TRUE(Untouched(t)) << text.substr(0, 140);
    }
    KeyTable t = Poisoned();
    EXPECT_EQ(set_current_sty_key_main(nullptr, &t.index, t.records), 0);
    EXPECT_TRUE(Untouched(t));
}

TEST(KeyText, FullTableOfEmptySlotsRoundTrips) {
    KeyTable full;
    for (int s = 0; s < KEY_STATES; ++s)
        full.index.st[s] = {uint16_t(100 * s), uint16_t(100 * s + 100)};
    for (int i = 0; i < KEY_TABLE_MAX; ++i) {
        full.records[i] = {{KEY_NONE, KEY_NONE, KEY_NONE, static_cast<uint16_t>(i)},
                           static_cast<uint16_t>(i % 208)};
    }
    const std::string text = Write(full);
    ASSERT_EQ(text.size(), static_cast<size_t>(KEY_TEXT_MAX));
    KeyTable back{};
    ASSERT_EQ(KeyTextRead(text.data(), text.size(), &back.index, back.records), 1);
    EXPECT_TRUE(SameBytes(back, full));
    // The length bounds the reader like a terminator does.
    EXPECT_EQ(KeyTextRead(text.data(), text.size() - 1, &back.index, back.records), 0);
}

TEST(KeyText, WriterRefusesAnIndexOutOfShape) {
    KeyTable t = Default();
    t.index.st[7].end = KEY_TABLE_MAX + 5;
    char buf[KEY_TEXT_BUF] = "old";
    EXPECT_EQ(get_current_sty_key_main(&t.index, t.records, buf), 0);
    EXPECT_STREQ(buf, "");
}

}  // namespace
