// CKeyAssign: the key table as the key windows edit it, an ordered list of
// records with a per-state index.
#pragma once

#include <glib.h>

#include <cstdint>

#include "key_table.h"

// Error codes of CKeyAssign.
enum {
    KA_ERR_NONE = 0,
    KA_ERR_NORECORD = 1,   // the function had no record in a state (a record is added)
    KA_ERR_NOPOS = 2,      // a list position named by the index is missing
    KA_ERR_USED = 3,       // the key is already used in the state
    KA_ERR_SLOTFULL = 4,   // the function's four slots in the state are full
    KA_ERR_TABLEFULL = 5,  // the table already holds KEY_TABLE_MAX records
    KA_ERR_BADARG = 6,     // slot above 3 or state outside -1..7
};

// Builds a function-slot value: function code in the low half, slot in the high half.
inline uint32_t KeyFuncSlot(uint16_t function, int slot) {
    return static_cast<uint32_t>(function) | (static_cast<uint32_t>(slot) << 16);
}

class CKeyAssign {
public:
    CKeyAssign();
    ~CKeyAssign();
    CKeyAssign(const CKeyAssign&) = delete;
    CKeyAssign& operator=(const CKeyAssign&) = delete;

    // Takes a copy of the table. An index that breaks the table's invariants
    // leaves the object empty (error KA_ERR_NOPOS) and returns 0.
    int Init(const FKEYINDEX* index, const FKEYASSIGNDATA* records);
    // Writes the index and the records back to their array positions.
    int GetTable(FKEYINDEX* index, FKEYASSIGNDATA* records);

    // flag 0: set the slot to key (0xFFFF clears it); flag 1: add key to the
    // first free slot; flag 2: as 1, overwriting the given slot when none is
    // free. state -1 means every state in turn.
    int SetData(uint32_t value, uint16_t key, int state, int flag);
    // By function (flag 0): the named slot's key, 0xFFFF when empty or the key
    // has no display name. By key (flag non-zero): the function holding key.
    uint16_t GetData(uint32_t value, uint16_t key, int state, int flag);
    // First slot whose GetData equals key, or -1.
    int GetAssignNum(uint16_t function, uint16_t key, int state);
    // flag 0: clear the named slot of the function; flag 1: clear key wherever it is.
    int Delete(uint32_t value, uint16_t key, int state, int flag);
    int IsKeyUsed(uint16_t key, int state);
    int IsKeyUsed(uint16_t key, const int flags[KEY_STATES]);
    int CanAssign(uint16_t function, uint16_t key, int state);
    int KeyExist(uint16_t key);
    void Reset();
    int IsFullAssignable(uint32_t value, int flag);
    int SetMode(int mode);

    int GetError() const { return m_error; }
    int GetMode() const { return m_mode; }
    const FKEYINDEX& GetIndex() const { return m_index; }
    // Number of records held.
    int Count() const { return m_count; }

private:
    // Removes the record at node, a member of state s.
    void RemoveRecord(GList* node, int s);
    // First list element of state s, or nullptr when the position is missing.
    // The elements are found in one walk and kept until the list or the
    // index changes.
    GList* StateHead(int s);
    void ListChanged() { m_headsValid = false; }
    bool StateRange(int state, int* first, int* last);

    int m_mode;
    GList* m_list;
    FKEYINDEX m_index;
    int m_error;
    int m_count;
    GList* m_heads[KEY_STATES];
    bool m_headsValid;
};
