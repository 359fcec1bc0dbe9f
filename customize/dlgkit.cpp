#include "dlgkit.h"

#include "dlgutil.h"
#include "helpview.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/Label.h>
#include <Xm/MwmUtil.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <cstdio>
#include <cstring>

namespace {

void shell_destroyed(Widget, XtPointer client, XtPointer) {
    TezuDlg* dlg = static_cast<TezuDlg*>(client);
    dlg->shell = dlg->board = dlg->ok = dlg->cancel = dlg->help = nullptr;
    if (dlg->result == 100) dlg->result = 0;  // taken down with its parent
}

void ok_pressed(Widget, XtPointer client, XtPointer) {
    TezuDlg* dlg = static_cast<TezuDlg*>(client);
    if (dlg->result != 100) return;
    if (dlg->on_ok == nullptr || dlg->on_ok(dlg)) TezuDlgEnd(dlg, 1);
}

void cancel_pressed(Widget, XtPointer client, XtPointer) {
    TezuDlg* dlg = static_cast<TezuDlg*>(client);
    if (dlg->result != 100) return;
    if (dlg->on_cancel == nullptr || dlg->on_cancel(dlg)) TezuDlgEnd(dlg, 0);
}

void help_pressed(Widget, XtPointer client, XtPointer) {
    HelpDialog(static_cast<TezuDlg*>(client)->help_topic);
}

Widget bottom_button(TezuDlg* dlg, const char* name, const char* text, int x, int y,
                     XtCallbackProc proc) {
    return TezuDlgButton(dlg, name, text, x, y, TEZU_DLG_BUTTON_WIDTH, TEZU_DLG_BUTTON_HEIGHT, proc,
                         dlg);
}

}  // namespace

void TezuDlgCreate(TezuDlg* dlg, Widget parent, const char* name, const char* dlg_title, int width,
                   int height, int help_topic) {
    dlg->result = 100;
    dlg->help_topic = help_topic;

    char shell_name[128];
    snprintf(shell_name, sizeof shell_name, "%s_popup", name);
    dlg->shell =
        XtVaCreatePopupShell(shell_name, xmDialogShellWidgetClass, parent, XmNmwmDecorations,
                             MWM_DECOR_BORDER | MWM_DECOR_TITLE, XmNmwmFunctions, MWM_FUNC_MOVE,
                             XmNdeleteResponse, XmDO_NOTHING, nullptr);
    XtAddCallback(dlg->shell, XmNdestroyCallback, shell_destroyed, dlg);

    XmString t = TezuXmString(dlg_title);
    // The default button's frame is drawn around 了解, outside the button's
    // own size: give the bottom row that much room to the board's edges.
    const int frame_room = 8;
    dlg->board = XtVaCreateWidget(
        name, xmBulletinBoardWidgetClass, dlg->shell, XmNwidth, width + frame_room, XmNheight,
        height + frame_room, XmNresizePolicy, XmRESIZE_NONE, XmNnoResize, True, XmNautoUnmanage,
        False, XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, XmNdialogTitle, t, XmNmarginWidth,
        0, XmNmarginHeight, 0, nullptr);
    XmStringFree(t);

    int count = help_topic >= 0 ? 3 : 2;
    int x = width - TEZU_DLG_MARGIN - count * TEZU_DLG_BUTTON_WIDTH - (count - 1) * TEZU_DLG_MARGIN;
    int y = height - TEZU_DLG_MARGIN - TEZU_DLG_BUTTON_HEIGHT;
    int step = TEZU_DLG_BUTTON_WIDTH + TEZU_DLG_MARGIN;
    dlg->ok = bottom_button(dlg, "IDOK", "了解", x, y, ok_pressed);
    dlg->cancel = bottom_button(dlg, "IDCANCEL", "取消し", x + step, y, cancel_pressed);
    if (help_topic >= 0)
        dlg->help = bottom_button(dlg, "IDHELP", "ヘルプ", x + 2 * step, y, help_pressed);
    XtVaSetValues(dlg->board, XmNdefaultButton, dlg->ok, XmNcancelButton, dlg->cancel, nullptr);
}

int TezuDlgRun(TezuDlg* dlg) {
    if (dlg->board != nullptr && dlg->result == 100) XtManageChild(dlg->board);
    TezuModalWait(&dlg->result);
    // Destruction may still be pending in an outer dispatch: nothing may call
    // back into dlg, which belongs to the caller, once we return.
    if (dlg->shell != nullptr) {
        XtRemoveCallback(dlg->shell, XmNdestroyCallback, shell_destroyed, dlg);
        XtRemoveAllCallbacks(dlg->ok, XmNactivateCallback);
        XtRemoveAllCallbacks(dlg->cancel, XmNactivateCallback);
        if (dlg->help != nullptr) XtRemoveAllCallbacks(dlg->help, XmNactivateCallback);
    }
    return dlg->result;
}

void TezuDlgEnd(TezuDlg* dlg, int result) {
    if (dlg->result != 100) return;
    dlg->result = result;
    if (dlg->shell != nullptr) {
        XtUnmanageChild(dlg->board);
        XtDestroyWidget(dlg->shell);
    }
}

int TezuDlgRefuse(TezuDlg* dlg, int title_id, int text_id) {
    DispMessage1(dlg->board, title_id, text_id);
    return 0;
}

Widget TezuDlgLabel(TezuDlg* dlg, const char* name, const char* text, int x, int y) {
    XmString s = TezuXmString(text);
    Widget w =
        XtVaCreateManagedWidget(name, xmLabelWidgetClass, dlg->board, XmNx, x, XmNy, y,
                                XmNlabelString, s, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    XmStringFree(s);
    return w;
}

Widget TezuDlgButton(TezuDlg* dlg, const char* name, const char* text, int x, int y, int width,
                     int height, XtCallbackProc activate, XtPointer client) {
    XmString s = TezuXmString(text);
    Widget w = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, dlg->board, XmNx, x, XmNy, y,
                                       XmNwidth, width, XmNheight, height, XmNrecomputeSize, False,
                                       XmNlabelString, s, nullptr);
    XmStringFree(s);
    if (activate != nullptr) XtAddCallback(w, XmNactivateCallback, activate, client);
    return w;
}

Widget TezuDlgTextField(TezuDlg* dlg, const char* name, int x, int y, int width, int max_bytes) {
    return XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, dlg->board, XmNx, x, XmNy, y,
                                   XmNwidth, width, XmNmaxLength, max_bytes, nullptr);
}

Widget TezuDlgToggle(TezuDlg* dlg, const char* name, const char* text, int x, int y, int radio) {
    XmString s = TezuXmString(text);
    Widget w = XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, dlg->board, XmNx, x, XmNy,
                                       y, XmNlabelString, s, XmNindicatorType,
                                       radio ? XmONE_OF_MANY : XmN_OF_MANY, nullptr);
    XmStringFree(s);
    return w;
}

int TezuDlgGetText(Widget field, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return -1;
    buffer[0] = '\0';
    char* text = nullptr;
    if (XmIsTextField(field))
        text = XmTextFieldGetString(field);
    else if (XmIsText(field))
        text = XmTextGetString(field);
    if (text == nullptr) return 0;
    int len = static_cast<int>(strlen(text));
    if (len >= size) {
        XtFree(text);
        return -1;
    }
    memcpy(buffer, text, len + 1);
    XtFree(text);
    return len;
}
