// The style list window. Callbacks are thin: the catalogue rules, the
// requests and the save sequence live in style_catalog and engine_msg.
#include "styledlg.h"

#include "appshell.h"
#include "dlgkit.h"
#include "dlgutil.h"
#include "engine_msg.h"
#include "helpview.h"
#include "resstr.h"
#include "style_catalog.h"
#include "style_ops.h"

#include <Xm/BulletinB.h>
#include <Xm/List.h>
#include <cstdlib>

// These stay null until CStyleDlg_onInitDialog runs; CStyleDlg_UpdateButtons does nothing before
// then.
Widget ID_STYLE_DLG = nullptr;
Widget IDC_STATIC_STYLELIST = nullptr;
Widget IDC_LIST_STYLE = nullptr;
Widget IDM_STYLE_POPUP = nullptr;
Widget ID_BUTTON_STYLE_SEL = nullptr;
Widget ID_BUTTON_STYLE_ADD = nullptr;
Widget ID_BUTTON_STYLE_DEL = nullptr;
Widget ID_BUTTON_CHGNAME = nullptr;
Widget IDC_BTKEY = nullptr;
Widget IDC_BTROMA = nullptr;
Widget IDC_STYLE_OK = nullptr;
Widget IDC_STYLE_CANCEL = nullptr;
Widget IDC_STYLE_HELP = nullptr;

// Zero-initialised: with no entries, those buttons stay insensitive and their handlers return at
// once.
StyleDlgEntries style_dlg_entries = {};

namespace {

// Counts the showings: a start message that arrives while a question is up
// replaces the catalogue the question was about.
unsigned showing = 0;

enum {
    DLG_WIDTH = 660,
    DLG_HEIGHT = 365,
    // Frame on the left: label, list and the four style buttons.
    FRAME_X = 10,
    FRAME_Y = 10,
    FRAME_WIDTH = 445,
    FRAME_HEIGHT = 300,
    LIST_X = 10,
    LIST_Y = 32,
    LIST_WIDTH = 285,
    LIST_HEIGHT = 252,
    STYLE_BUTTON_X = 308,
    STYLE_BUTTON_WIDTH = 120,
    // Customizer buttons at the top right.
    CUST_BUTTON_X = 470,
    CUST_BUTTON_WIDTH = 180,
    // OK, Cancel and Help along the bottom.
    BOTTOM_Y = 323,
    BOTTOM_WIDTH = 100,
    BUTTON_HEIGHT = 30,
};

void call_handler(Widget, XtPointer client, XtPointer) {
    // client carries the handler itself, as stored by button and by the help menu item.
    reinterpret_cast<void (*)()>(client)();
}

// Style list window handlers are plain functions: client is the handler.
Widget button(Widget board, const char* name, const char* text, int x, int y, int width,
              void (*handler)()) {
    return TezuDlgButton(board, name, text, x, y, width, BUTTON_HEIGHT, call_handler,
                         reinterpret_cast<XtPointer>(handler));
}

void list_selected(Widget, XtPointer, XtPointer call) {
    const XmListCallbackStruct* cbs = static_cast<XmListCallbackStruct*>(call);
    // XmList counts positions from 1, so position 1 is slot 0. No upper bound is checked here;
    // CStyleDlg_OnSelect checks the range.
    if (cbs != nullptr && cbs->item_position >= 1)
        sty_sname_idx = static_cast<short>(cbs->item_position - 1);
}

void list_double_clicked(Widget w, XtPointer client, XtPointer call) {
    // The row is taken first, so the select handler acts on the row that was double-clicked.
    list_selected(w, client, call);
    CStyleDlg_OnSelect();
}

int tables_changed() {
    int key = engine_hooks.key_changed && engine_hooks.key_changed();
    int romaji = engine_hooks.romaji_changed && engine_hooks.romaji_changed();
    // A null hook counts as unchanged; a romaji change counts only while there is a current style.
    return key || (romaji && fl_nowstyle);
}

// Runs a customizer on the current style, whatever is selected in the list.
void run_customizer(int flag, int (*window)()) {
    if (window == nullptr) return;
    // style_flg is 1 for the key customizer and 2 for romaji while the window runs, and is reset
    // to 0 afterwards.
    style_flg = flag;
    if (sty_sname_idx != sty_nowstyle_idx && sty_nowstyle_idx < sty_sname_ct)
        TezuDlgListSelect(IDC_LIST_STYLE, sty_nowstyle_idx + 1, 1);
    window();
    style_flg = 0;
    // The list is redrawn because the customizer may have changed the catalogue.
    CStyleDlg_Refresh();
}

}  // namespace

void CStyleDlg_onInitDialog() {
    // The window is built only once; later showings reuse it.
    if (ID_STYLE_DLG != nullptr) return;
    ID_STYLE_DLG = XtVaCreateManagedWidget(
        "ID_STYLE_DLG", xmBulletinBoardWidgetClass, first_window, XmNwidth, DLG_WIDTH, XmNheight,
        DLG_HEIGHT, XmNresizePolicy, XmRESIZE_NONE, XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);

    // The frame is made with zero size and its outer widget is then sized, as with the add
    // dialog's frames.
    Widget inner = TezuDlgFrame(ID_STYLE_DLG, "IDC_FRAME_STYLE", nullptr, FRAME_X, FRAME_Y, 0, 0);
    XtVaSetValues(XtParent(inner), XmNwidth, FRAME_WIDTH, XmNheight, FRAME_HEIGHT, nullptr);
    IDC_STATIC_STYLELIST = TezuDlgLabel(inner, "IDC_STATIC_STYLELIST", "スタイル一覧", LIST_X, 8);
    IDC_LIST_STYLE =
        TezuDlgList(inner, "IDC_LIST_STYLE", LIST_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT, 0);
    XtAddCallback(IDC_LIST_STYLE, XmNbrowseSelectionCallback, list_selected, nullptr);
    XtAddCallback(IDC_LIST_STYLE, XmNdefaultActionCallback, list_double_clicked, nullptr);
    sty_nowstyle_idx = 0;
    sty_sname_idx = 0;

    IDM_STYLE_POPUP = TezuDlgPopupMenu(IDC_LIST_STYLE, "IDM_STYLE_POPUP");
    TezuDlgMenuItem(IDM_STYLE_POPUP, "IDM_HELP", "ヘルプ", call_handler,
                    reinterpret_cast<XtPointer>(CStyleDlg_OnHelp));

    ID_BUTTON_STYLE_SEL = button(inner, "ID_BUTTON_STYLE_SEL", "スタイルの選択", STYLE_BUTTON_X,
                                 LIST_Y, STYLE_BUTTON_WIDTH, CStyleDlg_OnSelect);
    ID_BUTTON_STYLE_ADD = button(inner, "ID_BUTTON_STYLE_ADD", "追加...", STYLE_BUTTON_X,
                                 LIST_Y + 40, STYLE_BUTTON_WIDTH, CStyleDlg_OnAdd);
    ID_BUTTON_STYLE_DEL = button(inner, "ID_BUTTON_STYLE_DEL", "削除", STYLE_BUTTON_X, LIST_Y + 80,
                                 STYLE_BUTTON_WIDTH, CStyleDlg_OnDel);
    ID_BUTTON_CHGNAME = button(inner, "ID_BUTTON_CHGNAME", "名称変更...", STYLE_BUTTON_X,
                               LIST_Y + 120, STYLE_BUTTON_WIDTH, CStyleDlg_OnButtonChgname);

    IDC_BTKEY = button(ID_STYLE_DLG, "IDC_BTKEY", "キーカスタマイズ...", CUST_BUTTON_X, FRAME_Y + 8,
                       CUST_BUTTON_WIDTH, CStyleDlg_OnBtkey);
    IDC_BTROMA = button(ID_STYLE_DLG, "IDC_BTROMA", "ローマ字カスタマイズ...", CUST_BUTTON_X,
                        FRAME_Y + 48, CUST_BUTTON_WIDTH, CStyleDlg_OnBtroma);

    int right = DLG_WIDTH - 10;
    // Example: right is 650, so OK sits at 330, Cancel at 440 and Help at 550, each 100 wide with
    // 10 between them.
    IDC_STYLE_OK = button(ID_STYLE_DLG, "IDOK", "了解", right - 3 * BOTTOM_WIDTH - 20, BOTTOM_Y,
                          BOTTOM_WIDTH, CStyleDlg_OnOK);
    IDC_STYLE_CANCEL = button(ID_STYLE_DLG, "IDCANCEL", "取消し", right - 2 * BOTTOM_WIDTH - 10,
                              BOTTOM_Y, BOTTOM_WIDTH, CStyleDlg_OnCancel);
    IDC_STYLE_HELP = button(ID_STYLE_DLG, "IDHELP", "ヘルプ", right - BOTTOM_WIDTH, BOTTOM_Y,
                            BOTTOM_WIDTH, CStyleDlg_OnHelp);
    // Return presses 了解 (or the focused button), Escape 取消し; each showing
    // starts with the focus on the list.
    TezuDlgKeys(ID_STYLE_DLG, IDC_STYLE_OK, IDC_STYLE_CANCEL, first_window, IDC_LIST_STYLE);

    CStyleDlg_UpdateButtons();
}

void CStyleDlg_BusyOn() {
    busy_on();
    CStyleDlg_UpdateButtons();
}

void CStyleDlg_BusyOff() {
    busy_off();
    CStyleDlg_UpdateButtons();
}

void CStyleDlg_Refresh() {
    // Clears the flag set by a successful add, then rebuilds the list and the buttons.
    fl_styadd = 0;
    StyleSelectInit(ID_STYLE_DLG);
}

void CStyleDlg_CStyleDlg() {
    // Counted before the data is prepared, so a question still open from the previous showing sees
    // the change and drops its answer.
    showing++;
    CStyleDlg_PrepareData();
    // The list shows the previous showing's styles until the reply: empty it.
    CStyleDlg_Refresh();
}

int CStyleDlg_Start(int im, int ic) {
    engine_on_start(im, ic);
    CStyleDlg_CStyleDlg();
    XtMapWidget(first_window);
    return 1;
}

int CStyleDlg_Done() {
    XtUnmapWidget(first_window);
    engine_on_done();
    CStyleDlg_UpdateButtons();
    return 1;
}

void CStyleDlg_OnDestroy(Widget, XtPointer, XtPointer) {
    // Destroying the window ends the process.
    exit(0);
}

void sty_init_disp(Widget list) {
    char items[STY_SLOTS][STY_ITEM_SIZE];
    const char* texts[STY_SLOTS];
    int count = sty_list_items(items);
    for (int i = 0; i < count; i++) texts[i] = items[i];
    TezuDlgListFill(list, count, texts);
    if (count > 0)
        TezuDlgListSelect(list, sty_sname_idx >= 0 && sty_sname_idx < count ? sty_sname_idx + 1 : 1,
                          1);
}

void StyleSelectInit(Widget) {
    CStyleDlg_UpdateButtons();
    sty_init_disp(IDC_LIST_STYLE);
}

void CStyleDlg_StyleDisp() {
    CStyleDlg_UpdateButtons();
}

void CStyleDlg_UpdateButtons() {
    if (ID_STYLE_DLG == nullptr) return;
    const StyleDlgEntries& e = style_dlg_entries;
    StyleButtonRules r = sty_button_rules();
    XtSetSensitive(ID_BUTTON_STYLE_SEL, r.select ? True : False);
    // A button is sensitive only when the rules allow it and its entry is filled; select has no
    // entry and follows the rules alone.
    XtSetSensitive(ID_BUTTON_STYLE_DEL, r.del && e.del ? True : False);
    XtSetSensitive(ID_BUTTON_CHGNAME, r.rename && e.rename ? True : False);
    XtSetSensitive(ID_BUTTON_STYLE_ADD, r.add && e.add ? True : False);
    XtSetSensitive(IDC_BTKEY, r.key && e.key ? True : False);
    XtSetSensitive(IDC_BTROMA, r.romaji && e.romaji ? True : False);
}

void CStyleDlg_OnSelect() {
    if (!sty_button_rules().select) return;
    if (sty_sname_idx < 0 || sty_sname_idx >= sty_sname_ct) return;
    // Selecting the style that is already current does nothing.
    if (sty_sname_idx == sty_nowstyle_idx) return;
    CStyleDlg_StyleSelect();
    if (fl_nonlist) fl_nonlist = 0;
}

int CStyleDlg_StyleSelect() {
    if (tables_changed()) {
        // The showing is noted before the modal question; if a new catalogue arrives while it is
        // up, the answer is dropped.
        unsigned asked_in = showing;
        TezuMessage question = ResMessage(IDS_STYLE_SELECT, IDS_STYLE_CHANGE_DISCARDS);
        if (TezuDlgAsk(ID_STYLE_DLG, question) != 1) return 0;
        if (asked_in != showing || sty_sname_idx < 0 || sty_sname_idx >= sty_sname_ct)
            return 0;  // the catalogue was replaced meanwhile
    }
    // The selection becomes current before its tables are requested, and the list is refreshed to
    // show it.
    sty_set_current_from_selection();
    request_current_tables();
    CStyleDlg_Refresh();
    return 1;
}

void CStyleDlg_OnAdd() {
    if (style_dlg_entries.add == nullptr) return;
    style_dlg_entries.add();
    // The list is refreshed after the add entry returns, whatever its result, which also clears
    // fl_styadd.
    CStyleDlg_Refresh();
}

void CStyleDlg_OnDel() {
    if (style_dlg_entries.del == nullptr) return;
    style_dlg_entries.del(IDC_LIST_STYLE);
    CStyleDlg_Refresh();
}

void CStyleDlg_OnButtonChgname() {
    if (style_dlg_entries.rename == nullptr) return;
    style_dlg_entries.rename();
    CStyleDlg_Refresh();
}

void CStyleDlg_OnBtkey() {
    run_customizer(1, style_dlg_entries.key);
}

void CStyleDlg_OnBtroma() {
    run_customizer(2, style_dlg_entries.romaji);
}

void CStyleDlg_OnOK() {
    CStyleDlg_SaveAndClose();
}

void CStyleDlg_OnCancel() {
    CStyleDlg_CancelAndClose();
}

void CStyleDlg_OnHelp() {
    HelpDialog(STYLE_HELP_TOPIC);
}
