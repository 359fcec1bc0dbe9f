// A list of names from the input method server's directory listing, from
// which the user picks one for a text field. Created once per owning dialog
// and reused for every listing.
#pragma once

#include <Xm/Xm.h>

enum {
    REMOTE_FILE_STYLE = 0,     // choosing a style file
    REMOTE_FILE_VISIBLE = 10,  // rows of the list
};

// Builds the dialog "RemoteFileDialog" under parent, hidden: a kit dialog
// holding the list "list" in a frame "frame". 取消し hides it and leaves the
// field as it was.
Widget CreateRemoteFileDialog(Widget parent);
// Fills the list with count names (locale text) in the order given, selects
// the one equal to field's text (else the first), scrolls it into view and
// shows the dialog for field. kind REMOTE_FILE_STYLE titles it for style
// files, any other kind for dictionary files.
void OpenRemoteFilerDialog(Widget dialog, Widget field, int kind, int count,
                           const char* const* names);

// 了解 and double click: the selected name into the field; the dialog hides
// (client: the dialog).
void RemoteFileDialogOK(Widget w, XtPointer client, XtPointer call);
// Each mapping: the dialog is centred on the screen.
void DialogMapCallback(Widget w, XtPointer client, XtPointer call);
