#include "edit_history.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Table = std::vector<unsigned char>;

// A change of a few bytes somewhere in the table, as an editor's step makes.
void Edit(Table& t, std::mt19937& rng) {
    int n = 1 + rng() % 40;
    size_t at = rng() % (t.size() - n);
    for (int i = 0; i < n; i++) t[at + i] = static_cast<unsigned char>(rng());
}

// Random changes (some taken back), undos and redos, checked at every step
// against the list of states the table went through; then everything undone
// and redone. A small limit makes the oldest steps drop out on the way.
TEST(EditHistory, RandomEditsUndoToTheStartAndRedoToTheEnd) {
    for (unsigned seed = 1; seed <= 20; seed++) {
        std::mt19937 rng(seed);
        const int limit = seed % 2 ? 100 : 7;
        Table table(9192);
        for (auto& b : table) b = static_cast<unsigned char>(rng());
        EditHistory history(table.size(), limit);
        // Model: states[base..pos] can be undone to, states[pos+1..] redone.
        std::vector<Table> states{table};
        std::vector<int> rows{-1};
        size_t pos = 0, base = 0;
        for (int op = 0; op < 400; op++) {
            int what = rng() % 12;
            if (what < 7) {
                int row = static_cast<int>(rng() % 550);
                history.Record(table.data(), row);
                if (what == 0) {
                    history.Discard();  // the change did nothing after all
                } else {
                    Edit(table, rng);
                    states.resize(pos + 1);
                    rows.resize(pos + 1);
                    states.push_back(table);
                    rows.push_back(row);
                    if (++pos - base > static_cast<size_t>(limit)) base++;
                }
            } else if (what < 10) {
                int row = history.Undo(table.data());
                if (pos == base) {
                    ASSERT_EQ(-1, row);
                } else {
                    ASSERT_EQ(rows[pos], row);
                    pos--;
                }
            } else {
                int row = history.Redo(table.data());
                if (pos + 1 == states.size()) {
                    ASSERT_EQ(-1, row);
                } else {
                    pos++;
                    ASSERT_EQ(rows[pos], row);
                }
            }
            ASSERT_EQ(states[pos], table) << "seed " << seed << " op " << op;
            ASSERT_EQ(pos > base, history.CanUndo());
            ASSERT_EQ(pos + 1 < states.size(), history.CanRedo());
        }
        while (history.CanUndo()) history.Undo(table.data());
        ASSERT_EQ(states[base], table) << "seed " << seed;
        while (history.CanRedo()) history.Redo(table.data());
        ASSERT_EQ(states.back(), table) << "seed " << seed;
    }
}

TEST(EditHistory, KeepsTheNewestStepsUpToItsLimit) {
    Table table(16, 0);
    EditHistory history(table.size(), 3);
    for (int i = 1; i <= 5; i++) {
        history.Record(table.data(), i);
        table[0] = static_cast<unsigned char>(i);
    }
    history.Record(table.data(), 6);  // pushes step 3 out, for a moment
    history.Discard();
    EXPECT_EQ(5, history.Undo(table.data()));
    EXPECT_EQ(4, history.Undo(table.data()));
    EXPECT_EQ(3, history.Undo(table.data()));
    EXPECT_EQ(-1, history.Undo(table.data()));
    EXPECT_EQ(2, table[0]);  // the table as step 3 found it
}

TEST(EditHistory, DiscardAndClear) {
    Table table(16, 7);
    EditHistory history(table.size());
    history.Record(table.data(), 1);
    table[0] = 8;
    EXPECT_EQ(1, history.Undo(table.data()));
    history.Record(table.data(), 2);  // a change that did nothing
    EXPECT_FALSE(history.CanRedo());
    history.Discard();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());  // the undone step comes back
    EXPECT_EQ(1, history.Redo(table.data()));
    EXPECT_EQ(8, table[0]);
    history.Discard();  // not just after a Record: nothing happens
    EXPECT_TRUE(history.CanUndo());
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(-1, history.Undo(table.data()));
    EXPECT_EQ(8, table[0]);
}

}  // namespace
