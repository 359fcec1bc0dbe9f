/*
 * Tests the key vocabulary tables and the key-naming functions. The first tests check how function
 * codes map to display indexes through ktb_ui, how the display indexes split into the groups of
 * key_g, how KeyFuncCompare orders codes, and which states keyEffective allows for each display
 * index. StateHeadersLineUpWithTheStateNames checks the column layout of the two state header
 * lines. The KeyNames fixture calls InitHard before each test, so GetKeyID, KeyConvertString and
 * KeyCaptureConvert start from keyboard type 7; CaptureTablesAgreeWithGetKeyId sets HardID to 0
 * and calls InitHard again at its end to restore it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "key_vocab.h"
#include "resstr.h"

namespace {

// Each code must either be hidden, with exactly -1, or have a display index below KEY_FUNC_DISPLAY
// that no other code uses and that KeyFuncAtDisplay maps back to the code.
TEST(KeyVocab, DisplayIndexesCoverEachFunctionOnce) {
    std::set<int> seen;
    std::set<int> hidden;
    for (int c = 0; c < KEY_FUNC_CODES; ++c) {
        if (ktb_ui[c] < 0) {
            EXPECT_EQ(ktb_ui[c], -1);
            hidden.insert(c);
        } else {
            EXPECT_LT(ktb_ui[c], KEY_FUNC_DISPLAY);
            // set::insert reports false in .second when the index was already seen, which marks a
            // duplicate.
            EXPECT_TRUE(seen.insert(ktb_ui[c]).second) << "display index twice: " << ktb_ui[c];
            EXPECT_EQ(KeyFuncAtDisplay(ktb_ui[c]), c);
        }
    }
    EXPECT_EQ(seen.size(), 112u);

    std::set<int> expectHidden = {16, 28, 33, 35, 36, 66, 88, 89, 107, 159, 177};
    auto range = [&](int a, int b) {
        for (int i = a; i <= b; ++i) expectHidden.insert(i);
    };
    range(59, 61), range(80, 86), range(91, 105), range(125, 129), range(136, 140);
    range(144, 157), range(164, 168), range(170, 174), range(181, 192), range(194, 207);
    EXPECT_EQ(hidden, expectHidden);

    // A few functions by their place in the list.
    const int byDisplay[][2] = {{0, 8},   {2, 158},  {22, 26}, {23, 29},  {31, 0},    {46, 143},
                                {62, 87}, {81, 106}, {97, 46}, {98, 109}, {109, 193}, {111, 180}};
    for (const auto& d : byDisplay) EXPECT_EQ(KeyFuncAtDisplay(d[0]), d[1]) << d[0];
    // 112 is one past the last display index; lookups outside either range give -1.
    EXPECT_EQ(KeyFuncAtDisplay(112), -1);
    EXPECT_EQ(KeyFuncDisplayIndex(208), -1);
    EXPECT_EQ(KeyFuncDisplayIndex(-1), -1);
}

// KeyGroupFirst(g) must equal the sum of key_g over the earlier groups, and all groups together
// must cover exactly KEY_FUNC_DISPLAY indexes.
TEST(KeyVocab, GroupsPartitionTheDisplayIndexes) {
    int total = 0;
    for (int g = 0; g < KEY_GROUPS; ++g) {
        EXPECT_EQ(KeyGroupFirst(g), total);
        total += key_g[g];
    }
    EXPECT_EQ(total, KEY_FUNC_DISPLAY);
    EXPECT_EQ(KeyGroupFirst(7), 107);
    EXPECT_STREQ(GROUP_LIST[1], "文字編集、確定、取消操作");
    EXPECT_STREQ(GROUP_LIST[7], "起動操作");
}

// Codes compare by display index, and a code without one sorts after every shown code: code 0 has
// display 31 and code 29 has display 23, so compare(0, 29) > 0.
TEST(KeyVocab, FunctionOrderPutsHiddenCodesLast) {
    EXPECT_LT(KeyFuncCompare(8, 9), 0);     // display 0 before 1
    EXPECT_GT(KeyFuncCompare(0, 29), 0);    // display 31 after 23
    EXPECT_LT(KeyFuncCompare(180, 16), 0);  // 16 has no display index
    EXPECT_GT(KeyFuncCompare(16, 180), 0);
    EXPECT_EQ(KeyFuncCompare(29, 29), 0);
}

// States in which each display index is effective, as lists of states.
struct EffectiveRange {
    // Inclusive display-index bounds.
    int first, last;
    const char* states;
};
const EffectiveRange kEffective[] = {
    {0, 1, "1235"},      {2, 2, "1"},           {3, 10, "1235"},  {11, 12, "1"},
    {13, 22, "1235"},    {23, 25, "1235"},      {26, 27, "23"},   {28, 28, "235"},
    {29, 29, "23"},      {30, 30, "1235"},      {31, 31, "1"},    {32, 33, "1235"},
    {34, 37, "1"},       {38, 46, "3"},         {47, 50, "235"},  {51, 54, "23"},
    {55, 55, "06"},      {56, 56, "23"},        {57, 57, "012"},  {58, 58, "0"},
    {59, 59, "06"},      {60, 60, "0123567"},   {61, 62, "067"},  {63, 66, "012356"},
    {67, 71, "0123567"}, {72, 74, "012356"},    {75, 78, "06"},   {79, 79, "012356"},
    {80, 80, "06"},      {81, 81, "7"},         {82, 85, "067"},  {86, 97, "012356"},
    {98, 106, "7"},      {107, 107, "0123567"}, {108, 110, "06"}, {111, 111, "0123567"},
};

TEST(KeyVocab, EffectiveStatesOfEveryFunction) {
    int covered = 0;
    for (const EffectiveRange& r : kEffective) {
        for (int d = r.first; d <= r.last; ++d, ++covered) {
            int code = KeyFuncAtDisplay(d);
            std::string got;
            for (int s = 0; s < KEY_STATES; ++s) {
                if (keyEffective(code, s)) got += static_cast<char>('0' + s);
            }
            EXPECT_EQ(got, r.states) << "display " << d << " code " << code;
        }
    }
    EXPECT_EQ(covered, KEY_FUNC_DISPLAY);

    // No row string holds 4, and this loop also covers codes that have no display index.
    for (int c = 0; c < 256; ++c) EXPECT_FALSE(keyEffective(c, 4)) << c;
    EXPECT_TRUE(keyEffective(109, 7));
    EXPECT_FALSE(keyEffective(109, 6));
    EXPECT_FALSE(keyEffective(34, 8));
    // State numbers outside the table, 8 and -1, give false rather than reading past it.
    EXPECT_FALSE(keyEffective(34, -1));
    for (int row : {4, 7, 8, 10}) EXPECT_EQ(Key_Yuukou_Tbl[row][0], 0xFF) << row;
}

TEST(KeyVocab, StateHeadersLineUpWithTheStateNames) {
    for (const char* line : {STATE_LIST_MAP_JNN, STATE_LIST_MAP_KEY}) {
        // Each header is 178 bytes. The name of state s starts at byte 30 + 20*s (state 2 at byte
        // 70) and is space-padded to 20 bytes; the padding is not checked after the last column.
        ASSERT_EQ(std::strlen(line), 178u);
        for (int s = 0; s < KEY_STATES; ++s) {
            const char* col = line + 30 + 20 * s;
            size_t n = std::strlen(STATE_LIST[s]);
            EXPECT_EQ(std::strncmp(col, STATE_LIST[s], n), 0) << s;
            if (s < 7) {
                for (size_t i = n; i < 20; ++i) EXPECT_EQ(col[i], ' ') << s;
            }
        }
    }
    EXPECT_EQ(std::strncmp(STATE_LIST_MAP_JNN, "機能 ", std::strlen("機能 ")), 0);
    EXPECT_EQ(std::strncmp(STATE_LIST_MAP_KEY, "キー ", std::strlen("キー ")), 0);
    EXPECT_STREQ(STATE_LIST[5], "文節区切り直し中");
}

class KeyNames : public ::testing::Test {
protected:
    // Every KeyNames test starts on keyboard type 7, whatever an earlier test left in HardID.
    void SetUp() override { InitHard(); }
};

TEST_F(KeyNames, InitHardSelectsKeyboardTypeSeven) {
    // Nonzero starting values show that InitHard overwrites both variables.
    HardID = 0;
    HardIDSp = 3;
    InitHard();
    EXPECT_EQ(HardID, 7);
    EXPECT_EQ(HardIDSp, 7);
}

TEST_F(KeyNames, GetKeyIdIgnoresModifiers) {
    // 0x0121 and 0x0221 give the same id, and ids of 0x01xx codes carry an extra 7*256 = 1792
    // under type 7: 0x0121 gives 852 + 1792 = 2644. Unknown codes give 0.
    const struct {
        uint16_t key;
        int id;
    } cases[] = {
        {0x0000, 784},
        {0x1412, 802},
        {0x0020, 816},
        {0x0031, 817},
        {0x0039, 825},
        {0x0030, 826},
        {0x0108, 848 + 7 * 256},
        {0x0121, 852 + 7 * 256},
        {0x0221, 852 + 7 * 256},
        {0x1553, 893 + 7 * 256},
        {0x01FE, 0},
        {0x0021, 0},
        {0x0040, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GetKeyID(c.key), c.id) << std::hex << c.key;
}

// Bit 0x0400 adds "Shift+" and bit 0x1000 adds "Ctrl+", then the key name follows; a key without a
// name returns 0 but keeps the prefixes, and 0xFFFF returns 1 with empty text.
TEST_F(KeyNames, ConvertStringBuildsPrefixesAndName) {
    const struct {
        uint16_t key;
        int ok;
        const char* text;
    } cases[] = {
        {0xFFFF, 1, ""},
        {0x1412, 1, "Shift+Ctrl+R"},
        {0x1000, 1, "Ctrl+@"},
        {0x0020, 1, "スペース"},
        {0x0420, 1, "Shift+スペース"},
        {0x0030, 1, "0"},
        {0x1035, 1, "Ctrl+5"},
        {0x0121, 1, "F1"},
        {0x052C, 1, "Shift+F12"},
        {0x0165, 1, "↑"},
        {0x1169, 1, "Ctrl+Home"},
        {0x0160, 0, ""},  // conversion key: nameless under type 7
        {0x0560, 0, ""},
        {0x0150, 0, ""},        // in the table, nameless under type 7
        {0x0153, 0, ""},        // no text at all under type 7
        {0x05FE, 0, "Shift+"},  // not a function key of the table
        {0x1421, 0, "Shift+Ctrl+"},
    };
    for (const auto& c : cases) {
        char text[KEY_NAME_BUF];
        // The 'x' fill makes any unterminated or partly written result show up in the string
        // comparison.
        std::memset(text, 'x', sizeof text);  // left-over text must not show
        text[sizeof text - 1] = '\0';
        EXPECT_EQ(KeyConvertString(c.key, text), c.ok) << std::hex << c.key;
        EXPECT_STREQ(text, c.text) << std::hex << c.key;
    }
}

// Letters come back with ctrl set even when Ctrl is not held, upper case sets shift, and any Mod1
// state, a bare modifier key or an unlisted symbol is refused.
TEST_F(KeyNames, CaptureConvertsPressedKeys) {
    const struct {
        unsigned long keysym;
        unsigned state;
        int ok;
        uint16_t code;
        int id;
        int shift, ctrl;
    } cases[] = {
        {'a', 0, 1, 0x01, 785, 0, 1},
        {'A', KEYCAP_SHIFT_MASK, 1, 0x01, 785, 1, 1},
        {'@', 0, 1, 0x00, 784, 0, 1},
        {'_', KEYCAP_CONTROL_MASK, 1, 0x1F, 815, 0, 1},
        {'5', 0, 1, 0x35, 821, 0, 1},
        {'0', 0, 1, 0x30, 826, 0, 1},
        {' ', 0, 1, 0x20, 816, 0, 0},
        {' ', KEYCAP_CONTROL_MASK | KEYCAP_SHIFT_MASK, 1, 0x20, 816, 1, 1},
        {0xFFC2, KEYCAP_SHIFT_MASK, 1, 0x125, 856, 1, 0},  // F5
        {0xFFC2, KEYCAP_CONTROL_MASK, 1, 0x125, 856, 0, 1},
        {0x1005FF10, 0, 1, 0x12B, 862, 0, 0},  // Sun F11
        {0x1005FF11, 0, 1, 0x12C, 863, 0, 0},  // Sun F12
        {0xFFC8, 0, 1, 0x12B, 862, 0, 0},      // F11
        {0xFFC9, 0, 1, 0x12C, 863, 0, 0},      // F12
        {0xFF0D, 0, 1, 0x10D, 850, 0, 0},      // Return
        {0xFF21, 0, 1, 0x160, 877, 0, 0},      // Kanji
        {0xFFFF, 0, 1, 0x164, 881, 0, 0},      // Delete
        {0xFF62, 0, 1, 0x16B, 888, 0, 0},      // Execute
        {'a', KEYCAP_MOD1_MASK, 0, 0, 0, 0, 0},
        {0xFFC2, KEYCAP_MOD1_MASK | KEYCAP_SHIFT_MASK, 0, 0, 0, 0, 0},
        {'!', 0, 0, 0, 0, 0, 0},
        {0xFFE1, KEYCAP_SHIFT_MASK, 0, 0, 0, 0, 0},  // Shift_L alone
    };
    for (const auto& c : cases) {
        // The sentinel values make any field the call leaves unset fail the checks below.
        KEYCAPTURE cap{0xEEEE, -1, -1, -1};
        EXPECT_EQ(KeyCaptureConvert(c.keysym, c.state, &cap), c.ok) << std::hex << c.keysym;
        if (!c.ok) continue;
        EXPECT_EQ(cap.code, c.code) << std::hex << c.keysym;
        EXPECT_EQ(cap.name_id, c.id) << std::hex << c.keysym;
        EXPECT_EQ(cap.shift, c.shift) << std::hex << c.keysym;
        EXPECT_EQ(cap.ctrl, c.ctrl) << std::hex << c.keysym;
    }
}

// Every key that capture accepts is named by the same id as the key code's
// lookup gives under the base keyboard type.
TEST_F(KeyNames, CaptureTablesAgreeWithGetKeyId) {
    // Under type 0, GetKeyID must give the same id for every code the capture table produces;
    // InitHard at the end puts type 7 back for later tests.
    HardID = 0;
    for (int i = 0; i < KeysymcodeTblSize; ++i) {
        KEYCAPTURE cap{};
        ASSERT_EQ(KeyCaptureConvert(KeysymcodeTbl[i].keysym, 0, &cap), 1) << i;
        EXPECT_EQ(cap.name_id, GetKeyID(cap.code)) << std::hex << cap.code;
    }
    InitHard();
}

}  // namespace
