/*
 * Keeps the key window's undo and redo steps as whole snapshots of a CKeyAssign table inside an
 * EditHistory. Begin takes the table and records it with the step's row, and End takes the table
 * again and discards the step when nothing changed. Replace wraps a full Init in that same pair
 * and rolls back when Init refuses. Undo and Redo both go through Restore, which hands the current
 * table to the history and loads the table it gets back.
 */
#include "key_history.h"

#include <cstring>

int KeyTableTake(CKeyAssign* ka, KeyTable* t) {
    // Zeroing first makes the bytes GetTable leaves unwritten equal, so the memcmp in End sees two
    // equal tables as equal.
    std::memset(t, 0, sizeof *t);
    return ka->GetTable(&t->index, t->records);
}

int KeyStepRow(int view, uint32_t value) {
    // Values take 18 bits (function code, slot 0-3 above it) or 16 (key).
    return static_cast<int>((static_cast<uint32_t>(view & 1) << 24) | (value & 0xFFFFFFu));
}

int KeyStepFind(const KEYROWS* rows, int step_row) {
    // Whole-table steps (-1) and rows packed for the other view are never looked up.
    if (step_row < 0 || (step_row >> 24) != rows->view) return -1;
    return KeyRowsFindValue(rows, static_cast<uint32_t>(step_row) & 0xFFFFFFu);
}

KeyEditHistory::KeyEditHistory() : history_(sizeof(KeyTable)) {}

void KeyEditHistory::Clear() {
    history_.Clear();
    open_ = false;
}

void KeyEditHistory::Begin(CKeyAssign* ka, int step_row) {
    KeyTableTake(ka, &before_);
    history_.Record(&before_, step_row);
    open_ = true;
}

void KeyEditHistory::End(CKeyAssign* ka) {
    if (!open_) return;
    open_ = false;
    KeyTableTake(ka, &scratch_);
    // An unchanged table means the step recorded in Begin changed nothing, so it is dropped.
    if (std::memcmp(&scratch_, &before_, sizeof scratch_) == 0) history_.Discard();
}

int KeyEditHistory::Replace(CKeyAssign* ka, const KeyTable& t, int step_row) {
    if (!KeyIndexIsValid(&t.index)) return 0;
    Begin(ka, step_row);
    if (!ka->Init(&t.index, t.records)) {
        // Init refused t, so the table from Begin is loaded back and its step is dropped, leaving
        // ka and the steps as they were.
        ka->Init(&before_.index, before_.records);
        history_.Discard();
        open_ = false;
        return 0;
    }
    End(ka);
    return 1;
}

int KeyEditHistory::Restore(CKeyAssign* ka, bool undo, int* done) {
    if (done) *done = 0;
    // An unfinished Begin is abandoned here, so a later End returns at once.
    open_ = false;
    if (undo ? !history_.CanUndo() : !history_.CanRedo()) return -1;
    KeyTableTake(ka, &scratch_);
    // scratch_ goes in holding the current table, which keeps it for the opposite move, and
    // afterwards holds the table Init loads.
    int row = undo ? history_.Undo(&scratch_) : history_.Redo(&scratch_);
    // A kept table was taken from ka, so its index is valid.
    ka->Init(&scratch_.index, scratch_.records);
    if (done) *done = 1;
    return row;
}

int KeyEditHistory::Undo(CKeyAssign* ka, int* done) {
    return Restore(ka, true, done);
}

int KeyEditHistory::Redo(CKeyAssign* ka, int* done) {
    return Restore(ka, false, done);
}
