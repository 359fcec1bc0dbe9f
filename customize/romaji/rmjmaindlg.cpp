// The romaji customize window on the dialog kit. Rows, edits, search and the
// table copies are in rmj_edit; this file builds the controls and calls it.
#include "appshell.h"
#include "dlgkit.h"
#include "dlgutil.h"
#include "resstr.h"
#include "rmj_edit.h"
#include "rmj_preview.h"
#include "rmjdlg.h"
#include "romaji_store.h"
#include "style_catalog.h"
#include "style_ops.h"
#include "styledlg.h"
#include "table_io.h"
#include "ut_strlib.h"

#include <X11/keysym.h>
#include <string>

namespace CRmjMainDlg {
Widget IDD_RMJ_MAIN = nullptr;
Widget IDC_STATIC_STYLE = nullptr;
Widget IDC_MATRIX_RMJ = nullptr;
Widget IDC_EDIT_SEARCH = nullptr;
Widget IDC_BUTTON_SPECIAL = nullptr;
Widget IDC_BUTTON_NEXT = nullptr;
Widget IDC_BUTTON_CHANGE = nullptr;
Widget IDC_BUTTON_ADD = nullptr;
Widget IDC_BUTTON_DELETE = nullptr;
Widget IDC_BUTTON_UNDO = nullptr;
Widget IDC_BUTTON_REDO = nullptr;
Widget IDC_BUTTON_EXPORT = nullptr;
Widget IDC_BUTTON_IMPORT = nullptr;
Widget IDC_EDIT_PREVIEW = nullptr;
Widget IDC_STATIC_PREVIEW = nullptr;
}  // namespace CRmjMainDlg

using namespace CRmjMainDlg;

namespace {

enum {
    WIDTH = 360,
    HEIGHT = 300,
    MARGIN_X = 15,
    LIST_Y = 44,
    VISIBLE_ROWS = 14,
    SIDE_WIDTH = 125,
    GAP = 14,
    BUTTON_HEIGHT = TEZU_DLG_BUTTON_HEIGHT,
    SEARCH_TEXT = 64,
    QUESTION_SIZE = RMJ_QUESTION_TEXT,
    // The preview field takes ASCII letters, one byte each.
    PREVIEW_INPUT = 64,
    FILE_PATH = 4096,
};

const char* const kTitles[] = {"ローマ字", "かな"};
// Column widths in characters of the list's font.
const short kWidths[] = {8, 10};

TezuDlg dlg;
bool main_open = false;
const char* cells[2 * RK_MAX_ENTRIES];

bool up() {
    return main_open && dlg.board != nullptr && dlg.result == 100;
}

void update_buttons() {
    const Boolean rows = rmjmain_matrix_nums > 0 ? True : False;
    XtSetSensitive(IDC_BUTTON_CHANGE, rows);
    XtSetSensitive(IDC_BUTTON_DELETE, rows);
    XtSetSensitive(IDC_BUTTON_UNDO, RmjMainCanUndo() ? True : False);
    XtSetSensitive(IDC_BUTTON_REDO, RmjMainCanRedo() ? True : False);
}

void show_selection() {
    TezuDlgMatrixSelectRow(IDC_MATRIX_RMJ, rmjmain_row);
}

// What the preview's label shows.
std::string preview_shown;

// The kana the working table and shift-key rule give for the preview
// field's text (the rules are RmjPreview's).
void update_preview() {
    if (IDC_EDIT_PREVIEW == nullptr) return;
    char typed[PREVIEW_INPUT];
    char kana[RMJ_PREVIEW_TEXT];
    if (TezuDlgGetText(IDC_EDIT_PREVIEW, typed, sizeof typed) < 0 ||
        RmjPreviewShift(&RKINFO, typed, special_rule_item[SR_SHIFT_ATOZ], kana, sizeof kana) < 0)
        kana[0] = '\0';
    // Most table changes leave the kana as they were: the label is set only
    // when they differ (setting it lays the label out again).
    if (preview_shown == kana) return;
    preview_shown = kana;
    SetDlgItemTextl(IDC_STATIC_PREVIEW, kana);
}

void preview_typed(Widget, XtPointer, XtPointer) {
    if (up()) update_preview();
}

// The rows as they are now, in one call, with the current row selected.
void fill() {
    for (int i = 0; i < rmjmain_rows.count; i++) {
        cells[2 * i] = rmjmain_rows.rows[i].roma;
        cells[2 * i + 1] = rmjmain_rows.rows[i].kana;
    }
    TezuDlgMatrixFill(IDC_MATRIX_RMJ, rmjmain_rows.count, cells);
    show_selection();
    update_buttons();
    update_preview();
}

// After a dialog: the table may have changed, the row index stays.
void refill() {
    RmjMainRefill();
    fill();
}

void show_message(int msg) {
    if (msg != 0) TezuDlgRefuse(dlg.board, ResMessage(RMJ_MSG_TITLE, msg));
}

// The shipped-style question, which runs a nested loop: it counts only while
// the window is still up.
int end_check() {
    const int ok = CKeyMainDlg_KeyEndCheck();
    return ok && up() ? 1 : 0;
}

int ok_check(TezuDlg*) {
    return RmjMainOk(end_check);
}

void cell_picked(Widget, int row, int, XtPointer) {
    CRmjMainDlg_OnSelectRow(row);
}

void search_typed(Widget w, XtPointer, XtPointer) {
    if (!up()) return;
    char text[SEARCH_TEXT];
    if (TezuDlgGetText(w, text, sizeof text) < 0) return;
    if (RmjMainSearch(text) >= 0) show_selection();
}

void call_handler(Widget, XtPointer client, XtPointer) {
    reinterpret_cast<void (*)()>(client)();
}

void call_shortcut(void* data) {
    reinterpret_cast<void (*)()>(data)();
}

Widget side_button(Widget board, const char* name, const char* text, int x, int y, int width,
                   void (*handler)()) {
    return TezuDlgButton(board, name, text, x, y, width, BUTTON_HEIGHT, call_handler,
                         reinterpret_cast<XtPointer>(handler));
}

void build() {
    Widget parent = ID_STYLE_DLG != nullptr ? ID_STYLE_DLG : first_window;
    TezuDlgCreate(&dlg, parent, "IDD_RMJ_MAIN", "TEZU12ローマ字カスタマイズ", WIDTH, HEIGHT,
                  RMJ_MAIN_HELP_TOPIC);
    dlg.on_ok = ok_check;
    Widget b = dlg.board;
    IDD_RMJ_MAIN = b;
    TezuDlgLabel(b, "IDC_STATIC_STYLELABEL", "スタイル", MARGIN_X, 14);
    IDC_STATIC_STYLE = TezuDlgLabel(b, "IDC_STATIC_STYLE", "", MARGIN_X + 75, 14);

    Widget list = TezuDlgFrame(b, "IDC_FRAME_LIST", "設定一覧", MARGIN_X, LIST_Y, 0, 0);
    IDC_MATRIX_RMJ = TezuDlgMatrix(list, "IDC_MATRIX_RMJ", 6, 4, 2, kTitles, kWidths, VISIBLE_ROWS,
                                   cell_picked, nullptr);

    // The buttons beside the list and the search below it, wherever the
    // list's font puts its edges.
    XtWidgetGeometry frame = {};
    XtQueryGeometry(XtParent(list), nullptr, &frame);
    const int SIDE_X = MARGIN_X + frame.width + GAP;
    const int SEARCH_Y = LIST_Y + frame.height + GAP;
    IDC_BUTTON_ADD = side_button(b, "IDC_BUTTON_ADD", "追加...", SIDE_X, LIST_Y + 20, SIDE_WIDTH,
                                 CRmjMainDlg_OnBtnAdd);
    IDC_BUTTON_CHANGE = side_button(b, "IDC_BUTTON_CHANGE", "変更...", SIDE_X, LIST_Y + 60,
                                    SIDE_WIDTH, CRmjMainDlg_OnBtnChange);
    IDC_BUTTON_DELETE = side_button(b, "IDC_BUTTON_DELETE", "削除", SIDE_X, LIST_Y + 100,
                                    SIDE_WIDTH, CRmjMainDlg_OnBtnDelete);
    IDC_BUTTON_SPECIAL = side_button(b, "IDC_BUTTON_SPECIAL", "特殊設定...", SIDE_X, LIST_Y + 160,
                                     SIDE_WIDTH, CRmjMainDlg_OnBtnSpecial);
    // A column of its own for undo and the files, so the others stay put.
    const int EXTRA_X = SIDE_X + SIDE_WIDTH + GAP;
    IDC_BUTTON_UNDO = side_button(b, "IDC_BUTTON_UNDO", "元に戻す", EXTRA_X, LIST_Y + 20,
                                  SIDE_WIDTH, CRmjMainDlg_OnBtnUndo);
    IDC_BUTTON_REDO = side_button(b, "IDC_BUTTON_REDO", "やり直し", EXTRA_X, LIST_Y + 60,
                                  SIDE_WIDTH, CRmjMainDlg_OnBtnRedo);
    IDC_BUTTON_EXPORT = side_button(b, "IDC_BUTTON_EXPORT", "書き出し...", EXTRA_X, LIST_Y + 160,
                                    SIDE_WIDTH, CRmjMainDlg_OnBtnExport);
    IDC_BUTTON_IMPORT = side_button(b, "IDC_BUTTON_IMPORT", "読み込み...", EXTRA_X, LIST_Y + 200,
                                    SIDE_WIDTH, CRmjMainDlg_OnBtnImport);

    Widget search = TezuDlgFrame(b, "IDC_FRAME_SEARCH", "検索", MARGIN_X, SEARCH_Y, 0, 0);
    IDC_EDIT_SEARCH = TezuDlgTextField(search, "IDC_EDIT_SEARCH", 8, 6, 220, RMJ_ROMA_FIELD - 1);
    XtAddCallback(IDC_EDIT_SEARCH, XmNvalueChangedCallback, search_typed, nullptr);
    IDC_BUTTON_NEXT = side_button(search, "IDC_BUTTON_NEXT", "次を検索", 240, 6,
                                  TEZU_DLG_BUTTON_WIDTH, CRmjMainDlg_OnBtnNext);
    // Return in the search field looks for the next match.
    TezuDlgFieldDefault(IDC_EDIT_SEARCH, IDC_BUTTON_NEXT);

    // The preview row below the search, as wide as the button columns reach.
    XtWidgetGeometry search_frame = {};
    XtQueryGeometry(XtParent(search), nullptr, &search_frame);
    const int PREVIEW_Y = SEARCH_Y + search_frame.height + GAP;
    const int OUTPUT_X = 240;
    Widget preview = TezuDlgFrame(b, "IDC_FRAME_PREVIEW", "試し入力", MARGIN_X, PREVIEW_Y, 0, 0);
    IDC_EDIT_PREVIEW = TezuDlgTextField(preview, "IDC_EDIT_PREVIEW", 8, 6, 220, PREVIEW_INPUT - 1);
    XtAddCallback(IDC_EDIT_PREVIEW, XmNvalueChangedCallback, preview_typed, nullptr);
    IDC_STATIC_PREVIEW = TezuDlgOutput(preview, "IDC_STATIC_PREVIEW", OUTPUT_X, 12,
                                       EXTRA_X + SIDE_WIDTH - MARGIN_X - OUTPUT_X - 16);
    preview_shown = " ";  // what TezuDlgOutput starts with

    dlg.first = IDC_EDIT_SEARCH;
    TezuDlgFit(&dlg);
    TezuDlgShortcut(&dlg, ControlMask, XK_z, call_shortcut,
                    reinterpret_cast<void*>(CRmjMainDlg_OnBtnUndo));
    TezuDlgShortcut(&dlg, ControlMask, XK_y, call_shortcut,
                    reinterpret_cast<void*>(CRmjMainDlg_OnBtnRedo));
}

void forget_widgets() {
    IDD_RMJ_MAIN = IDC_STATIC_STYLE = IDC_MATRIX_RMJ = IDC_EDIT_SEARCH = nullptr;
    IDC_BUTTON_SPECIAL = IDC_BUTTON_NEXT = IDC_BUTTON_CHANGE = nullptr;
    IDC_BUTTON_ADD = IDC_BUTTON_DELETE = nullptr;
    IDC_BUTTON_UNDO = IDC_BUTTON_REDO = IDC_BUTTON_EXPORT = IDC_BUTTON_IMPORT = nullptr;
    IDC_EDIT_PREVIEW = IDC_STATIC_PREVIEW = nullptr;
}

}  // namespace

int CRmjMainDlg_Open() {
    if (main_open) return 0;
    dlg = TezuDlg{};
    build();
    // The style: the current one, or the factory settings with no list.
    if (fl_nonlist) {
        SetDlgItemTextl(IDC_STATIC_STYLE, ResString(IDS_FACTORY_SETTING));
    } else {
        const bool in = sty_nowstyle_idx >= 0 && sty_nowstyle_idx < sty_sname_ct;
        SetDlgItemTextl(IDC_STATIC_STYLE, in ? sty_sname[sty_nowstyle_idx] : sty_sname_rmj_save);
    }
    CRmjMainDlg_Load();
    main_open = true;
    return 1;
}

void CRmjMainDlg_Load() {
    RmjMainOpen(fl_nonlist);
    fill();
}

void CRmjMainDlg_Refill() {
    refill();
}

void CRmjMainDlg_Close() {
    if (!main_open) return;
    TezuDlgEnd(&dlg, 0);
    main_open = false;
    forget_widgets();
    RmjMainCancel();
}

int CRmjMainDlg_CRmjMainDlg() {
    if (!CRmjMainDlg_Open()) return 0;
    const int result = TezuDlgRun(&dlg);
    main_open = false;
    forget_widgets();
    if (result != 1) {
        RmjMainCancel();
        return 0;
    }
    return 1;
}

void CRmjMainDlg_OnSelectRow(int row) {
    if (!up() || row < 0 || row >= rmjmain_matrix_nums) return;
    rmjmain_row = row;
    show_selection();
}

void CRmjMainDlg_OnBtnAdd() {
    if (!up()) return;
    CRmjAddDlg_CRmjAddDlg(dlg.board);
    if (!up()) return;
    refill();
}

void CRmjMainDlg_OnBtnChange() {
    if (!up() || !RmjMainChangeOpen()) return;
    CRmjChangeDlg_CRmjChangeDlg(dlg.board);
    if (!up()) return;
    refill();
}

void CRmjMainDlg_OnBtnDelete() {
    if (!up() || rmjmain_row < 0 || rmjmain_row >= rmjmain_rows.count) return;
    char text[QUESTION_SIZE];
    RmjRemoveQuestion(rmjmain_rows.rows[rmjmain_row], text, sizeof text);
    if (!TezuDlgAsk(dlg.board, {ResString(RMJ_MSG_DEL_TITLE), text}) || !up()) return;
    RmjMainRemove();
    fill();
}

void CRmjMainDlg_OnBtnNext() {
    if (!up()) return;
    char text[SEARCH_TEXT];
    if (TezuDlgGetText(IDC_EDIT_SEARCH, text, sizeof text) < 0) return;
    if (RmjMainSearchNext(text) >= 0) show_selection();
}

void CRmjMainDlg_OnBtnSpecial() {
    if (!up()) return;
    const int result = CSpecialRuleDlg_CSpecialRuleDlg(dlg.board);
    if (result < 0) {
        TezuDlgRefuse(dlg.board, {"ローマ字特殊設定", ResString(RMJ_MSG_NO_START)});
        return;
    }
    if (result != 1 || !up()) return;
    const int msg = RmjMainSpecialApply();
    fill();
    show_message(msg);
}

void CRmjMainDlg_OnBtnUndo() {
    if (!up() || !RmjMainUndo()) return;
    fill();
}

void CRmjMainDlg_OnBtnRedo() {
    if (!up() || !RmjMainRedo()) return;
    fill();
}

void CRmjMainDlg_OnBtnExport() {
    if (!up()) return;
    char path[FILE_PATH] = "romaji.tsv";
    if (!TezuDlgFileSelect(dlg.board, "ローマ字の書き出し", 1, path, sizeof path) || !up()) return;
    std::string shown, message;
    TezuDlgFileShown(path, &shown);
    if (!RmjTableExport(path, shown.c_str(), RKINFO, RmjMainShiftValue(), &message))
        TezuDlgRefuse(dlg.board, {TableExportTitle(), message.c_str()});
}

void CRmjMainDlg_OnBtnImport() {
    if (!up()) return;
    char path[FILE_PATH] = "";
    if (!TezuDlgFileSelect(dlg.board, "ローマ字の読み込み", 0, path, sizeof path) || !up()) return;
    std::string shown, message;
    TezuDlgFileShown(path, &shown);
    static RmjTsv read;
    if (!RmjTableImport(path, shown.c_str(), &read, &message)) {
        TezuDlgRefuse(dlg.board, {TableImportTitle(), message.c_str()});
        return;
    }
    RmjMainReplace(read.info, read.has_shift ? read.shift.c_str() : nullptr);
    fill();
}
