#include "dlgutil.h"

#include "appshell.h"
#include "dtsvc.h"
#include "resstr.h"

#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/MwmUtil.h>
#include <Xm/List.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <cstdio>
#include <cstring>

int warning_ret = 0;

namespace {

// Window-manager decorations of the boxes: border and title bar.
const int BOX_DECORATIONS = MWM_DECOR_BORDER | MWM_DECOR_TITLE;

void box_closed(Widget w, XtPointer client, XtPointer) {
    *static_cast<int*>(client) = 0;
    XtUnmanageChild(w);
    XtDestroyWidget(XtParent(w));
}

void question_ok(Widget w, XtPointer client, XtPointer) {
    *static_cast<int*>(client) = 1;
    XtUnmanageChild(w);
    XtDestroyWidget(XtParent(w));
}

Widget create_box(Widget parent, int question) {
    Arg args[4];
    int n = 0;
    XtSetArg(args[n], XmNautoUnmanage, False);
    n++;
    XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    n++;
    Widget box = question ? XmCreateQuestionDialog(parent, const_cast<char*>("warning"), args, n)
                          : XmCreateWarningDialog(parent, const_cast<char*>("warning"), args, n);
    XtVaSetValues(XtParent(box), XmNmwmDecorations, BOX_DECORATIONS, XmNdeleteResponse,
                  XmDO_NOTHING, nullptr);
    return box;
}

void set_box_texts(Widget box, const char* text, const char* box_title, const char* ok,
                   const char* cancel) {
    XmString t = TezuXmString(box_title ? box_title : "");
    XmString m = TezuXmString(text ? text : "");
    XmString o = TezuXmString(ok);
    XtVaSetValues(box, XmNdialogTitle, t, XmNmessageString, m, XmNokLabelString, o, nullptr);
    if (cancel != nullptr) {
        XmString c = TezuXmString(cancel);
        XtVaSetValues(box, XmNcancelLabelString, c, nullptr);
        XmStringFree(c);
    }
    XmStringFree(t);
    XmStringFree(m);
    XmStringFree(o);
}

void show_box(Widget box) {
    XtManageChild(box);
    XtPopup(XtParent(box), XtGrabNone);
}

}  // namespace

XmString TezuXmString(const char* text) {
    if (text == nullptr) text = "";
    XmString result = nullptr;
    for (;;) {
        const char* nl = strchr(text, '\n');
        size_t len = nl ? static_cast<size_t>(nl - text) : strlen(text);
        char* line = XtMalloc(len + 1);
        memcpy(line, text, len);
        line[len] = '\0';
        XmString piece = XmStringCreateLocalized(line);
        XtFree(line);
        result = result ? XmStringConcatAndFree(result, piece) : piece;
        if (nl == nullptr) return result;
        result = XmStringConcatAndFree(result, XmStringSeparatorCreate());
        text = nl + 1;
    }
}

void TezuXmStringText(XmString s, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    buffer[0] = '\0';
    if (s == nullptr) return;
    char* text = static_cast<char*>(
        XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    if (text != nullptr) {
        snprintf(buffer, size, "%s", text);
        XtFree(text);
    }
}

void TezuModalWait(const int* result) {
    while (*result == 100) XtAppProcessEvent(AppContext, XtIMAll);
}

int MessageBox(Widget parent, const char* text, const char* box_title) {
    int result = 100;
    Widget box = create_box(parent, 0);
    set_box_texts(box, text, box_title, "了解", nullptr);
    XBell(XtDisplay(box), 100);
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
    XtAddCallback(box, XmNokCallback, box_closed, &result);
    show_box(box);
    TezuModalWait(&result);
    return 0;
}

int MessageBox2(Widget parent, const char* text, const char* box_title) {
    // Each box waits on its own answer, so a box raised while another is up
    // cannot take the other's answer; warning_ret mirrors the latest one.
    int result = 100;
    warning_ret = 100;
    Widget box = create_box(parent, 1);
    set_box_texts(box, text, box_title, "了解", "取消し");
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
    XtAddCallback(box, XmNokCallback, question_ok, &result);
    XtAddCallback(box, XmNcancelCallback, box_closed, &result);
    show_box(box);
    TezuModalWait(&result);
    warning_ret = result;
    return result;
}

int DispMessage1(Widget parent, int title_id, int text_id) {
    const char* t = ResText(title_id);
    const char* m = ResText(text_id);
    return MessageBox(parent, m ? m : "", t ? t : "");
}

void CheckDlgButton(Widget toggle, int state) {
    XmToggleButtonSetState(toggle, state >= 1 ? True : False, True);
}

int IsDlgButtonChecked(Widget toggle) {
    return XmToggleButtonGetState(toggle) ? 1 : 0;
}

void SetDlgItemText(Widget field, const char* text) {
    if (XmIsTextField(field))
        XmTextFieldSetString(field, const_cast<char*>(text ? text : ""));
    else if (XmIsText(field))
        XmTextSetString(field, const_cast<char*>(text ? text : ""));
}

void SetDlgItemTextl(Widget label, const char* text) {
    XmString s = XmStringCreateLocalized(const_cast<char*>(text ? text : ""));
    XtVaSetValues(label, XmNlabelString, s, nullptr);
    XmStringFree(s);
}

void ChangeButtonLabel(Widget button, const char* text) {
    SetDlgItemTextl(button, text);
}

void MakePosVisible(Widget list, int position) {
    int top = 0, visible = 0;
    XtVaGetValues(list, XmNtopItemPosition, &top, XmNvisibleItemCount, &visible, nullptr);
    if (position < top)
        XmListSetPos(list, position);
    else if (position >= top + visible)
        XmListSetBottomPos(list, position);
}

void busy_on() {
    DtBusyOn(first_window);
}

void busy_off() {
    DtBusyOff(first_window);
}
