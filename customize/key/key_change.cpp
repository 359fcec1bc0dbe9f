/*
 * Backs the key-customizing dialogs: it builds key choice lists and modifier picks, lists of
 * assignable functions, the confirmation texts, and the steps that write changes into a CKeyAssign
 * table. Each dialog struct is filled by its Open call, which the later Select, SetState, Refresh
 * and Check calls read; a Check returns store, ask or refuse, and the caller then runs the
 * matching KeyApply step. Every apply step snapshots the table into g_undo before its first write
 * and restores that copy when a write fails, so a failed step leaves the table as it was. Keys
 * held by functions missing from the display list are never taken over: Checks refuse them, apply
 * steps return KEY_APPLY_HIDDEN, and the key-view delete skips them. The window's OK compares a
 * fresh snapshot with the saved table and copies it into the working table.
 */
#include "key_change.h"

#include <cstring>
#include <initializer_list>

#include "key_store.h"
#include "resstr.h"

namespace {

// Appended after the AlreadyLine lines when the caller must ask before a key is taken from its
// holder.
const char kAlreadyTail[] = "すでに割り当てられています\n\n設定を更新しますか？";
// Appended by KeyDeleteQuestion after the row and cell names.
const char kDeleteTail[] = "を削除します。よろしいですか？";
// Appended after the UnlistedLine lines when the change is refused.
const char kUnlistedTail[] = "一覧にない機能に割り当てられているため、\nこの状態では設定できません";

// ---- small text helpers ----

void Put(KEYMESSAGE* msg, const char* s) {
    // Appends at the current end of the text, so Clear must have emptied the buffer first; when
    // the buffer is already full the text is dropped without notice.
    size_t len = std::strlen(msg->text);
    if (len + 1 >= sizeof msg->text) return;
    // The remaining room is passed as the bound, so a long name is cut rather than written past
    // the buffer.
    KeyTextCopy(msg->text + len, s, sizeof msg->text - len);
}

void Clear(KEYMESSAGE* msg, const char* title) {
    // Sets the title and empties the text; every message builder calls this before its first Put.
    msg->title = title;
    msg->text[0] = '\0';
}

// Display name of key, "-----" when it has none.
void KeyName(uint16_t key, char* name) {
    // Converted into a local buffer first, so a failed or empty conversion never leaves a partial
    // name in the caller's buffer.
    char buf[KEY_NAME_BUF];
    if (key != KEY_NONE && KeyConvertString(key, buf) && buf[0] != '\0') {
        KeyTextCopy(name, buf, KEY_NAME_BUF);
    } else {
        KeyTextCopy(name, KEY_CELL_NONE, KEY_NAME_BUF);
    }
}

const char* NonEmpty(const char* s) {
    // Null and empty names both show as the none cell text.
    return s && s[0] ? s : KEY_CELL_NONE;
}

bool Listed(uint16_t function) {
    // A function counts as listed when it has a display position; every other function is
    // unlisted, and its keys are protected throughout this file.
    return KeyFuncDisplayIndex(function) >= 0;
}

// A function view row: a listed function and a slot 0-3.
bool FuncRow(uint32_t value, uint16_t* function, int* slot) {
    *function = static_cast<uint16_t>(value & 0xFFFF);
    *slot = static_cast<int>(value >> 16);
    // The row value packs the function in the low 16 bits and the slot above them; for example
    // 0x00020123 gives function 0x0123 and slot 2. Because the shift is unsigned, the slot can
    // never be negative, so only the upper bound is checked.
    return Listed(*function) && *slot < KEY_SLOTS;
}

bool ValidState(int s) {
    // States index arrays of KEY_STATES entries, so every state taken from a caller passes this
    // check before it is used.
    return s >= 0 && s < KEY_STATES;
}

// ---- snapshots of the object ----

struct Snap {
    // Per-state position ranges into records, taken as [start, end) by the walks below.
    FKEYINDEX index;
    FKEYASSIGNDATA records[KEY_TABLE_MAX];
};

bool Take(CKeyAssign* ka, Snap* snap) {
    // The snapshot is reset before GetTable, so positions the engine leaves unfilled read as zero
    // instead of as an older copy.
    snap->index = FKEYINDEX();
    std::memset(snap->records, 0, sizeof snap->records);
    // A zero return from GetTable counts as failure, and every caller then stops before writing
    // anything.
    return ka->GetTable(&snap->index, snap->records) != 0;
}

bool HeldByUnlisted(const Snap* snap, uint16_t key, int s) {
    if (key == KEY_NONE || !ValidState(s)) return false;
    // Walks only the positions of state s and stops at KEY_TABLE_MAX, so a bad end in the index
    // cannot read past records.
    for (unsigned p = snap->index.st[s].start; p < snap->index.st[s].end && p < KEY_TABLE_MAX;
         ++p) {
        const FKEYASSIGNDATA& r = snap->records[p];
        // Listed records are skipped; only an unlisted holder blocks the key.
        if (Listed(r.function)) continue;
        for (int k = 0; k < KEY_SLOTS; ++k) {
            if (r.key[k] == key) return true;
        }
    }
    return false;
}

// The undo copy of the apply steps; records of unlisted functions never
// change, so it also answers HeldByUnlisted while a step runs.
Snap g_undo;
// Scratch of KeyHeldByUnlisted and the window's OK.
Snap g_probe;

void Restore(CKeyAssign* ka) {
    // Puts the whole table back from the copy taken at the start of the current apply step.
    ka->Init(&g_undo.index, g_undo.records);
}

int CodeOf(int error) {
    switch (error) {
        case KA_ERR_TABLEFULL:
            return KEY_APPLY_FULL;
        case KA_ERR_SLOTFULL:
            return KEY_APPLY_SLOTFULL;
        case KA_ERR_BADARG:
            return KEY_APPLY_BADARG;
        // Unknown engine errors all map to the generic engine code.
        default:
            return KEY_APPLY_ENGINE;
    }
}

// ---- choice lists ----

bool IsKana(uint16_t v) {
    return v >= 0x0150 && v <= 0x0153;
}

bool CarriesCtrl(uint16_t v) {
    return (v >= 0x1000 && v <= 0x101F) || (v >= 0x1030 && v <= 0x1039);
}

void AddChoice(KEYCHOICELIST* list, int kind, uint16_t value, const char* text) {
    // A full list drops further choices without notice; a null text is stored as empty.
    if (list->count >= KEY_CHOICE_MAX) return;
    KEYCHOICE& c = list->item[list->count++];
    c.kind = kind;
    c.value = value;
    KeyTextCopy(c.text, text ? text : "", KEY_NAME_BUF);
}

bool ValidItem(const KEYCHOICELIST* list, int item) {
    return item >= 0 && item < list->count;
}

// ---- function lists ----

void ListGroups(KEYFUNCLIST* list) {
    list->group_count = 0;
    // Groups come out in group-number order, each once, as soon as any item belongs to it,
    // whatever order the items are in.
    for (int g = 0; g < KEY_GROUPS; ++g) {
        for (int i = 0; i < list->count; ++i) {
            if (KeyGroupOfDisplay(KeyFuncDisplayIndex(list->func[i])) == g) {
                list->group[list->group_count] = g;
                list->group_text[list->group_count] = GROUP_LIST[g];
                ++list->group_count;
                break;
            }
        }
    }
}

void ListClear(KEYFUNCLIST* list) {
    list->count = 0;
    list->nochange = 0;
    list->group_count = 0;
}

void ListAdd(KEYFUNCLIST* list, uint16_t function, const char* text) {
    if (list->count >= KEY_FUNCLIST_MAX) return;
    list->func[list->count] = function;
    list->text[list->count] = text;
    ++list->count;
}

// ---- the already-assigned lines ----

// "” state − key” は ”function” に\n" (lead is "” " for the change-key
// dialog, "”" for the change-all dialog).
void AlreadyLine(KEYMESSAGE* msg, const char* lead, int s, uint16_t key, uint16_t holder) {
    char name[KEY_NAME_BUF];
    KeyName(key, name);
    // Each Put appends to msg, so several states add one line each before the tail is appended.
    Put(msg, lead);
    Put(msg, STATE_LIST[s]);
    Put(msg, " − ");
    Put(msg, name);
    Put(msg, "” は ”");
    Put(msg, KeyFuncName(holder));
    Put(msg, "” に\n");
}

void UnlistedLine(KEYMESSAGE* msg, int s, uint16_t key) {
    char name[KEY_NAME_BUF];
    // Same shape as AlreadyLine but without a holder name, because the holder is an unlisted
    // function.
    KeyName(key, name);
    Put(msg, "”");
    Put(msg, STATE_LIST[s]);
    Put(msg, " − ");
    Put(msg, name);
    Put(msg, "” は\n");
}

// ---- apply ----

int ApplyKeys(CKeyAssign* ka, uint32_t row_value, const uint16_t keys[KEY_STATES]) {
    uint16_t function;
    int slot;
    // A row that is not a listed function with a valid slot is refused before anything is read.
    if (!FuncRow(row_value, &function, &slot)) return KEY_APPLY_BADARG;
    bool todo[KEY_STATES] = {};
    bool any = false;
    for (int s = 0; s < KEY_STATES; ++s) {
        if (keys[s] == 0) continue;  // leave the state
        // Every requested state is checked before anything is written, so a state where the
        // function has no effect aborts the whole step with nothing changed.
        if (!keyEffective(function, s)) return KEY_APPLY_BADARG;
        // The key the cell shows already: no change.
        todo[s] = ka->GetData(row_value, 0, s, 0) != keys[s];
        any = any || todo[s];
    }
    // When every requested key already sits in its cell, nothing is snapshotted or written.
    if (!any) return KEY_APPLY_NOCHANGE;
    if (!Take(ka, &g_undo)) return KEY_APPLY_ENGINE;
    for (int s = 0; s < KEY_STATES; ++s) {
        // Checked against the copy before the first write, so a refusal returns with the table
        // untouched and no restore is needed.
        if (todo[s] && HeldByUnlisted(&g_undo, keys[s], s)) return KEY_APPLY_HIDDEN;
    }
    int rc = KEY_APPLY_OK;
    // SetMode returns the previous mode, which is put back after the loop whether or not a write
    // failed.
    int mode = ka->SetMode(1);  // replace: a used key is taken from its function
    for (int s = 0; s < KEY_STATES && rc == KEY_APPLY_OK; ++s) {
        // The loop stops at the first failed write; the restore below then also undoes the states
        // already written.
        if (todo[s] && !ka->SetData(row_value, keys[s], s, 0)) rc = CodeOf(ka->GetError());
    }
    ka->SetMode(mode);
    if (rc != KEY_APPLY_OK) Restore(ka);
    return rc;
}

int ApplyFuncs(CKeyAssign* ka, uint16_t key, const uint16_t funcs[KEY_STATES]) {
    // The key itself cannot be reassigned, so KEY_NONE is refused outright.
    if (key == KEY_NONE) return KEY_APPLY_BADARG;
    bool todo[KEY_STATES] = {};
    bool any = false;
    for (int s = 0; s < KEY_STATES; ++s) {
        const uint16_t f = funcs[s];
        if (f == KEY_NONE) continue;  // leave the state
        // A function outside the list, or one with no effect in the state, aborts the whole step
        // before any write.
        if (!Listed(f) || !keyEffective(f, s)) return KEY_APPLY_BADARG;
        // Reads the function that currently holds the key in state s; a state whose holder is
        // already f is skipped.
        todo[s] = ka->GetData(key, key, s, 1) != f;  // the current function again: no change
        any = any || todo[s];
    }
    if (!any) return KEY_APPLY_NOCHANGE;
    if (!Take(ka, &g_undo)) return KEY_APPLY_ENGINE;
    for (int s = 0; s < KEY_STATES; ++s) {
        if (todo[s] && HeldByUnlisted(&g_undo, key, s)) return KEY_APPLY_HIDDEN;
    }
    int rc = KEY_APPLY_OK;
    for (int s = 0; s < KEY_STATES && rc == KEY_APPLY_OK; ++s) {
        if (!todo[s]) continue;
        const uint16_t f = funcs[s];
        // Only records of listed functions hold the key here (checked above).
        if (!ka->Delete(key, key, s, 1)) {
            rc = CodeOf(ka->GetError());
            break;
        }
        // Asks for a free slot of f in state s; a negative answer means f has no free slot.
        int slot = ka->GetAssignNum(f, KEY_NONE, s);
        if (!ka->CanAssign(f, key, s) || slot < 0) {  // never slot -1
            rc = KEY_APPLY_SLOTFULL;
            break;
        }
        // The new key goes into the free slot found above, in the same packed row form FuncRow
        // reads.
        if (!ka->SetData(KeyFuncSlot(f, slot), key, s, 2)) rc = CodeOf(ka->GetError());
    }
    if (rc != KEY_APPLY_OK) Restore(ka);
    return rc;
}

}  // namespace

// ===========================================================================
// Key choice lists

int KeyChoiceListBuild(int variant, KEYCHOICELIST* list) {
    // Any variant other than the change-all one builds the change-key list.
    const bool all = variant == KEY_LIST_CHANGE_ALL;
    list->variant = all ? KEY_LIST_CHANGE_ALL : KEY_LIST_CHANGE_KEY;
    list->count = 0;
    // The change-all list starts with a no-change entry, so its item 0 is that entry; in the
    // change-key list item 0 is the no-key entry.
    if (all) AddChoice(list, KEY_ITEM_NOCHANGE, 0, ResString(IDS_KEY_NOCHANGE));
    AddChoice(list, KEY_ITEM_NOKEY, KEY_NONE, ResString(IDS_KEY_NOASSIGN));
    // fixed is the index of the first real key: 1 in the change-key list, 2 in the change-all
    // list. Key searches start there so the special entries never match.
    list->fixed = list->count;
    AddChoice(list, KEY_ITEM_KEY, 0x0020, ResString(IDS_KEY_CHAR_BASE + 0x20));
    for (int i = 0; i < KEY_FUNCTBL_SIZE; ++i) {
        if (i == 29 || i == 40) continue;  // the conversion and non-conversion keys
        const uint16_t key = static_cast<uint16_t>(KEYCODE_FUNC | FuncTbl[i].number);
        char name[KEY_NAME_BUF];
        if (!KeyConvertString(key, name) || name[0] == '\0') continue;
        AddChoice(list, KEY_ITEM_KEY, key, name);
    }
    // In the change-all list the control characters carry KEYCODE_CTRL in their values; in the
    // change-key list they are bare, and KeyChoiceFind handles both forms.
    const uint16_t ctrl = all ? KEYCODE_CTRL : 0;
    for (int c = 0x00; c <= 0x1F; ++c) {
        AddChoice(list, KEY_ITEM_KEY, static_cast<uint16_t>(ctrl | c),
                  ResString(IDS_KEY_CHAR_BASE + c));
    }
    for (int d = 1; d <= 10; ++d) {
        // d runs 1 to 10 so the digits come out 1 to 9 and then 0; d = 10 gives digit 0, which
        // uses its own resource id.
        const int digit = d % 10;
        const int id = digit ? IDS_KEY_DIGIT_BASE + digit : IDS_KEY_DIGIT_ZERO;
        AddChoice(list, KEY_ITEM_KEY, static_cast<uint16_t>(KEYCODE_CTRL | (0x30 + digit)),
                  ResString(id));
    }
    return list->count;
}

void KeyPickSelect(const KEYCHOICELIST* list, KEYPICK* pick, int item) {
    // An out-of-range item leaves the pick as it was.
    if (!ValidItem(list, item)) return;
    pick->item = item;
    const KEYCHOICE& c = list->item[item];
    const bool key = c.kind == KEY_ITEM_KEY;
    if (key && IsKana(c.value)) {
        // Kana values take no modifiers, so both are cleared and locked off.
        pick->shift = pick->ctrl = 0;
        pick->shift_enabled = pick->ctrl_enabled = 0;
        pick->ctrl_forced = 0;
        return;
    }
    pick->shift_enabled = pick->ctrl_enabled = 1;
    // Ctrl is forced on for Ctrl-carrying values; otherwise ctrl keeps its earlier value and shift
    // is never touched here.
    pick->ctrl_forced = key && CarriesCtrl(c.value);
    if (pick->ctrl_forced) pick->ctrl = 1;
}

void KeyPickSetShift(KEYPICK* pick, int on) {
    pick->shift = pick->shift_enabled && on ? 1 : 0;
}

void KeyPickSetCtrl(KEYPICK* pick, int on) {
    // A forced Ctrl stays on even when the caller asks for off, and a disabled Ctrl is always off.
    pick->ctrl = pick->ctrl_enabled && (on || pick->ctrl_forced) ? 1 : 0;
}

uint16_t KeyPickAssemble(const KEYCHOICELIST* list, const KEYPICK* pick) {
    // An invalid item gives KEY_NONE, as if no key were chosen.
    if (!ValidItem(list, pick->item)) return KEY_NONE;
    const KEYCHOICE& c = list->item[pick->item];
    // 0 means no change and is what the apply steps skip.
    if (c.kind == KEY_ITEM_NOCHANGE) return 0;
    if (c.kind == KEY_ITEM_NOKEY) return KEY_NONE;
    uint16_t key = c.value;  // OR: a Ctrl-carrying value already holds 0x1000
    if (pick->shift && pick->shift_enabled) key |= KEYCODE_SHIFT;
    if (pick->ctrl && pick->ctrl_enabled) key |= KEYCODE_CTRL;
    return key;
}

int KeyChoiceFind(const KEYCHOICELIST* list, uint16_t key) {
    // KEY_NONE finds the no-key entry, not a key entry.
    if (key == KEY_NONE) {
        for (int i = 0; i < list->count; ++i) {
            if (list->item[i].kind == KEY_ITEM_NOKEY) return i;
        }
        return -1;
    }
    const uint16_t bare = static_cast<uint16_t>(key & ~(KEYCODE_SHIFT | KEYCODE_CTRL));
    const uint16_t noShift = static_cast<uint16_t>(key & ~KEYCODE_SHIFT);
    // Bare value first, then with Ctrl kept. For example, in the change-all list KEYCODE_CTRL |
    // 0x05 has no bare 0x05 entry, so the second pass finds the entry that carries Ctrl.
    for (uint16_t want : {bare, noShift}) {
        for (int i = list->fixed; i < list->count; ++i) {
            if (list->item[i].kind == KEY_ITEM_KEY && list->item[i].value == want) return i;
        }
    }
    return -1;
}

void KeyPickOpen(const KEYCHOICELIST* list, KEYPICK* pick, uint16_t current) {
    // Modifiers are reset first, so nothing carries over from the last time the pick was used.
    pick->shift = pick->ctrl = 0;
    pick->ctrl_forced = 0;
    pick->shift_enabled = pick->ctrl_enabled = 1;
    int item = KeyChoiceFind(list, current);
    // A key not in the list falls back to item 0.
    KeyPickSelect(list, pick, item >= 0 ? item : 0);
    if (current != KEY_NONE) {
        // Select runs first because it sets the enabled and forced flags that these setters read.
        KeyPickSetShift(pick, (current & KEYCODE_SHIFT) != 0);
        KeyPickSetCtrl(pick, (current & KEYCODE_CTRL) != 0);
    }
}

int KeyPickTakeKey(const KEYCHOICELIST* list, KEYPICK* pick, uint16_t key) {
    int item = KeyChoiceFind(list, key);
    // A key not in the list returns 0 and leaves the pick unchanged.
    if (item < 0) return 0;
    KeyPickSelect(list, pick, item);
    KeyPickSetShift(pick, (key & KEYCODE_SHIFT) != 0);
    KeyPickSetCtrl(pick, (key & KEYCODE_CTRL) != 0);
    return 1;
}

int KeyPickCapture(const KEYCHOICELIST* list, KEYPICK* pick, const KEYCAPTURE* cap) {
    const int id = cap->name_id;
    int item = -1;
    // The search stops at the first match, starting after the special entries.
    for (int i = list->fixed; i < list->count && item < 0; ++i) {
        const uint16_t v = list->item[i].value;
        const uint16_t low = static_cast<uint16_t>(v & 0xFF);
        if (v & KEYCODE_FUNC) {
            // A character or digit id never matches a function-key entry; for other ids the entry
            // text is compared with the resource text that ResText returns for the offset id.
            if (id >= IDS_KEY_CHAR_BASE && id <= IDS_KEY_DIGIT_ZERO) continue;
            const char* name = ResText(id + 256 * HardID);
            if (name && std::strcmp(list->item[i].text, name) == 0) item = i;
        } else if (id == IDS_KEY_CHAR_BASE + 0x20) {
            if (low == 0x20) item = i;
        } else if (id >= IDS_KEY_CHAR_BASE && id < IDS_KEY_CHAR_BASE + 0x20) {
            // For ids in the character range, the offset from IDS_KEY_CHAR_BASE is the control
            // character itself.
            if (low == id - IDS_KEY_CHAR_BASE) item = i;
        } else if (id > IDS_KEY_DIGIT_BASE && id < IDS_KEY_DIGIT_ZERO) {
            if (low == 0x30 + (id - IDS_KEY_DIGIT_BASE)) item = i;
        } else if (id == IDS_KEY_DIGIT_ZERO) {
            if (low == 0x30) item = i;
        }
    }
    if (item < 0) return 0;
    KeyPickSelect(list, pick, item);
    // Captured modifiers are applied only when both are enabled, so a kana choice keeps them off,
    // and a forced Ctrl stays on even if the capture had none.
    if (pick->shift_enabled && pick->ctrl_enabled) {
        KeyPickSetShift(pick, cap->shift);
        KeyPickSetCtrl(pick, cap->ctrl);
    }
    return 1;
}

// ===========================================================================
// Free keys

int KeyFreeCandidates(CKeyAssign* ka, const KEYCHOICELIST* list, const int used_states[KEY_STATES],
                      KEYFREELIST* out) {
    out->count = 0;
    auto add = [&](uint16_t k) {
        // A candidate is skipped when the list is full or when the key is in use in any of the
        // states in used_states.
        if (out->count >= KEY_FREE_MAX || ka->IsKeyUsed(k, used_states)) return;
        out->key[out->count] = k;
        KeyName(k, out->text[out->count]);
        ++out->count;
    };
    for (int i = list->fixed; i < list->count; ++i) {
        if (list->item[i].kind != KEY_ITEM_KEY) continue;
        const uint16_t v = list->item[i].value;
        add(v);
        // A Ctrl-carrying value already has Ctrl, so only its Shift form is added.
        if (CarriesCtrl(v)) {
            add(static_cast<uint16_t>(v | KEYCODE_SHIFT));
            continue;
        }
        // Kana values are offered only bare.
        if (IsKana(v)) continue;
        add(static_cast<uint16_t>(v | KEYCODE_SHIFT));
        add(static_cast<uint16_t>(v | KEYCODE_CTRL));
        add(static_cast<uint16_t>(v | KEYCODE_SHIFT | KEYCODE_CTRL));
    }
    return out->count;
}

// ===========================================================================
// Function lists

int KeyFuncListForKey(CKeyAssign* ka, uint16_t key, int state, KEYFUNCLIST* list) {
    ListClear(list);
    // An invalid state gives an empty list.
    if (!ValidState(state)) return 0;
    for (int d = 0; d < KEY_FUNC_DISPLAY; ++d) {
        const int code = KeyFuncAtDisplay(d);
        // Display positions without a function are skipped.
        if (code < 0) continue;
        const uint16_t f = static_cast<uint16_t>(code);
        const char* name = KeyFuncName(f);
        // Unnamed functions, functions with no effect in the state, and functions that cannot take
        // the key are all left out.
        if (name[0] == '\0' || !keyEffective(f, state) || !ka->CanAssign(f, key, state)) continue;
        ListAdd(list, f, name);
    }
    ListGroups(list);
    return list->count;
}

int KeyFuncListForStates(CKeyAssign* ka, uint16_t key, const int checked[KEY_STATES],
                         KEYFUNCLIST* list) {
    ListClear(list);
    bool anyChecked = false;
    for (int s = 0; s < KEY_STATES; ++s) anyChecked = anyChecked || checked[s];
    // With no checked state the list stays empty, and so does its group list.
    if (!anyChecked) return 0;
    for (int d = 0; d < KEY_FUNC_DISPLAY; ++d) {
        const int code = KeyFuncAtDisplay(d);
        if (code < 0) continue;
        const uint16_t f = static_cast<uint16_t>(code);
        const char* name = KeyFuncName(f);
        if (name[0] == '\0') continue;
        bool ok = true;
        // Every checked state, not only the first, must take the key.
        for (int s = 0; s < KEY_STATES && ok; ++s) {
            if (checked[s]) ok = keyEffective(f, s) && ka->CanAssign(f, key, s);
        }
        if (!ok) continue;
        // The first function that passes puts a KEY_NONE no-change entry in front of it, so a
        // non-empty list always has at least two items and item 0 means no change.
        if (list->count == 0) {
            ListAdd(list, KEY_NONE, ResString(IDS_KEY_NOCHANGE));
            list->nochange = 1;
        }
        ListAdd(list, f, name);
    }
    ListGroups(list);
    return list->count;
}

int KeyFuncListFromCodes(const uint16_t* codes, int n, KEYFUNCLIST* list) {
    ListClear(list);
    for (int i = 0; i < n; ++i) {
        // The code array ends at n or at the first KEY_NONE, whichever comes first.
        if (codes[i] == KEY_NONE) break;
        const char* name = KeyFuncName(codes[i]);
        // Functions without a name are left out.
        if (name[0] != '\0') ListAdd(list, codes[i], name);
    }
    ListGroups(list);
    return list->count;
}

int KeyFuncListFind(const KEYFUNCLIST* list, uint16_t function) {
    for (int i = 0; i < list->count; ++i) {
        if (list->func[i] == function) return i;
    }
    return -1;
}

int KeyFuncListGroupItem(const KEYFUNCLIST* list, int pos) {
    if (pos < 0 || pos >= list->group_count) return -1;
    for (int i = 0; i < list->count; ++i) {
        // Gives the first item whose function falls in the group at position pos, or -1 when no
        // item does.
        if (KeyGroupOfDisplay(KeyFuncDisplayIndex(list->func[i])) == list->group[pos]) return i;
    }
    return -1;
}

int KeyFuncListItemGroup(const KEYFUNCLIST* list, int item) {
    if (item < 0 || item >= list->count) return -1;
    const int g = KeyGroupOfDisplay(KeyFuncDisplayIndex(list->func[item]));
    // An item whose function maps to a negative group has no position and gives -1.
    for (int p = 0; p < list->group_count && g >= 0; ++p) {
        if (list->group[p] == g) return p;
    }
    return -1;
}

// ===========================================================================
// Dialogs

int KeyChgKeyOpen(CKeyAssign* ka, uint32_t row_value, int state, KEYCHGKEY* dlg) {
    uint16_t function;
    int slot;
    // The dialog is left unfilled and 0 is returned when the row or state is invalid.
    if (!FuncRow(row_value, &function, &slot) || !ValidState(state)) return 0;
    dlg->value = row_value;
    dlg->function = function;
    dlg->state = state;
    // The key now shown in the cell; Check compares the new choice with it.
    dlg->current = ka->GetData(row_value, 0, state, 0);
    dlg->function_name = KeyFuncName(function);
    dlg->state_name = STATE_LIST[state];
    KeyChoiceListBuild(KEY_LIST_CHANGE_KEY, &dlg->list);
    KeyPickOpen(&dlg->list, &dlg->pick, dlg->current);
    return 1;
}

int KeyChgKeyCheck(CKeyAssign* ka, const KEYCHGKEY* dlg, uint16_t* key, KEYMESSAGE* msg) {
    *key = KeyPickAssemble(&dlg->list, &dlg->pick);
    const int s = dlg->state;
    // The current key chosen again, or a key no function uses in this state, needs no question.
    if (*key == dlg->current || !ka->IsKeyUsed(*key, s)) return KEY_CHECK_STORE;
    // This call overwrites the g_probe snapshot.
    if (KeyHeldByUnlisted(ka, *key, s)) {
        Clear(msg, "キーの変更");
        UnlistedLine(msg, s, *key);
        Put(msg, kUnlistedTail);
        return KEY_CHECK_REFUSE;
    }
    Clear(msg, "ｷｰの変更");
    // The message names the function that now holds the key in this state.
    AlreadyLine(msg, "” ", s, *key, ka->GetData(*key, *key, s, 1));
    Put(msg, kAlreadyTail);
    return KEY_CHECK_ASK;
}

int KeyChgAllOpen(CKeyAssign* ka, uint32_t row_value, KEYCHGALL* dlg) {
    uint16_t function;
    int slot;
    if (!FuncRow(row_value, &function, &slot)) return 0;
    dlg->value = row_value;
    dlg->function = function;
    dlg->function_name = KeyFuncName(function);
    for (int s = 0; s < KEY_STATES; ++s) {
        const bool on = keyEffective(function, s);
        // States where the function has no effect start disabled and unchecked, with 0 as their
        // initial key.
        dlg->initial[s] = on ? ka->GetData(row_value, 0, s, 0) : 0;
        dlg->checked[s] = dlg->enabled[s] = on ? 1 : 0;
    }
    KeyChoiceListBuild(KEY_LIST_CHANGE_ALL, &dlg->list);
    dlg->pick = KEYPICK();
    // Item 0 of the change-all list is the no-change entry, so the cell texts start out showing
    // the current keys.
    KeyPickSelect(&dlg->list, &dlg->pick, 0);  // "変更なし"
    KeyChgAllRefresh(dlg);
    return 1;
}

void KeyChgAllSetState(KEYCHGALL* dlg, int state, int on) {
    if (!ValidState(state)) return;
    // A disabled state can never be checked.
    dlg->checked[state] = dlg->enabled[state] && on ? 1 : 0;
    KeyChgAllRefresh(dlg);
}

void KeyChgAllRefresh(KEYCHGALL* dlg) {
    const uint16_t key = KeyPickAssemble(&dlg->list, &dlg->pick);  // 0 for "変更なし"
    for (int s = 0; s < KEY_STATES; ++s) {
        if (!dlg->enabled[s]) {
            KeyTextCopy(dlg->text[s], KEY_CELL_INVALID, KEY_NAME_BUF);
        } else {
            // A checked state shows the new key unless no change is picked; otherwise it shows its
            // initial key.
            KeyName(key == 0 || !dlg->checked[s] ? dlg->initial[s] : key, dlg->text[s]);
        }
    }
}

int KeyChgAllCheck(CKeyAssign* ka, const KEYCHGALL* dlg, uint16_t keys[KEY_STATES],
                   KEYMESSAGE* msg) {
    const uint16_t key = KeyPickAssemble(&dlg->list, &dlg->pick);
    // Zeroed first, so every state left out of the result means leave as is.
    for (int s = 0; s < KEY_STATES; ++s) keys[s] = 0;
    // Tested on the item kind, because KeyPickAssemble also returns 0 for an invalid item.
    if (dlg->pick.item >= 0 && dlg->pick.item < dlg->list.count &&
        dlg->list.item[dlg->pick.item].kind == KEY_ITEM_NOCHANGE) {
        return KEY_CHECK_NOCHANGE;
    }
    bool ask = false, refuse = false;
    // Refusal lines are collected apart from the question lines, so a refusal can replace the
    // whole message.
    KEYMESSAGE unlisted;
    Clear(msg, "キーの変更");
    Clear(&unlisted, "キーの変更");
    for (int s = 0; s < KEY_STATES; ++s) {
        if (!dlg->checked[s] || !dlg->enabled[s]) continue;
        // keys[s] is filled even when this call ends in ask or refuse, so the caller gets the keys
        // it will apply if the user agrees.
        keys[s] = key;
        if (dlg->initial[s] == key || !ka->IsKeyUsed(key, s)) continue;
        if (KeyHeldByUnlisted(ka, key, s)) {
            UnlistedLine(&unlisted, s, key);
            refuse = true;
        } else {
            AlreadyLine(msg, "”", s, key, ka->GetData(key, key, s, 1));
            ask = true;
        }
    }
    // Refusal outranks the question: when any state is blocked by an unlisted holder, only the
    // refusal text is returned.
    if (refuse) {
        Put(&unlisted, kUnlistedTail);
        *msg = unlisted;
        return KEY_CHECK_REFUSE;
    }
    if (ask) {
        Put(msg, kAlreadyTail);
        return KEY_CHECK_ASK;
    }
    return KEY_CHECK_STORE;
}

int KeyChgFuncOpen(CKeyAssign* ka, uint16_t key, int state, KEYCHGFUNC* dlg) {
    if (key == KEY_NONE || !ValidState(state)) return 0;
    dlg->key = key;
    dlg->state = state;
    const uint16_t f = ka->GetData(key, key, state, 1);
    // An unlisted holder is not shown as current, so the list selection cannot point at it.
    dlg->current = Listed(f) ? f : KEY_NONE;
    KeyName(key, dlg->key_name);
    dlg->state_name = STATE_LIST[state];
    KeyFuncListForKey(ka, key, state, &dlg->list);
    int item = KeyFuncListFind(&dlg->list, dlg->current);
    // Selects the current holder; otherwise item 0, or -1 when no function can take the key.
    dlg->selected = item >= 0 ? item : (dlg->list.count > 0 ? 0 : -1);
    return 1;
}

int KeyChgAllFuncOpen(CKeyAssign* ka, uint16_t key, KEYCHGALLFUNC* dlg) {
    if (key == KEY_NONE) return 0;
    dlg->key = key;
    KeyName(key, dlg->key_name);
    // The states are read against one snapshot; on failure 0 is returned with the dialog partly
    // filled.
    if (!Take(ka, &g_probe)) return 0;
    for (int s = 0; s < KEY_STATES; ++s) {
        const uint16_t f = ka->GetData(key, key, s, 1);
        dlg->current[s] = f;
        const bool unlisted = HeldByUnlisted(&g_probe, key, s);
        dlg->enabled[s] = unlisted ? 0 : 1;
        // States held by an unlisted function start disabled and unchecked; state 4 also starts
        // unchecked but stays enabled.
        dlg->checked[s] = !unlisted && s != 4 ? 1 : 0;
    }
    KeyFuncListForStates(ka, key, dlg->checked, &dlg->list);
    dlg->ok_enabled = dlg->list.count > 0;
    // Starts with no selection, so every cell shows its current function.
    KeyChgAllFuncSelect(dlg, -1);
    return 1;
}

void KeyChgAllFuncSetState(CKeyAssign* ka, KEYCHGALLFUNC* dlg, int state, int on) {
    if (!ValidState(state)) return;
    dlg->checked[state] = dlg->enabled[state] && on ? 1 : 0;
    const int oldItem = dlg->selected;
    // The old selection is read before the list is rebuilt, since rebuilding replaces the items it
    // points at.
    const bool had = oldItem >= 0 && oldItem < dlg->list.count;
    const uint16_t oldFunc = had ? dlg->list.func[oldItem] : KEY_NONE;
    KeyFuncListForStates(ka, dlg->key, dlg->checked, &dlg->list);
    dlg->ok_enabled = dlg->list.count > 0;
    int item = -1;
    if (had && dlg->list.count > 0) {
        item = KeyFuncListFind(&dlg->list, oldFunc);
        // When the old function is gone, the old index is kept, or the last item if the list
        // shrank; for example old item 5 in a 3-item list becomes item 2. No old selection stays
        // none.
        if (item < 0) item = oldItem < dlg->list.count ? oldItem : dlg->list.count - 1;
    }
    KeyChgAllFuncSelect(dlg, item);
}

void KeyChgAllFuncSelect(KEYCHGALLFUNC* dlg, int item) {
    // Out-of-range items, -1 included, mean no selection.
    dlg->selected = item >= 0 && item < dlg->list.count ? item : -1;
    const uint16_t f = dlg->selected >= 0 ? dlg->list.func[dlg->selected] : KEY_NONE;
    for (int s = 0; s < KEY_STATES; ++s) {
        // A checked state shows the selected function unless nothing, or the no-change entry, is
        // selected; then it shows the current holder.
        const uint16_t shown = f != KEY_NONE && dlg->checked[s] ? f : dlg->current[s];
        KeyTextCopy(dlg->text[s], NonEmpty(shown == KEY_NONE ? "" : KeyFuncName(shown)),
                    KEY_CELL_BUF);
    }
}

int KeyChgAllFuncCheck(const KEYCHGALLFUNC* dlg, uint16_t funcs[KEY_STATES]) {
    for (int s = 0; s < KEY_STATES; ++s) funcs[s] = KEY_NONE;
    // No selection gives KEY_CHECK_NOTHING with every state left.
    if (dlg->selected < 0 || dlg->selected >= dlg->list.count) return KEY_CHECK_NOTHING;
    const uint16_t f = dlg->list.func[dlg->selected];
    // The KEY_NONE entry at the top of the list means no change.
    if (f == KEY_NONE) return KEY_CHECK_NOCHANGE;
    for (int s = 0; s < KEY_STATES; ++s) {
        if (dlg->checked[s] && dlg->enabled[s]) funcs[s] = f;
    }
    return KEY_CHECK_STORE;
}

// ===========================================================================
// Apply steps

int KeyApplyChangeKey(CKeyAssign* ka, uint32_t row_value, int state, uint16_t key) {
    // 0 is the no-change value from KeyPickAssemble; KEY_NONE is a real request that clears the
    // cell.
    if (key == 0) return KEY_APPLY_NOCHANGE;
    if (!ValidState(state)) return KEY_APPLY_BADARG;
    // Every other state stays 0, which ApplyKeys leaves untouched.
    uint16_t keys[KEY_STATES] = {};
    keys[state] = key;
    return ApplyKeys(ka, row_value, keys);
}

int KeyApplyChangeAll(CKeyAssign* ka, uint32_t row_value, const uint16_t keys[KEY_STATES]) {
    return ApplyKeys(ka, row_value, keys);
}

int KeyApplyChangeFunc(CKeyAssign* ka, uint16_t key, int state, uint16_t function) {
    if (function == KEY_NONE) return KEY_APPLY_NOCHANGE;
    if (!ValidState(state)) return KEY_APPLY_BADARG;
    uint16_t funcs[KEY_STATES];
    // Every other state is KEY_NONE, which ApplyFuncs leaves untouched.
    for (int s = 0; s < KEY_STATES; ++s) funcs[s] = KEY_NONE;
    funcs[state] = function;
    return ApplyFuncs(ka, key, funcs);
}

int KeyApplyChangeAllFunc(CKeyAssign* ka, uint16_t key, const uint16_t funcs[KEY_STATES]) {
    return ApplyFuncs(ka, key, funcs);
}

int KeyApplyDelete(CKeyAssign* ka, int view, uint32_t row_value, int column) {
    // Column 0 covers every state; column c from 1 to KEY_STATES covers state c - 1, so column 3
    // deletes from state 2 only.
    if (column < 0 || column > KEY_STATES) return KEY_APPLY_BADARG;
    const int first = column ? column - 1 : 0;
    const int last = column ? column - 1 : KEY_STATES - 1;
    // The snapshot is taken before the view is checked; the BADARG returns below come before any
    // write, so they need no restore.
    if (!Take(ka, &g_undo)) return KEY_APPLY_ENGINE;
    bool changed = false;
    int rc = KEY_APPLY_OK;
    if (view == KEY_VIEW_FUNC) {
        uint16_t function;
        int slot;
        if (!FuncRow(row_value, &function, &slot)) return KEY_APPLY_BADARG;
        // Only the states where the slot shows a key: a key without a name
        // (never shown, never asked about) stays in its slot.
        for (int s = first; s <= last && rc == KEY_APPLY_OK; ++s) {
            // States whose cell shows no key are skipped and do not count as a change.
            if (ka->GetData(row_value, 0, s, 0) == KEY_NONE) continue;
            if (!ka->Delete(row_value, function, s, 0)) rc = CodeOf(ka->GetError());
            changed = true;
        }
    } else {
        const uint16_t key = static_cast<uint16_t>(row_value & 0xFFFF);
        if (key == KEY_NONE) return KEY_APPLY_BADARG;
        // Delete by key, but only from records of listed functions: walk the
        // copy and clear each (function, slot) that holds the key.
        for (int s = first; s <= last && rc == KEY_APPLY_OK; ++s) {
            // Walks the copy taken before the first delete, so the positions read do not depend on
            // what each delete does to the live table.
            const FKEYSTATEINDEX& st = g_undo.index.st[s];
            for (unsigned p = st.start; p < st.end && rc == KEY_APPLY_OK; ++p) {
                const FKEYASSIGNDATA& r = g_undo.records[p];
                if (!Listed(r.function)) continue;
                for (int k = 0; k < KEY_SLOTS; ++k) {
                    if (r.key[k] != key) continue;
                    if (!ka->Delete(KeyFuncSlot(r.function, k), r.function, s, 0)) {
                        rc = CodeOf(ka->GetError());
                        break;
                    }
                    changed = true;
                }
            }
        }
    }
    if (rc != KEY_APPLY_OK) {
        Restore(ka);
        return rc;
    }
    // Deleting nothing returns KEY_APPLY_NOCHANGE, not OK.
    return changed ? KEY_APPLY_OK : KEY_APPLY_NOCHANGE;
}

const char* KeyApplyTitle() {
    return ResString(IDS_KEY_CUSTOMIZE);
}

const char* KeyApplyMessage(int code) {
    switch (code) {
        case KEY_APPLY_FULL:
            return "キーの割り当てが上限の800件に達しているため、設定できません。\n"
                   "使わない割り当てを削除してから、もう一度設定してください。";
        case KEY_APPLY_HIDDEN:
            return "このキーは、この状態では一覧にない機能に割り当てられているため、"
                   "設定できません。";
        case KEY_APPLY_SLOTFULL:
            return "この機能には、この状態ですでに4つのキーが割り当てられているため、"
                   "設定できません。";
        case KEY_APPLY_BADARG:
            return "この項目は変更できません。";
        case KEY_APPLY_ENGINE:
            return "キーの割り当て表が正しくないため、変更できません。";
        default:
            // OK, no change and unknown codes have no message, so callers get nullptr and show
            // nothing.
            return nullptr;
    }
}

int KeyDeleteQuestion(CKeyAssign* ka, int view, uint32_t row_value, int column, KEYMESSAGE* msg) {
    Clear(msg, "キーの削除");
    // Column has the same meaning as in KeyApplyDelete; 0 returned means there is nothing to ask
    // about.
    if (column < 0 || column > KEY_STATES) return 0;
    char rowName[KEY_NAME_BUF];
    uint16_t key = KEY_NONE;
    if (view == KEY_VIEW_FUNC) {
        uint16_t function;
        int slot;
        if (!FuncRow(row_value, &function, &slot)) return 0;
        KeyTextCopy(rowName, KeyFuncName(function), sizeof rowName);
    } else {
        key = static_cast<uint16_t>(row_value & 0xFFFF);
        if (key == KEY_NONE) return 0;
        KeyName(key, rowName);
    }
    // Cell name of state s, or false when the row shows nothing to delete there.
    auto cell = [&](int s, char* name) {
        if (view == KEY_VIEW_FUNC) {
            const uint16_t k = ka->GetData(row_value, 0, s, 0);
            if (k == KEY_NONE) return false;
            KeyName(k, name);
            return true;
        }
        const uint16_t f = ka->GetData(key, key, s, 1);
        // Follows KeyApplyDelete: in the key view only a listed holder is named, because only
        // listed holders are deleted.
        if (f == KEY_NONE || !Listed(f)) return false;  // unlisted functions keep their keys
        KeyTextCopy(name, NonEmpty(KeyFuncName(f)), KEY_NAME_BUF);
        return true;
    };
    char name[KEY_NAME_BUF];
    Put(msg, "”");
    Put(msg, rowName);
    Put(msg, "”−");
    if (column > 0) {
        // A single column with nothing in it gives 0, so no question is shown for it.
        if (!cell(column - 1, name)) return 0;
        Put(msg, " (");
        Put(msg, STATE_LIST[column - 1]);
        Put(msg, ")”");
        Put(msg, name);
        Put(msg, "”\n\n");
        Put(msg, kDeleteTail);
        return 1;
    }
    Put(msg, "\n\n");
    int lines = 0;
    for (int s = 0; s < KEY_STATES; ++s) {
        if (!cell(s, name)) continue;
        Put(msg, " (");
        Put(msg, STATE_LIST[s]);
        Put(msg, ")”");
        Put(msg, name);
        Put(msg, "”\n");
        ++lines;
    }
    Put(msg, "\n");
    Put(msg, kDeleteTail);
    // For every state, the question counts only when at least one state showed a cell to delete.
    return lines > 0;
}

// ===========================================================================
// OK of the window

int CKeyMainDlg_DiffersFromSave(CKeyAssign* ka) {
    // Returns -1 when no snapshot can be taken, 1 when it differs from the saved table, 0 when
    // they match.
    if (!Take(ka, &g_probe)) return -1;
    for (int s = 0; s < KEY_STATES; ++s) {
        // Any differing state range already means a difference, without comparing records.
        if (g_probe.index.st[s].start != fkeyindex_save.st[s].start ||
            g_probe.index.st[s].end != fkeyindex_save.st[s].end) {
            return 1;
        }
    }
    // Equal indexes: the same positions are in use in both tables.
    for (unsigned p = 0; p < g_probe.index.st[KEY_STATES - 1].end; ++p) {
        const FKEYASSIGNDATA& a = g_probe.records[p];
        const FKEYASSIGNDATA& b = fkeyassigndata_save[p];
        if (a.function != b.function) return 1;
        for (int k = 0; k < KEY_SLOTS; ++k) {
            if (a.key[k] != b.key[k]) return 1;
        }
    }
    return 0;
}

int CKeyMainDlg_CommitToWorking(CKeyAssign* ka) {
    if (!Take(ka, &g_probe)) return 0;
    // Copies the current snapshot, not the live object, into the working table; 0 means GetTable
    // failed and nothing was copied.
    KeyTableCopy(&fkeyindex, fkeyassigndata, &g_probe.index, g_probe.records);
    return 1;
}

int KeyHeldByUnlisted(CKeyAssign* ka, uint16_t key, int state) {
    if (key == KEY_NONE || !ValidState(state)) return 0;
    // Takes a fresh snapshot into g_probe on every call, overwriting what the window's OK or
    // KeyChgAllFuncOpen left there; a failed snapshot answers 0.
    if (!Take(ka, &g_probe)) return 0;
    return HeldByUnlisted(&g_probe, key, state) ? 1 : 0;
}
