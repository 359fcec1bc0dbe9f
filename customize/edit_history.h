// Undo and redo for the table editors. The history keeps whole copies of one
// fixed-size table, one per state the table went through in this opening of
// the editor: a step is the change from one state to the next. Undo and redo
// copy a kept state back into the table. Tables are small (a key table is
// 8 KB, a romaji block 9 KB), so whole copies are simpler and safer than
// recording edits, and a step costs about one copy of the table.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class EditHistory {
public:
    enum { DEFAULT_LIMIT = 100 };

    // size: bytes of the table; limit: steps kept (the oldest go first).
    explicit EditHistory(size_t size, int limit = DEFAULT_LIMIT);

    // Forgets every step (a new opening of the editor).
    void Clear();

    // Call just before a change: keeps the table as it is now and drops the
    // steps that could have been redone. row is where the change acts; Undo
    // and Redo give it back so the editor can select it.
    void Record(const void* table, int row);

    // Takes back the step just recorded, for a change that then did nothing
    // (say a dialog closed without a change): the steps that could be redone
    // before it come back. Does nothing unless Record was the last call.
    void Discard();

    bool CanUndo() const { return pos_ > 0; }
    bool CanRedo() const { return pos_ + 1 < states_.size(); }

    // Puts the table back as it was before the last step, or again as it was
    // after the last undone step. Return the step's row, or -1 (and leave the
    // table alone) when there is nothing to undo or redo.
    int Undo(void* table);
    int Redo(void* table);

private:
    typedef std::unique_ptr<unsigned char[]> Bytes;
    struct State {
        Bytes bytes;  // the table in this state, once it was copied
        int row;      // where the step that led to this state acted
    };
    Bytes Take();
    void Keep(const void* table, State& state);
    void Settle();

    size_t size_;
    size_t limit_;
    // The states in order, the opening one first; pos_ is the table's.
    std::vector<State> states_;
    size_t pos_ = 0;
    // Whether states_[pos_] holds the table: not yet after a change, as the
    // current state is copied only when it is left by an undo.
    bool kept_ = false;
    std::vector<Bytes> spare_;
    // What the last Record dropped, kept until the next call so that Discard
    // can put it back: the states that could be redone, and the oldest state
    // when the limit pushed it out.
    bool recorded_ = false;
    std::vector<State> dropped_;
    State evicted_;
};
