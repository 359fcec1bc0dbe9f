/*
 * Builds fixed-layout modal dialogs on Motif and tracks which ones are up. Each dialog is a dialog
 * shell holding a bulletin board, with OK, Cancel and Help buttons at the bottom right and
 * controls placed by coordinates: labels, buttons, text fields, toggles, frames, radio boxes,
 * lists, drop-downs, popup menus, key areas, Xbae matrices, plus a file selection dialog. A
 * TezuDlg's result is 100 while it runs: TezuDlgCreate sets it, TezuDlgShow manages the board and
 * records the dialog, TezuDlgRun waits on result, and TezuDlgEnd stores the outcome and unmanages
 * or destroys the shell. Per-widget records passed as client data or user data are allocated with
 * new, and most are deleted from a destroy callback.
 */
#include "dlgkit.h"

#include "dlgutil.h"
#include "helpview.h"
#include "widget_text.h"

#include <Xbae/Matrix.h>
#include <Xm/BulletinB.h>
#include <Xm/ComboBox.h>
#include <Xm/DialogS.h>
#include <Xm/DrawingA.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/LabelG.h>
#include <Xm/List.h>
#include <Xm/MwmUtil.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleBG.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Gap between the choices of a radio box in a row.
enum { RADIO_GAP = 40 };

// Dialogs that are up, bottom first.
enum { MAX_OPEN = 16 };
// Stack of dialogs that are up, used by TezuDlgEndAll to close them from the top; once MAX_OPEN
// entries are held, push_open records nothing more.
TezuDlg* open_dlgs[MAX_OPEN];
int open_count = 0;

// A dialog already on the stack is not added again, so showing it twice leaves one entry.
void push_open(TezuDlg* dlg) {
    for (int i = 0; i < open_count; i++)
        if (open_dlgs[i] == dlg) return;
    if (open_count < MAX_OPEN) open_dlgs[open_count++] = dlg;
}

// Removes dlg's entry and shifts the later ones down, keeping bottom-first order: [A, B, C]
// without B becomes [A, C] with open_count 2. A dialog that is not on the stack leaves the stack
// as it is.
void drop_open(TezuDlg* dlg) {
    for (int i = 0; i < open_count; i++) {
        if (open_dlgs[i] != dlg) continue;
        for (int j = i; j + 1 < open_count; j++) open_dlgs[j] = open_dlgs[j + 1];
        open_count--;
        return;
    }
}

// Runs however the shell goes, through TezuDlgEnd or with its parent. Clearing the widget pointers
// makes TezuDlgShow, TezuDlgFit and the map handler do nothing afterwards.
void shell_destroyed(Widget, XtPointer client, XtPointer) {
    TezuDlg* dlg = static_cast<TezuDlg*>(client);
    drop_open(dlg);
    dlg->shell = dlg->board = dlg->ok = dlg->cancel = dlg->help = dlg->first = nullptr;
    if (dlg->result == 100) dlg->result = 0;  // taken down with its parent
}

// Only acts while the dialog runs (result 100). on_ok can keep the dialog up by returning false,
// as TezuDlgRefuse does; a null on_ok ends the dialog with 1.
void ok_pressed(Widget, XtPointer client, XtPointer) {
    TezuDlg* dlg = static_cast<TezuDlg*>(client);
    if (dlg->result != 100) return;
    if (dlg->on_ok == nullptr || dlg->on_ok(dlg)) TezuDlgEnd(dlg, 1);
}

// Same as ok_pressed, but uses on_cancel and ends the dialog with result 0.
void cancel_pressed(Widget, XtPointer client, XtPointer) {
    TezuDlg* dlg = static_cast<TezuDlg*>(client);
    if (dlg->result != 100) return;
    if (dlg->on_cancel == nullptr || dlg->on_cancel(dlg)) TezuDlgEnd(dlg, 0);
}

void help_pressed(Widget, XtPointer client, XtPointer) {
    HelpDialog(static_cast<TezuDlg*>(client)->help_topic);
}

// The buttons are created at 0,0 with the standard size; place_buttons moves them into the row
// later.
Widget bottom_button(TezuDlg* dlg, const char* name, const char* text, XtCallbackProc proc) {
    return TezuDlgButton(dlg->board, name, text, 0, 0, TEZU_DLG_BUTTON_WIDTH,
                         TEZU_DLG_BUTTON_HEIGHT, proc, dlg);
}

// The button row at the bottom right of a board width x height.
void place_buttons(TezuDlg* dlg, int width, int height) {
    // Right-aligns the buttons that exist. The first one starts at width - count * step, so the
    // last one ends TEZU_DLG_MARGIN inside the right edge, and the row sits TEZU_DLG_MARGIN above
    // the bottom.
    Widget row[] = {dlg->ok, dlg->cancel, dlg->help};
    int count = 0;
    for (Widget b : row) count += b != nullptr;
    int step = TEZU_DLG_BUTTON_WIDTH + TEZU_DLG_MARGIN;
    int x = width - count * step;
    int y = height - TEZU_DLG_MARGIN - TEZU_DLG_BUTTON_HEIGHT;
    for (Widget b : row) {
        if (b == nullptr) continue;
        XtVaSetValues(b, XmNx, x, XmNy, y, nullptr);
        x += step;
    }
}

// TezuDlgFit uses this to leave the button row out when it measures the controls.
bool is_bottom_button(const TezuDlg* dlg, Widget w) {
    return w == dlg->ok || w == dlg->cancel || w == dlg->help;
}

// The first control taking input, in creation order: a text field that is
// traversable, a list or a drop-down.
Widget first_input(Widget w) {
    // A combo box's traversability is checked on its child named "Text" and not on the combo box
    // itself.
    if ((XmIsTextField(w) || XmIsText(w) || XmIsList(w) || XmIsComboBox(w)) &&
        XmIsTraversable(XmIsComboBox(w) ? XtNameToWidget(w, "Text") : w))
        return w;
    // Primitive widgets and gadgets end the search. Only managed children are searched, depth
    // first, in child-list order.
    if (!XtIsComposite(w)) return nullptr;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; i++) {
        if (!XtIsManaged(children[i])) continue;
        Widget found = first_input(children[i]);
        if (found != nullptr) return found;
    }
    return nullptr;
}

// A main window's first control and whether it is owed the focus.
struct FirstFocus {
    // The control that gets the focus, and whether a map has happened without a focus move since.
    Widget first;
    bool owed;
};

// Each time the shell is mapped the focus goes to its first control, when
// the shell first receives the keyboard: the move stays out of the work that
// shows the window and fills it.
void focus_on_map(Widget, XtPointer client, XEvent* event, Boolean*) {
    // A MapNotify only marks the move as owed. The move happens on the next FocusIn, and each new
    // map owes it again.
    FirstFocus* f = static_cast<FirstFocus*>(client);
    if (event->type == MapNotify) {
        f->owed = true;
    } else if (event->type == FocusIn && f->owed) {
        f->owed = false;
        XmProcessTraversal(f->first, XmTRAVERSE_CURRENT);
    }
}

// Sets the focus when a kit dialog's shell is mapped: to dlg->first if the caller set it,
// otherwise to the first input control, otherwise to OK, or to Cancel when there is no OK.
void dlg_mapped(Widget, XtPointer client, XEvent* event, Boolean*) {
    if (event->type != MapNotify) return;
    TezuDlg* dlg = static_cast<TezuDlg*>(client);
    if (dlg->board == nullptr) return;
    Widget first = dlg->first ? dlg->first : first_input(dlg->board);
    if (first == nullptr) first = dlg->ok ? dlg->ok : dlg->cancel;
    XmProcessTraversal(first, XmTRAVERSE_CURRENT);
}

// Tab reaches every control: each is a tab group of its own, and Motif
// orders the tab groups of a board by their place (rows top to bottom, left
// to right within a row).
void own_tab_group(Widget w) {
    XtVaSetValues(w, XmNnavigationType, XmTAB_GROUP, nullptr);
}

// Return in a list: its default action (as a double click on the item under
// the keyboard cursor) when it has one; else the list's own activation,
// which presses the default button.
void list_return(Widget w, XEvent* event, String* params, Cardinal* num_params) {
    // Without default-action callbacks, Motif's ListKbdActivate handles Return, and it presses the
    // board's default button.
    if (XtHasCallbacks(w, XmNdefaultActionCallback) != XtCallbackHasSome) {
        XtCallActionProc(w, const_cast<char*>("ListKbdActivate"), event, params, *num_params);
        return;
    }
    // Positions are 1-based. An empty list, or a keyboard cursor on no item, gives a position
    // outside 1..count, and nothing happens.
    int pos = XmListGetKbdItemPos(w);
    int count = 0;
    XmStringTable items = nullptr;
    XtVaGetValues(w, XmNitemCount, &count, XmNitems, &items, nullptr);
    if (pos < 1 || pos > count) return;
    // Selects with notify, so the selection callbacks run before the default action, as with a
    // double click.
    XmListSelectPos(w, pos, True);
    // The item XmString points into the list's own item table; it is neither copied nor freed
    // here.
    XmListCallbackStruct cbs = {};
    cbs.reason = XmCR_DEFAULT_ACTION;
    cbs.event = event;
    cbs.item = items[pos - 1];
    cbs.item_length = XmStringLength(items[pos - 1]);
    cbs.item_position = pos;
    XtCallCallbacks(w, XmNdefaultActionCallback, &cbs);
}

XtTranslations list_keys(Widget list) {
    // The action is registered, and the table parsed, once per process, using the application
    // context of the first list; every later list shares that table.
    static XtTranslations keys = nullptr;
    if (keys == nullptr) {
        static XtActionsRec actions[] = {{const_cast<char*>("TezuListReturn"), list_return}};
        XtAppAddActions(XtWidgetToApplicationContext(list), actions, 1);
        // An override on the virtual key osfActivate does not reach the
        // list's own binding: bind the keys it stands for.
        keys = XtParseTranslationTable(
            "<Key>Return: TezuListReturn()\n<Key>KP_Enter: TezuListReturn()");
    }
    return keys;
}

// Values of a drop-down's items, kept as its user data.
struct DropValues {
    // rows is the most items shown at once. values[i] belongs to item i, for count items. setting
    // is above 0 while the program itself changes the widget.
    int rows;
    int count;
    int* values;
    XtCallbackProc changed;  // the user chose an item
    XtPointer client;
    int setting;  // the program sets the selection: no call of changed
};

// The record is attached as XmNuserData when TezuDlgDropDown creates the widget.
DropValues* drop_values(Widget combo) {
    XtPointer data = nullptr;
    XtVaGetValues(combo, XmNuserData, &data, nullptr);
    return static_cast<DropValues*>(data);
}

// Frees the values array and the record when the combo box goes.
void drop_destroyed(Widget, XtPointer client, XtPointer) {
    DropValues* v = static_cast<DropValues*>(client);
    delete[] v->values;
    delete v;
}

// The combo box calls its selection callbacks also when the program sets
// the selection or the items: only the user's choice reaches changed.
void drop_chosen(Widget w, XtPointer client, XtPointer call) {
    DropValues* v = static_cast<DropValues*>(client);
    if (!v->setting && v->changed != nullptr) v->changed(w, v->client, call);
}

// Only button 3 presses open the menu, placed at the pointer.
void popup_pressed(Widget, XtPointer client, XEvent* event, Boolean*) {
    if (event->type != ButtonPress || event->xbutton.button != Button3) return;
    Widget menu = static_cast<Widget>(client);
    XmMenuPosition(menu, &event->xbutton);
    XtManageChild(menu);
}

// The handler of a key area, kept as its user data.
struct KeyAreaProc {
    TezuDlgKeyProc pressed;
    XtPointer client;
};

void key_area_destroyed(Widget, XtPointer client, XtPointer) {
    delete static_cast<KeyAreaProc*>(client);
}

// The handler is looked up through the area's user data on every key press, and it receives the
// key event.
void key_area_key(Widget w, XEvent* event, String*, Cardinal*) {
    if (event->type != KeyPress) return;
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    KeyAreaProc* proc = static_cast<KeyAreaProc*>(data);
    if (proc != nullptr && proc->pressed != nullptr) proc->pressed(w, &event->xkey, proc->client);
}

// A click gives the area the keyboard focus, so the key presses that follow reach key_area_key.
void key_area_click(Widget w, XEvent*, String*, Cardinal*) {
    XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

// Every key press goes to the area's handler, before Motif's traversal and
// default-button keys could take it.
XtTranslations key_area_keys(Widget w) {
    // The table replaces the area's translations instead of adding to them. FocusIn and FocusOut
    // are still passed to DrawingAreaInput so the drawing area's own input handling sees focus
    // changes.
    static XtTranslations keys = nullptr;
    if (keys == nullptr) {
        static XtActionsRec actions[] = {
            {const_cast<char*>("TezuKeyAreaKey"), key_area_key},
            {const_cast<char*>("TezuKeyAreaClick"), key_area_click},
        };
        XtAppAddActions(XtWidgetToApplicationContext(w), actions, 2);
        keys = XtParseTranslationTable(
            "<KeyPress>: TezuKeyAreaKey()\n<BtnDown>: TezuKeyAreaClick()\n"
            "<FocusIn>: DrawingAreaInput()\n<FocusOut>: DrawingAreaInput()");
    }
    return keys;
}

XmString item_string(const char* text) {
    return TezuXmStringPlain(text);
}

// Texts in the widgets' code set, kept alive while a matrix copies them.
struct ShownTexts {
    // texts is sized before any pointer is taken, so the c_str pointers in ptrs stay valid. ptrs
    // ends with a null entry. A count of zero or less gives a table holding only that null, and
    // own must hold count entries.
    std::vector<std::string> texts;
    std::vector<const char*> ptrs;

    ShownTexts(int count, const char* const* own) : texts(count > 0 ? count : 0) {
        for (size_t i = 0; i < texts.size(); i++) {
            TezuTextToWidget(own[i], &texts[i]);
            ptrs.push_back(texts[i].c_str());
        }
        ptrs.push_back(nullptr);
    }
    // Xt's String is non-const char*. The table is only valid while this object lives.
    String* table() { return const_cast<String*>(ptrs.data()); }
};

}  // namespace

void TezuDlgCreate(TezuDlg* dlg, Widget parent, const char* name, const char* dlg_title, int width,
                   int height, int help_topic, int flags) {
    // 100 marks a dialog as running; every callback and TezuDlgEnd check it.
    dlg->result = 100;
    dlg->help_topic = help_topic;
    dlg->flags = flags;
    dlg->first = nullptr;

    // The shell is named name + "_popup"; snprintf cuts a longer result at 127 bytes.
    char shell_name[128];
    snprintf(shell_name, sizeof shell_name, "%s_popup", name);
    // The window manager offers only moving, and closing from the frame does nothing
    // (XmDO_NOTHING), so the dialog ends only through its buttons or TezuDlgEnd.
    dlg->shell =
        XtVaCreatePopupShell(shell_name, xmDialogShellWidgetClass, parent, XmNmwmDecorations,
                             MWM_DECOR_BORDER | MWM_DECOR_TITLE, XmNmwmFunctions, MWM_FUNC_MOVE,
                             XmNdeleteResponse, XmDO_NOTHING, nullptr);
    XtAddCallback(dlg->shell, XmNdestroyCallback, shell_destroyed, dlg);
    XtAddEventHandler(dlg->shell, StructureNotifyMask, False, dlg_mapped, dlg);

    XmString t = TezuXmString(dlg_title);
    // autoUnmanage is False, so pressing a button does not take the board down; TezuDlgEnd does.
    // XmRESIZE_NONE keeps the size set below.
    dlg->board = XtVaCreateWidget(name, xmBulletinBoardWidgetClass, dlg->shell, XmNresizePolicy,
                                  XmRESIZE_NONE, XmNnoResize, True, XmNautoUnmanage, False,
                                  XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, XmNdialogTitle,
                                  t, XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
    XmStringFree(t);

    // TEZU_DLG_CANCEL_ONLY leaves out OK. The Help button exists only for a help topic of 0 or
    // more.
    if (!(flags & TEZU_DLG_CANCEL_ONLY)) dlg->ok = bottom_button(dlg, "IDOK", "了解", ok_pressed);
    dlg->cancel = bottom_button(dlg, "IDCANCEL", "取消し", cancel_pressed);
    if (help_topic >= 0) dlg->help = bottom_button(dlg, "IDHELP", "ヘルプ", help_pressed);
    // The default button's frame is drawn around it, outside the button's
    // own size: the board keeps that much room to its edges.
    const int frame_room = 8;
    // For width 300 and height 200 the board is 308 x 208, while the buttons are placed inside 300
    // x 200.
    XtVaSetValues(dlg->board, XmNwidth, width + frame_room, XmNheight, height + frame_room,
                  nullptr);
    place_buttons(dlg, width, height);
    // Return presses OK, or Cancel when there is no OK. The cancel key presses Cancel.
    XtVaSetValues(dlg->board, XmNdefaultButton, dlg->ok ? dlg->ok : dlg->cancel, XmNcancelButton,
                  dlg->cancel, nullptr);
}

// Does nothing once the shell is gone. Setting result back to 100 lets a TEZU_DLG_KEEP dialog,
// which has already ended, be shown and run again.
void TezuDlgShow(TezuDlg* dlg) {
    if (dlg->board == nullptr) return;
    dlg->result = 100;
    push_open(dlg);
    XtManageChild(dlg->board);
}

// Shows the dialog unless it has ended or lost its board, then waits on result. The return value
// is 1 for OK, 0 for Cancel or destruction, or whatever value TezuDlgEnd was given.
int TezuDlgRun(TezuDlg* dlg) {
    if (dlg->board != nullptr && dlg->result == 100) TezuDlgShow(dlg);
    TezuModalWait(&dlg->result);
    drop_open(dlg);
    // Destruction may still be pending in an outer dispatch: nothing may call
    // back into dlg, which belongs to the caller, once we return.
    if (dlg->shell != nullptr && !(dlg->flags & TEZU_DLG_KEEP)) {
        // Unhooks every callback that holds dlg, so the shell's later destruction cannot reach it.
        XtRemoveCallback(dlg->shell, XmNdestroyCallback, shell_destroyed, dlg);
        XtRemoveEventHandler(dlg->shell, StructureNotifyMask, False, dlg_mapped, dlg);
        Widget buttons[] = {dlg->ok, dlg->cancel, dlg->help};
        for (Widget b : buttons)
            if (b != nullptr) XtRemoveAllCallbacks(b, XmNactivateCallback);
    }
    return dlg->result;
}

// Only the first end counts; later calls and button presses find result no longer 100.
void TezuDlgEnd(TezuDlg* dlg, int result) {
    if (dlg->result != 100) return;
    dlg->result = result;
    drop_open(dlg);
    if (dlg->shell == nullptr) return;
    XtUnmanageChild(dlg->board);
    // Destroying the shell runs shell_destroyed. result is already set, so it stays as given.
    if (!(dlg->flags & TEZU_DLG_KEEP)) XtDestroyWidget(dlg->shell);
}

// Ends dialogs from the top of the stack. TezuDlgEnd skips a dialog that has already ended without
// removing it, so the extra drop_open makes every pass shorten the stack and the loop finishes.
void TezuDlgEndAll() {
    AnswerMessageBoxes();
    while (open_count > 0) {
        TezuDlg* top = open_dlgs[open_count - 1];
        TezuDlgEnd(top, 0);
        drop_open(top);  // also one that was closed already
    }
}

// Grows the board so all managed controls fit, and then places the button row again; it never
// shrinks the board.
void TezuDlgFit(TezuDlg* dlg) {
    if (dlg->board == nullptr) return;
    Dimension board_w = 0, board_h = 0;
    XtVaGetValues(dlg->board, XmNwidth, &board_w, XmNheight, &board_h, nullptr);
    const int frame_room = 8;
    // Undoes the 8-pixel room that TezuDlgCreate added.
    int width = board_w - frame_room, height = board_h - frame_room;
    // The controls keep as much room to the right as they have to the left.
    int left = width, right = 0, bottom = 0;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(dlg->board, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; i++) {
        Widget c = children[i];
        if (!XtIsManaged(c) || is_bottom_button(dlg, c)) continue;
        Position x = 0, y = 0;
        Dimension w = 0, h = 0, border = 0;
        XtVaGetValues(c, XmNx, &x, XmNy, &y, XmNwidth, &w, XmNheight, &h, XmNborderWidth, &border,
                      nullptr);
        // A control that has not been laid out yet reports 0, so its preferred size is used
        // instead.
        if (w == 0 || h == 0) {
            // Not laid out before it is shown (a frame fitting its
            // controls): the size it asks for.
            XtWidgetGeometry wanted = {};
            XtQueryGeometry(c, nullptr, &wanted);
            w = wanted.width;
            h = wanted.height;
        }
        if (x < left) left = x;
        // The right and bottom edges include the border on both sides.
        if (x + w + 2 * border > right) right = x + w + 2 * border;
        if (y + h + 2 * border > bottom) bottom = y + h + 2 * border;
    }
    // Space to the right of the controls equals the leftmost control's x, but is at least
    // TEZU_DLG_MARGIN. Controls from x 20 to 390 in a 400-wide board give a width of 410 when
    // TEZU_DLG_MARGIN is below 20.
    int margin = left > TEZU_DLG_MARGIN ? left : TEZU_DLG_MARGIN;
    int row = 2 * TEZU_DLG_MARGIN + TEZU_DLG_BUTTON_HEIGHT;
    if (right + margin > width) width = right + margin;
    // Below the lowest control the board keeps room for the button row and a margin on each side
    // of it.
    if (bottom + row > height) height = bottom + row;
    XtVaSetValues(dlg->board, XmNwidth, width + frame_room, XmNheight, height + frame_room,
                  nullptr);
    place_buttons(dlg, width, height);
}

// Returns 0 so that an on_ok or on_cancel handler can return this call and keep the dialog up
// after showing the message.
int TezuDlgRefuse(Widget parent, TezuMessage message) {
    MessageBox(parent, message.text, message.title);
    return 0;
}

int TezuDlgAsk(Widget parent, TezuMessage message) {
    return MessageBox2(parent, message.text, message.title);
}

// Motif enlarges every push button of a board that has a default button, to leave room for the
// default frame. Sizes are read before the default is set, and each button is then moved up and
// left by half its growth: 80 x 24 grown to 90 x 34 moves by 5, 5.
void TezuDlgKeys(Widget board, Widget default_button, Widget cancel_button, Widget shell,
                 Widget first) {
    // With a default button every push button of the board grows by the
    // room for the default button's frame; the buttons' faces keep their
    // places.
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(board, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    // Two entries per child. The extra one keeps the allocation non-empty when the board has no
    // children.
    Dimension* sizes = new Dimension[2 * count + 1];
    for (Cardinal i = 0; i < count; i++)
        XtVaGetValues(children[i], XmNwidth, &sizes[2 * i], XmNheight, &sizes[2 * i + 1], nullptr);
    XtVaSetValues(board, XmNdefaultButton, default_button, XmNcancelButton, cancel_button, nullptr);
    for (Cardinal i = 0; i < count; i++) {
        if (!XmIsPushButtonGadget(children[i]) && !XmIsPushButton(children[i])) continue;
        Position x = 0, y = 0;
        Dimension w = 0, h = 0;
        XtVaGetValues(children[i], XmNx, &x, XmNy, &y, XmNwidth, &w, XmNheight, &h, nullptr);
        int dx = (w - sizes[2 * i]) / 2, dy = (h - sizes[2 * i + 1]) / 2;
        if (dx > 0 || dy > 0) XtVaSetValues(children[i], XmNx, x - dx, XmNy, y - dy, nullptr);
    }
    delete[] sizes;
    // The focus handler is installed only when both shell and first are given. Its FirstFocus
    // record stays with the handler.
    if (shell != nullptr && first != nullptr)
        XtAddEventHandler(shell, StructureNotifyMask | FocusChangeMask, False, focus_on_map,
                          new FirstFocus{first, false});
}

Widget TezuDlgLabel(Widget board, const char* name, const char* text, int x, int y) {
    XmString s = TezuXmString(text);
    Widget w =
        XtVaCreateManagedWidget(name, xmLabelGadgetClass, board, XmNx, x, XmNy, y, XmNlabelString,
                                s, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    XmStringFree(s);
    return w;
}

// A blank label gets the height of one line of its font. recomputeSize False keeps that height and
// the given width when text is set later.
Widget TezuDlgOutput(Widget board, const char* name, int x, int y, int width) {
    // As high as a line of its font, which a blank gives it.
    Widget w = TezuDlgLabel(board, name, " ", x, y);
    Dimension height = 0;
    XtVaGetValues(w, XmNheight, &height, nullptr);
    XtVaSetValues(w, XmNrecomputeSize, False, XmNwidth, width, XmNheight, height, nullptr);
    return w;
}

// recomputeSize False keeps the given size whatever the label's length. activate may be null.
Widget TezuDlgButton(Widget board, const char* name, const char* text, int x, int y, int width,
                     int height, XtCallbackProc activate, XtPointer client) {
    XmString s = TezuXmString(text);
    Widget w = XtVaCreateManagedWidget(name, xmPushButtonGadgetClass, board, XmNx, x, XmNy, y,
                                       XmNwidth, width, XmNheight, height, XmNrecomputeSize, False,
                                       XmNlabelString, s, nullptr);
    XmStringFree(s);
    own_tab_group(w);
    if (activate != nullptr) XtAddCallback(w, XmNactivateCallback, activate, client);
    return w;
}

Widget TezuDlgTextField(Widget board, const char* name, int x, int y, int width, int max_bytes) {
    return XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, board, XmNx, x, XmNy, y, XmNwidth,
                                   width, XmNmaxLength, max_bytes, nullptr);
}

// XmN_OF_MANY gives a check-box indicator.
Widget TezuDlgToggle(Widget board, const char* name, const char* text, int x, int y) {
    XmString s = TezuXmString(text);
    Widget w = XtVaCreateManagedWidget(name, xmToggleButtonGadgetClass, board, XmNx, x, XmNy, y,
                                       XmNlabelString, s, XmNindicatorType, XmN_OF_MANY, nullptr);
    XmStringFree(s);
    own_tab_group(w);
    return w;
}

// Returns the inner board, not the frame, so callers create controls in it with coordinates
// relative to the inside of the frame.
Widget TezuDlgFrame(Widget board, const char* name, const char* frame_title, int x, int y,
                    int width, int height) {
    Widget frame = XtVaCreateManagedWidget(name, xmFrameWidgetClass, board, XmNx, x, XmNy, y,
                                           XmNshadowType, XmSHADOW_ETCHED_IN, nullptr);
    if (frame_title != nullptr) {
        XmString s = TezuXmString(frame_title);
        XtVaCreateManagedWidget("title", xmLabelGadgetClass, frame, XmNlabelString, s, XmNchildType,
                                XmFRAME_TITLE_CHILD, nullptr);
        XmStringFree(s);
    }
    Widget area =
        XtVaCreateManagedWidget("area", xmBulletinBoardWidgetClass, frame, XmNresizePolicy,
                                XmRESIZE_GROW, XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
    // Without a positive width and height, the inner board keeps XmRESIZE_GROW and grows to fit
    // what is put in it.
    if (width > 0 && height > 0)
        XtVaSetValues(area, XmNwidth, width, XmNheight, height, XmNresizePolicy, XmRESIZE_NONE,
                      nullptr);
    return area;
}

// Choices run in a row when in_row is nonzero, 40 pixels apart; otherwise they form a column with
// no spacing.
Widget TezuDlgRadioBox(Widget board, const char* name, int x, int y, int in_row) {
    Arg args[6];
    int n = 0;
    XtSetArg(args[n], XmNx, x);
    n++;
    XtSetArg(args[n], XmNy, y);
    n++;
    XtSetArg(args[n], XmNorientation, in_row ? XmHORIZONTAL : XmVERTICAL);
    n++;
    // Each choice as wide as its label, a gap between them.
    XtSetArg(args[n], XmNpacking, XmPACK_TIGHT);
    n++;
    XtSetArg(args[n], XmNspacing, in_row ? RADIO_GAP : 0);
    n++;
    Widget box = XmCreateRadioBox(board, const_cast<char*>(name), args, n);
    XtManageChild(box);
    return box;
}

// The radio box created by XmCreateRadioBox makes its toggles exclusive.
Widget TezuDlgRadio(Widget box, const char* name, const char* text) {
    XmString s = TezuXmString(text);
    Widget w =
        XtVaCreateManagedWidget(name, xmToggleButtonGadgetClass, box, XmNlabelString, s, nullptr);
    XmStringFree(s);
    return w;
}

// Returns the list widget itself. The form named name + "_room" and the scrolled window around the
// list are its ancestors.
Widget TezuDlgList(Widget board, const char* name, int x, int y, int width, int height, int rows) {
    char room_name[128];
    snprintf(room_name, sizeof room_name, "%s_room", name);
    // The scrolled window asks for more room when a scroll bar comes up; a
    // form that may not grow keeps it to the room it was given.
    Widget room = XtVaCreateWidget(room_name, xmFormWidgetClass, board, XmNx, x, XmNy, y, XmNwidth,
                                   width, nullptr);
    Arg args[5];
    int n = 0;
    XtSetArg(args[n], XmNselectionPolicy, XmBROWSE_SELECT);
    n++;
    XtSetArg(args[n], XmNlistSizePolicy, XmCONSTANT);
    n++;
    XtSetArg(args[n], XmNscrollBarDisplayPolicy, XmAS_NEEDED);
    n++;
    // Without a given height, the list asks for rows visible items.
    if (height <= 0) {
        XtSetArg(args[n], XmNvisibleItemCount, rows);
        n++;
    }
    Widget list = XmCreateScrolledList(room, const_cast<char*>(name), args, n);
    // Attached to all four sides, the scrolled window fills the form and cannot grow past it.
    XtVaSetValues(XtParent(list), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, nullptr);
    // Return and keypad Enter go to list_return.
    XtOverrideTranslations(list, list_keys(list));
    XtManageChild(list);
    // The height becomes the one the scrolled window prefers for rows items.
    if (height <= 0) {
        // The scrolled window's own wish for rows rows.
        XtWidgetGeometry wanted = {};
        XtQueryGeometry(XtParent(list), nullptr, &wanted);
        height = wanted.height;
    }
    XtVaSetValues(room, XmNwidth, width, XmNheight, height, XmNresizePolicy, XmRESIZE_NONE,
                  nullptr);
    XtManageChild(room);
    return list;
}

// A count of zero or less leaves the list empty. XmListAddItemsUnselected copies the items, so the
// strings are freed here, and position 0 appends them.
void TezuDlgListFill(Widget list, int count, const char* const* texts) {
    XmListDeleteAllItems(list);
    if (count <= 0) return;
    XmString* items = new XmString[count];
    for (int i = 0; i < count; i++) items[i] = item_string(texts[i]);
    XmListAddItemsUnselected(list, items, count, 0);
    for (int i = 0; i < count; i++) XmStringFree(items[i]);
    delete[] items;
}

// pos is 1-based, as in every Motif list call.
void TezuDlgListReplace(Widget list, int pos, const char* text) {
    XmString s = item_string(text);
    XmListReplaceItemsPos(list, &s, 1, pos);
    XmStringFree(s);
}

// notify decides whether the selection callbacks run. The keyboard cursor also moves to pos, and
// MakePosVisible is called on it.
void TezuDlgListSelect(Widget list, int pos, int notify) {
    XmListSelectPos(list, pos, notify ? True : False);
    XmListSetKbdItemPos(list, pos);
    MakePosVisible(list, pos);
}

// Returns the 1-based position of the first selected item, or 0 when nothing is selected. The
// position array Motif allocated is freed here.
int TezuDlgListSelected(Widget list) {
    int* positions = nullptr;
    int n = 0;
    if (!XmListGetSelectedPos(list, &positions, &n)) return 0;
    int pos = n > 0 ? positions[0] : 0;
    XtFree(reinterpret_cast<char*>(positions));
    return pos;
}

// The DropValues record travels as XmNuserData so the other drop-down calls can find it;
// drop_destroyed frees it.
Widget TezuDlgDropDown(Widget board, const char* name, int x, int y, int width, int rows,
                       XtCallbackProc changed, XtPointer client) {
    DropValues* v = new DropValues{rows, 0, nullptr, changed, client, 0};
    Arg args[5];
    int n = 0;
    XtSetArg(args[n], XmNx, x);
    n++;
    XtSetArg(args[n], XmNy, y);
    n++;
    XtSetArg(args[n], XmNwidth, width);
    n++;
    XtSetArg(args[n], XmNuserData, v);
    n++;
    Widget combo = XmCreateDropDownList(board, const_cast<char*>(name), args, n);
    XtAddCallback(combo, XmNdestroyCallback, drop_destroyed, v);
    XtAddCallback(combo, XmNselectionCallback, drop_chosen, v);
    XtManageChild(combo);
    return combo;
}

// Replaces the items and their values together. texts and values must hold count entries each.
// Both arrays have at least one element, even for an empty fill.
void TezuDlgDropDownFill(Widget combo, int count, const char* const* texts, const int* values) {
    DropValues* v = drop_values(combo);
    delete[] v->values;
    v->count = count > 0 ? count : 0;
    v->values = new int[v->count > 0 ? v->count : 1];
    XmString* items = new XmString[v->count > 0 ? v->count : 1];
    for (int i = 0; i < v->count; i++) {
        v->values[i] = values[i];
        items[i] = item_string(texts[i]);
    }
    // Items visible at once are min(count, rows), but at least 1: rows 8 with 3 items shows 3, and
    // an empty fill shows 1.
    int rows = v->count < v->rows ? v->count : v->rows;
    Dimension width = 0;
    XtVaGetValues(combo, XmNwidth, &width, nullptr);
    // New items may widen the drop-down: it keeps the width of its place.
    v->setting++;
    XtVaSetValues(combo, XmNitems, items, XmNitemCount, v->count, XmNvisibleItemCount,
                  rows > 0 ? rows : 1, XmNwidth, width, nullptr);
    v->setting--;
    for (int i = 0; i < v->count; i++) XmStringFree(items[i]);
    delete[] items;
}

// Selects the first item with that value, using its index i as the position, without calling
// changed. Returns 0 and leaves the selection unchanged when no item has the value.
int TezuDlgDropDownSelect(Widget combo, int value) {
    DropValues* v = drop_values(combo);
    for (int i = 0; i < v->count; i++) {
        if (v->values[i] != value) continue;
        v->setting++;
        XtVaSetValues(combo, XmNselectedPosition, i, nullptr);
        v->setting--;
        return 1;
    }
    return 0;
}

// Returns -1 when nothing is selected or the position lies outside the values.
int TezuDlgDropDownValue(Widget combo) {
    DropValues* v = drop_values(combo);
    int pos = -1;
    XtVaGetValues(combo, XmNselectedPosition, &pos, nullptr);
    return pos >= 0 && pos < v->count ? v->values[pos] : -1;
}

// The menu is a child of owner. Button-3 presses on owner pop it up through popup_pressed.
Widget TezuDlgPopupMenu(Widget owner, const char* name) {
    Widget menu = XmCreatePopupMenu(owner, const_cast<char*>(name), nullptr, 0);
    XtAddEventHandler(owner, ButtonPressMask, False, popup_pressed, menu);
    return menu;
}

Widget TezuDlgMenuItem(Widget menu, const char* name, const char* text, XtCallbackProc activate,
                       XtPointer client) {
    XmString s = TezuXmString(text);
    Widget w =
        XtVaCreateManagedWidget(name, xmPushButtonGadgetClass, menu, XmNlabelString, s, nullptr);
    XmStringFree(s);
    if (activate != nullptr) XtAddCallback(w, XmNactivateCallback, activate, client);
    return w;
}

// Copies the field's text, converted to the program's code set, and returns its length. Returns -1
// for a bad buffer, a failed conversion, or text that does not fit with its NUL (size 10 takes at
// most 9 bytes). Returns 0 with an empty buffer for a widget that is neither a text field nor a
// text.
int TezuDlgGetText(Widget field, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return -1;
    buffer[0] = '\0';
    char* text = nullptr;
    if (XmIsTextField(field))
        text = XmTextFieldGetString(field);
    else if (XmIsText(field))
        text = XmTextGetString(field);
    if (text == nullptr) return 0;
    std::string own;
    // FieldKeptText is tried first; TezuTextFromWidget converts the widget text when it returns
    // false.
    int converted = FieldKeptText(field, text, &own) || TezuTextFromWidget(text, &own);
    XtFree(text);
    int len = static_cast<int>(own.size());
    if (!converted || len >= size) return -1;
    memcpy(buffer, own.c_str(), len + 1);
    return len;
}

// A fixed-size drawing area with a 1-pixel border that can take the focus. Every key press goes to
// pressed, through the KeyAreaProc kept in its user data, which the destroy callback frees.
Widget TezuDlgKeyArea(Widget board, const char* name, int x, int y, int width, int height,
                      TezuDlgKeyProc pressed, XtPointer client) {
    KeyAreaProc* proc = new KeyAreaProc{pressed, client};
    Widget area =
        XtVaCreateManagedWidget(name, xmDrawingAreaWidgetClass, board, XmNx, x, XmNy, y, XmNwidth,
                                width, XmNheight, height, XmNborderWidth, 1, XmNtraversalOn, True,
                                XmNresizePolicy, XmRESIZE_NONE, XmNuserData, proc, nullptr);
    XtAddCallback(area, XmNdestroyCallback, key_area_destroyed, proc);
    XtVaSetValues(area, XmNtranslations, key_area_keys(area), nullptr);
    own_tab_group(area);
    return area;
}

namespace {

// A field's own default button, put in place of its dialog's while the
// field has the focus.
struct FieldDefault {
    // The button that becomes the default while the field has the focus.
    Widget button;
    Widget board;     // the bulletin board whose default button it replaces
    Widget previous;  // that board's default button before
};

// The nearest bulletin board above w that has a default button.
Widget default_board(Widget w) {
    // Walks up the parents, stopping before the shell, and returns the first bulletin board that
    // has a default button, or null.
    for (Widget p = XtParent(w); p != nullptr && !XtIsShell(p); p = XtParent(p)) {
        if (!XmIsBulletinBoard(p)) continue;
        Widget button = nullptr;
        XtVaGetValues(p, XmNdefaultButton, &button, nullptr);
        if (button != nullptr) return p;
    }
    return nullptr;
}

// The board is looked up on the first focus and kept. When no board is found the field changes
// nothing.
void field_focus(Widget w, XtPointer client, XtPointer) {
    FieldDefault* f = static_cast<FieldDefault*>(client);
    if (f->board == nullptr) f->board = default_board(w);
    if (f->board == nullptr) return;
    Widget current = nullptr;
    XtVaGetValues(f->board, XmNdefaultButton, &current, nullptr);
    // When the field's button is already the default, previous is left alone, so a later unfocus
    // still restores the button that was the default before.
    if (current == f->button) return;
    f->previous = current;
    XtVaSetValues(f->board, XmNdefaultButton, f->button, nullptr);
}

// Restores the previous default only when field_focus replaced it, and then forgets it.
void field_unfocus(Widget, XtPointer client, XtPointer) {
    FieldDefault* f = static_cast<FieldDefault*>(client);
    if (f->board == nullptr || f->previous == nullptr) return;
    XtVaSetValues(f->board, XmNdefaultButton, f->previous, nullptr);
    f->previous = nullptr;
}

void field_destroyed(Widget, XtPointer client, XtPointer) {
    delete static_cast<FieldDefault*>(client);
}

// What a click on a matrix cell calls.
struct MatrixPick {
    // proc may be null. Clicks then still keep the editor closed but call nothing.
    TezuDlgCellProc proc;
    XtPointer client;
};

// Every cell is shown, never edited: the matrix is told not to open its
// editor, and the cell is handed on.
void matrix_enter(Widget w, XtPointer client, XtPointer call) {
    // doit False stops the cell editor from opening and map False keeps it unmapped. The clicked
    // row and column go to the handler.
    XbaeMatrixEnterCellCallbackStruct* cbs = static_cast<XbaeMatrixEnterCellCallbackStruct*>(call);
    cbs->doit = False;
    cbs->map = False;
    MatrixPick* pick = static_cast<MatrixPick*>(client);
    if (pick->proc != nullptr) pick->proc(w, cbs->row, cbs->column, pick->client);
}

void matrix_destroyed(Widget, XtPointer client, XtPointer) {
    delete static_cast<MatrixPick*>(client);
}

}  // namespace

void TezuDlgFieldDefault(Widget field, Widget button) {
    FieldDefault* f = new FieldDefault{button, nullptr, nullptr};
    XtAddCallback(field, XmNfocusCallback, field_focus, f);
    XtAddCallback(field, XmNlosingFocusCallback, field_unfocus, f);
    XtAddCallback(field, XmNdestroyCallback, field_destroyed, f);
}

Widget TezuDlgMatrix(Widget board, const char* name, int x, int y, int columns,
                     const char* const* titles, const short* widths, int visible_rows,
                     TezuDlgCellProc picked, XtPointer client) {
    // The column titles, converted for the widgets, live until the function returns.
    ShownTexts shown_titles(columns, titles);
    Arg args[20];
    int n = 0;
    XtSetArg(args[n], XmNx, x);
    n++;
    XtSetArg(args[n], XmNy, y);
    n++;
    // Xbae divides by the row count while it sizes a new matrix: it starts
    // with one empty row until it is filled.
    XtSetArg(args[n], XmNrows, 1);
    n++;
    XtSetArg(args[n], XmNcolumns, columns);
    n++;
    XtSetArg(args[n], XmNcolumnLabels, shown_titles.table());
    n++;
    XtSetArg(args[n], XmNcolumnWidths, const_cast<short*>(widths));
    n++;
    XtSetArg(args[n], XmNvisibleRows, visible_rows);
    n++;
    // The vertical scroll bar is always shown, and no horizontal bar ever appears.
    XtSetArg(args[n], XmNverticalScrollBarDisplayPolicy, XmDISPLAY_STATIC);
    n++;
    XtSetArg(args[n], XmNhorizontalScrollBarDisplayPolicy, XmDISPLAY_NONE);
    n++;
    XtSetArg(args[n], XmNgridType, XmGRID_ROW_LINE);
    n++;
    XtSetArg(args[n], XmNcellShadowThickness, 1);
    n++;
    XtSetArg(args[n], XmNcellHighlightThickness, 0);
    n++;
    XtSetArg(args[n], XmNtraverseFixedCells, False);
    n++;
    Widget m = XtCreateManagedWidget(name, xbaeMatrixWidgetClass, board, args, n);
    // The titles in the cells' font list, the program's core fontsets (the
    // matrix cannot draw EUC-JP text through Xft).
    XmFontList fonts = nullptr;
    // Labels get the same font list as the cells.
    XtVaGetValues(m, XmNfontList, &fonts, nullptr);
    if (fonts != nullptr) XtVaSetValues(m, XmNlabelFont, fonts, nullptr);
    // A selected row in reverse video, its text kept legible.
    Pixel fg = 0, bg = 0;
    // Swapping foreground and background shows selected rows reversed.
    XtVaGetValues(m, XmNforeground, &fg, XmNbackground, &bg, nullptr);
    XtVaSetValues(m, XmNselectedForeground, bg, XmNselectedBackground, fg, nullptr);
    // The matrix is shown, not typed into: Tab passes it by (its editor
    // would keep the focus among the cells).
    XtVaSetValues(m, XmNtraversalOn, False, nullptr);
    // The matrix's internal edit field, named "textField", is taken out of traversal as well.
    Widget editor = XtNameToWidget(m, "textField");
    if (editor != nullptr) XtVaSetValues(editor, XmNtraversalOn, False, nullptr);
    // The click handler's record is freed when the matrix goes.
    MatrixPick* pick = new MatrixPick{picked, client};
    XtAddCallback(m, XmNenterCellCallback, matrix_enter, pick);
    XtAddCallback(m, XmNdestroyCallback, matrix_destroyed, pick);
    return m;
}

// texts is row-major, rows * columns entries, and cells[r] points at row r of the one converted
// table: with 2 columns, cells[1] starts at the third text. A negative row count, or a matrix
// without columns, gives an empty matrix.
void TezuDlgMatrixFill(Widget matrix, int rows, const char* const* texts) {
    int columns = 0;
    XtVaGetValues(matrix, XmNcolumns, &columns, nullptr);
    if (rows < 0 || columns <= 0) rows = 0;
    ShownTexts shown(rows * columns, texts);
    String** cells = rows > 0 ? new String*[rows] : nullptr;
    for (int r = 0; r < rows; r++) cells[r] = shown.table() + r * columns;
    // Any selection is cleared before the rows are replaced.
    XbaeMatrixDeselectAll(matrix);
    XtVaSetValues(matrix, XmNrows, rows, XmNcells, cells, nullptr);
    delete[] cells;
}

// An out-of-range row leaves no row selected. Otherwise the row is selected and scrolled into
// view.
void TezuDlgMatrixSelectRow(Widget matrix, int row) {
    XbaeMatrixDeselectAll(matrix);
    if (row < 0 || row >= XbaeMatrixNumRows(matrix)) return;
    XbaeMatrixSelectRow(matrix, row);
    XbaeMatrixMakeCellVisible(matrix, row, 0);
}

// Returns "" when the cell lies outside the matrix or its text does not convert. The result lives
// in a static string, so the next call overwrites it.
const char* TezuDlgMatrixCell(Widget matrix, int row, int column) {
    if (row < 0 || row >= XbaeMatrixNumRows(matrix) || column < 0 ||
        column >= XbaeMatrixNumColumns(matrix))
        return "";
    static std::string own;
    if (!TezuTextFromWidget(XbaeMatrixGetCell(matrix, row, column), &own)) own.clear();
    return own.c_str();
}

namespace {

// A shortcut of a dialog, kept until the dialog's shell goes.
struct Shortcut {
    // modifiers holds only Shift, Control and Mod1.
    unsigned int modifiers;
    KeySym keysym;
    void (*fn)(void*);
    void* data;
};

// Only these modifier bits take part in matching, so Lock or NumLock does not stop a shortcut.
const unsigned int kShortcutModifiers = ShiftMask | ControlMask | Mod1Mask;

// XLookupKeysym with index 0 gives the key's unshifted keysym, and Shift is matched through the
// state bits. go_on False stops the widget's later handlers from seeing the key.
void shortcut_key(Widget, XtPointer client, XEvent* event, Boolean* go_on) {
    if (event->type != KeyPress) return;
    Shortcut* s = static_cast<Shortcut*>(client);
    if ((event->xkey.state & kShortcutModifiers) != s->modifiers) return;
    if (XLookupKeysym(&event->xkey, 0) != s->keysym) return;
    *go_on = False;
    s->fn(s->data);
}

void shortcut_destroyed(Widget, XtPointer client, XtPointer) {
    delete static_cast<Shortcut*>(client);
}

// Key presses reach the widget that has the focus (the manager, for a
// gadget): every widget of the dialog looks at them first.
void add_shortcut(Widget w, Shortcut* s) {
    // Gadgets get no handler, because their manager receives their keys. Inserting at XtListHead
    // runs the shortcut before the widget's own handlers. Only widgets that exist now are covered.
    if (!XtIsWidget(w)) return;
    XtInsertEventHandler(w, KeyPressMask, False, shortcut_key, s, XtListHead);
    if (!XtIsComposite(w)) return;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; i++) add_shortcut(children[i], s);
}

// A file selection dialog while it is up.
struct FileSelect {
    // Lives on TezuDlgFileSelect's stack while the dialog runs. path is the caller's buffer of
    // size bytes.
    TezuDlg dlg;
    const char* title;
    int for_saving;
    char* path;
    int size;
};

// The folder the last choice was in ("" before the first).
std::string last_folder;

// HOME is used only when it is an absolute path; otherwise the password entry's directory, and "/"
// when there is none.
std::string home_folder() {
    const char* home = getenv("HOME");
    if (home != nullptr && *home == '/') return home;
    struct passwd* pw = getpwuid(getuid());
    return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "/";
}

// Widget text as it is, without conversion: a path in the locale's code
// set, which is what the file system takes.
XmString path_string(const std::string& path) {
    return XmStringCreateLocalized(const_cast<char*>(path.c_str()));
}

void set_label(Widget fsb, const char* resource, const char* text) {
    XmString s = TezuXmString(text);
    XtVaSetValues(fsb, resource, s, nullptr);
    XmStringFree(s);
}

// Runs on the OK button and on Return in the name field. Folders are opened, and files are
// checked, before the path is stored and the dialog ends with 1.
void file_chosen(Widget fsb, XtPointer client, XtPointer) {
    FileSelect* f = static_cast<FileSelect*>(client);
    if (f->dlg.result != 100) return;
    char* text = XmTextFieldGetString(XmFileSelectionBoxGetChild(fsb, XmDIALOG_TEXT));
    std::string path = text != nullptr ? text : "";
    XtFree(text);
    struct stat st;
    bool exists = !path.empty() && stat(path.c_str(), &st) == 0;
    // An empty name, a name ending in '/' or an existing folder opens that folder when it exists.
    // Either way the dialog stays up.
    if (path.empty() || path.back() == '/' || (exists && S_ISDIR(st.st_mode))) {
        // A folder: show its files.
        if (exists) {
            XmString dir = path_string(path);
            XtVaSetValues(fsb, XmNdirectory, dir, nullptr);
            XmStringFree(dir);
        }
        return;
    }
    std::string shown;
    TezuDlgFileShown(path.c_str(), &shown);
    // The path must fit in f->path with its NUL: size 10 takes at most 9 bytes.
    if (static_cast<int>(path.size()) >= f->size) {
        MessageBox(fsb, "ファイルのパスが長すぎます。", f->title);
        return;
    }
    // Opening needs an existing regular file.
    if (!f->for_saving && (!exists || !S_ISREG(st.st_mode))) {
        std::string m =
            "”" + shown + "”" + (exists ? "はファイルではありません。" : "がありません。");
        MessageBox(fsb, m.c_str(), f->title);
        return;
    }
    // Saving over an existing entry needs a regular file and a yes to the question.
    if (f->for_saving && exists) {
        std::string m = "”" + shown + "”はすでにあります。\n置き換えますか？";
        if (!S_ISREG(st.st_mode)) {
            MessageBox(fsb, ("”" + shown + "”はファイルではありません。").c_str(), f->title);
            return;
        }
        // The dialog may have been ended while the question was up. Then nothing is stored, even
        // after a yes.
        if (!TezuDlgAsk(fsb, {f->title, m.c_str()}) || f->dlg.result != 100) return;
    }
    memcpy(f->path, path.c_str(), path.size() + 1);
    size_t slash = path.rfind('/');
    // "/a/b.txt" sets "/a" and "/b.txt" sets "/". A path without a slash leaves the folder as it
    // was.
    if (slash != std::string::npos) last_folder = path.substr(0, slash == 0 ? 1 : slash);
    TezuDlgEnd(&f->dlg, 1);
}

void file_cancelled(Widget, XtPointer client, XtPointer) {
    TezuDlgEnd(&static_cast<FileSelect*>(client)->dlg, 0);
}

}  // namespace

// Modifiers are masked to Shift, Control and Mod1 before matching. The shortcut covers the shell
// and its current widgets, and its record is freed when the shell is destroyed.
void TezuDlgShortcut(TezuDlg* dlg, unsigned int modifiers, unsigned long keysym,
                     void (*fn)(void* data), void* data) {
    if (dlg->shell == nullptr || fn == nullptr) return;
    Shortcut* s = new Shortcut{modifiers & kShortcutModifiers, keysym, fn, data};
    add_shortcut(dlg->shell, s);
    XtAddCallback(dlg->shell, XmNdestroyCallback, shortcut_destroyed, s);
}

// Shows only the part after the last '/', converted from the widget code set. It is "?" when the
// conversion fails or the part is empty, as for a path ending in '/'.
void TezuDlgFileShown(const char* path, std::string* shown) {
    const char* slash = strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    if (!TezuTextFromWidget(name, shown) || shown->empty()) *shown = "?";
}

// Returns 1 and a NUL-terminated path in path when a file was chosen, otherwise 0. The start
// folder is the one of the last choice, or the home folder.
int TezuDlgFileSelect(Widget parent, const char* title, int for_saving, char* path, int size) {
    if (path == nullptr || size <= 0) return 0;
    // f lives on this stack frame and the callbacks get its address, so they must not outlive this
    // call.
    FileSelect f{TezuDlg{}, title, for_saving, path, size};
    std::string folder = last_folder.empty() ? home_folder() : last_folder;
    Arg args[4];
    int n = 0;
    XtSetArg(args[n], XmNautoUnmanage, False);
    n++;
    XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    n++;
    XmString dir = path_string(folder);
    XtSetArg(args[n], XmNdirectory, dir);
    n++;
    Widget fsb = XmCreateFileSelectionDialog(parent, const_cast<char*>("IDD_FILE_SELECT"), args, n);
    XmStringFree(dir);
    Widget shell = XtParent(fsb);
    // The same window-manager limits as a kit dialog: move only, and no closing from the frame.
    XtVaSetValues(shell, XmNmwmDecorations, MWM_DECOR_BORDER | MWM_DECOR_TITLE, XmNmwmFunctions,
                  MWM_FUNC_MOVE, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    set_label(fsb, XmNdialogTitle, title);
    set_label(fsb, XmNokLabelString, "了解");
    set_label(fsb, XmNcancelLabelString, "取消し");
    set_label(fsb, XmNapplyLabelString, "フィルタ");
    set_label(fsb, XmNfilterLabelString, "フィルタ");
    set_label(fsb, XmNdirListLabelString, "フォルダ");
    set_label(fsb, XmNfileListLabelString, "ファイル");
    set_label(fsb, XmNselectionLabelString, "ファイル名");
    XtUnmanageChild(XmFileSelectionBoxGetChild(fsb, XmDIALOG_HELP_BUTTON));
    // Offers the name part of the current path in the start folder: "/x/a.txt" with folder
    // "/home/u" becomes "/home/u/a.txt".
    if (path[0] != '\0') {
        const char* slash = strrchr(path, '/');
        std::string offered = folder + "/" + (slash != nullptr ? slash + 1 : path);
        XmTextFieldSetString(XmFileSelectionBoxGetChild(fsb, XmDIALOG_TEXT),
                             const_cast<char*>(offered.c_str()));
    }
    XtAddCallback(fsb, XmNokCallback, file_chosen, &f);
    XtAddCallback(fsb, XmNcancelCallback, file_cancelled, &f);
    // As a kit dialog: a start or done message closes it as cancelled.
    f.dlg.shell = shell;
    f.dlg.board = fsb;
    f.dlg.first = XmFileSelectionBoxGetChild(fsb, XmDIALOG_TEXT);
    XtAddCallback(shell, XmNdestroyCallback, shell_destroyed, &f.dlg);
    XtAddEventHandler(shell, StructureNotifyMask, False, dlg_mapped, &f.dlg);
    int result = TezuDlgRun(&f.dlg);
    // When the shell still exists, the callbacks that point at f are removed before f goes out of
    // scope; when it was destroyed, they went with it.
    if (f.dlg.shell != nullptr) {
        XtRemoveCallback(fsb, XmNokCallback, file_chosen, &f);
        XtRemoveCallback(fsb, XmNcancelCallback, file_cancelled, &f);
    }
    return result == 1 ? 1 : 0;
}
