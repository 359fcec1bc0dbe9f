// The style list window: the user's styles with the current one marked, the
// style operations, the two customizers, and OK / Cancel / Help.
#pragma once

#include <Xm/Xm.h>

// Widgets, named by control id.
extern Widget ID_STYLE_DLG;          // fixed 660 x 365 bulletin board in the shell
extern Widget IDC_STATIC_STYLELIST;  // "スタイル一覧"
extern Widget IDC_LIST_STYLE;        // the list (browse selection)
extern Widget IDM_STYLE_POPUP;       // button-3 menu of the list
extern Widget ID_BUTTON_STYLE_SEL;   // "スタイルの選択"
extern Widget ID_BUTTON_STYLE_ADD;   // "追加..."
extern Widget ID_BUTTON_STYLE_DEL;   // "削除"
extern Widget ID_BUTTON_CHGNAME;     // "名称変更..."
extern Widget IDC_BTKEY;             // "キーカスタマイズ..."
extern Widget IDC_BTROMA;            // "ローマ字カスタマイズ..."
extern Widget IDC_STYLE_OK;          // "了解" (widget name IDOK)
extern Widget IDC_STYLE_CANCEL;      // "取消し" (widget name IDCANCEL)
extern Widget IDC_STYLE_HELP;        // "ヘルプ" (widget name IDHELP)

enum { STYLE_HELP_TOPIC = 8 };

// Windows this one opens. Each returns when its window has closed. A null
// entry keeps its button insensitive: the windows plug in here as they are
// built.
struct StyleDlgEntries {
    int (*add)();             // style add dialog
    int (*del)(Widget list);  // delete the selected style
    int (*rename)();          // rename dialog
    int (*key)();             // key customizer
    int (*romaji)();          // romaji customizer
};
extern StyleDlgEntries style_dlg_entries;

// Builds the whole window, hidden, as the child of first_window (once).
void CStyleDlg_onInitDialog();
// Busy cursor on or off; the buttons follow the awaited requests.
void CStyleDlg_BusyOn();
void CStyleDlg_BusyOff();
// The one redraw of the window after any change of the catalogue (the
// selection included): buttons, then the list.
void CStyleDlg_Refresh();

// Start of a showing: fresh catalogue request, busy cursor, empty list.
void CStyleDlg_CStyleDlg();
// Start and done messages: prepare and map the shell, or unmap it.
int CStyleDlg_Start(int im, int ic);
int CStyleDlg_Done();
// Destroy callback of the shell: ends the process.
void CStyleDlg_OnDestroy(Widget w, XtPointer client, XtPointer call);

// Refills the list from the catalogue (one bulk call) and selects item
// sty_sname_idx + 1 with its selection callback.
void sty_init_disp(Widget list);
// After the catalogue arrived: button sensitivity, then the list.
void StyleSelectInit(Widget parent);
// After every operation that can change the number of styles.
void CStyleDlg_StyleDisp();
// Sensitivity of every button from the catalogue and the awaited replies.
void CStyleDlg_UpdateButtons();

void CStyleDlg_OnSelect();
// Makes the selected style current, asking first when tables have unsaved
// changes. Returns 1 when the style was switched.
int CStyleDlg_StyleSelect();
void CStyleDlg_OnAdd();
void CStyleDlg_OnDel();
void CStyleDlg_OnButtonChgname();
void CStyleDlg_OnBtkey();
void CStyleDlg_OnBtroma();
void CStyleDlg_OnOK();
void CStyleDlg_OnCancel();
void CStyleDlg_OnHelp();
