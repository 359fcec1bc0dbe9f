// Row store, text lines, cell chooser and search targets of the key window.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "key_fixture.h"
#include "key_rows.h"
#include "key_store.h"
#include "key_text.h"
#include "key_vocab.h"

namespace {

// Short alias for KEY_NONE: function-view rows carry it as their key, key-view rows as their
// function, and a full list of search targets ends with it.
const uint16_t NONE = KEY_NONE;

// Returns a value-initialised KEYROWS on the heap, owned by the caller; several tests build into
// the same object more than once, switching view or show mode.
std::unique_ptr<KEYROWS> NewRows() {
    return std::unique_ptr<KEYROWS>(new KEYROWS());
}

// Fills one static table with the defaults on every call and hands it to Init, which must return
// 1. Being fatal inside a void helper, the assertion ends only this helper on failure, not the
// calling test.
void LoadDefault(CKeyAssign& ka) {
    static KeyTable t;
    KeyTableSetDefault(&t.index, t.records);
    ASSERT_EQ(ka.Init(&t.index, t.records), 1);
}

// The key view's keys in their order, under keyboard type 7: the
// function keys with a type-7 name are Backspace, Tab, Enter, Esc, F1-F12,
// PageDown, PageUp, Insert, Delete, the four arrows, Home and End.
std::vector<uint16_t> ExpectedKeyRows() {
    // Modifier bits in row order: none, Shift (0x0400), Ctrl (0x1000), Shift+Ctrl (0x1400). The
    // names of rows 0 and 3 and of 0x1128, "Ctrl+F8", bear this out.
    const uint16_t mods[4] = {0, 0x0400, 0x1000, 0x1400};
    // Low bytes of the 26 named keys. With 0x0100 set they give the key codes, e.g. 0x0100|33 =
    // 0x0121 is F1 and 0x012B is F11.
    const int named[] = {8,  9,  13, 27, 33, 34, 35,  36,  37,  38,  39,  40,  41,
                         42, 43, 44, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106};
    std::vector<uint16_t> keys;
    // Space comes first in all four modifier states, then each named key with its four states in
    // turn: 4 + 26 × 4 = 108 rows.
    for (uint16_t m : mods) keys.push_back(0x0020 | m);
    for (int n : named) {
        for (uint16_t m : mods) keys.push_back(static_cast<uint16_t>(0x0100 | n | m));
    }
    // Control codes 0x00-0x1F appear only with Ctrl and Shift+Ctrl, interleaved per code: 64 more
    // rows, 172 so far.
    for (int c = 0; c <= 0x1F; ++c) {
        keys.push_back(static_cast<uint16_t>(0x1000 | c));
        keys.push_back(static_cast<uint16_t>(0x1400 | c));
    }
    // Digits in keyboard order, 1 to 9 then 0, again with Ctrl and Shift+Ctrl only: 20 rows, 192
    // in all, the last being 0x1430 Shift+Ctrl+0.
    for (int d : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        keys.push_back(static_cast<uint16_t>(0x1030 + d));
        keys.push_back(static_cast<uint16_t>(0x1430 + d));
    }
    return keys;
}

// The function view has four rows per listed function, one per key slot: 112 display positions × 4
// = 448. Row i is display position i / 4, slot i % 4, so row 447 is display 111, slot 3.
TEST(KeyRows, DefaultTableGives448FunctionRowsInDisplayOrder) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto rows = NewRows();
    ASSERT_EQ(KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, rows.get()), 448);
    for (int i = 0; i < 448; ++i) {
        const KEYROW& r = rows->row[i];
        const int code = KeyFuncAtDisplay(i / 4);
        EXPECT_EQ(r.function, code) << i;
        EXPECT_EQ(r.slot, i % 4) << i;
        // value is what KeyFuncSlot makes of the code and slot, and KeyRowsFindValue later finds
        // rows by it.
        EXPECT_EQ(r.value, KeyFuncSlot(static_cast<uint16_t>(code), i % 4)) << i;
        EXPECT_EQ(r.key, NONE);
        EXPECT_STREQ(r.cell[0], KeyFuncName(r.function)) << i;
    }
    // Spot checks against the list of functions.
    EXPECT_EQ(rows->row[0].function, 8);          // 変換/次候補
    EXPECT_EQ(rows->row[8].function, 158);        // 省入力変換
    EXPECT_EQ(rows->row[4 * 23].function, 29);    // 全文確定
    EXPECT_EQ(rows->row[4 * 107].function, 176);  // ヘルプ
    EXPECT_EQ(rows->row[447].function, 180);      // 文字パレット, slot 3
    EXPECT_STREQ(rows->title[0], "機能");
    EXPECT_STREQ(rows->title[5], "全候補表示中");
}

// The key view lists the 192 keys of ExpectedKeyRows. Its rows carry the key itself as value, no
// function and slot -1.
TEST(KeyRows, DefaultTableGives192KeyRowsInOrder) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto rows = NewRows();
    ASSERT_EQ(KeyRowsBuild(&ka, KEY_VIEW_KEY, KEY_SHOW_ALL, rows.get()), 192);
    std::vector<uint16_t> want = ExpectedKeyRows();
    ASSERT_EQ(want.size(), 192u);
    for (int i = 0; i < 192; ++i) {
        const KEYROW& r = rows->row[i];
        EXPECT_EQ(r.key, want[i]) << i;
        EXPECT_EQ(r.value, want[i]) << i;
        EXPECT_EQ(r.function, NONE);
        EXPECT_EQ(r.slot, -1);
        // No Ctrl-less letters or digits.
        const int low = r.key & 0xFF;
        if (!(r.key & 0x0100) && (low <= 0x1F || (low >= 0x30 && low <= 0x39))) {
            EXPECT_TRUE(r.key & 0x1000) << std::hex << r.key;
        }
    }
    EXPECT_STREQ(rows->title[0], "キー");
    EXPECT_STREQ(rows->row[0].cell[0], "スペース");
    EXPECT_STREQ(rows->row[3].cell[0], "Shift+Ctrl+スペース");
    EXPECT_STREQ(rows->row[4].cell[0], "Backspace");
    EXPECT_STREQ(rows->row[191].cell[0], "Shift+Ctrl+0");
}

// Show mode 1 keeps exactly the rows IsFullAssignable calls assigned, in the same order.
TEST(KeyRows, ShowModeOneKeepsTheAssignedRows) {
    CKeyAssign ka;
    LoadDefault(ka);
    for (int view : {KEY_VIEW_FUNC, KEY_VIEW_KEY}) {
        auto all = NewRows();
        auto set = NewRows();
        KeyRowsBuild(&ka, view, KEY_SHOW_ALL, all.get());
        KeyRowsBuild(&ka, view, KEY_SHOW_SET, set.get());
        std::vector<uint32_t> want;
        for (int i = 0; i < all->count; ++i) {
            // A row counts as assigned when IsFullAssignable reports false for its value in this
            // view; want keeps those values in full-list order.
            if (!ka.IsFullAssignable(all->row[i].value, view)) want.push_back(all->row[i].value);
        }
        ASSERT_EQ(set->count, static_cast<int>(want.size())) << view;
        ASSERT_GT(set->count, 0);
        // Both bounds matter: the default table must leave some rows out and keep some, or the
        // filter goes untested.
        ASSERT_LT(set->count, all->count);
        for (int i = 0; i < set->count; ++i) {
            EXPECT_EQ(set->row[i].value, want[i]);
            // Each kept row must show the same nine cells as the row with that value in the full
            // list, so filtering changes no text.
            const int j = KeyRowsFindValue(all.get(), want[i]);
            for (int c = 0; c < KEY_CELLS; ++c)
                EXPECT_STREQ(set->row[i].cell[c], all->row[j].cell[c]);
        }
    }
}

// One expected cell: the row is found by value in its view, column 0 is the name cell and column s
// + 1 shows state s.
struct CellCase {
    int view;
    uint32_t value;  // row value
    int column;
    const char* text;
};

// "*****" marks a state where the slot's function does not take effect. "-----" marks an empty
// slot, a key with no name under type 7, or, in the key view, a function with no display index.
// E.g. function 8 slot 1 in column 4 is state 3, whose record holds 0x0020 then 0x0420, so slot 1
// shows Shift+space.
const CellCase kDefaultCells[] = {
    // Function view: 変換/次候補 (8) holds space, the nameless conversion key,
    // Shift+space and the nameless Shift+conversion key in state 1.
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 0), 2, "スペース"},
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 1), 2, "-----"},
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 2), 2, "Shift+スペース"},
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 3), 2, "-----"},
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 1), 4, "Shift+スペース"},  // state 3: 0020 0420
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 0), 1, "*****"},           // not effective in state 0
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 0), 5, "*****"},           // state 4
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 0), 7, "*****"},
    {KEY_VIEW_FUNC, KeyFuncSlot(31, 0), 1, "Ctrl+F8"},  // 確定リピート: 1128 1412
    {KEY_VIEW_FUNC, KeyFuncSlot(31, 1), 1, "Shift+Ctrl+R"},
    {KEY_VIEW_FUNC, KeyFuncSlot(31, 2), 1, "-----"},
    {KEY_VIEW_FUNC, KeyFuncSlot(31, 0), 2, "*****"},
    {KEY_VIEW_FUNC, KeyFuncSlot(34, 0), 8, "Ctrl+F10"},  // メニュー, state 7
    {KEY_VIEW_FUNC, KeyFuncSlot(34, 0), 5, "*****"},     // held in state 4, shown "*****"
    {KEY_VIEW_FUNC, KeyFuncSlot(11, 1), 2, "Ctrl+@"},
    {KEY_VIEW_FUNC, KeyFuncSlot(87, 0), 1, "-----"},   // 0x0160 has no name under type 7
    {KEY_VIEW_FUNC, KeyFuncSlot(109, 0), 8, "Enter"},  // 記号確定
    {KEY_VIEW_FUNC, KeyFuncSlot(109, 0), 1, "*****"},
    {KEY_VIEW_FUNC, KeyFuncSlot(72, 0), 0, "入力文字種(あ/ア/ｱ)順次切替"},
    // Key view.
    {KEY_VIEW_KEY, 0x0020, 2, "変換/次候補"},
    {KEY_VIEW_KEY, 0x0020, 1, "-----"},
    {KEY_VIEW_KEY, 0x0020, 5, "-----"},  // code 168 in state 4: no display index
    {KEY_VIEW_KEY, 0x0020, 8, "記号次候補移動"},
    {KEY_VIEW_KEY, 0x1020, 2, "-----"},     // code 28
    {KEY_VIEW_KEY, 0x112A, 5, "メニュー"},  // state 4 is shown in the key view
    {KEY_VIEW_KEY, 0x1000, 2, "半角無変換(後)変換"},
    {KEY_VIEW_KEY, 0x1412, 1, "確定リピート"},
    {KEY_VIEW_KEY, 0x1412, 0, "Shift+Ctrl+R"},
    {KEY_VIEW_KEY, 0x012B, 2, "-----"},  // F11: code 127
};

TEST(KeyRows, CellsOfTheDefaultTable) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto f = NewRows();
    auto k = NewRows();
    KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, f.get());
    KeyRowsBuild(&ka, KEY_VIEW_KEY, KEY_SHOW_ALL, k.get());
    for (const CellCase& c : kDefaultCells) {
        const KEYROWS* rows = c.view == KEY_VIEW_FUNC ? f.get() : k.get();
        // A value missing from the view stops the test here, before row[-1] is read.
        int i = KeyRowsFindValue(rows, c.value);
        ASSERT_GE(i, 0) << std::hex << c.value;
        EXPECT_STREQ(rows->row[i].cell[c.column], c.text)
            << std::hex << c.value << " col " << c.column;
    }
    // Every state-4 cell of the function view is "*****".
    for (int i = 0; i < f->count; ++i) EXPECT_STREQ(f->row[i].cell[5], "*****");
}

// hidden has bit s set when the key's state-s record belongs to a function without a display
// index. E.g. 0x1129, held by code 35 in states 0-5, gives 0x3F. 0x0169 keeps bit 7 clear because
// state 7 belongs to a listed function.
TEST(KeyRows, KeyViewMarksStatesHeldByUnlistedFunctions) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto k = NewRows();
    KeyRowsBuild(&ka, KEY_VIEW_KEY, KEY_SHOW_ALL, k.get());
    struct {
        uint16_t key;
        unsigned hidden;
    } cases[] = {
        {0x0020, 1u << 4},                                                    // 168
        {0x1020, (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5)},  // 28, 168
        {0x1129, 0x3F},                                                       // 35 in states 0-5
        {0x0169, (1u << 3) | (1u << 4)},  // 93; state 7 is 記号先頭表示
        {0x1412, 0},
    };
    for (const auto& c : cases) {
        int i = KeyRowsFindKey(k.get(), c.key);
        ASSERT_GE(i, 0);
        EXPECT_EQ(k->row[i].hidden, c.hidden) << std::hex << c.key;
    }
}

// A table from a style file: a code past 207, a code without a
// display index, keys without a name; rows build and the table round-trips.
const TestTable kOdd = {
    {{240, {0x1001, 0x0177}}, {31, {0x0040, 0x1128}}, {16, {0x1002}}},
    {{8, {0x0160, 0x0020, 0x0199, 0x0420}}},
    {},
    {},
    {},
    {},
    {},
    {{0xFFFE, {0x1003}}},
};

TEST(KeyRows, UnknownCodesAndNamelessKeysBuildRowsAndRoundTrip) {
    // MakeTable places kOdd's records state after state; before keeps a byte copy to compare with
    // what GetTable returns once all rows have been built.
    KeyTable t = MakeTable(kOdd);
    const KeyTable before = t;
    CKeyAssign ka;
    ASSERT_EQ(ka.Init(&t.index, t.records), 1);
    auto f = NewRows();
    auto k = NewRows();
    // Row counts come from the function list and the key list, not from the table, so odd records
    // add or drop no rows.
    EXPECT_EQ(KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, f.get()), 448);
    EXPECT_EQ(KeyRowsBuild(&ka, KEY_VIEW_KEY, KEY_SHOW_ALL, k.get()), 192);
    for (int i = 0; i < f->count; ++i) {
        // Every row's code has a display index, so codes 240, 16 and 0xFFFE get no row of their
        // own.
        EXPECT_GE(KeyFuncDisplayIndex(f->row[i].function), 0);  // 240, 16, 0xFFFE never listed
    }
    // Function 31 in state 0 holds 0x0040 then 0x1128: the nameless key shows as "-----" in slot 0
    // and Ctrl+F8 stays in slot 1.
    EXPECT_STREQ(f->row[KeyRowsFindValue(f.get(), KeyFuncSlot(31, 0))].cell[1], "-----");  // 0x0040
    EXPECT_STREQ(f->row[KeyRowsFindValue(f.get(), KeyFuncSlot(31, 1))].cell[1], "Ctrl+F8");
    // Function 8 in state 1 holds 0x0160, 0x0020, 0x0199, 0x0420. Slots 0 and 2 hold nameless
    // keys, slot 3 Shift+space.
    EXPECT_STREQ(f->row[KeyRowsFindValue(f.get(), KeyFuncSlot(8, 0))].cell[2], "-----");
    EXPECT_STREQ(f->row[KeyRowsFindValue(f.get(), KeyFuncSlot(8, 2))].cell[2], "-----");  // 0x0199
    EXPECT_STREQ(f->row[KeyRowsFindValue(f.get(), KeyFuncSlot(8, 3))].cell[2], "Shift+スペース");
    // 0x1001 belongs in state 0 to code 240, which has no display index: its cell is "-----" and
    // bit 0 of hidden is set. 0x1003 is the same in state 7 under 0xFFFE.
    int a = KeyRowsFindKey(k.get(), 0x1001);
    EXPECT_STREQ(k->row[a].cell[1], "-----");
    EXPECT_EQ(k->row[a].hidden, 1u);
    int c = KeyRowsFindKey(k.get(), 0x1003);
    EXPECT_STREQ(k->row[c].cell[8], "-----");
    EXPECT_EQ(k->row[c].hidden, 1u << 7);
    // Show mode 1 too.
    KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_SET, f.get());
    KeyRowsBuild(&ka, KEY_VIEW_KEY, KEY_SHOW_SET, k.get());
    KeyTable after;
    ASSERT_EQ(ka.GetTable(&after.index, after.records), 1);
    // after starts zeroed as t did, and SameBytes compares the index and every record, including
    // those past the last state's end.
    EXPECT_TRUE(SameBytes(before, after));
}

// The same through the key table text a style file holds: the text read,
// shown in every view and mode, and written again is the same text.
TEST(KeyRows, StyleTextWithUnknownEntriesIsWrittenBackUnchanged) {
    KeyTable t = MakeTable(kOdd);
    // The buffer has static storage rather than living on the stack; both writes fill it from the
    // start.
    static char text[KEY_TEXT_BUF];
    // The writer returns a positive value on success, the reader 1; the text goes table, text,
    // table, CKeyAssign, rows and lines, table, text.
    ASSERT_GT(get_current_sty_key_main(&t.index, t.records, text), 0);
    const std::string original = text;
    KeyTable read;
    ASSERT_EQ(set_current_sty_key_main(text, &read.index, read.records), 1);
    CKeyAssign ka;
    ASSERT_EQ(ka.Init(&read.index, read.records), 1);
    auto rows = NewRows();
    for (int view : {KEY_VIEW_FUNC, KEY_VIEW_KEY}) {
        for (int show : {KEY_SHOW_ALL, KEY_SHOW_SET}) {
            KeyRowsBuild(&ka, view, show, rows.get());
            char line[KEY_LINE_BUF];
            // Lines are built for every row of each view and mode but their text is not checked
            // here; only the table read back afterwards is.
            for (int i = 0; i < rows->count; ++i) KeyRowLine(&rows->row[i], line, sizeof line);
        }
    }
    KeyTable back;
    ASSERT_EQ(ka.GetTable(&back.index, back.records), 1);
    ASSERT_GT(get_current_sty_key_main(&back.index, back.records, text), 0);
    EXPECT_EQ(std::string(text), original);
}

TEST(KeyRows, EveryLookupByDisplayIndexIsGuarded) {
    // KeyFuncName gives an empty string for any code outside the list; KeyGroupOfDisplay gives -1
    // outside 0-111.
    EXPECT_STREQ(KeyFuncName(16), "");
    EXPECT_STREQ(KeyFuncName(240), "");
    EXPECT_STREQ(KeyFuncName(0xFFFF), "");
    EXPECT_STREQ(KeyFuncName(8), "変換/次候補");
    EXPECT_EQ(KeyGroupOfDisplay(-1), -1);
    EXPECT_EQ(KeyGroupOfDisplay(112), -1);
    const struct {
        int display, group;
    } groups[] = {{0, 0},  {22, 0}, {23, 1}, {37, 1}, {38, 2},  {45, 2},  {46, 3}, {47, 4},
                  {54, 4}, {55, 5}, {97, 5}, {98, 6}, {106, 6}, {107, 7}, {111, 7}};
    // Each group's first and last display positions: groups start at 0, 23, 38, 46, 47, 55, 98 and
    // 107, and group 3 holds position 46 alone.
    for (const auto& g : groups) EXPECT_EQ(KeyGroupOfDisplay(g.display), g.group) << g.display;
}

// ---- text lines ----

struct ColumnsCase {
    const char* text;
    int columns;
};

// Columns in EUC-JP text: an ASCII byte is 1, a 0x8E half-width kana is 1 over 2 bytes, a 0x8F
// character is 2 over 3 bytes, and any other two-byte character is 2. The long name has 9 kanji
// (18), あ and ア (4), four ASCII marks (4) and ｱ (1): 27.
const ColumnsCase kColumns[] = {
    {"", 0},
    {"F10", 3},
    {"スペース", 8},
    {"ｱ", 1},                 // 0x8E 0xB1
    {"\x8E\xB1\x8E\xB2", 2},  // two half-width kana
    {"\x8F\xB0\xA1", 2},      // one JIS X 0212 character
    {"入力文字種(あ/ア/ｱ)順次切替", 27},
    {"a\xA4", 2},  // a lead byte cut off by the NUL
};

TEST(KeyLines, DisplayColumns) {
    for (const ColumnsCase& c : kColumns) EXPECT_EQ(KeyTextColumns(c.text), c.columns) << c.text;
}

struct CutCase {
    const char* text;
    int max;
    int bytes;
};

// max is a byte budget, not columns: the result is the byte count of the longest run of whole
// characters within max bytes. So two half-width kana, 2 columns but 4 bytes, keep only one under
// 3, and a 0x8F character needs all 3 bytes.
const CutCase kCuts[] = {
    {"abc", 16, 3},          {"あいう", 3, 2},
    {"aあ", 2, 1},           {"\x8F\xB0\xA1x", 2, 0},     // never split a 0x8F character
    {"\x8F\xB0\xA1x", 3, 3}, {"\x8E\xB1\x8E\xB2", 3, 2},  // nor a 0x8E one
    {"a\x8F\xB0", 16, 3},  // cut off by the NUL: kept as it is, nothing past the NUL read
    {"a\x8F\xB0", 2, 1},     {"入力文字種(あ，ア/Ａ)切替", 16, 15},
};

TEST(KeyLines, CutAtCharacterBoundaries) {
    for (const CutCase& c : kCuts) EXPECT_EQ(KeyTextCut(c.text, c.max), c.bytes) << c.text;
}

// cols is the width the cell is padded to; cut is the byte budget passed to the cut when the text
// is wider than cols.
struct LayoutCase {
    const char* cell;
    int cols, cut;
    std::string out;
};

std::string Blanks(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

// Text no wider than cols is padded with blanks; wider text is cut to cut bytes and followed by
// "... " and blanks. Twenty ｱ are 20 columns and fit despite 40 bytes, while twenty-one are cut to
// eight (16 bytes), then "... " and 8 blanks, making 20 columns.
const LayoutCase kLayouts[] = {
    {"F10", 20, 16, "F10" + Blanks(17)},
    {"-----", 20, 16, "-----" + Blanks(15)},
    {"Shift+Ctrl+Backspace", 20, 16, "Shift+Ctrl+Backspace"},
    {"入力文字種(あ/ア/ｱ)順次切替", 30, 26, "入力文字種(あ/ア/ｱ)順次切替" + Blanks(3)},
    {"入力文字種(あ/ア/ｱ)順次切替", 20, 16, "入力文字種(あ/ア... "},
    {"入力文字種(あ，ア/Ａ)切替", 20, 16, "入力文字種(あ，... " + Blanks(1)},
    {"abcdefghijklmnoｱxxxxxx", 20, 16, "abcdefghijklmno... " + Blanks(1)},
    {"abcdefghijklmn\x8F\xB0\xA1xxxxx", 20, 16, "abcdefghijklmn... " + Blanks(2)},
    {"ｱｲｳｴｵｱｲｳｴｵｱｲｳｴｵｱｲｳｴｵ", 20, 16, "ｱｲｳｴｵｱｲｳｴｵｱｲｳｴｵｱｲｳｴｵ"},  // 20 columns, 40 bytes
    {"ｱｲｳｴｵｱｲｳｴｵｱｲｳｴｵｱｲｳｴｵｱ", 20, 16, "ｱｲｳｴｵｱｲｳ... " + Blanks(8)},
    {"全角ひらがな固定入力(あ)ON/OFF", 30, 26, "全角ひらがな固定入力(あ)ON/OFF"},
    {"全角ひらがな固定入力(あ)ON/OFFX", 30, 26, "全角ひらがな固定入力(あ)ON... "},
    {"aあいうえおかきくけこさしすせそ", 30, 26, "aあいうえおかきくけこさし... " + Blanks(1)},
};

TEST(KeyLines, CellsArePaddedOrCutByColumns) {
    for (const LayoutCase& c : kLayouts) {
        // out starts empty because KeyCellLayout appends after what out already holds.
        char out[KEY_LINE_BUF] = "";
        int n = KeyCellLayout(c.cell, c.cols, c.cut, out, sizeof out);
        EXPECT_EQ(std::string(out), c.out) << c.cell;
        // The return value is the number of bytes appended, here the whole cell.
        EXPECT_EQ(n, static_cast<int>(c.out.size()));
        EXPECT_EQ(KeyTextColumns(out), c.cols) << c.cell;
    }
}

TEST(KeyLines, LayoutNeverOverrunsItsBuffer) {
    char out[8] = "ab";
    // With "ab" in an 8-byte buffer, 5 bytes and the NUL remain: two kana of 2 bytes each and one
    // blank fit, and n counts only what was appended.
    int n = KeyCellLayout("あいうえお", 20, 16, out, sizeof out);
    EXPECT_EQ(std::string(out), "abあい ");  // 2 + 4 bytes of whole characters, a blank
    EXPECT_EQ(n, 5);
}

// Splits a line at the column boundaries of the nine cells.
std::vector<std::string> SplitColumns(const char* line) {
    std::vector<std::string> cells;
    int bound = KEY_NAME_COLS, col = 0;
    std::string cur;
    for (const char* p = line; *p;) {
        const unsigned char lead = static_cast<unsigned char>(*p);
        // Character length from the EUC-JP lead byte: ASCII 1, 0x8F 3, every other lead 2.
        const int n = lead < 0x80 ? 1 : (lead == 0x8F ? 3 : 2);
        // ch is zeroed, so the copied character is NUL-terminated for KeyTextColumns.
        char ch[4] = {};
        std::memcpy(ch, p, static_cast<size_t>(n));
        cur += ch;
        col += KeyTextColumns(ch);
        p += n;
        if (col == bound) {
            cells.push_back(cur);
            cur.clear();
            bound += KEY_STATE_COLS;
        }
    }
    // A tail that never reached a bound still counts as a cell, so extra width shows up in the
    // count.
    if (!cur.empty()) cells.push_back(cur);
    return cells;
}

// Drops the padding blanks, and the blank after "...", so cells can be compared to their text.
std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(KeyLines, EveryRowLineLinesUpItsNineColumns) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto rows = NewRows();
    for (int view : {KEY_VIEW_FUNC, KEY_VIEW_KEY}) {
        KeyRowsBuild(&ka, view, KEY_SHOW_ALL, rows.get());
        for (int i = 0; i < rows->count; ++i) {
            char line[KEY_LINE_BUF];
            // The returned length is the line's byte count, while its width in columns is checked
            // separately.
            int len = KeyRowLine(&rows->row[i], line, sizeof line);
            EXPECT_EQ(len, static_cast<int>(std::strlen(line)));
            ASSERT_EQ(KeyTextColumns(line), KEY_NAME_COLS + 8 * KEY_STATE_COLS) << i;
            std::vector<std::string> cells = SplitColumns(line);
            ASSERT_EQ(cells.size(), 9u) << i;
            for (int c = 0; c < KEY_CELLS; ++c) {
                const char* cell = rows->row[i].cell[c];
                const int cols = c ? KEY_STATE_COLS : KEY_NAME_COLS;
                std::string want = cell;
                // A cell wider than its column is expected cut at the byte budget, 26 for the name
                // and 16 for a state, followed by "...".
                if (KeyTextColumns(cell) > cols) {
                    want = std::string(cell, static_cast<size_t>(KeyTextCut(cell, c ? 16 : 26))) +
                           "...";
                }
                EXPECT_EQ(TrimRight(cells[c]), want) << view << " " << i << " " << c;
            }
        }
    }
}

TEST(KeyLines, TitleLines) {
    EXPECT_STREQ(KeyTitleLine(KEY_VIEW_FUNC), STATE_LIST_MAP_JNN);
    EXPECT_STREQ(KeyTitleLine(KEY_VIEW_KEY), STATE_LIST_MAP_KEY);
    // The title's state names start where the data cells do.
    std::vector<std::string> cells = SplitColumns(KeyTitleLine(KEY_VIEW_FUNC));
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_EQ(TrimRight(cells[0]), "機能");
    for (int s = 0; s < KEY_STATES; ++s) EXPECT_EQ(TrimRight(cells[1 + s]), STATE_LIST[s]);
}

// ---- cell chooser ----

struct ChooserCase {
    int view;
    uint32_t value;
    int action;
    // sens[c] is the chooser's sensitivity of cell c for the action, 1 to allow and 0 not.
    int sens[KEY_CELLS];
};

// In every case cell 0 is sensitive, cell 5 (state 4) is not, and Delete is never sensitive where
// Change is not.
const ChooserCase kChooser[] = {
    // 変換/次候補 slot 0: "*****" in 0, 4, 6, 7.
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 0), KEY_ACT_CHANGE, {1, 0, 1, 1, 1, 0, 1, 0, 0}},
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 0), KEY_ACT_DELETE, {1, 0, 1, 1, 1, 0, 1, 0, 0}},
    // slot 1: "-----" in 1 and 5 (the nameless key), Shift+space in 2 and 3.
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 1), KEY_ACT_CHANGE, {1, 0, 1, 1, 1, 0, 1, 0, 0}},
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 1), KEY_ACT_DELETE, {1, 0, 0, 0, 1, 0, 0, 0, 0}},
    // メニュー: effective everywhere but state 4.
    {KEY_VIEW_FUNC, KeyFuncSlot(34, 0), KEY_ACT_DELETE, {1, 1, 1, 1, 1, 0, 1, 1, 1}},
    {KEY_VIEW_FUNC, KeyFuncSlot(34, 1), KEY_ACT_CHANGE, {1, 1, 1, 1, 1, 0, 1, 1, 1}},
    {KEY_VIEW_FUNC, KeyFuncSlot(34, 1), KEY_ACT_DELETE, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
    // Space: state 4 never; state 0 "-----" only changes.
    {KEY_VIEW_KEY, 0x0020, KEY_ACT_CHANGE, {1, 1, 1, 1, 1, 0, 1, 1, 1}},
    {KEY_VIEW_KEY, 0x0020, KEY_ACT_DELETE, {1, 0, 1, 1, 1, 0, 1, 0, 1}},
    // Ctrl+space: states 1, 2, 3, 5 belong to code 28.
    {KEY_VIEW_KEY, 0x1020, KEY_ACT_CHANGE, {1, 1, 0, 0, 0, 0, 0, 1, 1}},
    {KEY_VIEW_KEY, 0x1020, KEY_ACT_DELETE, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
};

TEST(KeyChooser, SensitivityOfTheNineCells) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto f = NewRows();
    auto k = NewRows();
    KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, f.get());
    KeyRowsBuild(&ka, KEY_VIEW_KEY, KEY_SHOW_ALL, k.get());
    for (const ChooserCase& c : kChooser) {
        const KEYROWS* rows = c.view == KEY_VIEW_FUNC ? f.get() : k.get();
        int i = KeyRowsFindValue(rows, c.value);
        ASSERT_GE(i, 0);
        int sens[KEY_CELLS];
        KeyCellChooser(&rows->row[i], c.action, sens);
        for (int col = 0; col < KEY_CELLS; ++col) {
            EXPECT_EQ(sens[col], c.sens[col])
                << std::hex << c.value << " action " << c.action << " col " << col;
        }
    }
}

TEST(KeyChooser, DeleteButtonFollowsTheRowsAssignments) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto f = NewRows();
    auto k = NewRows();
    KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, f.get());
    KeyRowsBuild(&ka, KEY_VIEW_KEY, KEY_SHOW_ALL, k.get());
    // KeyRowDeletable gives 1 for a row with an assignment to remove and 0 otherwise. The indexes
    // -1 and 192, one past the last key row, are out of range and give 0.
    EXPECT_EQ(KeyRowDeletable(&ka, f.get(), KeyRowsFindValue(f.get(), KeyFuncSlot(8, 0))), 1);
    EXPECT_EQ(KeyRowDeletable(&ka, f.get(), KeyRowsFindValue(f.get(), KeyFuncSlot(8, 3))),
              0);  // 0x0560 only
    EXPECT_EQ(KeyRowDeletable(&ka, f.get(), KeyRowsFindValue(f.get(), KeyFuncSlot(9, 1))),
              0);  // 9 holds ↑ in slot 0 only
    EXPECT_EQ(KeyRowDeletable(&ka, k.get(), KeyRowsFindKey(k.get(), 0x0020)), 1);
    EXPECT_EQ(KeyRowDeletable(&ka, k.get(), KeyRowsFindKey(k.get(), 0x1129)), 0);  // code 35 only
    EXPECT_EQ(KeyRowDeletable(&ka, k.get(), KeyRowsFindKey(k.get(), 0x0121)), 0);  // F1: nothing
    EXPECT_EQ(KeyRowDeletable(&ka, k.get(), -1), 0);
    EXPECT_EQ(KeyRowDeletable(&ka, k.get(), 192), 0);
}

// ---- search and selection ----

TEST(KeySearch, FunctionViewTargetsAreDistinctInDisplayOrder) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto f = NewRows();
    KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, f.get());
    uint16_t codes[KEY_SEARCH_MAX];
    // With room for all, the targets are the 112 listed functions in display order, followed by
    // NONE.
    ASSERT_EQ(KeySearchTargets(f.get(), codes, KEY_SEARCH_MAX), 112);
    for (int d = 0; d < 112; ++d) EXPECT_EQ(codes[d], KeyFuncAtDisplay(d));
    EXPECT_EQ(codes[112], NONE);
    uint16_t few[5];
    // A smaller buffer caps the count at its size.
    EXPECT_EQ(KeySearchTargets(f.get(), few, 5), 5);
    EXPECT_EQ(few[4], 13);  // display 4: カタカナ(後)変換
    // Assigned rows only: each function once.
    KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_SET, f.get());
    // Rows of the assigned view repeat a function once per kept slot, yet targets stay strictly
    // increasing in display index, so each appears once.
    int n = KeySearchTargets(f.get(), codes, KEY_SEARCH_MAX);
    for (int i = 1; i < n; ++i)
        EXPECT_LT(KeyFuncDisplayIndex(codes[i - 1]), KeyFuncDisplayIndex(codes[i]));
    // KeyRowsFindFunction returns the function's first row, here its slot-0 row.
    EXPECT_EQ(KeyRowsFindFunction(f.get(), 31), KeyRowsFindValue(f.get(), KeyFuncSlot(31, 0)));
    EXPECT_EQ(KeyRowsFindFunction(f.get(), 16), -1);
    // The key view has no function targets.
    KeyRowsBuild(&ka, KEY_VIEW_KEY, KEY_SHOW_ALL, f.get());
    EXPECT_EQ(KeySearchTargets(f.get(), codes, KEY_SEARCH_MAX), 0);
}

TEST(KeySearch, KeyViewFindsTheCapturedKey) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto k = NewRows();
    KeyRowsBuild(&ka, KEY_VIEW_KEY, KEY_SHOW_ALL, k.get());
    const struct {
        unsigned long keysym;
        unsigned state;
        uint16_t key;
    } cases[] = {
        {'a', 0, 0x1001},     // Ctrl is reported for letters
        {'R', 1, 0x1412},     // Shift+Ctrl+R
        {0xFFC2, 1, 0x0525},  // Shift+F5
        {' ', 4, 0x1020},     // Ctrl+space
        {0xFFC8, 0, 0x012B},  // F11 as Linux sends it
    };
    for (const auto& c : cases) {
        KEYCAPTURE cap;
        // The state bits follow X11, where 1 is Shift and 4 is Control; 0xFFC2 and 0xFFC8 are the
        // F5 and F11 keysyms.
        ASSERT_EQ(KeyCaptureConvert(c.keysym, c.state, &cap), 1);
        EXPECT_EQ(KeyCaptureKey(&cap), c.key);
        EXPECT_EQ(k->row[KeyRowsFindKey(k.get(), c.key)].key, c.key);
    }
    // Not a row: a Ctrl-less space is a row, a plain letter is not.
    EXPECT_EQ(KeyRowsFindKey(k.get(), 0x0001), -1);
    KeyRowsBuild(&ka, KEY_VIEW_KEY, KEY_SHOW_SET, k.get());
    EXPECT_EQ(KeyRowsFindKey(k.get(), 0x0121), -1);  // F1 unassigned: nothing selected
}

TEST(KeySelect, AfterEditShowSwitchAndViewSwitch) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto all = NewRows();
    auto set = NewRows();
    KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, all.get());
    KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_SET, set.get());
    // KeyRowsSelectAfter keeps an index that is still a row and clamps one past the end to the
    // last row; with no rows it gives -1.
    EXPECT_EQ(KeyRowsSelectAfter(all.get(), 10), 10);
    EXPECT_EQ(KeyRowsSelectAfter(set.get(), 1000), set->count - 1);
    // Show mode: same value when present, else the first line.
    EXPECT_EQ(KeyRowsSelectAfterShow(set.get(), KeyFuncSlot(31, 1)),
              KeyRowsFindValue(set.get(), KeyFuncSlot(31, 1)));
    // After a show switch the same value is selected when present. Function 31 slot 3 is absent
    // from the assigned view, so row 0 is selected.
    EXPECT_EQ(KeyRowsSelectAfterShow(set.get(), KeyFuncSlot(31, 3)), 0);
    EXPECT_EQ(KeyRowsSelectAfterShow(all.get(), KeyFuncSlot(31, 3)),
              KeyRowsFindValue(all.get(), KeyFuncSlot(31, 3)));
    // From the key view's Shift+space row, state 3 column: 変換/次候補 slot 1.
    EXPECT_EQ(KeyRowsSelectAfterToFunc(&ka, all.get(), 0x0420, 4),
              KeyRowsFindValue(all.get(), KeyFuncSlot(8, 1)));
    EXPECT_EQ(KeyRowsSelectAfterToFunc(&ka, all.get(), 0x0420, 2),
              KeyRowsFindValue(all.get(), KeyFuncSlot(8, 2)));
    EXPECT_EQ(KeyRowsSelectAfterToFunc(&ka, all.get(), 0x0420, 0), -1);  // column 0
    EXPECT_EQ(KeyRowsSelectAfterToFunc(&ka, all.get(), 0x1020, 2), -1);  // code 28, unlisted
    EXPECT_EQ(KeyRowsSelectAfterToFunc(&ka, all.get(), 0x0121, 2), -1);  // F1: nothing
    KEYROWS empty{};
    EXPECT_EQ(KeyRowsSelectAfter(&empty, 3), -1);
    EXPECT_EQ(KeyRowsSelectAfterShow(&empty, 3), -1);
}

}  // namespace
