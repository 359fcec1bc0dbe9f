// Small key tables for the key engine tests, built and printed per state.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "key_assign.h"
#include "key_table.h"

struct TestRec {
    uint16_t function;
    std::vector<uint16_t> keys;  // slots 0.., the rest stay empty
};
using TestTable = std::vector<std::vector<TestRec>>;  // one list per state, up to 8

struct KeyTable {
    FKEYINDEX index{};
    FKEYASSIGNDATA records[KEY_TABLE_MAX]{};
};

inline KeyTable MakeTable(const TestTable& states) {
    KeyTable t;
    unsigned pos = 0;
    for (int s = 0; s < KEY_STATES; ++s) {
        t.index.st[s].start = static_cast<uint16_t>(pos);
        if (s < static_cast<int>(states.size())) {
            for (const TestRec& r : states[s]) {
                FKEYASSIGNDATA& d = t.records[pos++];
                for (int k = 0; k < KEY_SLOTS; ++k) {
                    d.key[k] = k < static_cast<int>(r.keys.size()) ? r.keys[k] : KEY_NONE;
                }
                d.function = r.function;
            }
        }
        t.index.st[s].end = static_cast<uint16_t>(pos);
    }
    return t;
}

// "s|s|..." with one "function:k,k,k,k" per record, "-" for an empty slot,
// and the index ranges first, so a shifted index shows as well.
inline std::string Describe(const FKEYINDEX& index, const FKEYASSIGNDATA* records) {
    std::string out;
    char buf[32];
    for (int s = 0; s < KEY_STATES; ++s) {
        std::snprintf(buf, sizeof buf, "%s%u-%u:", s ? " | " : "", index.st[s].start,
                      index.st[s].end);
        out += buf;
        for (unsigned p = index.st[s].start; p < index.st[s].end && p < KEY_TABLE_MAX; ++p) {
            std::snprintf(buf, sizeof buf, " %u:", records[p].function);
            out += buf;
            for (int k = 0; k < KEY_SLOTS; ++k) {
                if (records[p].key[k] == KEY_NONE) {
                    out += k ? ",-" : "-";
                } else {
                    std::snprintf(buf, sizeof buf, "%s%04x", k ? "," : "", records[p].key[k]);
                    out += buf;
                }
            }
        }
    }
    return out;
}

// A table every byte of which is 0xAB, to see what a reader wrote.
inline KeyTable Poisoned() {
    KeyTable t;
    std::memset(&t.index, 0xAB, sizeof t.index);
    std::memset(t.records, 0xAB, sizeof t.records);
    return t;
}

inline bool SameBytes(const KeyTable& a, const KeyTable& b) {
    return std::memcmp(&a.index, &b.index, sizeof a.index) == 0 &&
           std::memcmp(a.records, b.records, sizeof a.records) == 0;
}

inline std::string Describe(const KeyTable& t) {
    return Describe(t.index, t.records);
}

inline std::string Describe(CKeyAssign& ka) {
    KeyTable t;
    if (!ka.GetTable(&t.index, t.records)) return "GetTable failed";
    return Describe(t);
}
