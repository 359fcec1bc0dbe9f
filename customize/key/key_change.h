// The key change dialogs and what the key customize window does with their
// results, without any widget: the key choice lists and their modifier
// boxes, the free-key candidates, the function candidate lists with their
// group drop-down, the questions asked before a key is taken from another
// function or an assignment is deleted, the steps that apply a change or a
// delete to the window's CKeyAssign, and the window's OK. Widgets show what
// these functions return; the dialogs never change the CKeyAssign, only the
// apply steps do.
//
// Records of functions without a display index are never changed by these
// steps: a key such a function holds in a state is refused there
// (KEY_APPLY_HIDDEN) instead of being taken from it, and deletes leave those
// records alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "key_assign.h"
#include "key_rows.h"
#include "key_table.h"
#include "key_vocab.h"

// ---------------------------------------------------------------------------
// Key choice lists of the change-key and change-all dialogs.

enum {
    KEY_LIST_CHANGE_KEY = 0,  // change-key: "キー割付なし" first, "@"-"_" without Ctrl
    KEY_LIST_CHANGE_ALL = 1,  // change-all: "変更なし", "キー割付なし", "@"-"_" with Ctrl
    // fixed items, space, the function keys, 32 characters, 10 digits
    KEY_CHOICE_MAX = 2 + 1 + KEY_FUNCTBL_SIZE + 32 + 10,
};

enum {
    KEY_ITEM_KEY = 0,       // a key: value is its code
    KEY_ITEM_NOKEY = 1,     // "キー割付なし": value KEY_NONE
    KEY_ITEM_NOCHANGE = 2,  // "変更なし": value 0 (leave unchanged)
};

struct KEYCHOICE {
    int kind;        // KEY_ITEM_...
    uint16_t value;  // key code without Shift (and without Ctrl unless the list carries it)
    char text[KEY_NAME_BUF];
};

struct KEYCHOICELIST {
    int variant;  // KEY_LIST_CHANGE_KEY or KEY_LIST_CHANGE_ALL
    int fixed;    // number of fixed first items (1 or 2)
    int count;
    KEYCHOICE item[KEY_CHOICE_MAX];
};

// Builds the list of the variant. Returns the item count.
int KeyChoiceListBuild(int variant, KEYCHOICELIST* list);

// The key frame of a key dialog: the list's selection and the Shift and Ctrl
// boxes with their sensitivity. Every change goes through the functions below,
// which apply the forcing rules of the boxes; the window mirrors the fields.
struct KEYPICK {
    int item;           // selected item of the list
    int shift, ctrl;    // boxes checked
    int shift_enabled;  // boxes sensitive (both off for the kana keys 0x0150-0x0153)
    int ctrl_enabled;
    int ctrl_forced;  // Ctrl cannot be unchecked (0x1000-0x101F, 0x1030-0x1039)
};

// Selects item: the kana keys clear and disable both boxes, otherwise both
// are enabled; a Ctrl-carrying value forces Ctrl on.
void KeyPickSelect(const KEYCHOICELIST* list, KEYPICK* pick, int item);
// The boxes changed by the user; a disabled box stays off, a forced Ctrl on.
void KeyPickSetShift(KEYPICK* pick, int on);
void KeyPickSetCtrl(KEYPICK* pick, int on);
// Key of the frame: the value ORed with 0x0400 for a checked, enabled Shift
// and 0x1000 for a checked, enabled Ctrl; KEY_NONE for "キー割付なし";
// 0 for "変更なし".
uint16_t KeyPickAssemble(const KEYCHOICELIST* list, const KEYPICK* pick);
// Item of key: the value equal to the key without Shift and Ctrl, else
// the value equal to the key without Shift; -1 when none.
int KeyChoiceFind(const KEYCHOICELIST* list, uint16_t key);
// Opening of the change-key dialog on current: the item of the key (the
// first item when none matches); unless current is KEY_NONE the boxes take
// its modifier bits.
void KeyPickOpen(const KEYCHOICELIST* list, KEYPICK* pick, uint16_t current);
// A key chosen in the free-key chooser: the boxes take its modifier bits and
// the list selects its item (KeyChoiceFind). Returns 0 when no item matches
// (nothing changes).
int KeyPickTakeKey(const KEYCHOICELIST* list, KEYPICK* pick, uint16_t key);
// A key captured by the key capture dialog: its name id chooses the item
// (816 space, 784-815 the character, 817-826 the digit, any other the
// function key whose text is the name of id + 256 * keyboard type); then,
// when both boxes are enabled, they take the captured flags. Returns 0 when
// no item matches (nothing changes).
int KeyPickCapture(const KEYCHOICELIST* list, KEYPICK* pick, const KEYCAPTURE* cap);

// ---------------------------------------------------------------------------
// Free-key chooser: a count, no end mark (plain "@" is 0x0000).

enum { KEY_FREE_MAX = 4 * KEY_CHOICE_MAX };

struct KEYFREELIST {
    int count;
    uint16_t key[KEY_FREE_MAX];
    char text[KEY_FREE_MAX][KEY_NAME_BUF];
};

// Candidates from the list's values in list order (fixed items skipped): v if
// not used; for 0x1000-0x101F and 0x1030-0x1039 then Shift+v; for others but
// 0x0150-0x0153 Shift+v, Ctrl+v, Shift+Ctrl+v; each only when not used in a
// state s with used_states[s] non-zero. Returns the count.
int KeyFreeCandidates(CKeyAssign* ka, const KEYCHOICELIST* list, const int used_states[KEY_STATES],
                      KEYFREELIST* out);

// ---------------------------------------------------------------------------
// Function candidate lists (change-function, change-all-functions, search)
// and their group drop-down.

enum { KEY_FUNCLIST_MAX = KEY_FUNC_DISPLAY + 1 };  // the functions and "変更なし"

struct KEYFUNCLIST {
    int count;
    int nochange;                        // 1 when item 0 is "変更なし"
    uint16_t func[KEY_FUNCLIST_MAX];     // KEY_NONE for "変更なし"
    const char* text[KEY_FUNCLIST_MAX];  // names (static texts)
    int group_count;                     // groups holding a listed function, in group order
    int group[KEY_GROUPS];               // their numbers 0-7
    const char* group_text[KEY_GROUPS];
};

// Change-function dialog: functions effective in state for which CanAssign
// (function, key, state) holds, in display order, listed and named ones only.
int KeyFuncListForKey(CKeyAssign* ka, uint16_t key, int state, KEYFUNCLIST* list);
// Change-all-functions dialog: functions effective in every checked
// state and for which CanAssign holds in every checked state; "変更なし"
// first when there is one. No checked state gives an empty list.
int KeyFuncListForStates(CKeyAssign* ka, uint16_t key, const int checked[KEY_STATES],
                         KEYFUNCLIST* list);
// Search dialog: the given codes in the given order (codes without a display
// index are left out).
int KeyFuncListFromCodes(const uint16_t* codes, int n, KEYFUNCLIST* list);
// Item of function, or -1.
int KeyFuncListFind(const KEYFUNCLIST* list, uint16_t function);
// Choosing drop-down entry pos: the first item in that group, or -1.
int KeyFuncListGroupItem(const KEYFUNCLIST* list, int pos);
// Choosing item: the drop-down entry of its group, or -1 ("変更なし").
int KeyFuncListItemGroup(const KEYFUNCLIST* list, int item);

// ---------------------------------------------------------------------------
// Dialog checks at OK.

enum {
    KEY_CHECK_STORE = 0,   // close with OK (result 1)
    KEY_CHECK_ASK = 1,     // ask the already-assigned question; 了解 stores, 取消し stays open
    KEY_CHECK_REFUSE = 2,  // show the refusal; the dialog stays open
    KEY_CHECK_NOCHANGE = 3,  // close with result 0 ("変更なし")
    KEY_CHECK_NOTHING = 4,   // nothing selected: do nothing
};

// Caption and a message text for the dialogs' boxes.
struct KEYMESSAGE {
    const char* title;
    char text[2048];
};

// Change-key dialog (function, state, slot of a function view row).
struct KEYCHGKEY {
    uint32_t value;  // the row: function | slot << 16
    uint16_t function;
    int state;
    uint16_t current;  // the slot's key as the window shows it (KEY_NONE when none)
    const char* function_name;
    const char* state_name;
    KEYCHOICELIST list;
    KEYPICK pick;
};
// Fills the dialog's data for the row's slot in state; 0 for a row that is
// not a listed function's slot or a state outside 0-7.
int KeyChgKeyOpen(CKeyAssign* ka, uint32_t row_value, int state, KEYCHGKEY* dlg);
// OK: *key gets the assembled key. ASK fills msg with the question
// (caption "ｷｰの変更"); REFUSE with the reason.
int KeyChgKeyCheck(CKeyAssign* ka, const KEYCHGKEY* dlg, uint16_t* key, KEYMESSAGE* msg);

// Change-all dialog (column 0 of a function view row).
struct KEYCHGALL {
    uint32_t value;
    uint16_t function;
    const char* function_name;
    uint16_t initial[KEY_STATES];  // the slot's key where effective (KEY_NONE when none), else 0
    int checked[KEY_STATES];
    int enabled[KEY_STATES];  // rows of states where the function is not effective are off
    char text[KEY_STATES][KEY_NAME_BUF];  // each state's setting text
    KEYCHOICELIST list;
    KEYPICK pick;  // "変更なし" selected at first
};
int KeyChgAllOpen(CKeyAssign* ka, uint32_t row_value, KEYCHGALL* dlg);
// A box of a state row changed (a disabled row stays off).
void KeyChgAllSetState(KEYCHGALL* dlg, int state, int on);
// Refreshes the state texts after a change of the list or a modifier box.
void KeyChgAllRefresh(KEYCHGALL* dlg);
// OK: NOCHANGE for "変更なし"; otherwise keys[s] = the key for a checked
// state, 0 for the others, and ASK (caption "キーの変更") or REFUSE as above.
int KeyChgAllCheck(CKeyAssign* ka, const KEYCHGALL* dlg, uint16_t keys[KEY_STATES],
                   KEYMESSAGE* msg);

// Change-function dialog (a state column of a key view row).
struct KEYCHGFUNC {
    uint16_t key;
    int state;
    uint16_t current;  // the listed function the key invokes in state, or KEY_NONE
    char key_name[KEY_NAME_BUF];
    const char* state_name;
    KEYFUNCLIST list;
    int selected;  // the current function when listed, else 0; -1 for an empty list
};
int KeyChgFuncOpen(CKeyAssign* ka, uint16_t key, int state, KEYCHGFUNC* dlg);

// Change-all-functions dialog (column 0 of a key view row).
struct KEYCHGALLFUNC {
    uint16_t key;
    char key_name[KEY_NAME_BUF];
    uint16_t current[KEY_STATES];  // the function the key invokes (KEY_NONE when none)
    int checked[KEY_STATES];       // all but state 4, and but states held by unlisted functions
    int enabled[KEY_STATES];       // off where an unlisted function holds the key
    char text[KEY_STATES][KEY_CELL_BUF];
    KEYFUNCLIST list;
    int selected;    // item, -1 for none
    int ok_enabled;  // "了解" is off while the list is empty
};
int KeyChgAllFuncOpen(CKeyAssign* ka, uint16_t key, KEYCHGALLFUNC* dlg);
// A state box changed: the list is rebuilt; the selected function stays
// selected when still listed, else the line at the same position (the last
// line when the list got shorter).
void KeyChgAllFuncSetState(CKeyAssign* ka, KEYCHGALLFUNC* dlg, int state, int on);
// An item was selected: the checked states' texts show its name ("変更なし":
// the current functions again).
void KeyChgAllFuncSelect(KEYCHGALLFUNC* dlg, int item);
// OK: NOTHING without a selection, NOCHANGE for "変更なし", else STORE with
// funcs[s] = the function for a checked state, KEY_NONE for the others.
int KeyChgAllFuncCheck(const KEYCHGALLFUNC* dlg, uint16_t funcs[KEY_STATES]);

// ---------------------------------------------------------------------------
// Apply steps of the window.

enum {
    KEY_APPLY_OK = 0,        // the object was changed
    KEY_APPLY_NOCHANGE = 1,  // nothing to do (OK without a change)
    KEY_APPLY_FULL = 2,      // a record was needed and the table holds 800 (KA_ERR_TABLEFULL)
    KEY_APPLY_HIDDEN = 3,    // the key belongs to an unlisted function in that state
    KEY_APPLY_SLOTFULL = 4,  // the function's four slots are taken (never slot -1)
    KEY_APPLY_BADARG = 5,    // not a listed function, slot or state
    KEY_APPLY_ENGINE = 6,    // the object failed otherwise (its index names a missing record)
};
// Every step is all or nothing: on a refusal the object is as it was, byte
// for byte, and its mode is restored.

// Function view, state column: the change-key result. 0 = no change; the same
// key as shown = no change; else with mode 1, SetData (row, key, state, 0).
int KeyApplyChangeKey(CKeyAssign* ka, uint32_t row_value, int state, uint16_t key);
// Function view, column 0: the change-all result (0 = leave the state).
int KeyApplyChangeAll(CKeyAssign* ka, uint32_t row_value, const uint16_t keys[KEY_STATES]);
// Key view, state column: the change-function result. KEY_NONE or the
// current function = no change; else the key is removed from the state
// (Delete by key), and added to the function's first free slot (GetAssignNum
// with KEY_NONE, SetData flag 2).
int KeyApplyChangeFunc(CKeyAssign* ka, uint16_t key, int state, uint16_t function);
// Key view, column 0: the change-all-functions result (KEY_NONE = leave the state).
int KeyApplyChangeAllFunc(CKeyAssign* ka, uint16_t key, const uint16_t funcs[KEY_STATES]);
// Delete of (row, column) in the view. Function view: the slot is cleared in
// the column's state, or for column 0 in every state where it shows a key
// (state 4 included); a key without a name stays. Key view: the key is
// cleared from the listed functions holding it in the column's state, or in
// every state for column 0.
int KeyApplyDelete(CKeyAssign* ka, int view, uint32_t row_value, int column);

// Caption and text for a refusal code (nullptr for OK and NOCHANGE).
const char* KeyApplyTitle();
const char* KeyApplyMessage(int code);

// Delete question (caption "キーの削除") for (row, column) of the view.
// Returns 0 when there is nothing to delete there.
int KeyDeleteQuestion(CKeyAssign* ka, int view, uint32_t row_value, int column, KEYMESSAGE* msg);

// ---------------------------------------------------------------------------
// OK of the key customize window: comparing and copying are apart, so a
// declined shipped-style question followed by Cancel leaves the working
// table as it was.

// Reads the object into a scratch table and compares it with the save copy
// (fkeyindex_save, fkeyassigndata_save): 1 differs (the shipped-style question
// may be due), 0 equal, -1 the object cannot give its table. Changes nothing.
int CKeyMainDlg_DiffersFromSave(CKeyAssign* ka);
// Copies the object into the working table (fkeyindex, fkeyassigndata),
// zeroed first, once the window really closes with OK. Returns 1, or 0 with
// the working table untouched when the object cannot give its table.
int CKeyMainDlg_CommitToWorking(CKeyAssign* ka);

// 1 when the key is held in state by a record of a function without a
// display index (such records are never changed here).
int KeyHeldByUnlisted(CKeyAssign* ka, uint16_t key, int state);
