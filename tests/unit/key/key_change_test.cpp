// Key choice lists, free keys, function lists, the dialogs' checks and
// questions, the window's apply steps and its OK.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "key_change.h"
#include "key_fixture.h"
#include "key_store.h"
#include "key_vocab.h"

namespace {

// Alias for KEY_NONE; the pick cases below expect it to come back as 0xFFFF when the no-key item
// is chosen.
const uint16_t NONE = KEY_NONE;
// Letter keys with the 0x1000 bit set: the change-all list holds letters in this form (0x1000 |
// c), so A to E equal its items for c = 1 to 5, while the change-key list holds them as 0x0001 to
// 0x0005.
const uint16_t A = 0x1001, B = 0x1002, C = 0x1003, D = 0x1004, E = 0x1005;
// Function keys as they appear in the type-7 choice list; Shift adds 0x0400 and Ctrl 0x1000, so
// Shift+Ctrl+F5 assembles to 0x1525.
const uint16_t F1 = 0x0121, F2 = 0x0122, F3 = 0x0123, F4 = 0x0124, F5 = 0x0125;
// KANJI has no item in either built list, so finding, opening on or taking it yields no item.
const uint16_t SPACE = 0x0020, KANJI = 0x0160;

// Builds a fresh table through KeyTableSetDefault, the same content the window's global tables are
// reset to at the end.
KeyTable DefaultTable() {
    KeyTable t;
    KeyTableSetDefault(&t.index, t.records);
    return t;
}

// Static, so the default table is built once and reused by every test that loads it; ASSERT here
// returns only from this helper, not from the calling test.
void LoadDefault(CKeyAssign& ka) {
    static KeyTable t = DefaultTable();
    ASSERT_EQ(ka.Init(&t.index, t.records), 1);
}

// Builds the table from per-state function/key lists with MakeTable and loads it; Init must report
// 1.
void Load(CKeyAssign& ka, const TestTable& states) {
    KeyTable t = MakeTable(states);
    ASSERT_EQ(ka.Init(&t.index, t.records), 1);
}

// EXPECT rather than ASSERT because ASSERT_* can only be used in functions returning void.
KeyTable Table(CKeyAssign& ka) {
    KeyTable t;
    EXPECT_EQ(ka.GetTable(&t.index, t.records), 1);
    return t;
}

// Starts at list.fixed so the fixed no-change and no-key items are skipped: in the change-all list
// both the no-change item and nothing else have value 0, so ItemOf(list, 0) finds no item there,
// while in the change-key list it finds plain "@".
int ItemOf(const KEYCHOICELIST& list, uint16_t value) {
    for (int i = list.fixed; i < list.count; ++i) {
        if (list.item[i].value == value) return i;
    }
    return -1;
}

// ===========================================================================
// Key choice lists

std::vector<uint16_t> FunctionKeysOfType7() {
    // The function-key items in the order the list must hold them, right after space: four single
    // keys, F1 to F12 (0x121-0x12C) and ten keys 0x161-0x16A, 26 in all.
    return {0x108, 0x109, 0x10D, 0x11B, 0x121, 0x122, 0x123, 0x124, 0x125,
            0x126, 0x127, 0x128, 0x129, 0x12A, 0x12B, 0x12C, 0x161, 0x162,
            0x163, 0x164, 0x165, 0x166, 0x167, 0x168, 0x169, 0x16A};
}

// Rebuilds the expected list by hand for both variants: change-key gives 1 no-key + space + 26
// function keys + 32 control characters + 10 digits = 70 items, change-all adds the no-change item
// first for 71.
TEST(KeyChoiceList, BothVariantsInTheirOrder) {
    for (int variant : {KEY_LIST_CHANGE_KEY, KEY_LIST_CHANGE_ALL}) {
        auto list = std::make_unique<KEYCHOICELIST>();
        const bool all = variant == KEY_LIST_CHANGE_ALL;
        std::vector<uint16_t> want;
        std::vector<int> kinds;
        // Only the change-all list begins with the no-change item, which makes it two fixed items
        // instead of one.
        if (all) {
            want.push_back(0);
            kinds.push_back(KEY_ITEM_NOCHANGE);
        }
        want.push_back(NONE);
        kinds.push_back(KEY_ITEM_NOKEY);
        want.push_back(SPACE);
        for (uint16_t k : FunctionKeysOfType7()) want.push_back(k);
        // Control characters 0x00-0x1F: the change-all list ORs in 0x1000, so c = 1 becomes 0x1001
        // there and stays 0x0001 in the change-key list.
        for (int c = 0; c <= 0x1F; ++c)
            want.push_back(static_cast<uint16_t>((all ? 0x1000 : 0) | c));
        // Digits run 1 to 9 then 0, and carry 0x1000 in both variants: 0x1031 ... 0x1039, 0x1030.
        for (int d : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0})
            want.push_back(static_cast<uint16_t>(0x1030 + d));
        ASSERT_EQ(KeyChoiceListBuild(variant, list.get()), static_cast<int>(want.size()));
        EXPECT_EQ(list->fixed, all ? 2 : 1);
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(list->item[i].value, want[i]) << variant << " " << i;
            // Only the fixed items have their own kinds; every later item must be a plain key item
            // with non-empty text.
            int kind = i < kinds.size() ? kinds[i] : KEY_ITEM_KEY;
            EXPECT_EQ(list->item[i].kind, kind);
            EXPECT_NE(list->item[i].text[0], '\0');
        }
        // The no-key item is always the last fixed item, whichever variant was built.
        EXPECT_STREQ(list->item[list->fixed - 1].text, "キー割付なし");
        if (all) {
            EXPECT_STREQ(list->item[0].text, "変更なし");
        }
        EXPECT_STREQ(list->item[list->fixed].text, "スペース");
        EXPECT_STREQ(list->item[list->fixed + 1].text, "Backspace");
        // "@" is 0x1000 in the change-all list and 0x00 in the change-key list, so each variant
        // looks it up by its own value.
        EXPECT_STREQ(list->item[ItemOf(*list, all ? 0x1000 : 0x00)].text, "@");
        EXPECT_STREQ(list->item[ItemOf(*list, 0x1030)].text, "0");
    }
}

// A list with a kana key (no type-7 name, so only a hand-made list has one).
KEYCHOICELIST KanaList() {
    // Only item 0 is fixed; item 1 is the kana key and item 2 lets the later test leave it for an
    // ordinary key.
    KEYCHOICELIST list{};
    list.variant = KEY_LIST_CHANGE_KEY;
    list.fixed = 1;
    list.item[0] = {KEY_ITEM_NOKEY, NONE, "none"};
    list.item[1] = {KEY_ITEM_KEY, 0x0150, "kana"};
    list.item[2] = {KEY_ITEM_KEY, F5, "F5"};
    list.count = 3;
    return list;
}

// One row: select the item with the given value, check which boxes Select enabled or forced, then
// set the boxes and check what they became and the key Assemble returns.
struct PickCase {
    const char* what;
    int variant;      // -1: the kana list
    uint16_t value;   // item selected (by value; NONE the no-key item, 0 "変更なし")
    int shift, ctrl;  // boxes the user then sets
    // Box states right after KeyPickSelect; ctrl_forced means the Ctrl box is held checked.
    int shift_enabled, ctrl_enabled, ctrl_forced;
    // Box values after KeyPickSetShift/KeyPickSetCtrl, which may ignore the request on a forced or
    // disabled box.
    int shift_after, ctrl_after;
    uint16_t key;  // assembled
};

// Worked examples: digit 0x1031 with Shift gives 0x1431 (Shift adds 0x0400); change-all letter
// 0x1001 with Ctrl gives 0x1401, not 0x2401, since Ctrl is ORed; space 0x0020 with Shift gives
// 0x0420; no-change gives 0.
const PickCase kPicks[] = {
    {"change-key letter: no Ctrl bit, Ctrl free", KEY_LIST_CHANGE_KEY, 0x01, 0, 0, 1, 1, 0, 0, 0,
     0x0001},
    {"change-key letter with Ctrl", KEY_LIST_CHANGE_KEY, 0x01, 0, 1, 1, 1, 0, 0, 1, 0x1001},
    {"change-key digit: Ctrl forced", KEY_LIST_CHANGE_KEY, 0x1031, 1, 0, 1, 1, 1, 1, 1, 0x1431},
    {"change-all letter: Ctrl forced, OR keeps one Ctrl bit", KEY_LIST_CHANGE_ALL, 0x1001, 1, 1, 1,
     1, 1, 1, 1, 0x1401},
    {"change-all letter: Ctrl cannot be unchecked", KEY_LIST_CHANGE_ALL, 0x1001, 0, 0, 1, 1, 1, 0,
     1, 0x1001},
    {"function key: both free", KEY_LIST_CHANGE_ALL, F5, 1, 1, 1, 1, 0, 1, 1, 0x1525},
    {"space", KEY_LIST_CHANGE_KEY, SPACE, 1, 0, 1, 1, 0, 1, 0, 0x0420},
    {"kana key: boxes cleared and disabled", -1, 0x0150, 1, 1, 0, 0, 0, 0, 0, 0x0150},
    {"no key stays 0xFFFF", KEY_LIST_CHANGE_KEY, NONE, 1, 1, 1, 1, 0, 1, 1, NONE},
    {"no change gives 0", KEY_LIST_CHANGE_ALL, 0, 1, 1, 1, 1, 0, 1, 1, 0},
};

TEST(KeyPick, ForcingRulesAndAssembly) {
    for (const PickCase& c : kPicks) {
        // Built by hand for the kana row, by KeyChoiceListBuild otherwise.
        KEYCHOICELIST list;
        if (c.variant < 0) {
            list = KanaList();
        } else {
            KeyChoiceListBuild(c.variant, &list);
        }
        int item = -1;
        // Searches all items, fixed ones included, so value 0 in the change-all list picks the
        // no-change item and NONE picks the no-key item.
        for (int i = 0; i < list.count; ++i) {
            if (list.item[i].value == c.value) item = i;
        }
        ASSERT_GE(item, 0) << c.what;
        KEYPICK pick{};
        // Both boxes start enabled and checked, so the kana row shows that Select clears them and
        // the other rows show that the setters decide the final values.
        pick.shift_enabled = pick.ctrl_enabled = 1;
        pick.shift = pick.ctrl = 1;  // left over from an earlier choice
        KeyPickSelect(&list, &pick, item);
        EXPECT_EQ(pick.shift_enabled, c.shift_enabled) << c.what;
        EXPECT_EQ(pick.ctrl_enabled, c.ctrl_enabled) << c.what;
        EXPECT_EQ(pick.ctrl_forced, c.ctrl_forced) << c.what;
        // Setting Shift then Ctrl after the select: a forced Ctrl stays 1 when set to 0, and
        // disabled boxes stay 0 when set to 1.
        KeyPickSetShift(&pick, c.shift);
        KeyPickSetCtrl(&pick, c.ctrl);
        EXPECT_EQ(pick.shift, c.shift_after) << c.what;
        EXPECT_EQ(pick.ctrl, c.ctrl_after) << c.what;
        EXPECT_EQ(KeyPickAssemble(&list, &pick), c.key) << c.what;
    }
}

// Selecting the kana key disables and clears the boxes; choosing F5 afterwards enables them again
// but leaves them clear, so the key assembles to plain F5.
TEST(KeyPick, LeavingTheKanaKeyEnablesTheBoxesAgain) {
    KEYCHOICELIST list = KanaList();
    KEYPICK pick{};
    KeyPickSelect(&list, &pick, 1);
    EXPECT_EQ(pick.shift_enabled, 0);
    KeyPickSelect(&list, &pick, 2);
    EXPECT_EQ(pick.shift_enabled, 1);
    EXPECT_EQ(pick.ctrl_enabled, 1);
    EXPECT_EQ(pick.shift, 0);
    EXPECT_EQ(KeyPickAssemble(&list, &pick), F5);
}

// The item KeyChoiceFind returns for a full key with modifiers; -1 means the key has no item.
struct FindCase {
    int variant;
    uint16_t key;
    int value;  // value of the item found, -1 none
};

// Modifiers are stripped down to the item's form: in the change-key list letters lose Ctrl (0x1412
// to 0x0012) but digits keep it (0x1431 to 0x1031); in the change-all list 0x0001 finds nothing
// because its letters carry Ctrl.
const FindCase kFinds[] = {
    {KEY_LIST_CHANGE_KEY, 0x1031, 0x1031},  // Ctrl+1 selects the digit item
    {KEY_LIST_CHANGE_KEY, 0x1431, 0x1031},  // Shift+Ctrl+1 too
    {KEY_LIST_CHANGE_KEY, 0x1001, 0x0001},  // Ctrl+A: the letter without Ctrl
    {KEY_LIST_CHANGE_KEY, 0x1412, 0x0012}, {KEY_LIST_CHANGE_KEY, 0x0525, F5},
    {KEY_LIST_CHANGE_KEY, 0x0000, 0x0000},  // plain "@"
    {KEY_LIST_CHANGE_KEY, KANJI, -1},       // nameless under type 7
    {KEY_LIST_CHANGE_ALL, 0x1001, 0x1001},  // only the value without Shift matches
    {KEY_LIST_CHANGE_ALL, 0x1401, 0x1001}, {KEY_LIST_CHANGE_ALL, 0x0001, -1},
    {KEY_LIST_CHANGE_ALL, 0x1435, 0x1035},
};

// Every found item must be a plain key item, never a fixed one.
TEST(KeyPick, ItemOfAKeyK4) {
    for (const FindCase& c : kFinds) {
        KEYCHOICELIST list;
        KeyChoiceListBuild(c.variant, &list);
        int item = KeyChoiceFind(&list, c.key);
        if (c.value < 0) {
            EXPECT_EQ(item, -1) << std::hex << c.key;
        } else {
            ASSERT_GE(item, 0) << std::hex << c.key;
            EXPECT_EQ(list.item[item].value, c.value) << std::hex << c.key;
            EXPECT_EQ(list.item[item].kind, KEY_ITEM_KEY);
        }
    }
    // NONE is found as well and maps to the no-key item.
    KEYCHOICELIST list;
    KeyChoiceListBuild(KEY_LIST_CHANGE_ALL, &list);
    EXPECT_EQ(list.item[KeyChoiceFind(&list, NONE)].kind, KEY_ITEM_NOKEY);
}

struct OpenCase {
    uint16_t current;
    uint16_t value;  // selected item's value
    int shift, ctrl;
};

// KeyPickOpen splits the current key into an item and box states: 0x1431 gives item 0x1031 with
// Shift and Ctrl, 0x0525 gives F5 with Shift only, and Assemble rebuilds the same key, so OK
// without a change stores what was there.
TEST(KeyPick, ChangeKeyOpensOnTheCurrentKey) {
    const OpenCase cases[] = {
        {0x1431, 0x1031, 1, 1}, {0x1031, 0x1031, 0, 1}, {0x1412, 0x12, 1, 1},
        {0x0525, F5, 1, 0},     {NONE, NONE, 0, 0},     {0x0420, SPACE, 1, 0},
    };
    KEYCHOICELIST list;
    KeyChoiceListBuild(KEY_LIST_CHANGE_KEY, &list);
    for (const OpenCase& c : cases) {
        KEYPICK pick{};
        KeyPickOpen(&list, &pick, c.current);
        EXPECT_EQ(list.item[pick.item].value, c.value) << std::hex << c.current;
        EXPECT_EQ(pick.shift, c.shift) << std::hex << c.current;
        EXPECT_EQ(pick.ctrl, c.ctrl) << std::hex << c.current;
        EXPECT_EQ(KeyPickAssemble(&list, &pick), c.current);  // OK without a change: the same key
    }
    KEYPICK pick{};
    // A key with no item falls back to item 0, the no-key item in the change-key list.
    KeyPickOpen(&list, &pick, KANJI);  // no item: the first one
    EXPECT_EQ(pick.item, 0);
}

// KeyPickTakeKey picks the item and sets both boxes from the key: 0x1401 gives item 0x1001 with
// Shift and Ctrl, then 0x0125 clears both for plain F5.
TEST(KeyPick, FreeKeyChoiceTakesItsModifiers) {
    KEYCHOICELIST list;
    KeyChoiceListBuild(KEY_LIST_CHANGE_ALL, &list);
    KEYPICK pick{};
    // Item 0 of the change-all list is the no-change item; taking a key must move away from it.
    KeyPickSelect(&list, &pick, 0);
    ASSERT_EQ(KeyPickTakeKey(&list, &pick, 0x1401), 1);
    EXPECT_EQ(list.item[pick.item].value, 0x1001);
    EXPECT_EQ(pick.shift, 1);
    EXPECT_EQ(pick.ctrl, 1);
    EXPECT_EQ(KeyPickAssemble(&list, &pick), 0x1401);
    ASSERT_EQ(KeyPickTakeKey(&list, &pick, 0x0125), 1);
    EXPECT_EQ(pick.shift, 0);
    EXPECT_EQ(pick.ctrl, 0);
    EXPECT_EQ(KeyPickAssemble(&list, &pick), F5);
    int before = pick.item;
    // A key without an item returns 0 and leaves the current item as it was.
    EXPECT_EQ(KeyPickTakeKey(&list, &pick, KANJI), 0);
    EXPECT_EQ(pick.item, before);
}

// A captured key event: an X11-style keysym and modifier state (1 is Shift and 4 Ctrl in these
// rows), whether the list has an item for it, and the key assembled afterwards.
struct CaptureCase {
    int variant;
    unsigned long keysym;
    unsigned state;
    int found;
    uint16_t key;  // assembled afterwards
};

// Letters come back with Ctrl even with state 0, so 'a' assembles to 0x1001; '5' with Shift gives
// the digit item 0x1035 plus Shift, 0x1435.
const CaptureCase kCaptures[] = {
    {KEY_LIST_CHANGE_KEY, 'a', 0, 1, 0x1001},  // letters report Ctrl
    {KEY_LIST_CHANGE_ALL, 'a', 1, 1, 0x1401},
    {KEY_LIST_CHANGE_KEY, 0xFFC2, 1, 1, 0x0525},  // Shift+F5
    {KEY_LIST_CHANGE_KEY, 0xFFC9, 4, 1, 0x112C},  // Ctrl+F12 as Linux sends it
    {KEY_LIST_CHANGE_KEY, ' ', 0, 1, SPACE},
    {KEY_LIST_CHANGE_KEY, '0', 0, 1, 0x1030},
    {KEY_LIST_CHANGE_KEY, '5', 1, 1, 0x1435},
    {KEY_LIST_CHANGE_KEY, 0xFF52, 0, 1, 0x0165},  // Up
    {KEY_LIST_CHANGE_KEY, 0xFF21, 0, 0, F1},      // Kanji: no name, no change
    {KEY_LIST_CHANGE_KEY, 0xFF62, 0, 0, F1},      // Execute
};

TEST(KeyPick, CapturedKeyChoosesItsItem) {
    for (const CaptureCase& c : kCaptures) {
        KEYCHOICELIST list;
        KeyChoiceListBuild(c.variant, &list);
        KEYPICK pick{};
        // Opened on F1 so that a captured key with no item leaves F1 as the assembled key, as the
        // last two rows expect.
        KeyPickOpen(&list, &pick, F1);
        KEYCAPTURE cap;
        // Every keysym here converts; only the item lookup may fail.
        ASSERT_EQ(KeyCaptureConvert(c.keysym, c.state, &cap), 1) << c.keysym;
        EXPECT_EQ(KeyPickCapture(&list, &pick, &cap), c.found) << std::hex << c.keysym;
        EXPECT_EQ(KeyPickAssemble(&list, &pick), c.key) << std::hex << c.keysym;
    }
}

// ===========================================================================
// Free keys

TEST(KeyFree, CandidatesOfTheChangeKeyList) {
    // Free keys for the change-key list with only state 1 counted; used[] has one flag per state,
    // KEY_STATES of them.
    CKeyAssign ka;
    LoadDefault(ka);
    KEYCHOICELIST list;
    KeyChoiceListBuild(KEY_LIST_CHANGE_KEY, &list);
    auto free = std::make_unique<KEYFREELIST>();
    int used[KEY_STATES] = {0, 1, 0, 0, 0, 0, 0, 0};
    // The return value must equal the list's own count.
    int n = KeyFreeCandidates(&ka, &list, used, free.get());
    ASSERT_EQ(n, free->count);
    // Space, Shift+space and Ctrl+space are used in state 1; Backspace and
    // Ctrl+Backspace too (0108 1008 前文字削除), Shift+Ctrl+Backspace (1108) too.
    const uint16_t head[] = {0x1420, 0x0508};
    for (int i = 0; i < 2; ++i) EXPECT_EQ(free->key[i], head[i]) << i;
    EXPECT_STREQ(free->text[0], "Shift+Ctrl+スペース");
    bool plainAt = false;
    std::vector<uint16_t> seen;
    for (int i = 0; i < n; ++i) {
        // Each candidate must be free in state 1 and appear only once.
        EXPECT_EQ(ka.IsKeyUsed(free->key[i], 1), 0) << std::hex << free->key[i];
        for (uint16_t s : seen) EXPECT_NE(s, free->key[i]);
        seen.push_back(free->key[i]);
        plainAt = plainAt || free->key[i] == 0x0000;
        EXPECT_NE(free->text[i][0], '\0');
    }
    EXPECT_TRUE(plainAt);  // plain "@" is 0x0000: a count, not an end mark
    // Digits (Ctrl-carrying): the value and Shift+value only.
    for (int i = 0; i < n; ++i) {
        // Neither plain 1 nor Shift+1 may appear, since digit items already carry 0x1000.
        EXPECT_NE(free->key[i], 0x0031);
        EXPECT_NE(free->key[i], 0x0431);
    }
    // The letters of this list are offered in all four forms.
    auto has = [&](uint16_t k) {
        for (int i = 0; i < n; ++i) {
            if (free->key[i] == k) return true;
        }
        return false;
    };
    // Plain, Shift and Ctrl forms of letter 1 are all offered; Ctrl+I (0x1009) is left out because
    // state 1 uses it.
    EXPECT_TRUE(has(0x0001));
    EXPECT_TRUE(has(0x0401));
    EXPECT_TRUE(has(0x1001));
    EXPECT_FALSE(has(0x1009));  // Ctrl+I: カタカナ(後)変換 in state 1
}

// Change-all candidates with states 0 and 1 counted: a key is offered only if no counted state
// uses it.
TEST(KeyFree, ChangeAllCandidatesCountEveryCheckedState) {
    CKeyAssign ka;
    LoadDefault(ka);
    KEYCHOICELIST list;
    KeyChoiceListBuild(KEY_LIST_CHANGE_ALL, &list);
    auto free = std::make_unique<KEYFREELIST>();
    int used[KEY_STATES] = {1, 1, 0, 0, 0, 0, 0, 0};
    int n = KeyFreeCandidates(&ka, &list, used, free.get());
    bool sawShiftCtrlAt = false;
    for (int i = 0; i < n; ++i) {
        const uint16_t k = free->key[i];
        // The overload of IsKeyUsed taking the flags array checks every flagged state at once.
        EXPECT_EQ(ka.IsKeyUsed(k, used), 0) << std::hex << k;
        // Characters carry Ctrl: never without it.
        if (!(k & 0x0100) && (k & 0xFF) != 0x20) {
            EXPECT_TRUE(k & 0x1000) << std::hex << k;
        }
        // Shift+Ctrl+@ (0x1400) must still be offered although plain Ctrl+@ is taken.
        sawShiftCtrlAt = sawShiftCtrlAt || k == 0x1400;
        EXPECT_NE(k, 0x1000);  // Ctrl+@ is 半角無変換(後)変換 in state 1
        EXPECT_NE(k, 0x112A);  // Ctrl+F10 is メニュー
    }
    EXPECT_TRUE(sawShiftCtrlAt);
}

// ===========================================================================
// Function lists

TEST(KeyFuncList, ChangeFunctionListsAssignableEffectiveFunctions) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto list = std::make_unique<KEYFUNCLIST>();
    // F1 holds no function in state 1, so function 8 (four keys there) is left out and no
    // no-change item is added.
    int n = KeyFuncListForKey(&ka, F1, 1, list.get());
    ASSERT_GT(n, 0);
    EXPECT_EQ(list->nochange, 0);
    EXPECT_EQ(KeyFuncListFind(list.get(), 8), -1);  // 変換/次候補: four keys already
    EXPECT_GE(KeyFuncListFind(list.get(), 9), 0);
    EXPECT_EQ(KeyFuncListFind(list.get(), 31), -1);  // 確定リピート: state 0 only
    // Every item needs a display index, must be effective in the state and have text; display
    // indexes strictly rise, so the list is sorted without duplicates.
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(KeyFuncDisplayIndex(list->func[i]), 0);
        EXPECT_TRUE(keyEffective(list->func[i], 1));
        EXPECT_NE(list->text[i][0], '\0');
        if (i) {
            EXPECT_LT(KeyFuncDisplayIndex(list->func[i - 1]), KeyFuncDisplayIndex(list->func[i]));
        }
    }
    // The key a function holds keeps that function assignable.
    KeyFuncListForKey(&ka, SPACE, 1, list.get());
    EXPECT_GE(KeyFuncListFind(list.get(), 8), 0);
    // Nothing is effective in state 4, so the list comes back empty with count 0.
    EXPECT_EQ(KeyFuncListForKey(&ka, F1, 4, list.get()), 0);  // nothing is effective in state 4
}

// For state 7 the functions fall into groups 5, 6 and 7; group[] holds the group numbers present
// and group_text their names.
TEST(KeyFuncList, GroupDropDownOfState7) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto list = std::make_unique<KEYFUNCLIST>();
    KeyFuncListForKey(&ka, F1, 7, list.get());
    ASSERT_EQ(list->group_count, 3);
    EXPECT_EQ(list->group[0], 5);
    EXPECT_EQ(list->group[1], 6);
    EXPECT_EQ(list->group[2], 7);
    EXPECT_STREQ(list->group_text[1], "記号操作");
    EXPECT_EQ(list->func[0], 34);                                     // メニュー
    // KeyFuncListGroupItem gives the first item of group i, for example 109 starts group 1;
    // KeyFuncListItemGroup maps an item back to its group index.
    EXPECT_EQ(list->func[KeyFuncListGroupItem(list.get(), 1)], 109);  // 記号確定
    EXPECT_EQ(list->func[KeyFuncListGroupItem(list.get(), 2)], 176);  // ヘルプ
    EXPECT_EQ(KeyFuncListItemGroup(list.get(), KeyFuncListFind(list.get(), 180)), 2);
    EXPECT_EQ(KeyFuncListItemGroup(list.get(), KeyFuncListFind(list.get(), 106)), 0);
    // Out-of-range groups and items give -1.
    EXPECT_EQ(KeyFuncListGroupItem(list.get(), 3), -1);
    EXPECT_EQ(KeyFuncListItemGroup(list.get(), -1), -1);
}

// Every checked state, not only the first, must let the function take the key.
TEST(KeyFuncList, ChangeAllFunctionsAsksEveryCheckedState) {
    CKeyAssign ka;
    // 次候補群表示 (62) and 次グループ移動 (118) are effective in state 3 only;
    // use 1音確定 (10, states 1, 2, 3, 5) with four keys in state 3.
    Load(ka, {{}, {}, {}, {{10, {A, B, C, D}}}, {}, {}, {}, {}});
    auto list = std::make_unique<KEYFUNCLIST>();
    // States 1 and 3 checked; function 10 holds four keys in state 3, so E cannot join it and 10
    // is dropped.
    int checked[KEY_STATES] = {0, 1, 0, 1, 0, 0, 0, 0};
    KeyFuncListForStates(&ka, E, checked, list.get());
    EXPECT_EQ(KeyFuncListFind(list.get(), 10), -1);
    EXPECT_GE(KeyFuncListFind(list.get(), 29), 0);  // 全文確定
    // The change-all-functions list starts with a no-change item: code NONE, text "変更なし" and no
    // group.
    EXPECT_EQ(list->nochange, 1);
    EXPECT_EQ(list->func[0], NONE);
    EXPECT_STREQ(list->text[0], "変更なし");
    EXPECT_EQ(KeyFuncListItemGroup(list.get(), 0), -1);
    // With only state 1 checked, function 10 has free slots again and is listed.
    int onlyFirst[KEY_STATES] = {0, 1, 0, 0, 0, 0, 0, 0};
    KeyFuncListForStates(&ka, E, onlyFirst, list.get());
    EXPECT_GE(KeyFuncListFind(list.get(), 10), 0);
    // A key the function already holds there keeps it listed.
    KeyFuncListForStates(&ka, A, checked, list.get());
    EXPECT_GE(KeyFuncListFind(list.get(), 10), 0);
    int only4[KEY_STATES] = {0, 0, 0, 0, 1, 0, 0, 0};
    // Only state 4: nothing effective, count 0 and no no-change item; no states checked gives 0 as
    // well.
    EXPECT_EQ(KeyFuncListForStates(&ka, E, only4, list.get()), 0);
    EXPECT_EQ(list->nochange, 0);
    int none[KEY_STATES] = {};
    EXPECT_EQ(KeyFuncListForStates(&ka, E, none, list.get()), 0);
}

// From {8, 16, 240, 31, NONE, 9} only 8 and 31 survive: 16 and 240 have no display index and 9
// comes after NONE.
TEST(KeyFuncList, SearchListFromCodes) {
    const uint16_t codes[] = {8, 16, 240, 31, NONE, 9};
    auto list = std::make_unique<KEYFUNCLIST>();
    ASSERT_EQ(KeyFuncListFromCodes(codes, 6, list.get()), 2);
    EXPECT_EQ(list->func[0], 8);
    EXPECT_EQ(list->func[1], 31);
    EXPECT_STREQ(list->text[1], "確定リピート");
    // Two groups are present, 0 for function 8 and 5 for function 31, so item 1 starts group index
    // 1.
    ASSERT_EQ(list->group_count, 2);
    EXPECT_EQ(list->group[0], 0);
    EXPECT_EQ(list->group[1], 5);
    EXPECT_EQ(KeyFuncListGroupItem(list.get(), 1), 1);
    EXPECT_EQ(KeyFuncListItemGroup(list.get(), 1), 1);
}

// ===========================================================================
// Dialogs: opening and the checks at OK

TEST(KeyDialogs, ChangeKeyQuestionAndRefusal) {
    // Change-key dialog: KeyFuncSlot packs a function code and slot 0-3, the next argument is the
    // state.
    CKeyAssign ka;
    LoadDefault(ka);
    auto dlg = std::make_unique<KEYCHGKEY>();
    // Function 31 slot 0 in state 0 holds 0x1128 by default; Open selects the 0x128 item with Ctrl
    // checked.
    ASSERT_EQ(KeyChgKeyOpen(&ka, KeyFuncSlot(31, 0), 0, dlg.get()), 1);
    EXPECT_EQ(dlg->current, 0x1128);
    EXPECT_EQ(dlg->list.item[dlg->pick.item].value, 0x128);
    EXPECT_EQ(dlg->pick.ctrl, 1);
    EXPECT_STREQ(dlg->function_name, "確定リピート");
    EXPECT_STREQ(dlg->state_name, "文字未入力");
    KEYMESSAGE msg;
    uint16_t key = 0;
    // OK with nothing changed returns STORE with the current key.
    EXPECT_EQ(KeyChgKeyCheck(&ka, dlg.get(), &key, &msg), KEY_CHECK_STORE);  // unchanged
    EXPECT_EQ(key, 0x1128);

    ASSERT_EQ(KeyChgKeyOpen(&ka, KeyFuncSlot(32, 1), 0, dlg.get()), 1);  // 確定アンドゥ, empty slot
    EXPECT_EQ(dlg->current, NONE);
    EXPECT_EQ(dlg->list.item[dlg->pick.item].kind, KEY_ITEM_NOKEY);
    // Shift+Ctrl+R (0x1412) is held by 31 in state 0, a listed function, so OK asks first and
    // names that holder in the message.
    ASSERT_EQ(KeyPickTakeKey(&dlg->list, &dlg->pick, 0x1412), 1);
    ASSERT_EQ(KeyChgKeyCheck(&ka, dlg.get(), &key, &msg), KEY_CHECK_ASK);
    EXPECT_EQ(key, 0x1412);
    // ASK and REFUSE messages each have their own title string, both pinned here.
    EXPECT_STREQ(msg.title, "ｷｰの変更");
    EXPECT_STREQ(msg.text,
                 "” 文字未入力 − Shift+Ctrl+R” は ”確定リピート” に\n"
                 "すでに割り当てられています\n\n設定を更新しますか？");

    // F1 is free in state 0, so it is stored without a question.
    ASSERT_EQ(KeyPickTakeKey(&dlg->list, &dlg->pick, F1), 1);
    EXPECT_EQ(KeyChgKeyCheck(&ka, dlg.get(), &key, &msg), KEY_CHECK_STORE);

    // Ctrl+F9 belongs to code 35, which has no display index, so the change is refused rather than
    // asked.
    ASSERT_EQ(KeyPickTakeKey(&dlg->list, &dlg->pick, 0x1129), 1);  // Ctrl+F9: code 35
    ASSERT_EQ(KeyChgKeyCheck(&ka, dlg.get(), &key, &msg), KEY_CHECK_REFUSE);
    EXPECT_STREQ(msg.title, "キーの変更");
    EXPECT_EQ(std::string(msg.text).rfind("”文字未入力 − Ctrl+F9” は\n", 0), 0u) << msg.text;

    // Open fails for a code without a display index, for slot 4 (slots run 0-3) and for state 8
    // (states run 0-7).
    EXPECT_EQ(KeyChgKeyOpen(&ka, KeyFuncSlot(16, 0), 1, dlg.get()), 0);  // no display index
    EXPECT_EQ(KeyChgKeyOpen(&ka, KeyFuncSlot(31, 4), 0, dlg.get()), 0);
    EXPECT_EQ(KeyChgKeyOpen(&ka, KeyFuncSlot(31, 0), 8, dlg.get()), 0);
}

// Change-all on function 8 slot 0: rows where the slot holds a key are checked, enabled and show
// it; the others are unchecked, disabled and show "*****".
TEST(KeyDialogs, ChangeAllStatesTextsAndQuestion) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto dlg = std::make_unique<KEYCHGALL>();
    ASSERT_EQ(KeyChgAllOpen(&ka, KeyFuncSlot(8, 0), dlg.get()), 1);
    const uint16_t initial[KEY_STATES] = {0, SPACE, SPACE, SPACE, 0, SPACE, 0, 0};
    for (int s = 0; s < KEY_STATES; ++s) {
        EXPECT_EQ(dlg->initial[s], initial[s]) << s;
        EXPECT_EQ(dlg->checked[s], initial[s] ? 1 : 0) << s;
        EXPECT_EQ(dlg->enabled[s], initial[s] ? 1 : 0) << s;
        EXPECT_STREQ(dlg->text[s], initial[s] ? "スペース" : "*****") << s;
    }
    EXPECT_EQ(dlg->list.item[dlg->pick.item].kind, KEY_ITEM_NOCHANGE);
    uint16_t keys[KEY_STATES];
    KEYMESSAGE msg;
    // The dialog opens on the no-change item, so OK returns NOCHANGE.
    EXPECT_EQ(KeyChgAllCheck(&ka, dlg.get(), keys, &msg), KEY_CHECK_NOCHANGE);

    // KeyChgAllRefresh rewrites the checked rows' texts from the current pick, with modifiers: F1
    // then Shift+F1.
    KeyPickSelect(&dlg->list, &dlg->pick, ItemOf(dlg->list, F1));  // used nowhere
    KeyChgAllRefresh(dlg.get());
    EXPECT_STREQ(dlg->text[1], "F1");
    KeyPickSetShift(&dlg->pick, 1);
    KeyChgAllRefresh(dlg.get());
    EXPECT_STREQ(dlg->text[1], "Shift+F1");
    KeyPickSetShift(&dlg->pick, 0);
    // Unchecking row 2 shows its initial key again.
    KeyChgAllSetState(dlg.get(), 2, 0);
    EXPECT_STREQ(dlg->text[2], "スペース");
    // Row 0 is disabled, so checking it has no effect.
    KeyChgAllSetState(dlg.get(), 0, 1);  // a disabled row stays off
    EXPECT_EQ(dlg->checked[0], 0);
    EXPECT_EQ(KeyChgAllCheck(&ka, dlg.get(), keys, &msg), KEY_CHECK_STORE);
    // Keys come back per state: F1 for checked rows, 0 for the rest.
    const uint16_t want[KEY_STATES] = {0, F1, 0, F1, 0, F1, 0, 0};
    for (int s = 0; s < KEY_STATES; ++s) EXPECT_EQ(keys[s], want[s]) << s;

    // Ctrl+J: 入力読み誤り位置ジャンプ in 1, 2, 5 and 次グループ移動 in 3.
    KeyChgAllSetState(dlg.get(), 2, 1);
    // 0x100A is Ctrl+J; the question lists each checked state's holder, in state order, in one
    // message.
    KeyPickSelect(&dlg->list, &dlg->pick, ItemOf(dlg->list, 0x100A));
    ASSERT_EQ(KeyChgAllCheck(&ka, dlg.get(), keys, &msg), KEY_CHECK_ASK);
    EXPECT_STREQ(msg.title, "キーの変更");
    EXPECT_STREQ(msg.text,
                 "”入力中 − Ctrl+J” は ”入力読み誤り位置ジャンプ” に\n"
                 "”変換中 − Ctrl+J” は ”入力読み誤り位置ジャンプ” に\n"
                 "”次候補表示中 − Ctrl+J” は ”次グループ移動” に\n"
                 "”文節区切り直し中 − Ctrl+J” は ”入力読み誤り位置ジャンプ” に\n"
                 "すでに割り当てられています\n\n設定を更新しますか？");
    // The initial key of a state is not asked about. (Ctrl stays checked
    // from Ctrl+J until the user clears it: Ctrl+space is code 28's.)
    KeyPickSelect(&dlg->list, &dlg->pick, ItemOf(dlg->list, SPACE));
    // Space is each checked state's initial key, so only the Ctrl left checked from Ctrl+J makes
    // this a refusal.
    EXPECT_EQ(KeyChgAllCheck(&ka, dlg.get(), keys, &msg), KEY_CHECK_REFUSE);
    KeyPickSetCtrl(&dlg->pick, 0);
    EXPECT_EQ(KeyChgAllCheck(&ka, dlg.get(), keys, &msg), KEY_CHECK_STORE);
    // Ctrl+F9 belongs to code 35 in those states.
    ASSERT_EQ(KeyPickTakeKey(&dlg->list, &dlg->pick, 0x1129), 1);
    EXPECT_EQ(KeyChgAllCheck(&ka, dlg.get(), keys, &msg), KEY_CHECK_REFUSE);
}

// Change-function dialog opens with the key's current function selected, or NONE and item 0 when
// no listed function holds it.
TEST(KeyDialogs, ChangeFunctionOpensOnTheCurrentFunction) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto dlg = std::make_unique<KEYCHGFUNC>();
    ASSERT_EQ(KeyChgFuncOpen(&ka, SPACE, 1, dlg.get()), 1);
    EXPECT_EQ(dlg->current, 8);
    EXPECT_EQ(dlg->list.func[dlg->selected], 8);
    EXPECT_STREQ(dlg->key_name, "スペース");
    EXPECT_STREQ(dlg->state_name, "入力中");
    ASSERT_EQ(KeyChgFuncOpen(&ka, F1, 1, dlg.get()), 1);
    EXPECT_EQ(dlg->current, NONE);
    EXPECT_EQ(dlg->selected, 0);
    // 0x1020 belongs to code 28, which is not listed, so it counts as holding no function.
    ASSERT_EQ(KeyChgFuncOpen(&ka, 0x1020, 1, dlg.get()), 1);  // code 28: not listed
    EXPECT_EQ(dlg->current, NONE);
    // In state 4 the list is empty, so no item can be selected and selected is -1.
    ASSERT_EQ(KeyChgFuncOpen(&ka, F1, 4, dlg.get()), 1);
    EXPECT_EQ(dlg->selected, -1);
}

// Change-all-functions on F1: every state but 4 starts checked, and texts show "-----" until a
// function is chosen.
TEST(KeyDialogs, ChangeAllFunctionsStatesListAndResult) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto dlg = std::make_unique<KEYCHGALLFUNC>();
    ASSERT_EQ(KeyChgAllFuncOpen(&ka, F1, dlg.get()), 1);
    for (int s = 0; s < KEY_STATES; ++s) {
        EXPECT_EQ(dlg->checked[s], s != 4) << s;
        EXPECT_EQ(dlg->enabled[s], 1);
        EXPECT_STREQ(dlg->text[s], "-----");
    }
    // Effective in 0, 1, 2, 3, 5, 6 and 7: メニュー, 67-71, ヘルプ, 文字パレット.
    const uint16_t want[] = {NONE, 34, 130, 131, 132, 133, 134, 176, 180};
    ASSERT_EQ(dlg->list.count, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dlg->list.func[i], want[i]) << i;
    EXPECT_EQ(dlg->selected, -1);
    EXPECT_EQ(dlg->ok_enabled, 1);
    uint16_t funcs[KEY_STATES];
    // No selection gives NOTHING; the no-change item gives NOCHANGE.
    EXPECT_EQ(KeyChgAllFuncCheck(dlg.get(), funcs), KEY_CHECK_NOTHING);
    KeyChgAllFuncSelect(dlg.get(), 0);
    EXPECT_EQ(KeyChgAllFuncCheck(dlg.get(), funcs), KEY_CHECK_NOCHANGE);

    // Selecting a function writes its name into each checked row only.
    KeyChgAllFuncSelect(dlg.get(), 1);  // メニュー
    EXPECT_STREQ(dlg->text[0], "メニュー");
    EXPECT_STREQ(dlg->text[4], "-----");  // not checked
    // Unchecking state 7 lists more functions; メニュー stays selected.
    KeyChgAllFuncSetState(&ka, dlg.get(), 7, 0);
    EXPECT_GT(dlg->list.count, 9);
    EXPECT_EQ(dlg->list.func[dlg->selected], 34);
    EXPECT_STREQ(dlg->text[7], "-----");
    ASSERT_EQ(KeyChgAllFuncCheck(dlg.get(), funcs), KEY_CHECK_STORE);
    // Unchecked states come back as NONE.
    const uint16_t got[KEY_STATES] = {34, 34, 34, 34, NONE, 34, 34, NONE};
    for (int s = 0; s < KEY_STATES; ++s) EXPECT_EQ(funcs[s], got[s]) << s;

    // 全角/半角文字切替 (64) is not effective in 7: checking 7 again drops it,
    // and the line at the same position is selected.
    int item = KeyFuncListFind(&dlg->list, 64);
    ASSERT_GE(item, 0);
    KeyChgAllFuncSelect(dlg.get(), item);
    KeyChgAllFuncSetState(&ka, dlg.get(), 7, 1);
    EXPECT_EQ(KeyFuncListFind(&dlg->list, 64), -1);
    EXPECT_EQ(dlg->selected, item < dlg->list.count ? item : dlg->list.count - 1);

    // Only state 4: nothing to list, OK off.
    for (int s = 0; s < KEY_STATES; ++s) KeyChgAllFuncSetState(&ka, dlg.get(), s, s == 4);
    EXPECT_EQ(dlg->list.count, 0);
    EXPECT_EQ(dlg->selected, -1);
    EXPECT_EQ(dlg->ok_enabled, 0);
    EXPECT_EQ(KeyChgAllFuncCheck(dlg.get(), funcs), KEY_CHECK_NOTHING);
}

// Ctrl+space is held by 28 and 168, neither listed, so states 1-5 are disabled and left unchecked.
TEST(KeyDialogs, ChangeAllFunctionsLeavesUnlistedHoldersAlone) {
    CKeyAssign ka;
    LoadDefault(ka);
    auto dlg = std::make_unique<KEYCHGALLFUNC>();
    ASSERT_EQ(KeyChgAllFuncOpen(&ka, 0x1020, dlg.get()), 1);  // Ctrl+space: 28 and 168
    const int enabled[KEY_STATES] = {1, 0, 0, 0, 0, 0, 1, 1};
    for (int s = 0; s < KEY_STATES; ++s) {
        EXPECT_EQ(dlg->enabled[s], enabled[s]) << s;
        EXPECT_EQ(dlg->checked[s], enabled[s]) << s;
    }
    // Checking a disabled row leaves it unchecked.
    KeyChgAllFuncSetState(&ka, dlg.get(), 2, 1);
    EXPECT_EQ(dlg->checked[2], 0);
}

// ===========================================================================
// Delete questions

struct DeleteQuestionCase {
    int view;
    uint32_t value;
    int column;
    int result;
    const char* text;
};

// Column 1 is state 0 and column 2 state 1; a nameless key or a holder without a display index
// gives no line, and a case with nothing left returns 0.
const DeleteQuestionCase kDeleteQuestions[] = {
    {KEY_VIEW_FUNC, KeyFuncSlot(31, 0), 1, 1,
     "”確定リピート”− (文字未入力)”Ctrl+F8”\n\nを削除します。よろしいですか？"},
    {KEY_VIEW_FUNC, KeyFuncSlot(34, 0), 0, 1,
     "”メニュー”−\n\n"
     " (文字未入力)”Ctrl+F10”\n (入力中)”Ctrl+F10”\n (変換中)”Ctrl+F10”\n"
     " (次候補表示中)”Ctrl+F10”\n (全候補表示中)”Ctrl+F10”\n (文節区切り直し中)”Ctrl+F10”\n"
     " (半角入力)”Ctrl+F10”\n (記号入力)”Ctrl+F10”\n\nを削除します。よろしいですか？"},
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 1), 0, 1,  // the nameless key is not mentioned
     "”変換/次候補”−\n\n (次候補表示中)”Shift+スペース”\n\nを削除します。よろしいですか？"},
    {KEY_VIEW_FUNC, KeyFuncSlot(8, 1), 2, 0, ""},
    {KEY_VIEW_KEY, SPACE, 2, 1,
     "”スペース”− (入力中)”変換/次候補”\n\nを削除します。よろしいですか？"},
    {KEY_VIEW_KEY, SPACE, 0, 1,
     "”スペース”−\n\n (入力中)”変換/次候補”\n (変換中)”変換/次候補”\n (次候補表示中)”変換/次候補”\n"
     " (文節区切り直し中)”変換/次候補”\n "
     "(記号入力)”記号次候補移動”\n\nを削除します。よろしいですか？"},
    {KEY_VIEW_KEY, 0x1129, 0, 0, nullptr},  // code 35 only
    {KEY_VIEW_KEY, F1, 3, 0, nullptr},
};

// The title is set even when the result is 0.
TEST(KeyDelete, QuestionTexts) {
    CKeyAssign ka;
    LoadDefault(ka);
    for (const DeleteQuestionCase& c : kDeleteQuestions) {
        KEYMESSAGE msg;
        EXPECT_EQ(KeyDeleteQuestion(&ka, c.view, c.value, c.column, &msg), c.result)
            << std::hex << c.value << " " << c.column;
        EXPECT_STREQ(msg.title, "キーの削除");
        if (c.result && c.text) {
            EXPECT_STREQ(msg.text, c.text);
        }
    }
}

// ===========================================================================
// Apply steps

struct ApplyCase {
    const char* what;
    TestTable before;
    std::function<int(CKeyAssign*)> op;
    int result;
    TestTable after;  // empty: unchanged
};

// The base table holds listed functions next to unlisted 35 and 16 and a nameless KANJI in 8's
// slot 1 in state 1.
std::vector<ApplyCase> ApplyCases() {
    // 31 確定リピート [0]; 32 確定アンドゥ [0,1,2]; 8 変換/次候補 [1,2,3,5];
    // 9 変換/前候補 [1,2,3,5]; 35 and 16 have no display index.
    const TestTable base = {
        {{31, {A}}, {32, {B}}, {35, {C}}},
        {{8, {SPACE, KANJI}}, {9, {D}}, {16, {E}}},
        {{32, {A}}},
        {},
        {{8, {SPACE}}},
        {},
        {},
        {},
    };
    // Copies base with one state's records replaced.
    auto with = [&](int s, std::vector<TestRec> recs) {
        TestTable t = base;
        t[static_cast<size_t>(s)] = recs;
        return t;
    };
    // keysAll sets F1 in states 0-2, where 32 is effective; keysBad puts F1 in state 3, where 32
    // is not; keysNoop gives 31 in state 0 the A it already has.
    const uint16_t keysAll[KEY_STATES] = {F1, F1, F1, 0, 0, 0, 0, 0};
    const uint16_t keysBad[KEY_STATES] = {0, 0, 0, F1, 0, 0, 0, 0};
    const uint16_t keysNoop[KEY_STATES] = {A, 0, 0, 0, 0, 0, 0, 0};
    // 9 is effective in states 1, 2, 3 and 5; this asks for it in 1, 2 and 5 only.
    uint16_t fAll[KEY_STATES] = {NONE, 9, 9, NONE, NONE, 9, NONE, NONE};
    // Example: giving 31 slot 1 the key B takes B from 32, whose record keeps NONE in its place,
    // and 31 becomes {A, B}; clearing 32's only key drops its record; a new record for 32 in state
    // 1 is appended after the last one with earlier slots NONE.
    std::vector<ApplyCase> cases = {
        {"change-key: replace takes the key from its function, keeps its record", base,
         [](CKeyAssign* ka) { return KeyApplyChangeKey(ka, KeyFuncSlot(31, 1), 0, B); },
         KEY_APPLY_OK, with(0, {{31, {A, B}}, {32, {NONE}}, {35, {C}}})},
        {"change-key: 0 is no change",
         base,
         [](CKeyAssign* ka) { return KeyApplyChangeKey(ka, KeyFuncSlot(31, 1), 0, 0); },
         KEY_APPLY_NOCHANGE,
         {}},
        {"change-key: the key shown again is no change",
         base,
         [](CKeyAssign* ka) { return KeyApplyChangeKey(ka, KeyFuncSlot(31, 0), 0, A); },
         KEY_APPLY_NOCHANGE,
         {}},
        {"change-key: no key clears the slot and drops the emptied record", base,
         [](CKeyAssign* ka) { return KeyApplyChangeKey(ka, KeyFuncSlot(32, 0), 0, NONE); },
         KEY_APPLY_OK, with(0, {{31, {A}}, {35, {C}}})},
        {"change-key: no key on a slot showing a nameless key changes nothing",
         base,
         [](CKeyAssign* ka) { return KeyApplyChangeKey(ka, KeyFuncSlot(8, 1), 1, NONE); },
         KEY_APPLY_NOCHANGE,
         {}},
        {"change-key: a new record goes after the state's last", base,
         [](CKeyAssign* ka) { return KeyApplyChangeKey(ka, KeyFuncSlot(32, 2), 1, F2); },
         KEY_APPLY_OK, with(1, {{8, {SPACE, KANJI}}, {9, {D}}, {16, {E}}, {32, {NONE, NONE, F2}}})},
        {"change-key: a key of an unlisted function is refused",
         base,
         [](CKeyAssign* ka) { return KeyApplyChangeKey(ka, KeyFuncSlot(31, 1), 0, C); },
         KEY_APPLY_HIDDEN,
         {}},
        {"change-key: a state where the function is not effective",
         base,
         [](CKeyAssign* ka) { return KeyApplyChangeKey(ka, KeyFuncSlot(31, 1), 1, F2); },
         KEY_APPLY_BADARG,
         {}},
        {"change-key: a code without a display index",
         base,
         [](CKeyAssign* ka) { return KeyApplyChangeKey(ka, KeyFuncSlot(35, 0), 0, F2); },
         KEY_APPLY_BADARG,
         {}},
        {"change-key: slot above 3",
         base,
         [](CKeyAssign* ka) { return KeyApplyChangeKey(ka, KeyFuncSlot(31, 4), 0, F2); },
         KEY_APPLY_BADARG,
         {}},
        {"change-all: every returned state",
         base,
         [keysAll](CKeyAssign* ka) { return KeyApplyChangeAll(ka, KeyFuncSlot(32, 1), keysAll); },
         KEY_APPLY_OK,
         {{{31, {A}}, {32, {B, F1}}, {35, {C}}},
          {{8, {SPACE, KANJI}}, {9, {D}}, {16, {E}}, {32, {NONE, F1}}},
          {{32, {A, F1}}},
          {},
          {{8, {SPACE}}},
          {},
          {},
          {}}},
        {"change-all: a key for a state the function is not effective in",
         base,
         [keysBad](CKeyAssign* ka) { return KeyApplyChangeAll(ka, KeyFuncSlot(32, 1), keysBad); },
         KEY_APPLY_BADARG,
         {}},
        {"change-all: nothing differs",
         base,
         [keysNoop](CKeyAssign* ka) { return KeyApplyChangeAll(ka, KeyFuncSlot(31, 0), keysNoop); },
         KEY_APPLY_NOCHANGE,
         {}},
        {"change-function: the key moves to the new function's first free slot", base,
         [](CKeyAssign* ka) { return KeyApplyChangeFunc(ka, B, 0, 31); }, KEY_APPLY_OK,
         with(0, {{31, {A, B}}, {35, {C}}})},
        {"change-function: to a function without a record", base,
         [](CKeyAssign* ka) { return KeyApplyChangeFunc(ka, D, 1, 1); }, KEY_APPLY_OK,
         with(1, {{8, {SPACE, KANJI}}, {16, {E}}, {1, {D}}})},
        {"change-function: the current function is no change",
         base,
         [](CKeyAssign* ka) { return KeyApplyChangeFunc(ka, D, 1, 9); },
         KEY_APPLY_NOCHANGE,
         {}},
        {"change-function: KEY_NONE is no change",
         base,
         [](CKeyAssign* ka) { return KeyApplyChangeFunc(ka, D, 1, NONE); },
         KEY_APPLY_NOCHANGE,
         {}},
        {"change-function: a nameless key keeps its slot",
         with(1, {{8, {SPACE, KANJI, F3}}, {9, {D}}}),
         [](CKeyAssign* ka) { return KeyApplyChangeFunc(ka, D, 1, 8); }, KEY_APPLY_OK,
         with(1, {{8, {SPACE, KANJI, F3, D}}})},
        {"change-function: four keys taken (never slot -1)",
         with(1, {{8, {SPACE, KANJI, F3, F4}}, {9, {D}}}),
         [](CKeyAssign* ka) { return KeyApplyChangeFunc(ka, D, 1, 8); },
         KEY_APPLY_SLOTFULL,
         {}},
        {"change-function: a key of an unlisted function is refused",
         base,
         [](CKeyAssign* ka) { return KeyApplyChangeFunc(ka, E, 1, 9); },
         KEY_APPLY_HIDDEN,
         {}},
        {"change-function: a function not effective in the state",
         base,
         [](CKeyAssign* ka) { return KeyApplyChangeFunc(ka, D, 1, 31); },
         KEY_APPLY_BADARG,
         {}},
        {"change-function: to an unlisted function",
         base,
         [](CKeyAssign* ka) { return KeyApplyChangeFunc(ka, D, 1, 16); },
         KEY_APPLY_BADARG,
         {}},
        {"change-all-functions: each returned state",
         base,
         [fAll](CKeyAssign* ka) { return KeyApplyChangeAllFunc(ka, A, fAll); },
         KEY_APPLY_OK,
         {{{31, {A}}, {32, {B}}, {35, {C}}},
          {{8, {SPACE, KANJI}}, {9, {D, A}}, {16, {E}}},
          {{32, {}}, {9, {A}}},  // A is still used in state 0: the emptied record stays
          {},
          {{8, {SPACE}}},
          {{9, {A}}},
          {},
          {}}},
        {"delete, function view, state column", base,
         [](CKeyAssign* ka) { return KeyApplyDelete(ka, KEY_VIEW_FUNC, KeyFuncSlot(32, 0), 1); },
         KEY_APPLY_OK, with(0, {{31, {A}}, {35, {C}}})},
        {"delete, function view, column 0: every state with a key, state 4 included",
         base,
         [](CKeyAssign* ka) { return KeyApplyDelete(ka, KEY_VIEW_FUNC, KeyFuncSlot(8, 0), 0); },
         KEY_APPLY_OK,
         {base[0], {{8, {NONE, KANJI}}, {9, {D}}, {16, {E}}}, base[2], {}, {}, {}, {}, {}}},
        {"delete, function view, column 0 leaves a nameless key alone",
         base,
         [](CKeyAssign* ka) { return KeyApplyDelete(ka, KEY_VIEW_FUNC, KeyFuncSlot(8, 1), 0); },
         KEY_APPLY_NOCHANGE,
         {}},
        {"delete, key view, state column", base,
         [](CKeyAssign* ka) { return KeyApplyDelete(ka, KEY_VIEW_KEY, A, 3); }, KEY_APPLY_OK,
         with(2, {{32, {}}})},  // A is still used in state 0
        {"delete, key view, column 0",
         base,
         [](CKeyAssign* ka) { return KeyApplyDelete(ka, KEY_VIEW_KEY, A, 0); },
         KEY_APPLY_OK,
         {{{31, {}}, {32, {B}}, {35, {C}}}, base[1], {}, {}, base[4], {}, {}, {}}},
        {"delete, key view, column 0 leaves unlisted functions' keys",
         {{{31, {E}}, {35, {E}}}, {{16, {E}}, {9, {E}}}, {}, {}, {}, {}, {}, {}},
         [](CKeyAssign* ka) { return KeyApplyDelete(ka, KEY_VIEW_KEY, E, 0); },
         KEY_APPLY_OK,
         {{{31, {NONE}}, {35, {E}}}, {{16, {E}}, {9, {NONE}}}, {}, {}, {}, {}, {}, {}}},
        {"delete, key view, only an unlisted function holds it",
         base,
         [](CKeyAssign* ka) { return KeyApplyDelete(ka, KEY_VIEW_KEY, C, 1); },
         KEY_APPLY_NOCHANGE,
         {}},
        {"delete: column out of range",
         base,
         [](CKeyAssign* ka) { return KeyApplyDelete(ka, KEY_VIEW_KEY, A, 9); },
         KEY_APPLY_BADARG,
         {}},
    };
    return cases;
}

// Each case starts from a fresh object loaded with its own table; after every call, succeeded or
// not, the mode must be back to 0.
TEST(KeyApply, StepsChangeTheObjectAsExpected) {
    for (const ApplyCase& c : ApplyCases()) {
        CKeyAssign ka;
        Load(ka, c.before);
        KeyTable before = Table(ka);
        EXPECT_EQ(c.op(&ka), c.result) << c.what;
        EXPECT_EQ(ka.GetMode(), 0) << c.what;
        // An unchanged table must match byte for byte, not only by description.
        if (c.after.empty()) {
            EXPECT_TRUE(SameBytes(Table(ka), before)) << c.what << "\n" << Describe(ka);
        } else {
            EXPECT_EQ(Describe(ka), Describe(MakeTable(c.after))) << c.what;
        }
        // Every refusal result has a message; OK and NOCHANGE have none.
        if (c.result != KEY_APPLY_OK && c.result != KEY_APPLY_NOCHANGE) {
            EXPECT_NE(KeyApplyMessage(c.result), nullptr);
        }
    }
    EXPECT_EQ(KeyApplyMessage(KEY_APPLY_OK), nullptr);
    EXPECT_EQ(KeyApplyMessage(KEY_APPLY_NOCHANGE), nullptr);
    EXPECT_STREQ(KeyApplyTitle(), "キーカスタマイズ");
}

// A table of 800 records: state s holds functions 0-99 with no keys but
// function 5 (カーソル先頭移動) holding F2 in state 0 and 31 holding A.
KeyTable FullTable() {
    // 8 states of 100 records each fill the table to KEY_TABLE_MAX, as the end of state 7 checks.
    TestTable states(KEY_STATES);
    for (int s = 0; s < KEY_STATES; ++s) {
        for (uint16_t f = 0; f < 100; ++f) {
            TestRec r{f, {}};
            if (s == 0 && f == 5) r.keys = {F2};
            if (s == 0 && f == 31) r.keys = {A};
            states[static_cast<size_t>(s)].push_back(r);
        }
    }
    KeyTable t = MakeTable(states);
    EXPECT_EQ(t.index.st[7].end, KEY_TABLE_MAX);
    return t;
}

// Each call here needs one new record, so in the full table it must fail with FULL and leave the
// count and bytes as they were.
TEST(KeyApply, FullTableIsRefusedWithoutAnyChange) {
    const KeyTable full = FullTable();
    struct {
        const char* what;
        std::function<int(CKeyAssign*)> op;
        int result;
    } cases[] = {
        {"change-key needing a record",
         [](CKeyAssign* ka) { return KeyApplyChangeKey(ka, KeyFuncSlot(176, 0), 0, F1); },
         KEY_APPLY_FULL},
        {"change-key taking a used key first (replace undone)",
         [](CKeyAssign* ka) { return KeyApplyChangeKey(ka, KeyFuncSlot(176, 0), 0, F2); },
         KEY_APPLY_FULL},
        {"change-all needing a record",
         [](CKeyAssign* ka) {
             const uint16_t keys[KEY_STATES] = {F3, 0, 0, 0, 0, 0, 0, 0};
             return KeyApplyChangeAll(ka, KeyFuncSlot(176, 0), keys);
         },
         KEY_APPLY_FULL},
        {"change-function needing a record",
         [](CKeyAssign* ka) { return KeyApplyChangeFunc(ka, F1, 0, 176); }, KEY_APPLY_FULL},
    };
    for (const auto& c : cases) {
        CKeyAssign ka;
        ASSERT_EQ(ka.Init(&full.index, full.records), 1);
        KeyTable before = Table(ka);
        int r = c.op(&ka);
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(ka.GetMode(), 0) << c.what;
        EXPECT_EQ(ka.Count(), KEY_TABLE_MAX) << c.what;
        EXPECT_TRUE(SameBytes(Table(ka), before)) << c.what;
    }
    const char* text = KeyApplyMessage(KEY_APPLY_FULL);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::strstr(text, "800"), nullptr);
    // Edits that need no record still work in a full table.
    CKeyAssign ka;
    ASSERT_EQ(ka.Init(&full.index, full.records), 1);
    EXPECT_EQ(KeyApplyChangeKey(&ka, KeyFuncSlot(31, 1), 0, F3), KEY_APPLY_OK);
    EXPECT_EQ(ka.Count(), KEY_TABLE_MAX);
    // F2 leaves 5's record, which goes (its last key), and joins 31's.
    EXPECT_EQ(KeyApplyChangeFunc(&ka, F2, 0, 31), KEY_APPLY_OK);
    EXPECT_EQ(ka.Count(), KEY_TABLE_MAX - 1);
}

// A step refused in a later state undoes the earlier states too.
TEST(KeyApply, ChangeAllIsAllOrNothing) {
    KeyTable full = FullTable();
    // Room for one record: drop state 7's last record.
    full.index.st[7].end = KEY_TABLE_MAX - 1;
    CKeyAssign ka;
    ASSERT_EQ(ka.Init(&full.index, full.records), 1);
    KeyTable before = Table(ka);
    // ヘルプ (176) has no record anywhere: state 0 takes the last room, state 1 fails.
    const uint16_t keys[KEY_STATES] = {F1, F1, 0, 0, 0, 0, 0, 0};
    // State 0 takes the only free record and state 1 fails, so the whole call must be rolled back.
    EXPECT_EQ(KeyApplyChangeAll(&ka, KeyFuncSlot(176, 0), keys), KEY_APPLY_FULL);
    EXPECT_TRUE(SameBytes(Table(ka), before));
    const uint16_t funcs[KEY_STATES] = {176, 176, NONE, NONE, NONE, NONE, NONE, NONE};
    // The same rollback holds for change-all-functions.
    EXPECT_EQ(KeyApplyChangeAllFunc(&ka, F4, funcs), KEY_APPLY_FULL);
    EXPECT_TRUE(SameBytes(Table(ka), before));
    EXPECT_EQ(ka.GetMode(), 0);
}

// Records of functions without a display index, per state in order, as raw bytes.
std::vector<std::string> Unlisted(const KeyTable& t) {
    // Per state, concatenates the raw bytes of records whose function has no display index.
    std::vector<std::string> out;
    for (int s = 0; s < KEY_STATES; ++s) {
        std::string bytes;
        for (unsigned p = t.index.st[s].start; p < t.index.st[s].end; ++p) {
            if (KeyFuncDisplayIndex(t.records[p].function) >= 0) continue;
            bytes.append(reinterpret_cast<const char*>(&t.records[p]), sizeof(FKEYASSIGNDATA));
        }
        out.push_back(bytes);
    }
    return out;
}

TEST(KeyApply, UnlistedRecordsSurviveEveryEditByteForByte) {
    // Unnamed keys such as 0x0177 and 0x0040 and unlisted codes such as 240, 35 and 0xFFFE sit
    // next to listed records.
    const TestTable odd = {
        {{240, {A, 0x0177}}, {31, {0x0040, 0x1128}}, {16, {B}}, {32, {C}}},
        {{8, {SPACE, KANJI, 0x0199}}, {35, {A, D}}, {0xFFFE, {NONE, NONE, NONE, NONE}}},
        {{28, {0x1020}}, {32, {A}}},
        {{93, {0x0169}}, {62, {KANJI}}},
        {{168, {SPACE, 0x1020}}, {11, {0x012A}}},
        {{1, {D}}},
        {{159, {0x0560}}},
        {{35, {C}}, {109, {0x010D}}},
    };
    CKeyAssign ka;
    Load(ka, odd);
    const std::vector<std::string> unlisted = Unlisted(Table(ka));
    struct Edit {
        const char* what;
        std::function<int(CKeyAssign*)> op;
        int result;
    };
    const Edit edits[] = {
        {"change-key to a key 240 holds",
         [](CKeyAssign* k) { return KeyApplyChangeKey(k, KeyFuncSlot(31, 2), 0, A); },
         KEY_APPLY_HIDDEN},
        {"change-key", [](CKeyAssign* k) { return KeyApplyChangeKey(k, KeyFuncSlot(31, 2), 0, E); },
         KEY_APPLY_OK},
        {"change-key takes C from 32",
         [](CKeyAssign* k) { return KeyApplyChangeKey(k, KeyFuncSlot(31, 3), 0, C); },
         KEY_APPLY_OK},
        {"change-all",
         [](CKeyAssign* k) {
             const uint16_t keys[KEY_STATES] = {0, F1, F1, F1, 0, F1, 0, 0};
             return KeyApplyChangeAll(k, KeyFuncSlot(8, 3), keys);
         },
         KEY_APPLY_OK},
        {"change-all with a key 35 holds in state 1",
         [](CKeyAssign* k) {
             const uint16_t keys[KEY_STATES] = {0, D, 0, 0, 0, 0, 0, 0};
             return KeyApplyChangeAll(k, KeyFuncSlot(8, 2), keys);
         },
         KEY_APPLY_HIDDEN},
        {"change-function", [](CKeyAssign* k) { return KeyApplyChangeFunc(k, A, 2, 50); },
         KEY_APPLY_OK},
        {"change-function on a key of 28",
         [](CKeyAssign* k) { return KeyApplyChangeFunc(k, 0x1020, 2, 50); }, KEY_APPLY_HIDDEN},
        {"change-all-functions",
         [](CKeyAssign* k) {
             const uint16_t funcs[KEY_STATES] = {34, NONE, 34, 34, NONE, 34, 34, 34};
             return KeyApplyChangeAllFunc(k, F5, funcs);
         },
         KEY_APPLY_OK},
        {"delete by key, column 0, A",
         [](CKeyAssign* k) { return KeyApplyDelete(k, KEY_VIEW_KEY, A, 0); }, KEY_APPLY_OK},
        {"delete by key, column 0, space",
         [](CKeyAssign* k) { return KeyApplyDelete(k, KEY_VIEW_KEY, SPACE, 0); }, KEY_APPLY_OK},
        {"delete by key, state 7, C (only 35 holds it)",
         [](CKeyAssign* k) { return KeyApplyDelete(k, KEY_VIEW_KEY, C, 8); }, KEY_APPLY_NOCHANGE},
        {"delete by function, column 0",
         [](CKeyAssign* k) { return KeyApplyDelete(k, KEY_VIEW_FUNC, KeyFuncSlot(31, 1), 0); },
         KEY_APPLY_OK},
        {"delete by function, state column",
         [](CKeyAssign* k) { return KeyApplyDelete(k, KEY_VIEW_FUNC, KeyFuncSlot(109, 0), 8); },
         KEY_APPLY_OK},
        {"delete by function, column 0, four states",
         [](CKeyAssign* k) { return KeyApplyDelete(k, KEY_VIEW_FUNC, KeyFuncSlot(8, 3), 0); },
         KEY_APPLY_OK},
    };
    // Edits run one after another on the same object; after each, the unlisted records must equal
    // the first snapshot.
    for (const Edit& e : edits) {
        EXPECT_EQ(e.op(&ka), e.result) << e.what;
        EXPECT_EQ(Unlisted(Table(ka)), unlisted) << e.what << "\n" << Describe(ka);
        EXPECT_EQ(ka.GetMode(), 0);
    }
    // The unnamed keys of listed functions are still there too.
    KeyTable t = Table(ka);
    // 31's unnamed key 0x0040 and the KANJI and 0x0199 keys of 8 still appear in the description.
    EXPECT_NE(Describe(t).find("31:0040"), std::string::npos) << Describe(t);
    EXPECT_NE(Describe(t).find("0160,0199"), std::string::npos) << Describe(t);
}

// ===========================================================================
// OK of the window

TEST(KeyMainOk, CompareWithTheSaveCopyIsApartFromTheCommit) {
    // Resets the working, save and base globals to the default table.
    KeyTableSetDefault(&fkeyindex, fkeyassigndata);
    KeyTableSetDefault(&fkeyindex_save, fkeyassigndata_save);
    KeyTableSetDefault(&fkeyindex_base, fkeyassigndata_base);
    const KeyTable def = DefaultTable();
    CKeyAssign ka;
    ASSERT_EQ(ka.Init(&fkeyindex, fkeyassigndata), 1);
    // With no edit the object equals the save copy.
    EXPECT_EQ(CKeyMainDlg_DiffersFromSave(&ka), 0);

    ASSERT_EQ(KeyApplyChangeKey(&ka, KeyFuncSlot(31, 2), 0, F1), KEY_APPLY_OK);
    EXPECT_EQ(CKeyMainDlg_DiffersFromSave(&ka), 1);
    // The comparison left the working table alone (a declined question
    // followed by Cancel keeps it).
    KeyTable working;
    KeyTableCopy(&working.index, working.records, &fkeyindex, fkeyassigndata);
    EXPECT_TRUE(SameBytes(working, def));
    // The working globals and StyleSelectKeyCheck are unchanged until the commit.
    EXPECT_EQ(StyleSelectKeyCheck(), 0);

    // Commit copies the object into the working globals; the save copy must stay at the default.
    ASSERT_EQ(CKeyMainDlg_CommitToWorking(&ka), 1);
    KeyTableCopy(&working.index, working.records, &fkeyindex, fkeyassigndata);
    EXPECT_TRUE(SameBytes(working, Table(ka)));
    EXPECT_EQ(StyleSelectKeyCheck(), 1);
    KeyTable save;
    KeyTableCopy(&save.index, save.records, &fkeyindex_save, fkeyassigndata_save);
    EXPECT_TRUE(SameBytes(save, def));

    // Undoing the edit makes the table equal to the save copy again.
    ASSERT_EQ(KeyApplyDelete(&ka, KEY_VIEW_FUNC, KeyFuncSlot(31, 2), 1), KEY_APPLY_OK);
    EXPECT_EQ(CKeyMainDlg_DiffersFromSave(&ka), 0);
    ASSERT_EQ(CKeyMainDlg_CommitToWorking(&ka), 1);
    EXPECT_EQ(StyleSelectKeyCheck(), 0);  // byte for byte: positions after the end are zero
}

}  // namespace
