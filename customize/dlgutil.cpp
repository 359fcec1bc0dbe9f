#include "dlgutil.h"

#include "appshell.h"
#include "dtsvc.h"
#include "widget_text.h"

#include <string>
#include <vector>

#include <X11/StringDefs.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/MwmUtil.h>
#include <Xm/List.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

int warning_ret = 0;

namespace {

// Window-manager decorations of the boxes: border and title bar.
const int BOX_DECORATIONS = MWM_DECOR_BORDER | MWM_DECOR_TITLE;

// Boxes that are up, in the order they came up, each with the answer its
// wait loop watches. A box leaves the list when it is answered, so nothing
// touches the answer once its wait has returned.
struct OpenBox {
    Widget box;
    int* answer;
};
enum { MAX_OPEN_BOXES = 16 };
OpenBox open_boxes[MAX_OPEN_BOXES];
int open_box_count = 0;

void box_answered(Widget box, int answer) {
    for (int i = open_box_count - 1; i >= 0; i--) {
        if (open_boxes[i].box != box) continue;
        *open_boxes[i].answer = answer;
        for (int j = i; j + 1 < open_box_count; j++) open_boxes[j] = open_boxes[j + 1];
        open_box_count--;
        XtUnmanageChild(box);
        XtDestroyWidget(XtParent(box));
        return;
    }
}

// The box's button; client is the answer it gives.
void box_button(Widget w, XtPointer client, XtPointer) {
    box_answered(w, static_cast<int>(reinterpret_cast<intptr_t>(client)));
}

// Taken down with its parent while still up: its wait ends with 0.
void box_destroyed(Widget, XtPointer client, XtPointer) {
    Widget box = static_cast<Widget>(client);
    for (int i = 0; i < open_box_count; i++) {
        if (open_boxes[i].box != box) continue;
        *open_boxes[i].answer = 0;
        for (int j = i; j + 1 < open_box_count; j++) open_boxes[j] = open_boxes[j + 1];
        open_box_count--;
        return;
    }
}

void escape_pressed(Widget w, XtPointer, XEvent* event, Boolean*) {
    if (event->type == KeyPress && XLookupKeysym(&event->xkey, 0) == XK_Escape) box_answered(w, 0);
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

// Shows the box and waits for its answer (0 at once when too many are up).
int run_box(Widget box) {
    int answer = 100;
    if (open_box_count == MAX_OPEN_BOXES) {
        fprintf(stderr, "too many message boxes up; one was not shown\n");
        XtDestroyWidget(XtParent(box));
        return 0;
    }
    open_boxes[open_box_count++] = {box, &answer};
    XtAddCallback(XtParent(box), XmNdestroyCallback, box_destroyed, box);
    XtManageChild(box);
    XtPopup(XtParent(box), XtGrabNone);
    TezuModalWait(&answer);
    return answer;
}

}  // namespace

// Every text a widget shows or gives passes here and in TezuDlgGetText and
// the matrix helpers of the kit: the program's EUC-JP <-> the locale's code
// set (see widget_text.h).

XmString TezuXmStringPlain(const char* text) {
    std::string shown;
    TezuTextToWidget(text, &shown);
    return XmStringCreateLocalized(const_cast<char*>(shown.c_str()));
}

XmString TezuXmString(const char* text) {
    if (text == nullptr) text = "";
    XmString result = nullptr;
    for (;;) {
        const char* nl = strchr(text, '\n');
        size_t len = nl ? static_cast<size_t>(nl - text) : strlen(text);
        std::string line(text, len);
        XmString piece = TezuXmStringPlain(line.c_str());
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
        std::string own;
        TezuTextFromWidget(text, &own);
        snprintf(buffer, size, "%s", own.c_str());
        XtFree(text);
    }
}

void TezuSetShellTitle(Widget shell, const char* text) {
    std::string shown;
    TezuTextToWidget(text, &shown);
    Display* display = XtDisplay(shell);
    Atom compound_text = XInternAtom(display, "COMPOUND_TEXT", False);
    XTextProperty prop = {};
    char* title_list[] = {const_cast<char*>(shown.c_str())};
    if (XmbTextListToTextProperty(display, title_list, 1, XCompoundTextStyle, &prop) >= Success &&
        prop.value != nullptr) {
        XtVaSetValues(shell, XtNtitle, prop.value, XtNtitleEncoding, compound_text, nullptr);
        XFree(prop.value);
    }
}

void TezuModalWait(const int* result) {
    while (*result == 100) XtAppProcessEvent(AppContext, XtIMAll);
}

int MessageBox(Widget parent, const char* text, const char* box_title) {
    Widget box = create_box(parent, 0);
    set_box_texts(box, text, box_title, "了解", nullptr);
    XBell(XtDisplay(box), 100);
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
    XtAddCallback(box, XmNokCallback, box_button, reinterpret_cast<XtPointer>(0));
    // Escape closes the box as its one button does (the box's cancel key
    // goes to its removed 取消し). The button is a gadget: its keys arrive
    // at the box.
    XtAddEventHandler(box, KeyPressMask, False, escape_pressed, nullptr);
    run_box(box);
    return 0;
}

int MessageBox2(Widget parent, const char* text, const char* box_title) {
    // Each box waits on its own answer, so a box raised while another is up
    // cannot take the other's answer; warning_ret mirrors the latest one.
    warning_ret = 100;
    Widget box = create_box(parent, 1);
    set_box_texts(box, text, box_title, "了解", "取消し");
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
    XtAddCallback(box, XmNokCallback, box_button, reinterpret_cast<XtPointer>(1));
    XtAddCallback(box, XmNcancelCallback, box_button, reinterpret_cast<XtPointer>(0));
    int result = run_box(box);
    warning_ret = result;
    return result;
}

void AnswerMessageBoxes() {
    while (open_box_count > 0) box_answered(open_boxes[open_box_count - 1].box, 0);
}

void CheckDlgButton(Widget toggle, int state) {
    XmToggleButtonSetState(toggle, state >= 1 ? True : False, True);
}

int IsDlgButtonChecked(Widget toggle) {
    return XmToggleButtonGetState(toggle) ? 1 : 0;
}

namespace {

// Fields given a text they could not show whole: under an EUC-JP locale a
// text field drops the characters the C library's EUC-JP lacks (the NEC row
// 13 symbols of a name such as "WXⅢ"). While such a field still shows what
// it was given, reading it gives back the text it was given, so a dialog
// closed without an edit never cuts a name short.
struct KeptText {
    Widget field;
    std::string own;  // the text the field was given
    std::string raw;  // what the field showed of it
};
std::vector<KeptText> kept_texts;

void forget_kept_text(Widget field) {
    for (size_t i = 0; i < kept_texts.size(); i++)
        if (kept_texts[i].field == field) {
            kept_texts.erase(kept_texts.begin() + i);
            return;
        }
}

void kept_field_destroyed(Widget field, XtPointer, XtPointer) {
    forget_kept_text(field);
}

char* field_string(Widget field) {
    if (XmIsTextField(field)) return XmTextFieldGetString(field);
    if (XmIsText(field)) return XmTextGetString(field);
    return nullptr;
}

}  // namespace

void SetDlgItemText(Widget field, const char* text) {
    if (text == nullptr) text = "";
    std::string shown;
    TezuTextToWidget(text, &shown);
    if (XmIsTextField(field))
        XmTextFieldSetString(field, const_cast<char*>(shown.c_str()));
    else if (XmIsText(field))
        XmTextSetString(field, const_cast<char*>(shown.c_str()));
    else
        return;
    forget_kept_text(field);
    char* raw = field_string(field);
    if (raw == nullptr) return;
    std::string back;
    if (!TezuTextFromWidget(raw, &back) || back != text) {
        XtRemoveCallback(field, XmNdestroyCallback, kept_field_destroyed, nullptr);
        XtAddCallback(field, XmNdestroyCallback, kept_field_destroyed, nullptr);
        kept_texts.push_back(KeptText{field, text, raw});
    }
    XtFree(raw);
}

int FieldKeptText(Widget field, const char* raw, std::string* own) {
    for (const KeptText& k : kept_texts)
        if (k.field == field && raw != nullptr && k.raw == raw) {
            *own = k.own;
            return 1;
        }
    return 0;
}

void SetDlgItemTextl(Widget label, const char* text) {
    XmString s = TezuXmStringPlain(text);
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
