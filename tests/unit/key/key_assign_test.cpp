/*
 * Tests CKeyAssign, which keeps a key table of eight states. Each state indexes a run of records,
 * and each record holds one function and up to four key slots. Load builds a table from a
 * TestTable through MakeTable and passes it to Init. KeyAssignEdit then runs one SetData or Delete
 * per case against the kBase table and compares the result, the error and the whole table. The
 * remaining tests cover the read-only queries, a table filled to KEY_TABLE_MAX, the round trip
 * through GetTable, refusal of a malformed index, and the mode switch.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>

#include "key_assign.h"
#include "key_fixture.h"
#include "key_store.h"

namespace {

// Plain key codes that appear nowhere else, so any change to them shows in Describe; K1 to K4 fill
// all four slots of function 29 in state 5.
const uint16_t A = 0x1001, B = 0x1002, C = 0x1003, D = 0x1004, E = 0x1005, F = 0x1006;
const uint16_t SPACE = 0x0020, KANJI = 0x0160;
const uint16_t K1 = 0x010D, K2 = 0x100D, K3 = 0x1010, K4 = 0x1011;
// NONE marks an empty slot in tables and, given as the key, asks for a slot to be cleared.
const uint16_t NONE = KEY_NONE;

// State 2 and 7 are empty; KANJI has no display name; E is used in states 4 and 6.
const TestTable kBase = {
    {{31, {A, B}}, {32, {C}}},
    {{8, {SPACE, KANJI}}, {0, {D}}},
    {},
    {{62, {KANJI}}},
    {{11, {E}}},
    {{29, {K1, K2, K3, K4}}},
    {{90, {E}}},
    {},
};

// Init must accept the table, otherwise the comparisons after it would be meaningless.
void Load(CKeyAssign& ka, const TestTable& states) {
    KeyTable t = MakeTable(states);
    ASSERT_EQ(ka.Init(&t.index, t.records), 1);
}

// One edit of kBase: mode 0 is normal and 1 is replace; value is KeyFuncSlot(function, slot) or 0
// when deleting by key; state -1 means all states; after is the whole expected table.
struct EditCase {
    const char* what;
    int mode;
    bool setData;  // SetData, else Delete
    uint32_t value;
    uint16_t key;
    int state;
    int flag;
    int result;
    int error;
    TestTable after;
};

// Shown in test listings by what it checks, not as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.what;
}

class KeyAssignEdit : public ::testing::TestWithParam<EditCase> {};

// Each case loads a fresh kBase, so the cases do not depend on their order.
TEST_P(KeyAssignEdit, ChangesTableAsExpected) {
    const EditCase& c = GetParam();
    CKeyAssign ka;
    Load(ka, kBase);
    ka.SetMode(c.mode);
    // SetData takes flag 1 as fill-the-first-free-slot and 2 as overwrite, while Delete takes flag
    // 1 as delete-by-key.
    int r = c.setData ? ka.SetData(c.value, c.key, c.state, c.flag)
                      : ka.Delete(c.value, c.key, c.state, c.flag);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(ka.GetError(), c.error);
    EXPECT_EQ(Describe(ka), Describe(MakeTable(c.after)));
}

// A successful SetData that had to add a record ends with error 1.
const EditCase kEditCases[] = {
    {"used key refused in normal mode", 0, true, KeyFuncSlot(32, 1), A, 0, 0, 0, KA_ERR_USED,
     kBase},
    {"replace mode takes the key from its function",
     1,
     true,
     KeyFuncSlot(32, 1),
     A,
     0,
     0,
     1,
     0,
     {{{31, {NONE, B}}, {32, {C, A}}}, kBase[1], {}, kBase[3], kBase[4], kBase[5], kBase[6], {}}},
    {"replace mode keeps the emptied record",
     1,
     true,
     KeyFuncSlot(63, 0),
     KANJI,
     3,
     0,
     1,
     KA_ERR_NORECORD,
     {kBase[0], kBase[1], {}, {{62, {}}, {63, {KANJI}}}, kBase[4], kBase[5], kBase[6], {}}},
    {"clearing a slot without a record adds an empty record",
     0,
     true,
     KeyFuncSlot(40, 2),
     NONE,
     2,
     0,
     1,
     KA_ERR_NORECORD,
     {kBase[0], kBase[1], {{40, {}}}, kBase[3], kBase[4], kBase[5], kBase[6], {}}},
    {"clearing the last key removes the record",
     0,
     true,
     KeyFuncSlot(32, 0),
     NONE,
     0,
     0,
     1,
     0,
     {{{31, {A, B}}}, kBase[1], {}, kBase[3], kBase[4], kBase[5], kBase[6], {}}},
    {"clearing a key used elsewhere keeps the record",
     0,
     true,
     KeyFuncSlot(62, 0),
     NONE,
     3,
     0,
     1,
     0,
     {kBase[0], kBase[1], {}, {{62, {}}}, kBase[4], kBase[5], kBase[6], {}}},
    {"flag 1 fills the first free slot",
     0,
     true,
     KeyFuncSlot(31, 3),
     F,
     0,
     1,
     1,
     0,
     {{{31, {A, B, F}}, {32, {C}}}, kBase[1], {}, kBase[3], kBase[4], kBase[5], kBase[6], {}}},
    {"flag 1 with the key already there changes nothing", 0, true, KeyFuncSlot(31, 0), B, 0, 1, 1,
     0, kBase},
    {"flag 1 with four slots taken fails", 0, true, KeyFuncSlot(29, 2), F, 5, 1, 0, KA_ERR_SLOTFULL,
     kBase},
    {"flag 2 with four slots taken overwrites the slot",
     0,
     true,
     KeyFuncSlot(29, 2),
     F,
     5,
     2,
     1,
     0,
     {kBase[0], kBase[1], {}, kBase[3], kBase[4], {{29, {K1, K2, F, K4}}}, kBase[6], {}}},
    {"insertion into state 3 shifts the later states",
     0,
     true,
     KeyFuncSlot(63, 1),
     F,
     3,
     1,
     1,
     KA_ERR_NORECORD,
     {kBase[0], kBase[1], {}, {{62, {KANJI}}, {63, {NONE, F}}}, kBase[4], kBase[5], kBase[6], {}}},
    {"state -1 adds a record wherever the function has none",
     0,
     true,
     KeyFuncSlot(31, 0),
     F,
     -1,
     1,
     1,
     KA_ERR_NORECORD,
     {{{31, {A, B, F}}, {32, {C}}},
      {{8, {SPACE, KANJI}}, {0, {D}}, {31, {F}}},
      {{31, {F}}},
      {{62, {KANJI}}, {31, {F}}},
      {{11, {E}}, {31, {F}}},
      {{29, {K1, K2, K3, K4}}, {31, {F}}},
      {{90, {E}}, {31, {F}}},
      {{31, {F}}}}},
    {"state -1 keeps the states done before a failure",
     0,
     true,
     KeyFuncSlot(87, 0),
     KANJI,
     -1,
     0,
     0,
     KA_ERR_USED,
     {{{31, {A, B}}, {32, {C}}, {87, {KANJI}}},
      kBase[1],
      {},
      kBase[3],
      kBase[4],
      kBase[5],
      kBase[6],
      {}}},
    {"slot above 3 is refused", 0, true, KeyFuncSlot(31, 4), F, 0, 1, 0, KA_ERR_BADARG, kBase},
    {"state 8 is refused", 0, true, KeyFuncSlot(31, 0), F, 8, 1, 0, KA_ERR_BADARG, kBase},
    {"delete by function clears the slot",
     0,
     false,
     KeyFuncSlot(31, 0),
     A,
     0,
     0,
     1,
     0,
     {{{31, {NONE, B}}, {32, {C}}}, kBase[1], {}, kBase[3], kBase[4], kBase[5], kBase[6], {}}},
    {"delete by function removes an emptied record",
     0,
     false,
     KeyFuncSlot(32, 0),
     C,
     0,
     0,
     1,
     0,
     {{{31, {A, B}}}, kBase[1], {}, kBase[3], kBase[4], kBase[5], kBase[6], {}}},
    {"delete in replace mode keeps an emptied record",
     1,
     false,
     KeyFuncSlot(32, 0),
     C,
     0,
     0,
     1,
     0,
     {{{31, {A, B}}, {32, {}}}, kBase[1], {}, kBase[3], kBase[4], kBase[5], kBase[6], {}}},
    {"delete by key keeps records emptied while the key is still used later",
     0,
     false,
     0,
     E,
     -1,
     1,
     1,
     0,
     {kBase[0], kBase[1], {}, kBase[3], {{11, {}}}, kBase[5], {}, {}}},
    {"delete by key in one state",
     0,
     false,
     0,
     KANJI,
     1,
     1,
     1,
     0,
     {kBase[0], {{8, {SPACE}}, {0, {D}}}, {}, kBase[3], kBase[4], kBase[5], kBase[6], {}}},
    {"delete of key 0xFFFF does nothing", 0, false, KeyFuncSlot(31, 0), NONE, 0, 0, 1, 0, kBase},
};

// Parameter names may hold only letters, digits and underscores, so the index prefix keeps names
// unique and other characters become underscores.
INSTANTIATE_TEST_SUITE_P(Cases, KeyAssignEdit, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                             // "3_delete_of_key_0xFFFF_does_nothing"
                             std::string name = std::to_string(info.index) + "_";
                             // For example, case 14, "state 8 is refused", becomes
                             // "14_state_8_is_refused".
                             for (const char* p = info.param.what; *p; p++) {
                                 // The cast keeps isalnum defined for bytes above 0x7F, which
                                 // would be negative as char.
                                 bool alnum = isalnum(static_cast<unsigned char>(*p)) != 0;
                                 name += alnum ? *p : '_';
                             }
                             return name;
                         });

// A state may hold two records of one function when a file says so; a
// removal must not skip the record that moves into the freed position.
TEST(KeyAssign, RemovalVisitsTheRecordMovedIntoPlace) {
    // State 0 holds two records of function 31; clearing slot 0 empties both, so both must go,
    // leaving only function 32.
    const TestTable dup = {{{31, {A}}, {31, {B}}, {32, {C}}}, {{0, {D}}}};
    const TestTable after = {{{32, {C}}}, {{0, {D}}}};

    CKeyAssign ka;
    Load(ka, dup);
    // If the loop moved past the index freed by the first removal, the second record of 31 would
    // stay in the table.
    EXPECT_EQ(ka.Delete(KeyFuncSlot(31, 0), A, 0, 0), 1);
    EXPECT_EQ(Describe(ka), Describe(MakeTable(after)));

    Load(ka, dup);
    // Clearing the slot through SetData with NONE must remove both records the same way.
    EXPECT_EQ(ka.SetData(KeyFuncSlot(31, 0), NONE, 0, 0), 1);
    EXPECT_EQ(Describe(ka), Describe(MakeTable(after)));
}

// By function, a slot whose key has no display name reads as NONE, but looking up by key still
// finds that key's function.
TEST(KeyAssign, QueriesHideNamelessKeysOnlyByFunction) {
    CKeyAssign ka;
    Load(ka, kBase);
    EXPECT_EQ(ka.GetData(KeyFuncSlot(8, 0), 0, 1, 0), SPACE);
    EXPECT_EQ(ka.GetData(KeyFuncSlot(8, 1), 0, 1, 0), NONE);  // KANJI has no name
    EXPECT_EQ(ka.GetData(KeyFuncSlot(8, 2), 0, 1, 0), NONE);
    EXPECT_EQ(ka.GetData(KeyFuncSlot(9, 0), 0, 1, 0), NONE);  // no record
    EXPECT_EQ(ka.GetData(KANJI, KANJI, 1, 1), 8);
    EXPECT_EQ(ka.GetData(KANJI, KANJI, 3, 1), 62);
    EXPECT_EQ(ka.GetData(A, A, 1, 1), NONE);
    EXPECT_EQ(ka.GetData(A, A, -1, 1), NONE);

    // The result is the slot holding the key, the first free slot when the key is NONE, or -1 when
    // the key is not shown there.
    EXPECT_EQ(ka.GetAssignNum(31, B, 0), 1);
    EXPECT_EQ(ka.GetAssignNum(31, NONE, 0), 2);
    EXPECT_EQ(ka.GetAssignNum(8, KANJI, 1), -1);
    EXPECT_EQ(ka.GetAssignNum(8, NONE, 1), 1);  // the nameless slot counts as free

    // The raw checks see the nameless key.
    EXPECT_EQ(ka.IsKeyUsed(KANJI, 3), 1);
    EXPECT_EQ(ka.IsKeyUsed(KANJI, 0), 0);
    EXPECT_EQ(ka.IsKeyUsed(NONE, -1), 0);
    EXPECT_EQ(ka.KeyExist(KANJI), 1);
    EXPECT_EQ(ka.KeyExist(F), 0);
    const int only3[KEY_STATES] = {0, 0, 0, 1, 0, 0, 0, 0};
    const int only0[KEY_STATES] = {1, 0, 0, 0, 0, 0, 0, 0};
    // The array form checks only the states marked 1 in the mask.
    EXPECT_EQ(ka.IsKeyUsed(KANJI, only3), 1);
    EXPECT_EQ(ka.IsKeyUsed(KANJI, only0), 0);

    // CanAssign refuses a new key when all four slots are taken, allows one the record already
    // holds, and allows any key when a free slot or no record exists.
    EXPECT_EQ(ka.CanAssign(29, F, 5), 0);   // four slots taken
    EXPECT_EQ(ka.CanAssign(29, K2, 5), 1);  // holds the key already
    EXPECT_EQ(ka.CanAssign(29, F, -1), 0);
    EXPECT_EQ(ka.CanAssign(31, F, 0), 1);  // free slot
    EXPECT_EQ(ka.CanAssign(40, F, 0), 1);  // no record
}

TEST(KeyAssign, FullAssignableLooksAtEveryStateIncludingFour) {
    CKeyAssign ka;
    const uint16_t G = 0x1007;
    Load(ka, {{}, {}, {}, {}, {{11, {G}}}, {{62, {KANJI}}}});
    // G sits only in state 4, so the 0 shows that state 4 is checked too.
    EXPECT_EQ(ka.IsFullAssignable(G, 1), 0);
    EXPECT_EQ(ka.IsFullAssignable(F, 1), 1);
    EXPECT_EQ(ka.IsFullAssignable(KeyFuncSlot(11, 0), 0), 0);
    EXPECT_EQ(ka.IsFullAssignable(KeyFuncSlot(11, 1), 0), 1);
    EXPECT_EQ(ka.IsFullAssignable(KANJI, 1), 0);
    EXPECT_EQ(ka.IsFullAssignable(KeyFuncSlot(62, 0), 0), 1);
}

TEST(KeyAssign, FullTableRefusesNewRecords) {
    KeyTable t;
    // State 0 spans every record and the later states start and end at KEY_TABLE_MAX, so they are
    // empty and no record is free.
    t.index.st[0].end = KEY_TABLE_MAX;
    for (int s = 1; s < KEY_STATES; ++s) t.index.st[s] = {KEY_TABLE_MAX, KEY_TABLE_MAX};
    for (int i = 0; i < KEY_TABLE_MAX; ++i) {
        t.records[i] = {{NONE, NONE, NONE, NONE}, static_cast<uint16_t>(i)};
    }
    // Record 0 holds the only key, so clearing it later removes that record.
    t.records[0].key[0] = A;
    CKeyAssign ka;
    ASSERT_EQ(ka.Init(&t.index, t.records), 1);
    const std::string full = Describe(t);

    // Adding a record fails for a single state and for all states, and the table stays byte for
    // byte the same.
    EXPECT_EQ(ka.SetData(KeyFuncSlot(1000, 0), F, 3, 0), 0);
    EXPECT_EQ(ka.GetError(), KA_ERR_TABLEFULL);
    EXPECT_EQ(ka.SetData(KeyFuncSlot(1000, 0), F, -1, 1), 0);
    EXPECT_EQ(ka.GetError(), KA_ERR_TABLEFULL);
    EXPECT_EQ(Describe(ka), full);
    EXPECT_EQ(ka.Count(), KEY_TABLE_MAX);

    // Existing records still take keys, and a freed record makes room.
    EXPECT_EQ(ka.SetData(KeyFuncSlot(5, 0), F, 0, 1), 1);
    EXPECT_EQ(ka.SetData(KeyFuncSlot(0, 0), NONE, 0, 0), 1);  // removes record 0
    EXPECT_EQ(ka.Count(), KEY_TABLE_MAX - 1);
    EXPECT_EQ(ka.SetData(KeyFuncSlot(1000, 0), B, 7, 0), 1);
    EXPECT_EQ(ka.Count(), KEY_TABLE_MAX);
    EXPECT_EQ(ka.GetData(B, B, 7, 1), 1000);
}

TEST(KeyAssign, InitAndGetTableRoundTripTheDefaultTable) {
    KeyTable def;
    KeyTableSetDefault(&def.index, def.records);
    CKeyAssign ka;
    ASSERT_EQ(ka.Init(&def.index, def.records), 1);
    EXPECT_EQ(ka.Count(), DEF_FKEY_RECORDS);

    KeyTable out;
    // 0xAB marks every byte, so any write past the table's records would show.
    std::memset(out.records, 0xAB, sizeof(out.records));
    ASSERT_EQ(ka.GetTable(&out.index, out.records), 1);
    EXPECT_EQ(std::memcmp(&out.index, &def.index, sizeof(FKEYINDEX)), 0);
    // Only the table's own DEF_FKEY_RECORDS records are compared, since the rest of the buffer is
    // checked separately below.
    EXPECT_EQ(std::memcmp(out.records, def.records, sizeof(FKEYASSIGNDATA) * DEF_FKEY_RECORDS), 0);
    // Positions after the table are left alone.
    const unsigned char* tail =
        reinterpret_cast<const unsigned char*>(out.records + DEF_FKEY_RECORDS);
    for (size_t i = 0; i < sizeof(FKEYASSIGNDATA) * (KEY_TABLE_MAX - DEF_FKEY_RECORDS); ++i) {
        ASSERT_EQ(tail[i], 0xAB) << i;
    }
}

// A table whose index names records the object no longer holds is not
// written out at all: GetTable fails and leaves both outputs as they were.
TEST(KeyAssign, FailedGetTableWritesNothing) {
    KeyTable def;
    KeyTableSetDefault(&def.index, def.records);
    const KeyTable base = MakeTable(kBase);
    struct {
        const char* what;
        const KeyTable* table;
        bool editAfterReset;
    } const cases[] = {
        {"default table, records dropped", &def, false},
        {"small table, records dropped", &base, false},
        {"small table, records dropped, then a refused edit", &base, true},
    };
    for (const auto& c : cases) {
        CKeyAssign ka;
        ASSERT_EQ(ka.Init(&c.table->index, c.table->records), 1) << c.what;
        // After Reset the kept index names records the object no longer holds.
        ka.Reset();  // drops the records, keeps the index
        if (c.editAfterReset) {
            // The refused edit must not make the inconsistent table writable.
            EXPECT_EQ(ka.SetData(KeyFuncSlot(31, 0), F, 0, 1), 0) << c.what;
        }
        KeyTable out = Poisoned();
        EXPECT_EQ(ka.GetTable(&out.index, out.records), 0) << c.what;
        EXPECT_EQ(ka.GetError(), KA_ERR_NOPOS) << c.what;
        // Comparing against a fresh Poisoned table shows that neither the index nor the records
        // were touched.
        EXPECT_TRUE(SameBytes(out, Poisoned())) << c.what;
    }
}

TEST(KeyAssign, InitRefusesAnIndexOutOfShape) {
    KeyTable t = MakeTable(kBase);
    // An end past KEY_TABLE_MAX points outside the records, so Init must refuse it.
    t.index.st[7].end = KEY_TABLE_MAX + 1;
    CKeyAssign ka;
    EXPECT_EQ(ka.Init(&t.index, t.records), 0);
    EXPECT_EQ(ka.GetError(), KA_ERR_NOPOS);
    // A refused Init leaves the object empty, the same as an empty table.
    EXPECT_EQ(ka.Count(), 0);
    EXPECT_EQ(Describe(ka), Describe(MakeTable({})));
}

TEST(KeyAssign, SetModeReturnsThePreviousMode) {
    CKeyAssign ka;
    // A new object starts in mode 0.
    EXPECT_EQ(ka.SetMode(1), 0);
    EXPECT_EQ(ka.SetMode(0), 1);
}

}  // namespace
