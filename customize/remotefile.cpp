#include "remotefile.h"

#include "dlgutil.h"
#include "resstr.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/MwmUtil.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <cstring>

namespace {

enum { LIST_WIDTH = 300 };

const char* res(int id) {
    const char* t = ResText(id);
    return t ? t : "";
}

// The list is kept as the OK button's user data.
Widget list_of(Widget dialog) {
    XtPointer list = nullptr;
    XtVaGetValues(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON), XmNuserData, &list, nullptr);
    return static_cast<Widget>(list);
}

bool is_text(Widget w) {
    return w != nullptr && (XmIsTextField(w) || XmIsText(w));
}

void set_title(Widget dialog, const char* text) {
    XmString s = TezuXmString(text);
    XtVaSetValues(dialog, XmNdialogTitle, s, nullptr);
    XmStringFree(s);
}

// Position of the item equal to field's text, or 1.
int position_for(Widget list, Widget field) {
    if (!is_text(field)) return 1;
    char* text = XmIsTextField(field) ? XmTextFieldGetString(field) : XmTextGetString(field);
    int pos = 0;
    if (text != nullptr && text[0] != '\0') {
        XmString s = XmStringCreateLocalized(text);
        pos = XmListItemPos(list, s);
        XmStringFree(s);
    }
    XtFree(text);
    return pos > 0 ? pos : 1;
}

}  // namespace

Widget CreateRemoteFileDialog(Widget parent) {
    XmString t = TezuXmString(res(3084));
    XmString ok = TezuXmString("了解");
    XmString cancel = TezuXmString("取消し");
    Arg args[8];
    int n = 0;
    XtSetArg(args[n], XmNautoUnmanage, False);
    n++;
    XtSetArg(args[n], XmNdialogTitle, t);
    n++;
    XtSetArg(args[n], XmNokLabelString, ok);
    n++;
    XtSetArg(args[n], XmNcancelLabelString, cancel);
    n++;
    XtSetArg(args[n], XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL);
    n++;
    Widget dialog = XmCreateMessageDialog(parent, const_cast<char*>("RemoteFileDialog"), args, n);
    XmStringFree(t);
    XmStringFree(ok);
    XmStringFree(cancel);
    XtVaSetValues(XtParent(dialog), XmNmwmDecorations, MWM_DECOR_BORDER | MWM_DECOR_TITLE,
                  XmNmwmFunctions, MWM_FUNC_MOVE, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));

    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, dialog, nullptr);
    Widget frame =
        XtVaCreateManagedWidget("frame", xmFrameWidgetClass, form, XmNtopAttachment, XmATTACH_FORM,
                                XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    n = 0;
    XtSetArg(args[n], XmNvisibleItemCount, REMOTE_FILE_VISIBLE);
    n++;
    XtSetArg(args[n], XmNwidth, LIST_WIDTH);
    n++;
    XtSetArg(args[n], XmNlistSizePolicy, XmCONSTANT);
    n++;
    XtSetArg(args[n], XmNselectionPolicy, XmBROWSE_SELECT);
    n++;
    Widget list = XmCreateScrolledList(frame, const_cast<char*>("list"), args, n);
    XtManageChild(list);

    XtVaSetValues(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON), XmNuserData, list, nullptr);
    XtAddCallback(list, XmNdefaultActionCallback, RemoteFileDialogOK, dialog);
    XtAddCallback(dialog, XmNokCallback, RemoteFileDialogOK, dialog);
    XtAddCallback(dialog, XmNcancelCallback, RemoteFileDialogCancel, dialog);
    XtAddCallback(dialog, XmNmapCallback, DialogMapCallback, nullptr);
    return dialog;
}

void OpenRemoteFilerDialog(Widget dialog, Widget field, int kind, int count,
                           const char* const* names) {
    set_title(dialog, res(kind == REMOTE_FILE_STYLE ? 3083 : 3084));
    XtVaSetValues(dialog, XmNuserData, field, nullptr);

    Widget list = list_of(dialog);
    XmListDeleteAllItems(list);
    for (int i = 0; i < count && names != nullptr; i++) {
        XmString s = XmStringCreateLocalized(const_cast<char*>(names[i] ? names[i] : ""));
        XmListAddItemUnselected(list, s, 0);
        XmStringFree(s);
    }
    if (count > 0) {
        int pos = position_for(list, field);
        XmListSelectPos(list, pos, False);
        // The selected item is the last visible one when it lies below the
        // first page.
        XmListSetPos(list, pos > REMOTE_FILE_VISIBLE ? pos - (REMOTE_FILE_VISIBLE - 1) : 1);
    }
    XtManageChild(dialog);
}

void RemoteFileDialogOK(Widget, XtPointer client, XtPointer) {
    Widget dialog = static_cast<Widget>(client);
    Widget list = list_of(dialog);
    XtPointer data = nullptr;
    XtVaGetValues(dialog, XmNuserData, &data, nullptr);
    Widget field = static_cast<Widget>(data);

    XmStringTable selected = nullptr;
    int count = 0;
    XtVaGetValues(list, XmNselectedItems, &selected, XmNselectedItemCount, &count, nullptr);
    if (count > 0 && selected != nullptr && is_text(field)) {
        char* text = static_cast<char*>(XmStringUnparse(selected[0], nullptr, XmCHARSET_TEXT,
                                                        XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
        const char* name = text ? text : "";
        if (XmIsTextField(field)) {
            XmTextFieldSetString(field, const_cast<char*>(""));
            XmTextFieldSetString(field, const_cast<char*>(name));
            XmTextFieldSetInsertionPosition(field, XmTextFieldGetLastPosition(field));
        } else {
            XmTextSetString(field, const_cast<char*>(""));
            XmTextSetString(field, const_cast<char*>(name));
            XmTextSetInsertionPosition(field, XmTextGetLastPosition(field));
        }
        XtFree(text);
    }
    XtUnmanageChild(dialog);
}

void RemoteFileDialogCancel(Widget, XtPointer client, XtPointer) {
    XtUnmanageChild(static_cast<Widget>(client));
}

void DialogMapCallback(Widget w, XtPointer, XtPointer) {
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    Screen* screen = XtScreen(w);
    Position x = static_cast<Position>((WidthOfScreen(screen) - width) / 2);
    Position y = static_cast<Position>((HeightOfScreen(screen) - height) / 2);
    XtVaSetValues(w, XmNdefaultPosition, False, XmNx, x, XmNy, y, nullptr);
}
