/*
 * Keeps an editable copy of the key table as a GLib list of heap-copied records plus an index
 * giving each state its position range [start, end) in that list. Init copies a table in and
 * GetTable writes it back out. SetData and Delete edit records in place, insert or remove records,
 * and shift the index of every later state to match. StateHead caches each state's first list
 * element, and ListChanged discards that cache whenever the list changes. m_error holds the
 * outcome of the last editing or lookup call, and mode 1 deletes a used key before setting it and
 * keeps emptied records.
 */
#include "key_assign.h"

#include "key_vocab.h"

namespace {

// True when every slot is KEY_NONE, so the record maps the function to no key.
bool IsEmpty(const FKEYASSIGNDATA* rec) {
    for (int k = 0; k < KEY_SLOTS; ++k) {
        if (rec->key[k] != KEY_NONE) return false;
    }
    return true;
}

bool Holds(const FKEYASSIGNDATA* rec, uint16_t key) {
    for (int k = 0; k < KEY_SLOTS; ++k) {
        if (rec->key[k] == key) return true;
    }
    return false;
}

inline FKEYASSIGNDATA* Rec(GList* node) {
    return static_cast<FKEYASSIGNDATA*>(node->data);
}

}  // namespace

// Starts empty with mode 0; m_index is value-initialised, so every state range is [0, 0).
CKeyAssign::CKeyAssign()
    : m_mode(0),
      m_list(nullptr),
      m_index(),
      m_error(0),
      m_count(0),
      m_heads(),
      m_headsValid(false) {}

CKeyAssign::~CKeyAssign() {
    Reset();
}

// Frees every record, since the list owns its copies, and drops the cached heads.
void CKeyAssign::Reset() {
    g_list_free_full(m_list, g_free);
    m_list = nullptr;
    m_count = 0;
    ListChanged();
}

// Returns the previous mode so the caller can restore it.
int CKeyAssign::SetMode(int mode) {
    int old = m_mode;
    m_mode = mode;
    return old;
}

// State -1 widens to every state, 0..KEY_STATES-1; any other value outside 0..KEY_STATES-1 is
// rejected.
bool CKeyAssign::StateRange(int state, int* first, int* last) {
    if (state == -1) {
        *first = 0;
        *last = KEY_STATES - 1;
        return true;
    }
    if (state < 0 || state >= KEY_STATES) return false;
    *first = *last = state;
    return true;
}

// One forward walk fills every head. If the list is shorter than a start, that head and all later
// ones are nullptr, which callers report as KA_ERR_NOPOS.
GList* CKeyAssign::StateHead(int s) {
    if (!m_headsValid) {
        GList* node = m_list;
        unsigned pos = 0;
        for (int t = 0; t < KEY_STATES; ++t) {
            // Starts ascend: the index is kept contiguous by every operation.
            unsigned want = m_index.st[t].start;
            while (node && pos < want) {
                node = node->next;
                ++pos;
            }
            m_heads[t] = node;
        }
        m_headsValid = true;
    }
    return m_heads[s];
}

int CKeyAssign::Init(const FKEYINDEX* index, const FKEYASSIGNDATA* records) {
    Reset();
    m_error = KA_ERR_NONE;
    if (!KeyIndexIsValid(index)) {
        m_index = FKEYINDEX();
        ListChanged();
        m_error = KA_ERR_NOPOS;
        return 0;
    }
    m_index = *index;
    // Contiguous index: the states' records are positions 0 to the last end - 1.
    GList* list = nullptr;
    for (unsigned pos = 0; pos < m_index.st[KEY_STATES - 1].end; ++pos) {
        // Prepending and reversing once keeps the build linear, where appending would walk the
        // list each time.
        list = g_list_prepend(list, g_memdup2(&records[pos], sizeof(FKEYASSIGNDATA)));
    }
    m_list = g_list_reverse(list);
    m_count = m_index.st[KEY_STATES - 1].end;
    ListChanged();
    return 1;
}

int CKeyAssign::GetTable(FKEYINDEX* index, FKEYASSIGNDATA* records) {
    m_error = KA_ERR_NONE;
    // Every position the index names must exist before anything is written.
    if (!KeyIndexIsValid(&m_index) || m_index.st[KEY_STATES - 1].end > m_count) {
        m_error = KA_ERR_NOPOS;
        return 0;
    }
    *index = m_index;
    GList* node = m_list;
    for (unsigned pos = 0; pos < m_index.st[KEY_STATES - 1].end; ++pos, node = node->next) {
        records[pos] = *Rec(node);
    }
    return 1;
}

// Keeps later states aligned after a removal. With state 0 at [0,3) and state 1 at [3,5), removing
// from state 0 leaves [0,2) and [2,4). The != 0 tests stop the unsigned bounds of empty states at
// 0 from wrapping.
void CKeyAssign::RemoveRecord(GList* node, int s) {
    g_free(node->data);
    m_list = g_list_delete_link(m_list, node);
    --m_count;
    ListChanged();
    if (m_index.st[s].end != 0) --m_index.st[s].end;
    for (int t = s + 1; t < KEY_STATES; ++t) {
        if (m_index.st[t].start != 0) --m_index.st[t].start;
        if (m_index.st[t].end != 0) --m_index.st[t].end;
    }
}

// The value splits into its high half, the slot, and its low half, the function. KeyFuncSlot(0x12,
// 2) = 0x00020012 gives slot 2 and function 0x12. With state -1, a failure in a later state
// returns 0 but leaves the changes already made to earlier states.
int CKeyAssign::SetData(uint32_t value, uint16_t key, int state, int flag) {
    const int slot = static_cast<int>(value >> 16);
    const uint16_t function = static_cast<uint16_t>(value & 0xFFFF);
    int first, last;
    if (slot >= KEY_SLOTS || flag < 0 || flag > 2 || !StateRange(state, &first, &last)) {
        m_error = KA_ERR_BADARG;
        return 0;
    }

    for (int s = first; s <= last; ++s) {
        if (flag == 0 && IsKeyUsed(key, s)) {
            // Outside mode 1 a key already used in the state is refused. In mode 1 it is cleared
            // from every record of the state first.
            if (m_mode != 1) {
                m_error = KA_ERR_USED;
                return 0;
            }
            Delete(key, key, s, 1);
        }

        // Stays KA_ERR_NORECORD only if no record of the function is found in the state, which
        // triggers the insertion below.
        m_error = KA_ERR_NORECORD;
        GList* node = StateHead(s);
        for (unsigned pos = m_index.st[s].start; pos < m_index.st[s].end;) {
            if (!node) {
                m_error = KA_ERR_NOPOS;
                return 0;
            }
            GList* next = node->next;
            FKEYASSIGNDATA* rec = Rec(node);
            if (rec->function == function) {
                if (flag == 0) {
                    uint16_t old = rec->key[slot];
                    rec->key[slot] = key;
                    m_error = KA_ERR_NONE;
                    // A record left with no keys is dropped only if the key it lost is no longer
                    // used in any state.
                    if (IsEmpty(rec) && !KeyExist(old)) {
                        // The next record moves into this position: visit it next.
                        RemoveRecord(node, s);
                        node = next;
                        continue;
                    }
                } else if (!Holds(rec, key)) {
                    int k = 0;
                    while (k < KEY_SLOTS && rec->key[k] != KEY_NONE) ++k;
                    if (k < KEY_SLOTS) {
                        rec->key[k] = key;
                    } else if (flag == 2) {
                        rec->key[slot] = key;
                    } else {
                        m_error = KA_ERR_SLOTFULL;
                        return 0;
                    }
                    m_error = KA_ERR_NONE;
                } else {
                    m_error = KA_ERR_NONE;
                }
            }
            node = next;
            ++pos;
        }

        // The new record goes at the end of state s. With state 0 at [0,3) and state 1 at [3,5),
        // it lands at position 3, giving [0,4) and [4,6).
        if (m_error == KA_ERR_NORECORD) {
            if (m_count >= KEY_TABLE_MAX) {
                m_error = KA_ERR_TABLEFULL;
                return 0;
            }
            FKEYASSIGNDATA* rec = g_new(FKEYASSIGNDATA, 1);
            for (int k = 0; k < KEY_SLOTS; ++k) rec->key[k] = KEY_NONE;
            rec->key[slot] = key;
            rec->function = function;
            m_list = g_list_insert(m_list, rec, m_index.st[s].end);
            ++m_count;
            ListChanged();
            ++m_index.st[s].end;
            for (int t = s + 1; t < KEY_STATES; ++t) {
                ++m_index.st[t].start;
                ++m_index.st[t].end;
            }
        }
    }
    return 1;
}

int CKeyAssign::Delete(uint32_t value, uint16_t key, int state, int flag) {
    // Clearing KEY_NONE succeeds at once and leaves m_error as it was.
    if (key == KEY_NONE) return 1;
    const int slot = static_cast<int>(value >> 16);
    const uint16_t function = static_cast<uint16_t>(value & 0xFFFF);
    int first, last;
    if ((flag == 0 && slot >= KEY_SLOTS) || !StateRange(state, &first, &last)) {
        m_error = KA_ERR_BADARG;
        return 0;
    }
    m_error = KA_ERR_NONE;

    for (int s = first; s <= last; ++s) {
        GList* node = StateHead(s);
        for (unsigned pos = m_index.st[s].start; pos < m_index.st[s].end;) {
            if (!node) {
                m_error = KA_ERR_NOPOS;
                return 0;
            }
            GList* next = node->next;
            FKEYASSIGNDATA* rec = Rec(node);
            bool remove = false;
            if (flag == 0) {
                if (rec->function == function) {
                    uint16_t old = rec->key[slot];
                    rec->key[slot] = KEY_NONE;
                    remove = IsEmpty(rec) && !KeyExist(old) && m_mode != 1;
                }
            } else {
                bool changed = false;
                for (int k = 0; k < KEY_SLOTS; ++k) {
                    if (rec->key[k] == key) {
                        rec->key[k] = KEY_NONE;
                        changed = true;
                    }
                }
                // With flag non-zero, every slot of every record in the state that holds key is
                // cleared. In mode 1 emptied records are never removed.
                remove = changed && IsEmpty(rec) && !KeyExist(key) && m_mode != 1;
            }
            if (remove) {
                // The next record moves into this position: visit it next.
                RemoveRecord(node, s);
            } else {
                ++pos;
            }
            node = next;
        }
    }
    return 1;
}

// Accepts no state -1, and resets m_error even when it returns early.
uint16_t CKeyAssign::GetData(uint32_t value, uint16_t key, int state, int flag) {
    m_error = KA_ERR_NONE;
    if (state < 0 || state >= KEY_STATES) return KEY_NONE;
    const int slot = static_cast<int>(value >> 16);
    const uint16_t function = static_cast<uint16_t>(value & 0xFFFF);
    if (flag == 0 && slot >= KEY_SLOTS) return KEY_NONE;

    GList* node = StateHead(state);
    for (unsigned pos = m_index.st[state].start; pos < m_index.st[state].end; ++pos) {
        if (!node) {
            m_error = KA_ERR_NOPOS;
            return KEY_NONE;
        }
        const FKEYASSIGNDATA* rec = Rec(node);
        if (flag == 0) {
            if (rec->function == function) {
                uint16_t k = rec->key[slot];
                char name[KEY_NAME_BUF];
                // A key with no display name, or an empty one, is reported as no key.
                if (k != KEY_NONE && KeyConvertString(k, name) && name[0] != '\0') return k;
                return KEY_NONE;
            }
        } else if (key != KEY_NONE && Holds(rec, key)) {
            return rec->function;
        }
        node = node->next;
    }
    return KEY_NONE;
}

int CKeyAssign::GetAssignNum(uint16_t function, uint16_t key, int state) {
    for (int slot = 0; slot < KEY_SLOTS; ++slot) {
        // Returns the lowest slot whose displayable key equals key.
        if (GetData(KeyFuncSlot(function, slot), key, state, 0) == key) return slot;
    }
    return -1;
}

int CKeyAssign::IsKeyUsed(uint16_t key, int state) {
    // KEY_NONE never counts as used.
    if (key == KEY_NONE) return 0;
    int first, last;
    if (!StateRange(state, &first, &last)) return 0;
    for (int s = first; s <= last; ++s) {
        GList* node = StateHead(s);
        for (unsigned pos = m_index.st[s].start; pos < m_index.st[s].end && node; ++pos) {
            if (Holds(Rec(node), key)) return 1;
            node = node->next;
        }
    }
    return 0;
}

int CKeyAssign::IsKeyUsed(uint16_t key, const int flags[KEY_STATES]) {
    for (int s = 0; s < KEY_STATES; ++s) {
        if (flags[s] && IsKeyUsed(key, s)) return 1;
    }
    return 0;
}

// Returns 0 when a record of the function in the range has no free slot and lacks key, the case
// where SetData with flag 1 fails with KA_ERR_SLOTFULL.
int CKeyAssign::CanAssign(uint16_t function, uint16_t key, int state) {
    int first, last;
    if (!StateRange(state, &first, &last)) return 0;
    for (int s = first; s <= last; ++s) {
        GList* node = StateHead(s);
        for (unsigned pos = m_index.st[s].start; pos < m_index.st[s].end && node; ++pos) {
            const FKEYASSIGNDATA* rec = Rec(node);
            if (rec->function == function && !Holds(rec, KEY_NONE) && !Holds(rec, key)) return 0;
            node = node->next;
        }
    }
    return 1;
}

// Searches every state.
int CKeyAssign::KeyExist(uint16_t key) {
    return IsKeyUsed(key, -1);
}

// Passes the value's function code as the key. Returns 1 only when GetData yields KEY_NONE in
// every state.
int CKeyAssign::IsFullAssignable(uint32_t value, int flag) {
    for (int s = 0; s < KEY_STATES; ++s) {
        if (GetData(value, static_cast<uint16_t>(value & 0xFFFF), s, flag) != KEY_NONE) return 0;
    }
    return 1;
}
