// Rows of the key customize window without any widget: the row
// store of the function view and the key view with the show-mode filter, the
// fixed-width text lines of the list, the cell chooser's sensitivity, the
// search targets and the look-ups that pick the row to select again.
//
// The window builds a KEYROWS from its CKeyAssign, shows KeyTitleLine and one
// KeyRowLine per row, and hands row->value (with the chosen column) to the
// change and delete steps of key_change.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "key_assign.h"
#include "key_table.h"
#include "key_vocab.h"

enum {
    KEY_VIEW_FUNC = 0,  // m_mode 0: rows are function slots, cells show keys
    KEY_VIEW_KEY = 1,   // m_mode 1: rows are keys, cells show functions
    KEY_SHOW_ALL = 0,   // m_showMode 0: every row
    KEY_SHOW_SET = 1,   // m_showMode 1: rows with an assignment in some state
    KEY_CELLS = 9,      // column 0 = the row's name, 1-8 = states 0-7
    KEY_CELL_BUF = 64,  // one cell text and its NUL
    KEY_ROWS_FUNC = KEY_FUNC_DISPLAY * KEY_SLOTS,  // 448: every slot of every listed function
    KEY_ROWS_MAX = KEY_ROWS_FUNC,  // the key view has fewer (192 under keyboard type 7)
    KEY_SEARCH_MAX = 357,          // most function codes the search dialog takes
    // Widths in display columns and the byte where a too wide cell is cut.
    KEY_NAME_COLS = 30,
    KEY_NAME_CUT = 26,
    KEY_STATE_COLS = 20,
    KEY_STATE_CUT = 16,
    // A data line: at most 2 bytes a column (half-width kana) and the NUL.
    KEY_LINE_BUF = 2 * (KEY_NAME_COLS + KEY_STATES * KEY_STATE_COLS) + 1,
};

// Placeholder cell texts.
extern const char KEY_CELL_NONE[];     // "-----": no key / no function / nameless
extern const char KEY_CELL_INVALID[];  // "*****": the function is not effective in the state

// One row. The links say what the row shows, so an edit finds its record.
struct KEYROW {
    uint32_t value;  // function view: function | slot << 16 (KeyFuncSlot); key view: key code
    uint16_t
        function;  // function view: the function code (it has a display index); key view: KEY_NONE
    int slot;      // function view: 0-3; key view: -1
    uint16_t key;  // key view: the key code; function view: KEY_NONE
    // Key view: bit s set when, in state s, the key belongs to a function the
    // window does not list (no display index). Such a cell shows "-----"
    // and can be neither changed nor deleted: those records are kept as they are.
    unsigned hidden;
    char cell[KEY_CELLS][KEY_CELL_BUF];
};

// The row store: the column titles and the data rows (row 0 is the first data row).
struct KEYROWS {
    int view;  // KEY_VIEW_FUNC or KEY_VIEW_KEY
    int show;  // KEY_SHOW_ALL or KEY_SHOW_SET
    int count;
    char title[KEY_CELLS][KEY_CELL_BUF];  // "機能" or "キー", then the eight state names
    KEYROW row[KEY_ROWS_MAX];
};

// Builds the rows of view in show mode from ka, in the order the window shows
// them. With the default table and show mode 0: 448 function rows, 192 key
// rows. Returns the row count.
int KeyRowsBuild(CKeyAssign* ka, int view, int show, KEYROWS* rows);

// --- Look-ups for selecting a row again (-1 when none) ---

// First row with this value (function view: function | slot << 16; key view: key).
int KeyRowsFindValue(const KEYROWS* rows, uint32_t value);
// First row of the function (function view), or of the key (key view).
int KeyRowsFindFunction(const KEYROWS* rows, uint16_t function);
int KeyRowsFindKey(const KEYROWS* rows, uint16_t key);
// Row to select after a change or delete rebuilt the list: the same index,
// or the last row when the list got shorter; -1 for an empty list.
int KeyRowsSelectAfter(const KEYROWS* rows, int old_row);
// Row to select after the show mode switched: the row with old_value, else the first.
int KeyRowsSelectAfterShow(const KEYROWS* rows, uint32_t old_value);
// Row to select in the new function view after switching from the key view
// while the state column `column` (1-8) of the key row `key` was current: the
// row of the function the key invokes there, at the slot holding the key.
// -1 when there is none (also for column 0). Switching to the key view selects row 0.
int KeyRowsSelectAfterToFunc(CKeyAssign* ka, const KEYROWS* func_rows, uint16_t key, int column);

// --- Buttons ---

// "削除" is enabled for the row: function view, the slot has a key with a
// name in some state (IsFullAssignable false); key view, the key invokes a
// listed function in some state.
int KeyRowDeletable(CKeyAssign* ka, const KEYROWS* rows, int row);

// Cell chooser (key map window). Fills sens[c] (1 sensitive) for the nine
// cell buttons of the row: insensitive when the cell is "*****", when it is
// "-----" and the action is delete, for the column of state 4 always, and
// (key view) for a state whose key belongs to an unlisted function.
enum { KEY_ACT_CHANGE = 0, KEY_ACT_DELETE = 1 };
void KeyCellChooser(const KEYROW* row, int action, int sens[KEY_CELLS]);

// --- Search ---

// Function view: the distinct function codes of the rows in display order;
// writes at most max codes (and a KEY_NONE end mark when room is left).
// Returns the count.
int KeySearchTargets(const KEYROWS* rows, uint16_t* codes, int max);
// Key view: the captured key with its modifiers (0x0400 Shift, 0x1000 Ctrl).
uint16_t KeyCaptureKey(const KEYCAPTURE* cap);

// --- Text lines ---

// Display columns of an EUC-JP text: ASCII and a half-width kana (0x8E xx)
// one column, other two-byte characters and 0x8F three-byte ones two.
int KeyTextColumns(const char* text);
// Bytes of the longest prefix of whole characters within max_bytes; a 0x8E
// or 0x8F character is never split. Never reads past the NUL.
int KeyTextCut(const char* text, int max_bytes);
// Appends one cell to out (of size bytes, NUL-terminated): a cell at most
// cols columns wide is padded with blanks to cols; a wider one is cut per
// KeyTextCut at cut bytes, followed by "... " and padded to cols. Returns the
// bytes appended.
int KeyCellLayout(const char* cell, int cols, int cut, char* out, size_t size);
// The title line of the view (STATE_LIST_MAP_JNN or STATE_LIST_MAP_KEY).
const char* KeyTitleLine(int view);
// The row's line: cell 0 in 30 columns, cells 1-8 in 20 each (190 columns).
// line holds size bytes (KEY_LINE_BUF is always enough). Returns its length.
int KeyRowLine(const KEYROW* row, char* line, size_t size);

// Bounded copy that never splits a character: at most size - 1 bytes of whole
// characters of src, NUL-terminated.
void KeyTextCopy(char* dst, const char* src, size_t size);
// Name of a listed function (resource 512 + display index), or "" for a code
// without a display index or a missing text.
const char* KeyFuncName(uint16_t function);
// Group (0-7) of a display index: the last group whose first display index is
// not above it; -1 outside 0-111.
int KeyGroupOfDisplay(int display);
