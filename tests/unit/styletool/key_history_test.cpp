// The key window's undo history: random edits through the window's own
// apply steps, undone to the opening table and redone to the last one, byte
// for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "key_change.h"
#include "key_history.h"
#include "key_rows.h"
#include "key_store.h"

namespace {

struct KeyHistoryTest : ::testing::Test {
    void SetUp() override {
        std::memset(&opening, 0, sizeof opening);
        KeyTableSetDefault(&opening.index, opening.records);
        ASSERT_EQ(1, ka.Init(&opening.index, opening.records));
    }
    KeyTable Now() {
        KeyTable t;
        KeyTableTake(&ka, &t);
        return t;
    }
    static bool Same(const KeyTable& a, const KeyTable& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    // One random edit as the window makes them: a key change, a function
    // change or a delete, in either view, on a cell that is not "*****".
    void RandomEdit(std::mt19937& rng, KeyEditHistory& h) {
        static KEYROWS rows, funcs;
        int view = rng() % 2;
        KeyRowsBuild(&ka, view, KEY_SHOW_ALL, &rows);
        KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, &funcs);
        const KEYROW& r = rows.row[rng() % rows.count];
        int column = 1 + rng() % KEY_STATES;
        if (strcmp(r.cell[column], KEY_CELL_INVALID) == 0) return;
        h.Begin(&ka, KeyStepRow(view, r.value));
        if (rng() % 3 == 0)
            KeyApplyDelete(&ka, view, r.value, rng() % 4 == 0 ? 0 : column);
        else if (view == KEY_VIEW_FUNC)
            KeyApplyChangeKey(
                &ka, r.value, column - 1,
                static_cast<uint16_t>((rng() % 2 ? 0x1000 : 0x1400) | (1 + rng() % 26)));
        else
            KeyApplyChangeFunc(&ka, r.key, column - 1, funcs.row[rng() % funcs.count].function);
        h.End(&ka);
    }

    CKeyAssign ka;
    KeyTable opening;
};

TEST_F(KeyHistoryTest, RandomEditsUndoneToTheStartAndRedoneToTheEnd) {
    for (unsigned seed = 1; seed <= 5; seed++) {
        SCOPED_TRACE(seed);
        ASSERT_EQ(1, ka.Init(&opening.index, opening.records));
        KeyEditHistory h;
        std::mt19937 rng(seed);
        std::vector<KeyTable> states{Now()};
        for (int i = 0; i < 400 && states.size() <= 80; i++) {
            RandomEdit(rng, h);
            // Every step changed the table; an edit that changed nothing is no step.
            if (!Same(Now(), states.back())) states.push_back(Now());
        }
        ASSERT_GT(states.size(), 80u);  // 80 steps, within the 100 kept
        for (size_t i = states.size() - 1; i > 0; i--) {
            ASSERT_TRUE(h.CanUndo());
            int done = 0;
            h.Undo(&ka, &done);
            EXPECT_EQ(1, done);
            ASSERT_TRUE(Same(Now(), states[i - 1])) << "after undoing step " << i;
        }
        EXPECT_FALSE(h.CanUndo());
        EXPECT_TRUE(Same(Now(), opening));
        for (size_t i = 1; i < states.size(); i++) {
            ASSERT_TRUE(h.CanRedo());
            h.Redo(&ka);
            ASSERT_TRUE(Same(Now(), states[i])) << "after redoing step " << i;
        }
        EXPECT_FALSE(h.CanRedo());
    }
}

TEST_F(KeyHistoryTest, StepsNameTheirRowsAndEmptyChangesKeepTheRedoSteps) {
    KeyEditHistory h;
    static KEYROWS rows;
    KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, &rows);
    // The first row whose slot takes a key in state 0.
    int at = 0;
    while (at < rows.count && strcmp(rows.row[at].cell[1], KEY_CELL_INVALID) == 0) at++;
    ASSERT_LT(at, rows.count);
    const KEYROW r = rows.row[at];
    h.Begin(&ka, KeyStepRow(KEY_VIEW_FUNC, r.value));
    ASSERT_EQ(KEY_APPLY_OK, KeyApplyChangeKey(&ka, r.value, 0, 0x1B01));
    h.End(&ka);
    const KeyTable changed = Now();

    int row = h.Undo(&ka);
    EXPECT_EQ(at, KeyStepFind(&rows, row));
    EXPECT_TRUE(Same(Now(), opening));
    // A change that changes nothing (a cancelled dialog) is no step: the
    // undone step can still be redone.
    h.Begin(&ka, KeyStepRow(KEY_VIEW_FUNC, r.value));
    h.End(&ka);
    EXPECT_FALSE(h.CanUndo());
    ASSERT_TRUE(h.CanRedo());
    EXPECT_EQ(at, KeyStepFind(&rows, h.Redo(&ka)));
    EXPECT_TRUE(Same(Now(), changed));

    // The same value in the other view names no row there.
    static KEYROWS keys;
    KeyRowsBuild(&ka, KEY_VIEW_KEY, KEY_SHOW_ALL, &keys);
    EXPECT_EQ(-1, KeyStepFind(&keys, KeyStepRow(KEY_VIEW_FUNC, keys.row[0].value)));
    EXPECT_EQ(0, KeyStepFind(&keys, KeyStepRow(KEY_VIEW_KEY, keys.row[0].value)));
    EXPECT_EQ(-1, KeyStepFind(&keys, -1));
}

TEST_F(KeyHistoryTest, ReplaceIsOneStepAndRefusesABrokenIndex) {
    KeyEditHistory h;
    static KeyTable other;
    other = opening;
    other.records[0].key[0] = 0x1401;
    ASSERT_EQ(1, h.Replace(&ka, other, -1));
    EXPECT_TRUE(Same(Now(), other));
    static KeyTable broken;
    broken = other;
    broken.index.st[1].start = 3;  // not where state 0 ends
    EXPECT_EQ(0, h.Replace(&ka, broken, -1));
    EXPECT_TRUE(Same(Now(), other));
    int done = 0;
    EXPECT_EQ(-1, h.Undo(&ka, &done));  // the step of the first replace
    EXPECT_EQ(1, done);
    EXPECT_TRUE(Same(Now(), opening));
    EXPECT_FALSE(h.CanUndo());
}

}  // namespace
