// The dialog kit every window of the program builds on.
//
// A dialog is a bulletin board for its own controls with 了解 / 取消し / ヘルプ
// along the bottom, run modally by a nested event loop until a button decides.
// A check hook may refuse 了解 (after telling the user why); the dialog then
// stays open. Return presses the default button (了解, or the focused button),
// Escape 取消し; the dialog opens with the focus on its first input and Tab
// moves through the controls in reading order.
//
// Controls are placed at fixed positions on a board: the dialog's own, or the
// inner board of a frame, so the same helpers fill both. Every control is
// named; tests and editres find it by that name.
#pragma once

#include <Xm/Xm.h>

#include <string>

#include "resstr.h"

struct TezuDlg;

// Return 1 to let the dialog close, 0 to keep it open.
typedef int (*TezuDlgCheck)(TezuDlg* dlg);

struct TezuDlg {
    Widget shell = nullptr;            // dialog shell (named <name>_popup)
    Widget board = nullptr;            // bulletin board for the controls (named <name>)
    Widget ok = nullptr;               // "IDOK"; null in a cancel-only dialog
    Widget cancel = nullptr;           // "IDCANCEL"
    Widget help = nullptr;             // "IDHELP", only with a help topic
    Widget first = nullptr;            // focused when shown; null: the first input
    int result = 100;                  // 100 while up; 1 OK, 0 Cancel, or TezuDlgEnd's value
    int help_topic = -1;               // help topic of ヘルプ, or -1 for no help button
    int flags = 0;                     // TEZU_DLG_...
    TezuDlgCheck on_ok = nullptr;      // before closing with 1; null accepts
    TezuDlgCheck on_cancel = nullptr;  // before closing with 0; null accepts
    void* data = nullptr;              // for the hooks
};

enum {
    TEZU_DLG_BUTTON_WIDTH = 100,
    TEZU_DLG_BUTTON_HEIGHT = 30,
    TEZU_DLG_MARGIN = 10,
};

// Flags of TezuDlgCreate.
enum {
    TEZU_DLG_CANCEL_ONLY = 1,  // only 取消し (and ヘルプ): a window that only shows something
    TEZU_DLG_KEEP = 2,         // closing hides the dialog; TezuDlgShow opens it again
};

// Builds the dialog hidden: width x height pixels, buttons in a row at the
// bottom right, title in locale text, full application modal, move-only.
void TezuDlgCreate(TezuDlg* dlg, Widget parent, const char* name, const char* title, int width,
                   int height, int help_topic, int flags = 0);
// Shows the dialog without waiting (a TEZU_DLG_KEEP dialog again after it
// was closed).
void TezuDlgShow(TezuDlg* dlg);
// Shows the dialog and runs the event loop until it closes; returns result.
int TezuDlgRun(TezuDlg* dlg);
// Closes the dialog with result (for buttons of the dialog's own).
void TezuDlgEnd(TezuDlg* dlg, int result);
// A start or done message: answers every open message box as its last
// button would, then closes every open dialog as cancelled, from the top.
void TezuDlgEndAll();
// Widens and heightens the dialog until every control fits inside the margin
// above the button row; the buttons keep to the bottom right.
void TezuDlgFit(TezuDlg* dlg);

// Messages from the logic layer, over parent (a dialog's board or a window):
// a one-button box that returns 0, so a check hook can
// `return TezuDlgRefuse(d->board, message);`, and a question answered with
// 1 (了解) or 0 (取消し).
int TezuDlgRefuse(Widget parent, TezuMessage message);
int TezuDlgAsk(Widget parent, TezuMessage message);

// Keyboard of a board that is not a kit dialog (a main window): Return
// presses default_button, Escape cancel_button, and each time shell is
// mapped the focus goes to first.
void TezuDlgKeys(Widget board, Widget default_button, Widget cancel_button, Widget shell,
                 Widget first);

// Keyboard shortcut of a dialog: modifiers (ShiftMask, ControlMask,
// Mod1Mask; others such as Caps Lock are ignored) with keysym (as unshifted,
// XK_z) calls fn(data) wherever the focus is inside the dialog (lists, text
// fields, buttons, a matrix), before the focused control sees the key. Call
// it once the dialog's controls are built.
void TezuDlgShortcut(TezuDlg* dlg, unsigned int modifiers, unsigned long keysym,
                     void (*fn)(void* data), void* data);

// Modal file selection dialog over parent, titled title, on the user's own
// files: it opens in the folder last chosen in it, or the home folder, and
// offers path's file name when path is not "". A file chosen for saving that
// exists already is replaced only when the user says so; for reading, only
// an existing file is taken. Return chooses, Escape cancels. Returns 1 with
// the chosen path in path (size bytes, as the file system takes it, not
// EUC-JP), or 0 when cancelled or the path does not fit.
int TezuDlgFileSelect(Widget parent, const char* title, int for_saving, char* path, int size);
// The file name of path (as TezuDlgFileSelect gives it) in EUC-JP, for a
// message.
void TezuDlgFileShown(const char* path, std::string* shown);

// Controls at fixed positions on board.
Widget TezuDlgLabel(Widget board, const char* name, const char* text, int x, int y);
// A label width pixels wide for a text the program changes (SetDlgItemTextl)
// as the user works: it keeps its size whatever the text, which starts at its
// left edge and is cut at its right.
Widget TezuDlgOutput(Widget board, const char* name, int x, int y, int width);
Widget TezuDlgButton(Widget board, const char* name, const char* text, int x, int y, int width,
                     int height, XtCallbackProc activate, XtPointer client);
Widget TezuDlgTextField(Widget board, const char* name, int x, int y, int width, int max_bytes);
// Check box.
Widget TezuDlgToggle(Widget board, const char* name, const char* text, int x, int y);
// A frame titled title (none when null) whose inner board ("area", width x
// height, or growing to hold its controls when either is 0) is returned for
// the frame's controls. The frame is its parent.
Widget TezuDlgFrame(Widget board, const char* name, const char* title, int x, int y, int width,
                    int height);

// Radio group: Motif's radio box (one choice on, arrows move inside it, Tab
// reaches it as one stop), laid out in a row or a column.
Widget TezuDlgRadioBox(Widget board, const char* name, int x, int y, int in_row);
Widget TezuDlgRadio(Widget box, const char* name, const char* text);

// Scrolled browse-select list in a room of its own at (x, y): width x height
// pixels, or, with height 0, as high as rows rows. The room never grows,
// whatever the list holds. Return in the list runs its default action (as a
// double click) when it has one, else presses the default button.
Widget TezuDlgList(Widget board, const char* name, int x, int y, int width, int height, int rows);
// Replaces every item by count texts in one call.
void TezuDlgListFill(Widget list, int count, const char* const* texts);
void TezuDlgListReplace(Widget list, int pos, const char* text);
// Selects the 1-based item pos (its selection callbacks run when notify),
// moves the keyboard cursor there and scrolls it into view.
void TezuDlgListSelect(Widget list, int pos, int notify);
// 1-based position of the selected item, or 0.
int TezuDlgListSelected(Widget list);

// Drop-down list whose items carry values, showing at most rows rows;
// changed runs when the user chooses an item (not when the program fills
// the list or selects an item).
Widget TezuDlgDropDown(Widget board, const char* name, int x, int y, int width, int rows,
                       XtCallbackProc changed, XtPointer client);
void TezuDlgDropDownFill(Widget combo, int count, const char* const* texts, const int* values);
// Selects the first item carrying value; 0 when none does.
int TezuDlgDropDownSelect(Widget combo, int value);
// Value of the selected item, or -1.
int TezuDlgDropDownValue(Widget combo);

// Button-3 menu of owner, and its items.
Widget TezuDlgPopupMenu(Widget owner, const char* name);
Widget TezuDlgMenuItem(Widget menu, const char* name, const char* text, XtCallbackProc activate,
                       XtPointer client);

// Text of a text field into buffer (size bytes). Returns its length, or -1
// when it does not fit or holds a character EUC-JP lacks (buffer then holds
// "").
int TezuDlgGetText(Widget field, char* buffer, int size);

// Input area that takes every key press itself (Tab, Return and Escape
// included) and hands it to pressed; a click gives it the focus.
typedef void (*TezuDlgKeyProc)(Widget area, XKeyEvent* event, XtPointer client);
Widget TezuDlgKeyArea(Widget board, const char* name, int x, int y, int width, int height,
                      TezuDlgKeyProc pressed, XtPointer client);

// Return in field presses button (not the dialog's default button) while
// field has the focus.
void TezuDlgFieldDefault(Widget field, Widget button);

// Read-only table (Xbae matrix) of columns columns titled titles, each
// widths[i] characters wide, visible_rows rows high, scrolling vertically.
// A click on a cell calls picked with its row and column; no cell can be
// edited. The matrix draws with the font list of its dialog.
typedef void (*TezuDlgCellProc)(Widget matrix, int row, int column, XtPointer client);
Widget TezuDlgMatrix(Widget board, const char* name, int x, int y, int columns,
                     const char* const* titles, const short* widths, int visible_rows,
                     TezuDlgCellProc picked, XtPointer client);
// Replaces every row by rows rows of texts (row by row, columns texts
// each) in one call.
void TezuDlgMatrixFill(Widget matrix, int rows, const char* const* texts);
// Selects row (its cells shown selected) and scrolls it into view; -1
// selects none.
void TezuDlgMatrixSelectRow(Widget matrix, int row);
// Text of a cell ("" outside the table); valid until the next call.
const char* TezuDlgMatrixCell(Widget matrix, int row, int column);
