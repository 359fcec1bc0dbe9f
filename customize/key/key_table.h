// Key assignment table: a per-state index and a flat array of records.
#pragma once

#include <cstdint>

enum {
    KEY_STATES = 8,                           // input states 0-7
    KEY_SLOTS = 4,                            // keys per record
    KEY_TABLE_MAX = 800,                      // records in a table
    KEY_TEXT_MAX = 128 + 20 * KEY_TABLE_MAX,  // characters of the longest key table text
    KEY_TEXT_BUF = KEY_TEXT_MAX + 1,          // 16129: text plus terminator
};

// Empty key slot / no key.
const uint16_t KEY_NONE = 0xFFFF;

// One record: up to four keys that invoke function in one state.
struct FKEYASSIGNDATA {
    uint16_t key[KEY_SLOTS];
    uint16_t function;
};
static_assert(sizeof(FKEYASSIGNDATA) == 10, "record layout is part of the table format");

// Records of state s are the array positions st[s].start to st[s].end - 1.
struct FKEYSTATEINDEX {
    uint16_t start;
    uint16_t end;
};
struct FKEYINDEX {
    FKEYSTATEINDEX st[KEY_STATES];
};
static_assert(sizeof(FKEYINDEX) == 32, "index layout is part of the table format");

// 1 when the index is contiguous from 0 (st[0].start == 0, each start equals
// the previous end, start <= end) and ends at most at KEY_TABLE_MAX.
int KeyIndexIsValid(const FKEYINDEX* index);
