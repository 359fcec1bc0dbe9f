// Undo and redo of the key window: its CKeyAssign's table kept as one block
// (KeyTable) in an EditHistory, and the rows a step names for the list to
// select after an undo or redo. No X here.
#pragma once

#include <cstdint>

#include "edit_history.h"
#include "key_assign.h"
#include "key_rows.h"
#include "style_tsv.h"

// The table of ka as one block: unused records zeroed, so two equal tables
// are equal byte for byte. Returns GetTable's result.
int KeyTableTake(CKeyAssign* ka, KeyTable* t);

// A step's row: the view and the row's value (function | slot << 16, or the
// key code) it acted on; -1 for a step on the whole table.
int KeyStepRow(int view, uint32_t value);
// The row of rows that step_row names, or -1 when the list does not hold it
// (another view, or a row the show mode leaves out).
int KeyStepFind(const KEYROWS* rows, int step_row);

class KeyEditHistory {
public:
    KeyEditHistory();

    // A new opening of the window: no steps.
    void Clear();

    // Around a change of ka: Begin keeps the table as it is; End makes the
    // change a step, or takes the step back when the table did not change
    // (a refused or empty change), so every step changes something.
    void Begin(CKeyAssign* ka, int step_row);
    void End(CKeyAssign* ka);

    // Replaces the table of ka by t as one step. Returns 1, or 0 (ka and the
    // steps unchanged) when t's index is not valid.
    int Replace(CKeyAssign* ka, const KeyTable& t, int step_row);

    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }

    // Puts ka's table back as before the last step, or as after the last
    // undone one. Return the step's row (KeyStepRow), or -1 with ka as it
    // was when there is nothing to undo or redo. *done (when given) is 1 when
    // the table was changed.
    int Undo(CKeyAssign* ka, int* done = nullptr);
    int Redo(CKeyAssign* ka, int* done = nullptr);

private:
    int Restore(CKeyAssign* ka, bool undo, int* done);

    EditHistory history_;
    KeyTable before_;   // the table at Begin
    KeyTable scratch_;  // the table now, for End, Undo and Redo
    bool open_ = false;
};
