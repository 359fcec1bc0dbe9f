/*
 * Builds the rows of the key customize window from a CKeyAssign and lays them out as fixed-width
 * text. In the function view there is one row for each of the four slots of every function that
 * has a display index. In the key view there is a fixed sequence of keys, each with its modifier
 * variants; in both views the cells are filled through GetData. KeyRowsBuild clears the store and
 * runs one of the two builders, and the look-ups then find a row again by value, function or key
 * after a rebuild. The text helpers step through EUC-JP characters by their lead byte, so cuts,
 * copies and column counts never split a character. KeyCellChooser and KeyRowDeletable depend on
 * the placeholder texts and hidden bits that the builders write.
 */
#include "key_rows.h"

#include <cstring>

#include "resstr.h"

const char KEY_CELL_NONE[] = "-----";
const char KEY_CELL_INVALID[] = "*****";

namespace {

// State s is in column 1 + s, because column 0 holds the row's name; KeyCellChooser disables this
// column for every action.
const int kState4Column = 1 + 4;  // 全候補表示中: nothing is effective there

// Bytes of the character at p (1 ASCII, 3 for 0x8F, else 2), but never past the NUL.
int CharBytes(const unsigned char* p) {
    // The lead byte fixes the length: 0xA4 0xA2 gives 2 and 0x8F 0xA1 0xA1 gives 3. The loop
    // shortens n when a trailing byte is the NUL, so a lone 0xA4 followed by NUL counts as 1 byte.
    int n = p[0] < 0x80 ? 1 : (p[0] == 0x8F ? 3 : 2);
    for (int i = 1; i < n; ++i) {
        if (p[i] == '\0') return i;
    }
    return n;
}

// Display columns of the character at p, whose length is bytes.
int CharColumns(const unsigned char* p, int bytes) {
    // 0x8E introduces a half-width kana, which is two bytes but takes one column.
    if (p[0] < 0x80 || p[0] == 0x8E) return 1;
    return bytes < 2 ? 1 : 2;  // a lead byte cut off by the NUL takes one column
}

// Columns of the first len bytes of text (len counts whole characters).
int ColumnsOf(const char* text, int len) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int cols = 0;
    for (int i = 0; i < len && p[i] != '\0';) {
        int n = CharBytes(p + i);
        cols += CharColumns(p + i, n);
        i += n;
    }
    return cols;
}

// A line being written: out holds size bytes, len of them used before the NUL.
struct LineOut {
    char* out;
    size_t size;
    size_t len;
};

// Appends n bytes of src; whole characters only when room runs short.
// Returns the bytes appended.
int Append(LineOut* w, const char* src, int n) {
    // When only the NUL's byte is left, nothing is appended. Example: size 10 and len 7 give room
    // 2, so "... " is cut to KeyTextCut("... ", 2) = 2 bytes.
    if (w->len + 1 >= w->size) return 0;
    int room = static_cast<int>(w->size - 1 - w->len);
    if (n > room) n = KeyTextCut(src, room);
    std::memcpy(w->out + w->len, src, static_cast<size_t>(n));
    w->len += static_cast<size_t>(n);
    w->out[w->len] = '\0';
    return n;
}

int AppendBlanks(LineOut* w, int n) {
    if (n <= 0 || w->len + 1 >= w->size) return 0;
    int room = static_cast<int>(w->size - 1 - w->len);
    if (n > room) n = room;
    std::memset(w->out + w->len, ' ', static_cast<size_t>(n));
    w->len += static_cast<size_t>(n);
    w->out[w->len] = '\0';
    return n;
}

// A cell that fits in cols columns is copied whole and padded with blanks. A wider cell keeps the
// whole characters within its first cut bytes, then gets "... ". Example: cols 20, cut 16, and
// twelve two-byte characters (24 columns) keep 8 characters (16 columns); adding 4 gives 20, so no
// blanks follow.
int CellLayout(LineOut* w, const char* cell, int cols, int cut) {
    int added = 0;
    int width = KeyTextColumns(cell);
    if (width <= cols) {
        added += Append(w, cell, static_cast<int>(std::strlen(cell)));
    } else {
        int n = KeyTextCut(cell, cut);
        added += Append(w, cell, n);
        added += Append(w, "... ", 4);
        // The width is recounted from the n bytes actually kept. Sixteen bytes of half-width kana
        // are only 8 columns, so 8 + 4 = 12 and 8 blanks pad the cell out to 20.
        width = ColumnsOf(cell, n) + 4;
    }
    return added + AppendBlanks(w, cols - width);
}

// Name of key for a cell, "-----" when it has none.
void KeyCell(uint16_t key, char* cell) {
    char name[KEY_NAME_BUF];
    // KEY_NONE, a failed conversion and an empty name all show "-----", so a key with no name on
    // this keyboard type looks like no key.
    if (key != KEY_NONE && KeyConvertString(key, name) && name[0] != '\0') {
        KeyTextCopy(cell, name, KEY_CELL_BUF);
    } else {
        KeyTextCopy(cell, KEY_CELL_NONE, KEY_CELL_BUF);
    }
}

// Name of a function for a cell, "-----" for none or an empty name.
void FuncCell(uint16_t function, char* cell) {
    // A code without a display index gets "" from KeyFuncName and so shows "-----"; this is the
    // text of hidden key-view cells.
    const char* name = function == KEY_NONE ? "" : KeyFuncName(function);
    KeyTextCopy(cell, name[0] ? name : KEY_CELL_NONE, KEY_CELL_BUF);
}

void SetTitles(int view, KEYROWS* rows) {
    KeyTextCopy(rows->title[0], view == KEY_VIEW_KEY ? "キー" : "機能", KEY_CELL_BUF);
    for (int s = 0; s < KEY_STATES; ++s)
        KeyTextCopy(rows->title[1 + s], STATE_LIST[s], KEY_CELL_BUF);
}

// Functions are visited in display order. Each function's name and its effectiveness in each state
// are computed once and shared by its four slot rows. A state where the function is not effective
// shows "*****" whatever key is stored. Filling stops without notice at KEY_ROWS_MAX.
void BuildFunctionRows(CKeyAssign* ka, int show, KEYROWS* rows) {
    for (int d = 0; d < KEY_FUNC_DISPLAY; ++d) {
        int code = KeyFuncAtDisplay(d);
        if (code < 0) continue;  // only codes with a display index are listed
        const uint16_t function = static_cast<uint16_t>(code);
        // The same for the four slot rows of the function.
        const char* name = KeyFuncName(function);
        bool effective[KEY_STATES];
        for (int s = 0; s < KEY_STATES; ++s) effective[s] = keyEffective(function, s);
        for (int slot = 0; slot < KEY_SLOTS; ++slot) {
            const uint32_t value = KeyFuncSlot(function, slot);
            uint16_t keys[KEY_STATES];
            bool assigned = false;  // what IsFullAssignable (by function) asks, in one pass
            for (int s = 0; s < KEY_STATES; ++s) {
                keys[s] = ka->GetData(value, 0, s, 0);
                assigned = assigned || keys[s] != KEY_NONE;
            }
            // Under KEY_SHOW_SET, a slot with KEY_NONE in all eight states gets no row.
            if (show == KEY_SHOW_SET && !assigned) continue;
            if (rows->count >= KEY_ROWS_MAX) return;
            KEYROW& r = rows->row[rows->count++];
            r.value = value;
            r.function = function;
            r.slot = slot;
            r.key = KEY_NONE;
            r.hidden = 0;
            KeyTextCopy(r.cell[0], name[0] ? name : KEY_CELL_NONE, KEY_CELL_BUF);
            for (int s = 0; s < KEY_STATES; ++s) {
                if (effective[s]) {
                    KeyCell(keys[s], r.cell[1 + s]);
                } else {
                    KeyTextCopy(r.cell[1 + s], KEY_CELL_INVALID, KEY_CELL_BUF);
                }
            }
        }
    }
}

// Each row's value is the key code itself, so KeyRowsFindValue and KeyRowsFindKey find it
// directly.
void AddKeyRow(CKeyAssign* ka, int show, uint16_t key, KEYROWS* rows) {
    uint16_t funcs[KEY_STATES];
    bool assigned = false;  // IsFullAssignable (by key) in one pass
    for (int s = 0; s < KEY_STATES; ++s) {
        funcs[s] = ka->GetData(key, key, s, 1);
        assigned = assigned || funcs[s] != KEY_NONE;
    }
    if (show == KEY_SHOW_SET && !assigned) return;
    if (rows->count >= KEY_ROWS_MAX) return;
    KEYROW& r = rows->row[rows->count++];
    r.value = key;
    r.function = KEY_NONE;
    r.slot = -1;
    r.key = key;
    r.hidden = 0;
    KeyCell(key, r.cell[0]);
    for (int s = 0; s < KEY_STATES; ++s) {
        // Example: a key whose state-2 function has no display index gets hidden bit 0x4, which
        // disables that cell in KeyCellChooser.
        if (funcs[s] != KEY_NONE && KeyFuncDisplayIndex(funcs[s]) < 0) r.hidden |= 1u << s;
        FuncCell(funcs[s], r.cell[1 + s]);
    }
}

bool HasName(uint16_t key) {
    char name[KEY_NAME_BUF];
    return KeyConvertString(key, name) && name[0] != '\0';
}

// The order is: space with the four modifier combinations, then each named function key, then
// codes 0x00-0x1F, then digits 1-9 and 0. The control codes and digits appear only with Ctrl and
// Shift+Ctrl.
void BuildKeyRows(CKeyAssign* ka, int show, KEYROWS* rows) {
    static const uint16_t kMods[4] = {0, KEYCODE_SHIFT, KEYCODE_CTRL, KEYCODE_SHIFT | KEYCODE_CTRL};
    for (uint16_t m : kMods) AddKeyRow(ka, show, static_cast<uint16_t>(0x0020 | m), rows);
    for (const FUNCTBL& f : FuncTbl) {
        const uint16_t key = static_cast<uint16_t>(KEYCODE_FUNC | f.number);
        // A function key with no name on this keyboard type produces no rows at all.
        if (!HasName(key)) continue;  // no key of this keyboard type
        if (f.number >= 80 && f.number <= 83) {
            AddKeyRow(ka, show, key, rows);  // kana keys: no modifiers
            continue;
        }
        for (uint16_t m : kMods) AddKeyRow(ka, show, static_cast<uint16_t>(key | m), rows);
    }
    for (uint16_t c = 0x00; c <= 0x1F; ++c) {
        AddKeyRow(ka, show, static_cast<uint16_t>(KEYCODE_CTRL | c), rows);
        AddKeyRow(ka, show, static_cast<uint16_t>(KEYCODE_SHIFT | KEYCODE_CTRL | c), rows);
    }
    static const uint16_t kDigits[10] = {0x31, 0x32, 0x33, 0x34, 0x35,
                                         0x36, 0x37, 0x38, 0x39, 0x30};
    for (uint16_t c : kDigits) {
        AddKeyRow(ka, show, static_cast<uint16_t>(KEYCODE_CTRL | c), rows);
        AddKeyRow(ka, show, static_cast<uint16_t>(KEYCODE_SHIFT | KEYCODE_CTRL | c), rows);
    }
}

}  // namespace

int KeyRowsBuild(CKeyAssign* ka, int view, int show, KEYROWS* rows) {
    // A view or show value other than the KEY and SET constants falls back to FUNC and ALL.
    rows->view = view == KEY_VIEW_KEY ? KEY_VIEW_KEY : KEY_VIEW_FUNC;
    rows->show = show == KEY_SHOW_SET ? KEY_SHOW_SET : KEY_SHOW_ALL;
    rows->count = 0;
    SetTitles(rows->view, rows);
    if (rows->view == KEY_VIEW_FUNC) {
        BuildFunctionRows(ka, rows->show, rows);
    } else {
        BuildKeyRows(ka, rows->show, rows);
    }
    return rows->count;
}

int KeyRowsFindValue(const KEYROWS* rows, uint32_t value) {
    for (int i = 0; i < rows->count; ++i) {
        if (rows->row[i].value == value) return i;
    }
    return -1;
}

int KeyRowsFindFunction(const KEYROWS* rows, uint16_t function) {
    // Because a function's slot rows are built one after another, the first match is its slot 0
    // row when that row was kept.
    if (rows->view != KEY_VIEW_FUNC || function == KEY_NONE) return -1;
    for (int i = 0; i < rows->count; ++i) {
        if (rows->row[i].function == function) return i;
    }
    return -1;
}

int KeyRowsFindKey(const KEYROWS* rows, uint16_t key) {
    if (rows->view != KEY_VIEW_KEY || key == KEY_NONE) return -1;
    return KeyRowsFindValue(rows, key);
}

// Examples: 10 rows with old row 12 give 9; a negative old row gives 0.
int KeyRowsSelectAfter(const KEYROWS* rows, int old_row) {
    if (rows->count == 0) return -1;
    if (old_row < 0) return 0;
    return old_row < rows->count ? old_row : rows->count - 1;
}

// If old_value has no row now, for example because KEY_SHOW_SET dropped an empty slot, the first
// row is chosen.
int KeyRowsSelectAfterShow(const KEYROWS* rows, uint32_t old_value) {
    if (rows->count == 0) return -1;
    int i = KeyRowsFindValue(rows, old_value);
    return i >= 0 ? i : 0;
}

// Column c maps to state c - 1. A function without a display index has no function-view row, so it
// gives -1. GetAssignNum finds the slot that holds the key, and function | slot << 16 then finds
// that slot's row.
int KeyRowsSelectAfterToFunc(CKeyAssign* ka, const KEYROWS* func_rows, uint16_t key, int column) {
    if (column < 1 || column > KEY_STATES || key == KEY_NONE) return -1;
    const int s = column - 1;
    uint16_t function = ka->GetData(key, key, s, 1);
    if (function == KEY_NONE || KeyFuncDisplayIndex(function) < 0) return -1;
    int slot = ka->GetAssignNum(function, key, s);
    if (slot < 0) return -1;
    return KeyRowsFindValue(func_rows, KeyFuncSlot(function, slot));
}

int KeyRowDeletable(CKeyAssign* ka, const KEYROWS* rows, int row) {
    if (row < 0 || row >= rows->count) return 0;
    const KEYROW& r = rows->row[row];
    if (rows->view == KEY_VIEW_FUNC) return ka->IsFullAssignable(r.value, 0) ? 0 : 1;
    // In the key view, states held only by functions without a display index do not enable "削除".
    for (int s = 0; s < KEY_STATES; ++s) {
        uint16_t f = ka->GetData(r.key, r.key, s, 1);
        if (f != KEY_NONE && KeyFuncDisplayIndex(f) >= 0) return 1;
    }
    return 0;
}

// Sensitivity is decided from the cell texts: "*****" is always off, "-----" is off only for
// delete, and column 0 can also be off when its text is a placeholder.
void KeyCellChooser(const KEYROW* row, int action, int sens[KEY_CELLS]) {
    for (int c = 0; c < KEY_CELLS; ++c) {
        const char* text = row->cell[c];
        int on = 1;
        if (std::strcmp(text, KEY_CELL_INVALID) == 0) on = 0;
        if (action == KEY_ACT_DELETE && std::strcmp(text, KEY_CELL_NONE) == 0) on = 0;
        if (c == kState4Column) on = 0;
        if (c >= 1 && (row->hidden & (1u << (c - 1)))) on = 0;
        sens[c] = on;
    }
}

// seen[] turns the four slot rows of one function into a single code; codes at or above
// KEY_FUNC_CODES are skipped.
int KeySearchTargets(const KEYROWS* rows, uint16_t* codes, int max) {
    int n = 0;
    if (rows->view != KEY_VIEW_FUNC) return 0;
    bool seen[KEY_FUNC_CODES] = {};
    for (int i = 0; i < rows->count && n < max; ++i) {
        uint16_t f = rows->row[i].function;
        if (f >= KEY_FUNC_CODES || seen[f]) continue;
        seen[f] = true;
        codes[n++] = f;
    }
    if (n < max) codes[n] = KEY_NONE;
    return n;
}

// Example: code 0x0041 with both flags set gives 0x0400 | 0x1000 | 0x0041 = 0x1441.
uint16_t KeyCaptureKey(const KEYCAPTURE* cap) {
    uint16_t key = cap->code;
    if (cap->shift) key |= KEYCODE_SHIFT;
    if (cap->ctrl) key |= KEYCODE_CTRL;
    return key;
}

int KeyTextColumns(const char* text) {
    return ColumnsOf(text, static_cast<int>(std::strlen(text)));
}

// Characters are added while the next one still fits. For "AあB" (1 + 2 + 1 bytes) with max 2 the
// result is 1, because あ would end at byte 3.
int KeyTextCut(const char* text, int max_bytes) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int i = 0;
    while (p[i] != '\0') {
        int n = CharBytes(p + i);
        if (i + n > max_bytes) break;
        i += n;
    }
    return i;
}

// The cell is appended after whatever text out already holds, so calls can be chained; size 0
// writes nothing.
int KeyCellLayout(const char* cell, int cols, int cut, char* out, size_t size) {
    if (size == 0) return 0;
    LineOut w = {out, size, std::strlen(out)};
    return CellLayout(&w, cell, cols, cut);
}

const char* KeyTitleLine(int view) {
    return view == KEY_VIEW_KEY ? STATE_LIST_MAP_KEY : STATE_LIST_MAP_JNN;
}

// The line is started empty here. When size runs short, Append cuts or drops the later cells.
int KeyRowLine(const KEYROW* row, char* line, size_t size) {
    if (size == 0) return 0;
    line[0] = '\0';
    LineOut w = {line, size, 0};
    CellLayout(&w, row->cell[0], KEY_NAME_COLS, KEY_NAME_CUT);
    for (int c = 1; c < KEY_CELLS; ++c) CellLayout(&w, row->cell[c], KEY_STATE_COLS, KEY_STATE_CUT);
    return static_cast<int>(w.len);
}

void KeyTextCopy(char* dst, const char* src, size_t size) {
    if (size == 0) return;
    int n = KeyTextCut(src, static_cast<int>(size - 1));
    // memmove is used because dst and src may overlap; cutting at size - 1 leaves room for the
    // NUL.
    std::memmove(dst, src, static_cast<size_t>(n));
    dst[n] = '\0';
}

const char* KeyFuncName(uint16_t function) {
    int d = KeyFuncDisplayIndex(function);
    if (d < 0) return "";
    // The resource id comes from the display index, and a missing text gives "".
    const char* name = ResText(IDS_FUNC_NAME_BASE + d);
    return name ? name : "";
}

int KeyGroupOfDisplay(int display) {
    if (display < 0 || display >= KEY_FUNC_DISPLAY) return -1;
    int g = 0;
    while (g + 1 < KEY_GROUPS && KeyGroupFirst(g + 1) <= display) ++g;
    return g;
}
