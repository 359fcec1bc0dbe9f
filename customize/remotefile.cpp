/*
 * Builds a reusable modal picker that lists names, preselects the one matching a text field, and
 * on OK or double click writes the chosen name back into that field. CreateRemoteFileDialog
 * allocates the kit record, keeps it as the OK button's user data, and frees it when the shell is
 * destroyed; remote_of finds it again from the board alone. OpenRemoteFilerDialog stores the
 * target field as the board's user data, which fill_field later reads, so a dialog must be opened
 * before OK can fill anything.
 */
#include "remotefile.h"

#include "dlgkit.h"
#include "dlgutil.h"
#include "resstr.h"

#include <Xm/List.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

namespace {

enum {
    LIST_WIDTH = 300,
    // The dialog is at least as wide as two buttons side by side plus a margin on each side.
    MIN_WIDTH = 2 * TEZU_DLG_BUTTON_WIDTH + 2 * TEZU_DLG_MARGIN,
};

// The dialog's kit record, kept as the user data of its OK button; the list
// is the kit's first input.
struct RemoteFile {
    TezuDlg dlg;
    Widget list = nullptr;
};

// Finds the record through the child named "IDOK"; returns nullptr when the dialog or that child
// is missing, and callers then do nothing.
RemoteFile* remote_of(Widget dialog) {
    XtPointer data = nullptr;
    Widget ok = dialog != nullptr ? XtNameToWidget(dialog, "IDOK") : nullptr;
    if (ok != nullptr) XtVaGetValues(ok, XmNuserData, &data, nullptr);
    return static_cast<RemoteFile*>(data);
}

void remote_destroyed(Widget, XtPointer client, XtPointer) {
    delete static_cast<RemoteFile*>(client);
}

bool is_text(Widget w) {
    return w != nullptr && (XmIsTextField(w) || XmIsText(w));
}

// Position of the item equal to field's text, or 1.
int position_for(Widget list, Widget field) {
    if (!is_text(field)) return 1;
    char text[1024];
    int pos = 0;
    if (TezuDlgGetText(field, text, sizeof text) > 0) {
        XmString s = TezuXmStringPlain(text);
        pos = XmListItemPos(list, s);
        XmStringFree(s);
    }
    return pos > 0 ? pos : 1;
}

// The selected name into the field the dialog was opened for.
void fill_field(RemoteFile* rf) {
    XtPointer data = nullptr;
    XtVaGetValues(rf->dlg.board, XmNuserData, &data, nullptr);
    Widget field = static_cast<Widget>(data);
    XmStringTable selected = nullptr;
    int count = 0;
    XtVaGetValues(rf->list, XmNselectedItems, &selected, XmNselectedItemCount, &count, nullptr);
    // Nothing is written without a selection or when the target is not a text widget.
    if (count <= 0 || selected == nullptr || !is_text(field)) return;
    char text[1024];
    TezuXmStringText(selected[0], text, sizeof text);
    SetDlgItemText(field, "");
    SetDlgItemText(field, text);
    // Moves the caret to the end of the new text.
    if (XmIsTextField(field))
        XmTextFieldSetInsertionPosition(field, XmTextFieldGetLastPosition(field));
    else
        XmTextSetInsertionPosition(field, XmTextGetLastPosition(field));
}

// Always returns 1 once the field is filled, so the kit's OK handling goes ahead.
int ok_check(TezuDlg* dlg) {
    fill_field(static_cast<RemoteFile*>(dlg->data));
    return 1;
}

void set_title(Widget dialog, const char* text) {
    XmString s = TezuXmString(text);
    XtVaSetValues(dialog, XmNdialogTitle, s, nullptr);
    XmStringFree(s);
}

}  // namespace

Widget CreateRemoteFileDialog(Widget parent) {
    RemoteFile* rf = new RemoteFile;
    TezuDlg* dlg = &rf->dlg;
    TezuDlgCreate(dlg, parent, "RemoteFileDialog", ResString(IDS_CHOOSE_DICT_FILE), MIN_WIDTH,
                  TEZU_DLG_BUTTON_HEIGHT + 2 * TEZU_DLG_MARGIN, -1, TEZU_DLG_KEEP);
    // The record lives exactly as long as the shell's widgets.
    XtAddCallback(dlg->shell, XmNdestroyCallback, remote_destroyed, rf);
    XtVaSetValues(dlg->board, XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL, nullptr);
    dlg->data = rf;
    dlg->on_ok = ok_check;
    // Stored here so remote_of can recover the record from the board widget alone.
    XtVaSetValues(dlg->ok, XmNuserData, rf, nullptr);

    Widget area =
        TezuDlgFrame(dlg->board, "frame", nullptr, TEZU_DLG_MARGIN, TEZU_DLG_MARGIN, 0, 0);
    rf->list = TezuDlgList(area, "list", 0, 0, LIST_WIDTH, 0, REMOTE_FILE_VISIBLE);
    TezuDlgFit(dlg);

    // A double click acts like OK; the board is passed as client because RemoteFileDialogOK
    // resolves the record from it.
    XtAddCallback(rf->list, XmNdefaultActionCallback, RemoteFileDialogOK, dlg->board);
    XtAddCallback(dlg->board, XmNmapCallback, DialogMapCallback, nullptr);
    return dlg->board;
}

void OpenRemoteFilerDialog(Widget dialog, Widget field, int kind, int count,
                           const char* const* names) {
    RemoteFile* rf = remote_of(dialog);
    if (rf == nullptr) return;
    set_title(dialog,
              ResString(kind == REMOTE_FILE_STYLE ? IDS_CHOOSE_STYLE_FILE : IDS_CHOOSE_DICT_FILE));
    XtVaSetValues(dialog, XmNuserData, field, nullptr);
    // Null names give an empty list whatever count says.
    TezuDlgListFill(rf->list, names != nullptr ? count : 0, names);
    // The selected item is the last visible one when it lies below the
    // first page.
    if (count > 0 && names != nullptr)
        TezuDlgListSelect(rf->list, position_for(rf->list, field), 0);
    TezuDlgShow(&rf->dlg);
}

void RemoteFileDialogOK(Widget, XtPointer client, XtPointer) {
    RemoteFile* rf = remote_of(static_cast<Widget>(client));
    if (rf == nullptr) return;
    fill_field(rf);
    TezuDlgEnd(&rf->dlg, 1);
}

void DialogMapCallback(Widget w, XtPointer, XtPointer) {
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    Screen* screen = XtScreen(w);
    // For a 1280-pixel screen and a 400-pixel dialog, x = (1280 − 400) / 2 = 440.
    Position x = static_cast<Position>((WidthOfScreen(screen) - width) / 2);
    Position y = static_cast<Position>((HeightOfScreen(screen) - height) / 2);
    // defaultPosition False keeps Motif from placing the dialog over its own x and y.
    XtVaSetValues(w, XmNdefaultPosition, False, XmNx, x, XmNy, y, nullptr);
}
