// The key customize window on the dialog kit. Rows, lines, look-ups and the
// apply steps are in key_rows and key_change; this file builds the controls
// and calls them.
#include "keymaindlg.h"

#include "appshell.h"
#include "dlgkit.h"
#include "dlgutil.h"
#include "key_change.h"
#include "key_history.h"
#include "key_rows.h"
#include "key_store.h"
#include "keychgdlg.h"
#include "style_catalog.h"
#include "style_ops.h"
#include "styledlg.h"
#include "table_io.h"
#include "ut_strlib.h"

#include <X11/keysym.h>
#include <Xm/List.h>
#include <Xm/ToggleBG.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Each widget is set by build and cleared by forget_widgets when the window goes away.
Widget IDD_KEY_MAIN = nullptr;
Widget IDC_STATIC_STYLE = nullptr;
Widget IDC_RADIO_ALL = nullptr;
Widget IDC_RADIO_SETTED = nullptr;
Widget IDC_BUTTON_SEARCH = nullptr;
Widget IDC_LIST_KEY = nullptr;
Widget IDC_RADIO_FUNC = nullptr;
Widget IDC_RADIO_KEY = nullptr;
Widget IDC_STATIC_EXPLAIN = nullptr;
Widget IDC_BUTTON_CHANGE = nullptr;
Widget IDC_BUTTON_DELETE = nullptr;
Widget IDC_BUTTON_UNDO = nullptr;
Widget IDC_BUTTON_REDO = nullptr;
Widget IDC_BUTTON_EXPORT = nullptr;
Widget IDC_BUTTON_IMPORT = nullptr;

// The view and show modes are not reset on opening, so the last choice carries over. build sets
// the radios from them.
int CKeyMainDlg_m_mode = KEY_VIEW_FUNC;
int CKeyMainDlg_m_showMode = KEY_SHOW_ALL;
// The table being edited. CKeyMainDlg_Load reinitializes it, and ok_check copies it to the working
// table.
CKeyAssign CKeyMainDlg_keyAssign;

namespace {

const char kNoListStyle[] = "出荷時設定";
const char kExplainFunc[] = "機能に対して割り付けられているキーが表示されています。";
const char kExplainKey[] = "キーに対して割り付けられている機能が表示されています。";
const char kExplainWait[] = "しばらくおまちください...";
const char kSearchFunc[] = "機能を検索...";
const char kSearchKey[] = "キーを検索...";

enum {
    // BUTTON_Y puts Change and Delete one margin above the bottom. Worked example: the fourth edit
    // button's right edge is EDIT_X + 3 * EDIT_STEP + button width, which is WIDTH - 20, the same
    // edge as the search button (WIDTH - 170 + 150).
    WIDTH = 960,
    HEIGHT = 580,
    LIST_X = 15,
    LIST_Y = 104,
    LIST_WIDTH = 930,
    LIST_HEIGHT = 380,
    BUTTON_Y = HEIGHT - TEZU_DLG_MARGIN - TEZU_DLG_BUTTON_HEIGHT,
    // Undo, redo, export and import: a row at the right, below the search
    // button and beside the show-mode choice, ending where the search button ends.
    EDIT_Y = 40,
    EDIT_STEP = TEZU_DLG_BUTTON_WIDTH + TEZU_DLG_MARGIN,
    EDIT_X = WIDTH - 20 - 4 * EDIT_STEP + TEZU_DLG_MARGIN,
};

// Offered on the first export, when no file has been used yet.
const char kExportName[] = "keys.tsv";

// The main window, used only while main_open is true.
TezuDlg dlg;
bool main_open = false;
// The rows of the current view. The list shows the title at position 1 and row i at position i +
// 2.
KEYROWS rows;
char lines[KEY_ROWS_MAX][KEY_LINE_BUF];
// One more than the rows, for the title line at index 0.
const char* texts[KEY_ROWS_MAX + 1];
// Current cell (m_keyList_cell): data row (-1 none) and column (0 name, 1-8 states).
int cell_row = -1;
int cell_column = 0;
// The steps of this opening.
KeyEditHistory history;
// The file last exported or imported, offered again.
char file_path[1024] = "";

CKeyAssign* ka() {
    // Every access to the table goes through here.
    return &CKeyMainDlg_keyAssign;
}

bool up() {
    // Checked after every nested dialog, so nothing touches the window or its rows once it has
    // closed.
    return main_open && dlg.board != nullptr && dlg.result == 100;
}

void update_history_buttons() {
    XtSetSensitive(IDC_BUTTON_UNDO, history.CanUndo() ? True : False);
    XtSetSensitive(IDC_BUTTON_REDO, history.CanRedo() ? True : False);
}

void update_buttons() {
    update_history_buttons();
    // Change needs a valid current row. Delete also needs KeyRowDeletable for that row.
    bool row = cell_row >= 0 && cell_row < rows.count;
    XtSetSensitive(IDC_BUTTON_CHANGE, row ? True : False);
    XtSetSensitive(IDC_BUTTON_DELETE, row && KeyRowDeletable(ka(), &rows, cell_row) ? True : False);
}

// Rebuilds the rows of the current view and fills the list in one call.
void rebuild() {
    // Leaves the current cell at none, so callers select a row afterwards.
    KeyRowsBuild(ka(), CKeyMainDlg_m_mode, CKeyMainDlg_m_showMode, &rows);
    texts[0] = KeyTitleLine(CKeyMainDlg_m_mode);
    for (int i = 0; i < rows.count; i++) {
        KeyRowLine(&rows.row[i], lines[i], sizeof lines[i]);
        texts[i + 1] = lines[i];
    }
    TezuDlgListFill(IDC_LIST_KEY, rows.count + 1, texts);
    cell_row = -1;
    cell_column = 0;
    update_buttons();
}

// Selects data row r (the current cell becomes (r, 0)); nothing for r < 0.
void select_row(int r) {
    // Out-of-range rows, including -1 from a failed lookup, clear the list selection and the
    // current row.
    if (r < 0 || r >= rows.count) {
        XmListDeselectAllItems(IDC_LIST_KEY);
        cell_row = -1;
        update_buttons();
        return;
    }
    // The title occupies position 1, so row 0 is position 2.
    TezuDlgListSelect(IDC_LIST_KEY, r + 2, 1);
}

void set_explain(const char* text) {
    SetDlgItemTextl(IDC_STATIC_EXPLAIN, text);
}

void show_view_texts() {
    bool func = CKeyMainDlg_m_mode == KEY_VIEW_FUNC;
    SetDlgItemTextl(IDC_BUTTON_SEARCH, func ? kSearchFunc : kSearchKey);
    set_explain(func ? kExplainFunc : kExplainKey);
}

void list_selected(Widget, XtPointer, XtPointer call) {
    int pos = static_cast<XmListCallbackStruct*>(call)->item_position;
    // A click on the title line is undone at once. Any other click sets the row and resets the
    // column to the name column.
    if (pos <= 1) {
        // The title line is not a row.
        XmListDeselectPos(IDC_LIST_KEY, 1);
        cell_row = -1;
    } else {
        cell_row = pos - 2;
        cell_column = 0;
    }
    update_buttons();
}

// The row under the keyboard cursor, or -1 on the title line.
int kbd_row() {
    // The Change and Delete handlers act on the keyboard cursor, not the selection. For example,
    // position 5 gives row 3.
    int pos = XmListGetKbdItemPos(IDC_LIST_KEY);
    return pos >= 2 && pos - 2 < rows.count ? pos - 2 : -1;
}

// ---------------------------------------------------------------------------
// Cell chooser (IDD_KEY_MAP): the current row's nine cells as buttons.

TezuDlg map_dlg;

void cell_pressed(Widget, XtPointer client, XtPointer) {
    // The column travels as the client pointer. It ends the run with 1 + column so that 0 stays
    // free for a cancel.
    TezuDlgEnd(&map_dlg, 1 + static_cast<int>(reinterpret_cast<intptr_t>(client)));
}

// Returns the chosen column, or -1.
int choose_cell(int action, const char* title) {
    // cell_row must already be a valid row, since the handlers set it from kbd_row first. There is
    // one label and button per cell, 32 apart, and each button shows the cell's content.
    map_dlg = TezuDlg{};
    TezuDlgCreate(&map_dlg, dlg.board, "IDD_KEY_MAP", title, 420, 330, -1, TEZU_DLG_CANCEL_ONLY);
    const KEYROW* row = &rows.row[cell_row];
    int sens[KEY_CELLS];
    // The logic decides per cell which ones the action may use. The others are greyed.
    KeyCellChooser(row, action, sens);
    for (int c = 0; c < KEY_CELLS; c++) {
        char name[32];
        int y = 12 + c * 32;
        snprintf(name, sizeof name, "IDC_STATIC_CELL%d", c);
        TezuDlgLabel(map_dlg.board, name, rows.title[c], 20, y + 12);
        snprintf(name, sizeof name, "IDC_BUTTON_CELL%d", c);
        Widget b = TezuDlgButton(map_dlg.board, name, row->cell[c], 160, y, 240, 28, cell_pressed,
                                 reinterpret_cast<XtPointer>(static_cast<intptr_t>(c)));
        XtSetSensitive(b, sens[c] ? True : False);
    }
    TezuDlgFit(&map_dlg);
    int result = TezuDlgRun(&map_dlg);
    // Results 1 to KEY_CELLS map back to columns. For example, the button for column 3 ends with 4
    // and returns 3. A cancel gives -1.
    return result >= 1 && result <= KEY_CELLS ? result - 1 : -1;
}

// After a change or delete: the list again, the same row index selected
// (a row that lost its last assignment leaves an assigned-only list).
void refresh_after_edit(int old_row) {
    rebuild();
    select_row(KeyRowsSelectAfter(&rows, old_row));
}

void report_apply(int code) {
    // A code with no message shows nothing.
    const char* text = KeyApplyMessage(code);
    if (text != nullptr) TezuDlgRefuse(dlg.board, {KeyApplyTitle(), text});
}

// Each change of the table is one step of the history, named by its row.
void begin_step(uint32_t value) {
    // Begun only after the nested dialog is accepted, so a cancel leaves no step.
    history.Begin(ka(), KeyStepRow(CKeyMainDlg_m_mode, value));
}

void change_cell(int row, int column) {
    // A copy, so value and key stay fixed while the nested dialogs run.
    const KEYROW r = rows.row[row];
    int code = KEY_APPLY_NOCHANGE;
    // Four cases. In the function view, a state column changes one key and the name column changes
    // all states. In the key view, a state column changes one function and the name column changes
    // all. In every case column - 1 is the state index.
    if (CKeyMainDlg_m_mode == KEY_VIEW_FUNC && column > 0) {
        uint16_t key = 0;
        if (!CKeyChangeKeyDlg_CKeyChangeKeyDlg(dlg.board, ka(), r.value, column - 1, &key) || !up())
            return;
        begin_step(r.value);
        code = KeyApplyChangeKey(ka(), r.value, column - 1, key);
    } else if (CKeyMainDlg_m_mode == KEY_VIEW_FUNC) {
        uint16_t keys[KEY_STATES] = {};
        if (!CKeyChangeAllDlg_CKeyChangeAllDlg(dlg.board, ka(), r.value, keys) || !up()) return;
        begin_step(r.value);
        code = KeyApplyChangeAll(ka(), r.value, keys);
    } else if (column > 0) {
        uint16_t function = KEY_NONE;
        if (!CKeyChangeFuncDlg_CKeyChangeFuncDlg(dlg.board, ka(), r.key, column - 1, &function) ||
            !up())
            return;
        begin_step(r.value);
        code = KeyApplyChangeFunc(ka(), r.key, column - 1, function);
    } else {
        uint16_t funcs[KEY_STATES];
        if (!CKeyChgAllFuncDlg_CKeyChgAllFuncDlg(dlg.board, ka(), r.key, funcs) || !up()) return;
        begin_step(r.value);
        code = KeyApplyChangeAllFunc(ka(), r.key, funcs);
    }
    // The step is closed before the message and the refresh. cell_column is restored afterwards,
    // because rebuild resets it to 0.
    history.End(ka());
    report_apply(code);
    refresh_after_edit(row);
    cell_column = column;
}

void delete_cell(int row, int column) {
    KEYMESSAGE msg;
    uint32_t value = rows.row[row].value;
    // When the logic has no question for this cell, nothing happens. Otherwise deleting needs the
    // user's yes and a window that is still up.
    if (!KeyDeleteQuestion(ka(), CKeyMainDlg_m_mode, value, column, &msg)) return;
    if (!TezuDlgAsk(dlg.board, {msg.title, msg.text}) || !up()) return;
    begin_step(value);
    int code = KeyApplyDelete(ka(), CKeyMainDlg_m_mode, value, column);
    history.End(ka());
    report_apply(code);
    refresh_after_edit(row);
    cell_column = column;
}

// ---------------------------------------------------------------------------
// Views and show modes.

void view_changed(Widget w, XtPointer, XtPointer call) {
    // Radios report being unset as well, and only the set one is handled. The old cell's key and
    // column are taken before rebuild clears them.
    if (!static_cast<XmToggleButtonCallbackStruct*>(call)->set) return;
    int mode = w == IDC_RADIO_KEY ? KEY_VIEW_KEY : KEY_VIEW_FUNC;
    if (mode == CKeyMainDlg_m_mode) return;
    uint16_t key = cell_row >= 0 && cell_row < rows.count ? rows.row[cell_row].key : KEY_NONE;
    int column = cell_row >= 0 ? cell_column : 0;
    set_explain(kExplainWait);
    // Paints the wait text before the rebuild, which may take a while.
    XmUpdateDisplay(IDC_STATIC_EXPLAIN);
    CKeyMainDlg_m_mode = mode;
    rebuild();
    show_view_texts();
    // The key view starts at row 0. The function view looks for the row matching the old key and
    // column.
    if (mode == KEY_VIEW_KEY)
        select_row(0);
    else
        select_row(KeyRowsSelectAfterToFunc(ka(), &rows, key, column));
}

void show_changed(Widget w, XtPointer, XtPointer call) {
    if (!static_cast<XmToggleButtonCallbackStruct*>(call)->set) return;
    int show = w == IDC_RADIO_SETTED ? KEY_SHOW_SET : KEY_SHOW_ALL;
    if (show == CKeyMainDlg_m_showMode) return;
    // The old row's value lets KeyRowsSelectAfterShow find the same row in the new list.
    uint32_t value =
        cell_row >= 0 && cell_row < rows.count ? rows.row[cell_row].value : 0xFFFFFFFFu;
    CKeyMainDlg_m_showMode = show;
    rebuild();
    select_row(KeyRowsSelectAfterShow(&rows, value));
}

// The buttons and the shortcuts forward to the public handlers, so every path shares the same up()
// checks.
void change_pressed(Widget, XtPointer, XtPointer) {
    CKeyMainDlg_OnBtnChange();
}
void delete_pressed(Widget, XtPointer, XtPointer) {
    CKeyMainDlg_OnBtnDelete();
}
void search_pressed(Widget, XtPointer, XtPointer) {
    CKeyMainDlg_OnBtnSearch();
}
void undo_pressed(Widget, XtPointer, XtPointer) {
    CKeyMainDlg_OnBtnUndo();
}
void redo_pressed(Widget, XtPointer, XtPointer) {
    CKeyMainDlg_OnBtnRedo();
}
void export_pressed(Widget, XtPointer, XtPointer) {
    CKeyMainDlg_OnBtnExport();
}
void import_pressed(Widget, XtPointer, XtPointer) {
    CKeyMainDlg_OnBtnImport();
}
void undo_key(void*) {
    CKeyMainDlg_OnBtnUndo();
}
void redo_key(void*) {
    CKeyMainDlg_OnBtnRedo();
}

// After an undo or redo: the list again, the step's row selected when the
// list shows it.
void show_step(int step_row) {
    rebuild();
    // When the list no longer shows the step's row, for example an unassigned row in the
    // assigned-only mode, row 0 is selected.
    int r = KeyStepFind(&rows, step_row);
    select_row(r >= 0 ? r : 0);
}

// 了解: compare with the save copy, ask about a shipped style, and copy into
// the working table only when the window really closes.
int ok_check(TezuDlg*) {
    // A negative result is an engine failure. When the table differs, CKeyMainDlg_KeyEndCheck may
    // stop the close. up() is checked again after that possible nested dialog and before the
    // commit.
    int differs = CKeyMainDlg_DiffersFromSave(ka());
    if (differs < 0) {
        report_apply(KEY_APPLY_ENGINE);
        return 0;
    }
    if (differs == 1 && !CKeyMainDlg_KeyEndCheck()) return 0;
    if (!up()) return 0;
    if (!CKeyMainDlg_CommitToWorking(ka())) {
        report_apply(KEY_APPLY_ENGINE);
        return 0;
    }
    return 1;
}

void build() {
    // Placed over the style dialog when it exists, and over the first window otherwise.
    Widget parent = ID_STYLE_DLG != nullptr ? ID_STYLE_DLG : first_window;
    TezuDlgCreate(&dlg, parent, "IDD_KEY_MAIN", "TEZU12キーカスタマイズ", WIDTH, HEIGHT,
                  KEY_MAIN_HELP_TOPIC);
    dlg.on_ok = ok_check;
    Widget b = dlg.board;
    IDD_KEY_MAIN = b;
    TezuDlgLabel(b, "IDC_STATIC_STYLELABEL", "スタイル:", LIST_X, 14);
    IDC_STATIC_STYLE = TezuDlgLabel(b, "IDC_STATIC_STYLE", "", 90, 14);
    IDC_BUTTON_SEARCH = TezuDlgButton(b, "IDC_BUTTON_SEARCH", kSearchFunc, WIDTH - 170, 8, 150, 30,
                                      search_pressed, nullptr);
    Widget show_box = TezuDlgRadioBox(b, "IDC_RADIO_SHOW", LIST_X, 40, 1);
    IDC_RADIO_ALL = TezuDlgRadio(show_box, "IDC_RADIO_ALL", "すべて表示");
    IDC_RADIO_SETTED = TezuDlgRadio(show_box, "IDC_RADIO_SETTED", "設定済みの項目のみ表示");
    const int bw = TEZU_DLG_BUTTON_WIDTH, bh = TEZU_DLG_BUTTON_HEIGHT;
    IDC_BUTTON_UNDO = TezuDlgButton(b, "IDC_BUTTON_UNDO", "元に戻す", EDIT_X, EDIT_Y, bw, bh,
                                    undo_pressed, nullptr);
    IDC_BUTTON_REDO = TezuDlgButton(b, "IDC_BUTTON_REDO", "やり直し", EDIT_X + EDIT_STEP, EDIT_Y,
                                    bw, bh, redo_pressed, nullptr);
    IDC_BUTTON_EXPORT = TezuDlgButton(b, "IDC_BUTTON_EXPORT", "書き出し...", EDIT_X + 2 * EDIT_STEP,
                                      EDIT_Y, bw, bh, export_pressed, nullptr);
    IDC_BUTTON_IMPORT = TezuDlgButton(b, "IDC_BUTTON_IMPORT", "読み込み...", EDIT_X + 3 * EDIT_STEP,
                                      EDIT_Y, bw, bh, import_pressed, nullptr);
    TezuDlgLabel(b, "IDC_STATIC_LIST", "設定一覧:", LIST_X, 80);
    Widget view_box = TezuDlgRadioBox(b, "IDC_RADIO_VIEW", 120, 72, 1);
    IDC_RADIO_FUNC = TezuDlgRadio(view_box, "IDC_RADIO_FUNC", "機能");
    IDC_RADIO_KEY = TezuDlgRadio(view_box, "IDC_RADIO_KEY", "キー");
    IDC_LIST_KEY = TezuDlgList(b, "IDC_LIST_KEY", LIST_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT, 0);
    XtAddCallback(IDC_LIST_KEY, XmNbrowseSelectionCallback, list_selected, nullptr);
    IDC_STATIC_EXPLAIN =
        TezuDlgLabel(b, "IDC_STATIC_EXPLAIN", "", LIST_X, LIST_Y + LIST_HEIGHT + 10);
    IDC_BUTTON_CHANGE =
        TezuDlgButton(b, "IDC_BUTTON_CHANGE", "変更...", LIST_X, BUTTON_Y, TEZU_DLG_BUTTON_WIDTH,
                      TEZU_DLG_BUTTON_HEIGHT, change_pressed, nullptr);
    IDC_BUTTON_DELETE = TezuDlgButton(
        b, "IDC_BUTTON_DELETE", "削除", LIST_X + TEZU_DLG_BUTTON_WIDTH + TEZU_DLG_MARGIN, BUTTON_Y,
        TEZU_DLG_BUTTON_WIDTH, TEZU_DLG_BUTTON_HEIGHT, delete_pressed, nullptr);
    // The radios are set before their callbacks are added, so the initial state runs no view or
    // show handler.
    XmToggleButtonGadgetSetState(
        CKeyMainDlg_m_showMode == KEY_SHOW_SET ? IDC_RADIO_SETTED : IDC_RADIO_ALL, True, True);
    XmToggleButtonGadgetSetState(
        CKeyMainDlg_m_mode == KEY_VIEW_KEY ? IDC_RADIO_KEY : IDC_RADIO_FUNC, True, True);
    XtAddCallback(IDC_RADIO_ALL, XmNvalueChangedCallback, show_changed, nullptr);
    XtAddCallback(IDC_RADIO_SETTED, XmNvalueChangedCallback, show_changed, nullptr);
    XtAddCallback(IDC_RADIO_FUNC, XmNvalueChangedCallback, view_changed, nullptr);
    XtAddCallback(IDC_RADIO_KEY, XmNvalueChangedCallback, view_changed, nullptr);
    // The list gets the first focus. Ctrl+Z and Ctrl+Y reach undo and redo through the same
    // handlers as the buttons.
    dlg.first = IDC_LIST_KEY;
    TezuDlgShortcut(&dlg, ControlMask, XK_z, undo_key, nullptr);
    TezuDlgShortcut(&dlg, ControlMask, XK_y, redo_key, nullptr);
}

void forget_widgets() {
    // Run whenever the window goes away, so the handlers never use widgets that no longer exist.
    IDD_KEY_MAIN = IDC_STATIC_STYLE = IDC_RADIO_ALL = IDC_RADIO_SETTED = nullptr;
    IDC_BUTTON_SEARCH = IDC_LIST_KEY = IDC_RADIO_FUNC = IDC_RADIO_KEY = nullptr;
    IDC_STATIC_EXPLAIN = IDC_BUTTON_CHANGE = IDC_BUTTON_DELETE = nullptr;
    IDC_BUTTON_UNDO = IDC_BUTTON_REDO = IDC_BUTTON_EXPORT = IDC_BUTTON_IMPORT = nullptr;
}

}  // namespace

int CKeyMainDlg_Open() {
    // A second open while one is up is refused.
    if (main_open) return 0;
    dlg = TezuDlg{};
    build();
    // The style: the current one, or the factory settings with no list.
    if (fl_nonlist) {
        aut_strlcpy(sty_sname_key_save, kNoListStyle, sizeof sty_sname_key_save);
        sty_sfname_key_save[0] = '\0';
        aut_strlcpy(style_name, kNoListStyle, sizeof style_name);
        SetDlgItemTextl(IDC_STATIC_STYLE, kNoListStyle);
        XtSetSensitive(IDC_STATIC_STYLE, False);
    } else {
        bool in = sty_nowstyle_idx >= 0 && sty_nowstyle_idx < sty_sname_ct;
        SetDlgItemTextl(IDC_STATIC_STYLE, in ? sty_sname[sty_nowstyle_idx] : sty_sname_key_save);
    }
    CKeyMainDlg_Load();
    show_view_texts();
    // Set last, so up() stays false while the window is being built.
    main_open = true;
    return 1;
}

void CKeyMainDlg_Load() {
    // Reloads from the working tables. The history is cleared, so undo never crosses a reload.
    ka()->Init(&fkeyindex, fkeyassigndata);
    history.Clear();
    rebuild();
}

void CKeyMainDlg_Refresh(int row) {
    refresh_after_edit(row);
}

void CKeyMainDlg_Close() {
    if (!main_open) return;
    // Ends the run with 0, like a cancel, and drops the widget handles.
    TezuDlgEnd(&dlg, 0);
    main_open = false;
    forget_widgets();
}

int CKeyMainDlg_CKeyMainDlg() {
    if (!CKeyMainDlg_Open()) return 0;
    // Open only builds the window. The run happens here, and afterwards the state is cleared the
    // same way Close clears it.
    int result = TezuDlgRun(&dlg);
    main_open = false;
    forget_widgets();
    return result == 1 ? 1 : 0;
}

void CKeyMainDlg_OnBtnChange() {
    if (!up()) return;
    int row = kbd_row();
    if (row < 0) return;
    // choose_cell reads the row from cell_row, so the row is set before it runs.
    cell_row = row;
    int column = choose_cell(KEY_ACT_CHANGE, "キーの変更");
    if (column < 0 || !up()) return;
    cell_column = column;
    change_cell(row, column);
}

void CKeyMainDlg_OnBtnDelete() {
    if (!up()) return;
    int row = kbd_row();
    if (row < 0) return;
    cell_row = row;
    int column = choose_cell(KEY_ACT_DELETE, "削除");
    if (column < 0 || !up()) return;
    cell_column = column;
    delete_cell(row, column);
}

void CKeyMainDlg_OnBtnSearch() {
    if (!up()) return;
    if (CKeyMainDlg_m_mode == KEY_VIEW_FUNC) {
        uint16_t codes[KEY_SEARCH_MAX + 1];
        // In the function view, the search offers the functions named by the current rows, at most
        // KEY_SEARCH_MAX. In the key view, it captures a key and selects its row. A failed lookup
        // clears the selection through select_row.
        int n = KeySearchTargets(&rows, codes, KEY_SEARCH_MAX);
        uint16_t function = KEY_NONE;
        if (!CSearchDlg_CSearchDlg(dlg.board, codes, n, &function) || !up()) return;
        select_row(KeyRowsFindFunction(&rows, function));
    } else {
        KEYCAPTURE cap = {};
        if (!CChgFromKeyDlg_CChgFromKeyDlg(dlg.board, &cap) || !up()) return;
        select_row(KeyRowsFindKey(&rows, KeyCaptureKey(&cap)));
    }
}

void CKeyMainDlg_OnBtnUndo() {
    if (!up() || !history.CanUndo()) return;
    // Undo and Redo return the step's row, which show_step selects when it is shown.
    show_step(history.Undo(ka()));
}

void CKeyMainDlg_OnBtnRedo() {
    if (!up() || !history.CanRedo()) return;
    show_step(history.Redo(ka()));
}

void CKeyMainDlg_OnBtnExport() {
    if (!up()) return;
    // The last-used path is edited in a copy, so a cancelled selection leaves it unchanged.
    if (file_path[0] == '\0') aut_strlcpy(file_path, kExportName, sizeof file_path);
    char path[sizeof file_path];
    aut_strlcpy(path, file_path, sizeof path);
    if (!TezuDlgFileSelect(dlg.board, TableExportTitle(), 1, path, sizeof path) || !up()) return;
    aut_strlcpy(file_path, path, sizeof file_path);
    static KeyTable t;
    std::string shown, message;
    TezuDlgFileShown(path, &shown);
    // The table is taken from the assignment first, and a failure there is reported as an engine
    // error.
    if (!KeyTableTake(ka(), &t)) {
        report_apply(KEY_APPLY_ENGINE);
        return;
    }
    if (!KeyTableExport(path, shown.c_str(), t, &message))
        TezuDlgRefuse(dlg.board, {TableExportTitle(), message.c_str()});
}

void CKeyMainDlg_OnBtnImport() {
    if (!up()) return;
    char path[sizeof file_path];
    aut_strlcpy(path, file_path, sizeof path);
    // file_path is updated only once a file is chosen.
    if (!TezuDlgFileSelect(dlg.board, TableImportTitle(), 0, path, sizeof path) || !up()) return;
    aut_strlcpy(file_path, path, sizeof file_path);
    static KeyTable t;
    std::string shown, message;
    TezuDlgFileShown(path, &shown);
    if (!KeyTableImport(path, shown.c_str(), &t, &message)) {
        TezuDlgRefuse(dlg.board, {TableImportTitle(), message.c_str()});
        return;
    }
    // The imported table replaces the assignment through the history, so Undo can take it back.
    // The view is then rebuilt with row 0 selected.
    if (!history.Replace(ka(), t, -1)) {
        report_apply(KEY_APPLY_ENGINE);
        return;
    }
    rebuild();
    select_row(0);
}
