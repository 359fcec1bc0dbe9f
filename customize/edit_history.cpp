/*
 * Keeps whole copies of a fixed-size table as a list of states, with pos_ marking the table's own
 * state. Record copies the table into the state at pos_, appends an empty state for after the
 * change, and holds what it drops until the next call so Discard can restore it. Every other call
 * first settles those into spare buffers that Take reuses.
 */
#include "edit_history.h"

#include <cstring>

EditHistory::EditHistory(size_t size, int limit)
    : size_(size), limit_(limit > 0 ? static_cast<size_t>(limit) : 1) {
    states_.reserve(limit_ + 2);
    states_.push_back(State{nullptr, -1});
}

EditHistory::Bytes EditHistory::Take() {
    if (spare_.empty()) return Bytes(new unsigned char[size_]);
    Bytes b = std::move(spare_.back());
    spare_.pop_back();
    return b;
}

void EditHistory::Keep(const void* table, State& state) {
    if (!state.bytes) state.bytes = Take();
    std::memcpy(state.bytes.get(), table, size_);
}

// Makes the last Record final: what it dropped becomes spare copies.
void EditHistory::Settle() {
    for (State& s : dropped_)
        if (s.bytes) spare_.push_back(std::move(s.bytes));
    dropped_.clear();
    if (evicted_.bytes) spare_.push_back(std::move(evicted_.bytes));
    recorded_ = false;
}

void EditHistory::Clear() {
    Settle();
    for (State& s : states_)
        if (s.bytes) spare_.push_back(std::move(s.bytes));
    states_.clear();
    states_.push_back(State{nullptr, -1});
    pos_ = 0;
    kept_ = false;
}

void EditHistory::Record(const void* table, int row) {
    Settle();
    Keep(table, states_[pos_]);
    // The states that could be redone end here.
    for (size_t i = pos_ + 1; i < states_.size(); i++) dropped_.push_back(std::move(states_[i]));
    states_.resize(pos_ + 1);
    states_.push_back(State{nullptr, row});
    pos_++;
    kept_ = false;
    // With limit 2, a third Record leaves four states, so the oldest goes and pos_ falls from 3 to
    // 2.
    if (states_.size() > limit_ + 1) {
        evicted_ = std::move(states_.front());
        states_.erase(states_.begin());
        pos_--;
    }
    recorded_ = true;
}

void EditHistory::Discard() {
    if (!recorded_) return;
    states_.pop_back();
    pos_--;
    if (evicted_.bytes) {
        states_.insert(states_.begin(), std::move(evicted_));
        pos_++;
    }
    for (State& s : dropped_) states_.push_back(std::move(s));
    dropped_.clear();
    kept_ = true;  // Record copied the table, which has not changed since
    recorded_ = false;
}

int EditHistory::Undo(void* table) {
    Settle();
    if (!CanUndo()) return -1;
    // After a change no copy matches the table, so it is saved before being overwritten, letting
    // Redo return to it.
    if (!kept_) Keep(table, states_[pos_]);
    const int row = states_[pos_].row;
    pos_--;
    std::memcpy(table, states_[pos_].bytes.get(), size_);
    kept_ = true;
    return row;
}

int EditHistory::Redo(void* table) {
    Settle();
    if (!CanRedo()) return -1;
    pos_++;
    std::memcpy(table, states_[pos_].bytes.get(), size_);
    kept_ = true;
    return states_[pos_].row;
}
