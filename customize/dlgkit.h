// The modal dialog every window of the program builds on: a bulletin board
// for the dialog's own controls, 了解 / 取消し / ヘルプ along the bottom, and a
// nested event loop that runs until a button decides. A check hook may refuse
// 了解 (after telling the user why); the dialog then stays open.
#pragma once

#include <Xm/Xm.h>

struct TezuDlg;

// Return 1 to let the dialog close, 0 to keep it open.
typedef int (*TezuDlgCheck)(TezuDlg* dlg);

struct TezuDlg {
    Widget shell = nullptr;            // dialog shell (named <name>_popup)
    Widget board = nullptr;            // bulletin board for the controls (named <name>)
    Widget ok = nullptr;               // "IDOK"
    Widget cancel = nullptr;           // "IDCANCEL"
    Widget help = nullptr;             // "IDHELP", only with a help topic
    int result = 100;                  // 100 while up; 1 OK, 0 Cancel, or TezuDlgEnd's value
    int help_topic = -1;               // help topic of ヘルプ, or -1 for no help button
    TezuDlgCheck on_ok = nullptr;      // before closing with 1; null accepts
    TezuDlgCheck on_cancel = nullptr;  // before closing with 0; null accepts
    void* data = nullptr;              // for the hooks
};

enum {
    TEZU_DLG_BUTTON_WIDTH = 100,
    TEZU_DLG_BUTTON_HEIGHT = 30,
    TEZU_DLG_MARGIN = 10,
};

// Builds the dialog hidden: width x height pixels, buttons in a row at the
// bottom right, title in locale text, full application modal, move-only.
void TezuDlgCreate(TezuDlg* dlg, Widget parent, const char* name, const char* title, int width,
                   int height, int help_topic);
// Shows the dialog and runs the event loop until it closes; returns result.
int TezuDlgRun(TezuDlg* dlg);
// Closes the dialog with result (for buttons of the dialog's own).
void TezuDlgEnd(TezuDlg* dlg, int result);
// Tells the user why 了解 was refused (resource strings) and returns 0, so a
// check hook can `return TezuDlgRefuse(dlg, title_id, text_id);`.
int TezuDlgRefuse(TezuDlg* dlg, int title_id, int text_id);

// Controls placed at fixed positions on the board.
Widget TezuDlgLabel(TezuDlg* dlg, const char* name, const char* text, int x, int y);
Widget TezuDlgButton(TezuDlg* dlg, const char* name, const char* text, int x, int y, int width,
                     int height, XtCallbackProc activate, XtPointer client);
Widget TezuDlgTextField(TezuDlg* dlg, const char* name, int x, int y, int width, int max_bytes);
Widget TezuDlgToggle(TezuDlg* dlg, const char* name, const char* text, int x, int y, int radio);

// Text of a text field into buffer (size bytes). Returns its length, or -1
// when it does not fit (buffer then holds "").
int TezuDlgGetText(Widget field, char* buffer, int size);
