// The key change dialogs on the dialog kit. The rules (lists, modifier
// boxes, candidates, checks) are in key_change; these functions build the
// controls, mirror the logic's fields and hand every user action to it.
#include "keychgdlg.h"

#include "dlgkit.h"
#include "dlgutil.h"
#include "key_rows.h"

#include <X11/Xlib.h>
#include <Xm/List.h>
#include <Xm/ToggleBG.h>
#include <cstdio>
#include <cstring>

namespace {

// One label per input state, indexed by the same state number s that the logic's checked, enabled
// and text arrays use; state_rows_build takes its check box texts from here.
const char* const kStateLabels[KEY_STATES] = {
    "文字未入力:",   "文字入力中:",       "変換中:",   "次候補表示中:",
    "全候補表示中:", "文節区切り直し中:", "半角入力:", "記号入力:",
};

// Board pixel layout. LABEL_X and VALUE_X are the two columns of the label and value pairs at the
// head of each dialog. A state row s sits at y + 24 + s * STATE_ROW_HEIGHT, so row 2 is at y + 76,
// and its setting text is STATE_TEXT_DX to the right. LIST_ROWS is the visible height of the
// function lists.
enum {
    LABEL_X = 20,
    VALUE_X = 90,
    STATE_ROW_HEIGHT = 26,
    STATE_TEXT_DX = 170,
    LIST_ROWS = 12,
};

// Returns from a nested dialog: the outer one may have been closed meanwhile.
bool still_up(const TezuDlg* dlg) {
    // Callers run this after a nested modal dialog returns and before they touch the frame or its
    // data. A false result makes them drop whatever the nested dialog produced.
    return dlg->board != nullptr && dlg->result == 100;
}

void set_toggle(Widget w, int on) {
    // The last argument False keeps valueChanged callbacks from firing, so mirroring the logic
    // into a box never re-enters key_shift_changed, key_ctrl_changed or state_toggled.
    XmToggleButtonGadgetSetState(w, on ? True : False, False);
}

int toggle_on(Widget w) {
    // Normalizes the gadget state to 0 or 1 for the logic's setters.
    return XmToggleButtonGadgetGetState(w) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Shared by the key dialogs: the key frame (key list, Shift, Ctrl, capture and free-key buttons).

struct KeyFrame {
    // The owning dialog. Its board is the parent of the nested capture and free-key dialogs, and
    // still_up tests it.
    TezuDlg* dlg;
    // Read only, for the free-key candidates.
    CKeyAssign* ka;
    // Points into the owning dialog's data (ck.data or ca.data), so every change made through the
    // frame is already in place when that dialog's OK check runs.
    KEYCHOICELIST* list;
    // The current choice: item, Shift, Ctrl and whether each box may be used. It is changed only
    // through the KeyPick calls.
    KEYPICK* pick;
    // The change-key dialog passes an array with only its one state set. The change-all dialog
    // passes its live checked array, so the candidates follow the state boxes as they are at the
    // moment of the press.
    const int* used_states;  // states where a free key must be unused
    // nullptr in the change-key dialog. The change-all dialog uses it to refresh its state rows
    // from the new pick.
    void (*changed)();       // after the pick changed
    // Filled by key_frame_build. Every handler and key_frame_show assume they are set.
    Widget combo = nullptr, shift = nullptr, ctrl = nullptr, fromkey = nullptr, unused = nullptr;
};

void key_frame_show(KeyFrame* f) {
    // All five control states are rewritten from the pick, not just the one the user touched, so
    // any field the logic adjusted on its side shows too.
    TezuDlgDropDownSelect(f->combo, f->pick->item);
    set_toggle(f->shift, f->pick->shift);
    set_toggle(f->ctrl, f->pick->ctrl);
    XtSetSensitive(f->shift, f->pick->shift_enabled ? True : False);
    XtSetSensitive(f->ctrl, f->pick->ctrl_enabled ? True : False);
}

void key_frame_changed(KeyFrame* f) {
    // The controls are redrawn first, then the owner is told, so the owner's hook runs on a pick
    // that is already on screen.
    key_frame_show(f);
    if (f->changed != nullptr) f->changed();
}

void key_combo_chosen(Widget w, XtPointer client, XtPointer) {
    KeyFrame* f = static_cast<KeyFrame*>(client);
    // The value is the one given at fill time, which is the list index (values[i] = i). A negative
    // value means no usable entry and is ignored.
    int item = TezuDlgDropDownValue(w);
    if (item < 0) return;
    KeyPickSelect(f->list, f->pick, item);
    key_frame_changed(f);
}

void key_shift_changed(Widget w, XtPointer client, XtPointer) {
    KeyFrame* f = static_cast<KeyFrame*>(client);
    // The new box state goes to the logic, then the whole frame is redrawn from the pick, so the
    // box ends up showing whatever the logic kept.
    KeyPickSetShift(f->pick, toggle_on(w));
    key_frame_changed(f);
}

void key_ctrl_changed(Widget w, XtPointer client, XtPointer) {
    KeyFrame* f = static_cast<KeyFrame*>(client);
    KeyPickSetCtrl(f->pick, toggle_on(w));
    key_frame_changed(f);
}

void key_fromkey_pressed(Widget, XtPointer client, XtPointer) {
    KeyFrame* f = static_cast<KeyFrame*>(client);
    // The capture is zeroed and filled only by the nested dialog. It is used only when that dialog
    // returned 1 and this dialog is still up. The frame is redrawn only when KeyPickCapture
    // reports a change.
    KEYCAPTURE cap = {};
    int ok = CChgFromKeyDlg_CChgFromKeyDlg(f->dlg->board, &cap);
    if (!still_up(f->dlg) || ok != 1) return;
    if (KeyPickCapture(f->list, f->pick, &cap)) key_frame_changed(f);
}

void key_unused_pressed(Widget, XtPointer client, XtPointer) {
    KeyFrame* f = static_cast<KeyFrame*>(client);
    // Rebuilt on every press from the assignment, the list and the used states, so it never shows
    // a stale set. The chooser then returns one key from it, and the same still_up and OK test
    // applies before KeyPickTakeKey.
    static KEYFREELIST free_keys;
    KeyFreeCandidates(f->ka, f->list, f->used_states, &free_keys);
    uint16_t key = 0;
    int ok = CAssignableDlg_CAssignableDlg(f->dlg->board, &free_keys, &key);
    if (!still_up(f->dlg) || ok != 1) return;
    if (KeyPickTakeKey(f->list, f->pick, key)) key_frame_changed(f);
}

// The frame "キー" at (x, y) of the dialog's board.
void key_frame_build(KeyFrame* f, int x, int y, const char* fromkey_label) {
    // The frame is 430 by 100. Every control below is placed relative to this area, not to the
    // board.
    Widget area = TezuDlgFrame(f->dlg->board, "IDC_FRAME_KEY", "キー", x, y, 430, 100);
    f->combo = TezuDlgDropDown(area, "IDC_COMBO_KEY", 10, 10, 240, 12, key_combo_chosen, f);
    // Fills count entries, which assumes list->count is at most KEY_CHOICE_MAX. values[i] = i
    // makes the drop-down value equal the list index that key_combo_chosen passes to
    // KeyPickSelect.
    const char* texts[KEY_CHOICE_MAX];
    int values[KEY_CHOICE_MAX];
    for (int i = 0; i < f->list->count; i++) {
        texts[i] = f->list->item[i].text;
        values[i] = i;
    }
    TezuDlgDropDownFill(f->combo, f->list->count, texts, values);
    // The Shift and Ctrl boxes share one row with the drop-down. Their callbacks go through the
    // logic, as key_shift_changed and key_ctrl_changed do.
    f->shift = TezuDlgToggle(area, "IDC_CHECK_SHIFT", "Shift", 270, 14);
    f->ctrl = TezuDlgToggle(area, "IDC_CHECK_CTRL", "Ctrl", 350, 14);
    XtAddCallback(f->shift, XmNvalueChangedCallback, key_shift_changed, f);
    XtAddCallback(f->ctrl, XmNvalueChangedCallback, key_ctrl_changed, f);
    // The capture button's label is given by the caller, since the two key dialogs word it
    // differently. The free-key button next to it has a fixed label.
    f->fromkey = TezuDlgButton(area, "IDC_BUTTON_FROMKEY", fromkey_label, 10, 56, 200, 30,
                               key_fromkey_pressed, f);
    f->unused = TezuDlgButton(area, "IDC_BUTTON_UNUSED", "未使用のキーから選択...", 220, 56, 200,
                              30, key_unused_pressed, f);
    // Runs only after every widget exists, because key_frame_show sets all of them.
    key_frame_show(f);
}

// ---------------------------------------------------------------------------
// Shared by the "all" dialogs: the state area (a box and a setting text per input state).

struct StateRows {
    // Widgets per state, indexed by s. The check box and its text are built together in
    // state_rows_build.
    Widget check[KEY_STATES];
    Widget text[KEY_STATES];
    // The owner's handler, called with the state index and 0 or 1. It is set before
    // state_rows_build runs.
    void (*toggled)(int state, int on);
};

void state_toggled(Widget w, XtPointer client, XtPointer) {
    // One callback serves every box, with the struct as client data. The state is found by
    // matching the widget against check[].
    StateRows* r = static_cast<StateRows*>(client);
    for (int s = 0; s < KEY_STATES; s++)
        if (r->check[s] == w && r->toggled != nullptr) r->toggled(s, toggle_on(w));
}

void state_rows_build(StateRows* r, Widget board, int x, int y) {
    // The two headings sit at y, and the rows start 24 below them. With 8 states the last row is
    // at y + 24 + 7 * 26 = y + 206. Each text is 4 lower than its box so the two line up.
    TezuDlgLabel(board, "IDC_STATIC_STATEHEAD", "（状態）", x, y);
    TezuDlgLabel(board, "IDC_STATIC_SETHEAD", "（設定）", x + STATE_TEXT_DX, y);
    for (int s = 0; s < KEY_STATES; s++) {
        char name[32];
        int row_y = y + 24 + s * STATE_ROW_HEIGHT;
        // Widget names are IDC_CHECK_STATE0 and up, and IDC_STATIC_STATE0 and up, written into a
        // 32-byte buffer. Each text starts empty until state_rows_show fills it.
        snprintf(name, sizeof name, "IDC_CHECK_STATE%d", s);
        r->check[s] = TezuDlgToggle(board, name, kStateLabels[s], x, row_y);
        XtAddCallback(r->check[s], XmNvalueChangedCallback, state_toggled, r);
        snprintf(name, sizeof name, "IDC_STATIC_STATE%d", s);
        r->text[s] = TezuDlgLabel(board, name, "", x + STATE_TEXT_DX, row_y + 4);
    }
}

// Mirrors the logic's state fields; an unchecked state hides its text.
void state_rows_show(StateRows* r, const int* checked, const int* enabled,
                     const char* (*text_of)(int s)) {
    // A text is hidden only when its state is enabled and unchecked. For example, checked 0 and
    // enabled 1 hides it, while checked 0 and enabled 0 leaves it shown but greyed. The box and
    // text are set without notifying, so the redraw triggers no toggled handler.
    for (int s = 0; s < KEY_STATES; s++) {
        set_toggle(r->check[s], checked[s]);
        XtSetSensitive(r->check[s], enabled[s] ? True : False);
        XtSetSensitive(r->text[s], enabled[s] ? True : False);
        SetDlgItemTextl(r->text[s], text_of(s));
        if (checked[s] || !enabled[s])
            XtManageChild(r->text[s]);
        else
            XtUnmanageChild(r->text[s]);
    }
}

// ---------------------------------------------------------------------------
// Shared by the function dialogs: group drop-down "見出し:" with the function list "機能一覧:".

struct FuncPick {
    // Points into the owning dialog's data (cf.data.list or caf.data.list). func_pick_fill reads
    // it each time, so a refill picks up any change the logic made.
    const KEYFUNCLIST* list;
    Widget group, funcs;
    // Called from all three ways of choosing: list click, group choice and double click.
    void (*selected)(int item);  // an item was chosen (also through its group)
    void (*activated)();         // double click on an item
};

void func_pick_item_chosen(FuncPick* p, int item) {
    // Keeps the group drop-down on the chosen item's group. A negative group leaves the drop-down
    // as it is.
    int g = KeyFuncListItemGroup(p->list, item);
    if (g >= 0) TezuDlgDropDownSelect(p->group, g);
    if (p->selected != nullptr) p->selected(item);
}

void func_group_chosen(Widget w, XtPointer client, XtPointer) {
    FuncPick* p = static_cast<FuncPick*>(client);
    // A group choice moves the list to the item KeyFuncListGroupItem returns for that group. List
    // positions are 1-based, hence item + 1. The owner is told here directly.
    int item = KeyFuncListGroupItem(p->list, TezuDlgDropDownValue(w));
    if (item < 0) return;
    TezuDlgListSelect(p->funcs, item + 1, 0);
    if (p->selected != nullptr) p->selected(item);
}

void func_list_chosen(Widget, XtPointer client, XtPointer call) {
    FuncPick* p = static_cast<FuncPick*>(client);
    // Motif list positions are 1-based, so subtracting 1 gives the 0-based item index the logic
    // uses.
    func_pick_item_chosen(p, static_cast<XmListCallbackStruct*>(call)->item_position - 1);
}

void func_list_activated(Widget w, XtPointer client, XtPointer call) {
    FuncPick* p = static_cast<FuncPick*>(client);
    // The item is recorded through the normal choose path before activated runs, so the OK that
    // the double click triggers sees the new selection.
    func_list_chosen(w, client, call);
    if (p->activated != nullptr) p->activated();
}

void func_pick_build(FuncPick* p, Widget board, int x, int y, int width) {
    // The group label and drop-down sit on one line, with the drop-down starting 70 to the right
    // and KEY_GROUPS entries visible. The function label is at y + 44 and the list at y + 66, all
    // within width.
    TezuDlgLabel(board, "IDC_STATIC_GROUP", "見出し:", x, y + 6);
    p->group = TezuDlgDropDown(board, "IDC_COMBO_GROUP", x + 70, y, width - 70, KEY_GROUPS,
                               func_group_chosen, p);
    TezuDlgLabel(board, "IDC_STATIC_FUNC", "機能一覧:", x, y + 44);
    p->funcs = TezuDlgList(board, "IDC_LIST_FUNC", x, y + 66, width, 0, LIST_ROWS);
    XtAddCallback(p->funcs, XmNbrowseSelectionCallback, func_list_chosen, p);
    XtAddCallback(p->funcs, XmNdefaultActionCallback, func_list_activated, p);
}

// Refills both lists from the logic's list and selects item (-1: none).
void func_pick_fill(FuncPick* p, int item) {
    const KEYFUNCLIST* l = p->list;
    // values[g] = g makes the drop-down value equal the group index, which func_group_chosen
    // passes to KeyFuncListGroupItem. An out-of-range item, such as -1, leaves both lists with
    // nothing selected.
    TezuDlgListFill(p->funcs, l->count, l->text);
    int values[KEY_GROUPS];
    for (int g = 0; g < l->group_count; g++) values[g] = g;
    TezuDlgDropDownFill(p->group, l->group_count, l->group_text, values);
    if (item >= 0 && item < l->count) {
        TezuDlgListSelect(p->funcs, item + 1, 0);
        int g = KeyFuncListItemGroup(l, item);
        if (g >= 0) TezuDlgDropDownSelect(p->group, g);
    }
}

// ---------------------------------------------------------------------------
// Change-key dialog.

struct {
    // One static instance per dialog kind, so only one change-key dialog can be up at a time. The
    // open function resets every field it uses.
    TezuDlg dlg;
    CKeyAssign* ka;
    KEYCHGKEY data;
    // A state array with only the edited state set, passed to the key frame as its used states.
    int used[KEY_STATES];
    KeyFrame frame;
    // Set only by ck_ok when it accepts, and copied out only when the run returns 1.
    uint16_t key;
} ck;

int ck_ok(TezuDlg*) {
    KEYMESSAGE msg;
    uint16_t key = 0;
    // The outcome comes from the logic. REFUSE shows the message and returns what TezuDlgRefuse
    // returns. ASK returns 0 when the user declines. Anything else stores the key and accepts.
    int check = KeyChgKeyCheck(ck.ka, &ck.data, &key, &msg);
    if (check == KEY_CHECK_REFUSE) return TezuDlgRefuse(ck.dlg.board, {msg.title, msg.text});
    if (check == KEY_CHECK_ASK && !TezuDlgAsk(ck.dlg.board, {msg.title, msg.text})) return 0;
    ck.key = key;
    return 1;
}

// ---------------------------------------------------------------------------
// Change-all dialog.

struct {
    TezuDlg dlg;
    CKeyAssign* ka;
    // Also serves as the key frame's used states, through data.checked.
    KEYCHGALL data;
    KeyFrame frame;
    StateRows rows;
    // Written by ca_ok on acceptance. A 0 in a slot means that state is left unchanged.
    uint16_t keys[KEY_STATES];
} ca;

// An adapter so state_rows_show can read this dialog's texts through a plain function pointer.
const char* ca_text(int s) {
    return ca.data.text[s];
}

void ca_show_states() {
    state_rows_show(&ca.rows, ca.data.checked, ca.data.enabled, ca_text);
}

void ca_pick_changed() {
    // A new key changes what the logic reports per state, so the data is refreshed before the rows
    // are redrawn.
    KeyChgAllRefresh(&ca.data);
    ca_show_states();
}

void ca_state_toggled(int s, int on) {
    // The box goes to the logic, the derived fields are refreshed, then the rows are redrawn. The
    // key frame itself is not redrawn here.
    KeyChgAllSetState(&ca.data, s, on);
    KeyChgAllRefresh(&ca.data);
    ca_show_states();
}

int ca_ok(TezuDlg*) {
    KEYMESSAGE msg;
    // Zeroed so any state the check does not fill stays 0.
    uint16_t keys[KEY_STATES] = {};
    int check = KeyChgAllCheck(ca.ka, &ca.data, keys, &msg);
    // Nothing differs, so the dialog is ended with 0 and this OK returns 0. The caller then sees a
    // cancel, and nothing is applied.
    if (check == KEY_CHECK_NOCHANGE) {
        TezuDlgEnd(&ca.dlg, 0);
        return 0;
    }
    if (check == KEY_CHECK_REFUSE) return TezuDlgRefuse(ca.dlg.board, {msg.title, msg.text});
    if (check == KEY_CHECK_ASK && !TezuDlgAsk(ca.dlg.board, {msg.title, msg.text})) return 0;
    // The keys are copied only after every check has passed.
    memcpy(ca.keys, keys, sizeof ca.keys);
    return 1;
}

// ---------------------------------------------------------------------------
// Change-function dialog.

struct {
    TezuDlg dlg;
    KEYCHGFUNC data;
    FuncPick pick;
} cf;

void cf_selected(int item) {
    // Only records the choice. The function code is taken at the end of the run from
    // data.list.func.
    cf.data.selected = item;
}

void cf_activated() {
    // The double click presses OK through its activate callbacks, so it takes the same path and
    // checks as the button.
    if (cf.dlg.ok != nullptr) XtCallCallbacks(cf.dlg.ok, XmNactivateCallback, nullptr);
}

int cf_ok(TezuDlg*) {
    // Accepts only an index inside the list. With no valid selection OK does nothing, and the exit
    // code can rely on the index being in range.
    int item = cf.data.selected;
    return item >= 0 && item < cf.data.list.count;
}

// ---------------------------------------------------------------------------
// Change-all-functions dialog.

struct {
    TezuDlg dlg;
    CKeyAssign* ka;
    KEYCHGALLFUNC data;
    FuncPick pick;
    StateRows rows;
    uint16_t funcs[KEY_STATES];
} caf;

const char* caf_text(int s) {
    return caf.data.text[s];
}

void caf_show() {
    state_rows_show(&caf.rows, caf.data.checked, caf.data.enabled, caf_text);
    // OK is enabled or disabled by the logic's ok_enabled, read again after every selection or
    // state change.
    if (caf.dlg.ok != nullptr) XtSetSensitive(caf.dlg.ok, caf.data.ok_enabled ? True : False);
}

void caf_selected(int item) {
    // The logic records the item and updates its per-state fields, which are then shown.
    KeyChgAllFuncSelect(&caf.data, item);
    caf_show();
}

void caf_state_toggled(int s, int on) {
    // A state change can change which functions are offered. The list is refilled with the current
    // selection first, then that selection is passed through KeyChgAllFuncSelect again so the
    // logic recomputes against the new list before the redraw.
    KeyChgAllFuncSetState(caf.ka, &caf.data, s, on);
    func_pick_fill(&caf.pick, caf.data.selected);
    KeyChgAllFuncSelect(&caf.data, caf.data.selected);
    caf_show();
}

void caf_activated() {
    if (caf.dlg.ok != nullptr) XtCallCallbacks(caf.dlg.ok, XmNactivateCallback, nullptr);
}

int caf_ok(TezuDlg*) {
    uint16_t funcs[KEY_STATES];
    int check = KeyChgAllFuncCheck(&caf.data, funcs);
    // NOTHING leaves the dialog open. NOCHANGE ends it with 0, the same as a cancel.
    if (check == KEY_CHECK_NOTHING) return 0;
    if (check == KEY_CHECK_NOCHANGE) {
        TezuDlgEnd(&caf.dlg, 0);
        return 0;
    }
    memcpy(caf.funcs, funcs, sizeof caf.funcs);
    return 1;
}

// ---------------------------------------------------------------------------
// Search dialog.

struct {
    // The static state of the search dialog. selected is an index into list.func, and -1 means
    // none.
    TezuDlg dlg;
    KEYFUNCLIST list;
    Widget groups, funcs;
    int selected;
} sd;

void sd_group_chosen(Widget, XtPointer, XtPointer call) {
    // A group row moves the function list to that group's item, given by KeyFuncListGroupItem. A
    // negative item is ignored and keeps the old selection.
    int pos = static_cast<XmListCallbackStruct*>(call)->item_position - 1;
    int item = KeyFuncListGroupItem(&sd.list, pos);
    if (item < 0) return;
    sd.selected = item;
    TezuDlgListSelect(sd.funcs, item + 1, 0);
}

void sd_func_chosen(Widget, XtPointer, XtPointer call) {
    // The 1-based list position becomes a 0-based item. The group list follows it, shifted back to
    // 1-based.
    sd.selected = static_cast<XmListCallbackStruct*>(call)->item_position - 1;
    int g = KeyFuncListItemGroup(&sd.list, sd.selected);
    if (g >= 0) TezuDlgListSelect(sd.groups, g + 1, 0);
}

void sd_func_activated(Widget w, XtPointer client, XtPointer call) {
    // Records the item first, then presses OK, so sd_ok checks the new selection.
    sd_func_chosen(w, client, call);
    XtCallCallbacks(sd.dlg.ok, XmNactivateCallback, nullptr);
}

int sd_ok(TezuDlg*) {
    // OK is refused until a function is chosen, which guards the sd.list.func index used after the
    // run.
    return sd.selected >= 0 && sd.selected < sd.list.count;
}

// ---------------------------------------------------------------------------
// Free-key chooser.

struct {
    TezuDlg dlg;
    Widget keys;
    // 1-based, with 0 until OK takes a position. The caller checks it against the key count.
    int pos;  // the item taken at OK
} fk;

void fk_activated(Widget, XtPointer, XtPointer) {
    // The double click goes through the OK button, so fk_ok reads the position just as a button
    // press would.
    XtCallCallbacks(fk.dlg.ok, XmNactivateCallback, nullptr);
}

// OK and the double click take the item under the keyboard cursor.
int fk_ok(TezuDlg*) {
    // Uses the keyboard cursor's item, which is 1-based, rather than the selection. An empty list
    // gives 0, so OK does nothing.
    fk.pos = XmListGetKbdItemPos(fk.keys);
    return fk.pos >= 1;
}

// ---------------------------------------------------------------------------
// Key capture dialog: the input area takes every key press itself, so Tab,
// Return and Escape are captured as keys too.

struct {
    // The key area receives every key press itself, so Tab, Return and Escape arrive here rather
    // than moving focus or closing the dialog.
    TezuDlg dlg;
    Widget input;
    KEYCAPTURE cap;
} kc;

void kc_key_pressed(Widget, XKeyEvent* event, XtPointer) {
    // Ignores presses once the dialog has ended, using the same result test as still_up.
    if (kc.dlg.result != 100) return;
    KEYCAPTURE cap = {};
    // Index 0 gives the unshifted keysym, and the modifier state is passed separately. A press the
    // logic cannot convert leaves the dialog waiting. A converted one is stored and ends the run
    // with 1.
    if (!KeyCaptureConvert(XLookupKeysym(event, 0), event->state, &cap)) return;
    kc.cap = cap;
    TezuDlgEnd(&kc.dlg, 1);
}

}  // namespace

int CKeyChangeKeyDlg_CKeyChangeKeyDlg(Widget parent, CKeyAssign* ka, uint32_t row_value, int state,
                                      uint16_t* key) {
    // Reset on every call because ck is shared between openings.
    ck.dlg = TezuDlg{};
    ck.ka = ka;
    // When the logic cannot open the data, no dialog is built and the call returns 0.
    if (!KeyChgKeyOpen(ka, row_value, state, &ck.data)) return 0;
    memset(ck.used, 0, sizeof ck.used);
    // state must be a valid state index, since it indexes used directly.
    ck.used[state] = 1;
    TezuDlgCreate(&ck.dlg, parent, "IDD_KEY_CHANGE_KEY", "キーの変更", 460, 230,
                  KEY_CHANGE_KEY_HELP_TOPIC);
    ck.dlg.on_ok = ck_ok;
    TezuDlgLabel(ck.dlg.board, "IDC_STATIC_FUNCLABEL", "機能 :", LABEL_X, 16);
    TezuDlgLabel(ck.dlg.board, "IDC_STATIC_FUNC", ck.data.function_name, VALUE_X, 16);
    TezuDlgLabel(ck.dlg.board, "IDC_STATIC_STATELABEL", "状態 :", LABEL_X, 44);
    TezuDlgLabel(ck.dlg.board, "IDC_STATIC_STATE", ck.data.state_name, VALUE_X, 44);
    // changed is nullptr because no other control depends on the pick.
    ck.frame = KeyFrame{&ck.dlg, ka, &ck.data.list, &ck.data.pick, ck.used, nullptr};
    key_frame_build(&ck.frame, 15, 76, "キーボードから変更...");
    TezuDlgFit(&ck.dlg);
    int result = TezuDlgRun(&ck.dlg);
    // key is written only on OK, so the caller's value is untouched on cancel.
    if (result == 1) *key = ck.key;
    return result == 1 ? 1 : 0;
}

int CKeyChangeAllDlg_CKeyChangeAllDlg(Widget parent, CKeyAssign* ka, uint32_t row_value,
                                      uint16_t keys[KEY_STATES]) {
    ca.dlg = TezuDlg{};
    ca.ka = ka;
    if (!KeyChgAllOpen(ka, row_value, &ca.data)) return 0;
    TezuDlgCreate(&ca.dlg, parent, "IDD_KEY_CHANGE_ALL", "キーの変更", 460, 420,
                  KEY_CHANGE_ALL_HELP_TOPIC);
    ca.dlg.on_ok = ca_ok;
    TezuDlgLabel(ca.dlg.board, "IDC_STATIC_FUNCLABEL", "機能 :", LABEL_X, 16);
    TezuDlgLabel(ca.dlg.board, "IDC_STATIC_FUNC", ca.data.function_name, VALUE_X, 16);
    // Passing ca.data.checked, not a copy, makes free-key candidates follow the state boxes as
    // they are toggled.
    ca.frame =
        KeyFrame{&ca.dlg, ka, &ca.data.list, &ca.data.pick, ca.data.checked, ca_pick_changed};
    key_frame_build(&ca.frame, 15, 48, "キーボード変更...");
    // Set before the rows exist, so the first toggle already reaches the logic.
    ca.rows.toggled = ca_state_toggled;
    state_rows_build(&ca.rows, ca.dlg.board, LABEL_X, 176);
    // Shows the initial states, since state_rows_build leaves the texts empty.
    ca_show_states();
    TezuDlgFit(&ca.dlg);
    int result = TezuDlgRun(&ca.dlg);
    // The caller's array is written only on OK.
    if (result == 1) memcpy(keys, ca.keys, sizeof ca.keys);
    return result == 1 ? 1 : 0;
}

int CKeyChangeFuncDlg_CKeyChangeFuncDlg(Widget parent, CKeyAssign* ka, uint16_t key, int state,
                                        uint16_t* function) {
    cf.dlg = TezuDlg{};
    if (!KeyChgFuncOpen(ka, key, state, &cf.data)) return 0;
    TezuDlgCreate(&cf.dlg, parent, "IDD_KEY_CHANGE_FUNC", "キーの変更", 460, 380,
                  KEY_CHANGE_FUNC_HELP_TOPIC);
    cf.dlg.on_ok = cf_ok;
    TezuDlgLabel(cf.dlg.board, "IDC_STATIC_KEYLABEL", "キー:", LABEL_X, 16);
    TezuDlgLabel(cf.dlg.board, "IDC_STATIC_KEY", cf.data.key_name, VALUE_X, 16);
    TezuDlgLabel(cf.dlg.board, "IDC_STATIC_STATELABEL", "状態:", LABEL_X, 44);
    TezuDlgLabel(cf.dlg.board, "IDC_STATIC_STATE", cf.data.state_name, VALUE_X, 44);
    cf.pick = FuncPick{&cf.data.list, nullptr, nullptr, cf_selected, cf_activated};
    func_pick_build(&cf.pick, cf.dlg.board, LABEL_X, 74, 420);
    // Shows the logic's initial selection, which may be -1 for none.
    func_pick_fill(&cf.pick, cf.data.selected);
    TezuDlgFit(&cf.dlg);
    int result = TezuDlgRun(&cf.dlg);
    // The index is in range here because cf_ok accepted it.
    if (result == 1) *function = cf.data.list.func[cf.data.selected];
    return result == 1 ? 1 : 0;
}

int CKeyChgAllFuncDlg_CKeyChgAllFuncDlg(Widget parent, CKeyAssign* ka, uint16_t key,
                                        uint16_t funcs[KEY_STATES]) {
    caf.dlg = TezuDlg{};
    caf.ka = ka;
    if (!KeyChgAllFuncOpen(ka, key, &caf.data)) return 0;
    // Wide enough for the 380-wide function pick at LABEL_X and the state rows at x 430, side by
    // side.
    TezuDlgCreate(&caf.dlg, parent, "IDD_KEY_CHANGE_ALLFUNC", "キーの変更", 780, 360,
                  KEY_CHG_ALL_FUNC_HELP_TOPIC);
    caf.dlg.on_ok = caf_ok;
    TezuDlgLabel(caf.dlg.board, "IDC_STATIC_KEYLABEL", "キー:", LABEL_X, 16);
    TezuDlgLabel(caf.dlg.board, "IDC_STATIC_KEY", caf.data.key_name, VALUE_X, 16);
    caf.pick = FuncPick{&caf.data.list, nullptr, nullptr, caf_selected, caf_activated};
    func_pick_build(&caf.pick, caf.dlg.board, LABEL_X, 46, 380);
    caf.rows.toggled = caf_state_toggled;
    state_rows_build(&caf.rows, caf.dlg.board, 430, 46);
    // The list is filled before caf_show, so the OK sensitivity and state rows reflect the initial
    // selection.
    func_pick_fill(&caf.pick, caf.data.selected);
    caf_show();
    TezuDlgFit(&caf.dlg);
    int result = TezuDlgRun(&caf.dlg);
    if (result == 1) memcpy(funcs, caf.funcs, sizeof caf.funcs);
    return result == 1 ? 1 : 0;
}

int CSearchDlg_CSearchDlg(Widget parent, const uint16_t* codes, int n, uint16_t* function) {
    sd.dlg = TezuDlg{};
    // The lists hold only the given codes. selected starts at -1, so OK is refused until the user
    // picks something.
    KeyFuncListFromCodes(codes, n, &sd.list);
    sd.selected = -1;
    TezuDlgCreate(&sd.dlg, parent, "IDD_SEARCH", "検索", 600, 330, -1);
    sd.dlg.on_ok = sd_ok;
    TezuDlgLabel(sd.dlg.board, "IDC_STATIC_GROUP", "見出し", LABEL_X, 14);
    sd.groups = TezuDlgList(sd.dlg.board, "IDC_LIST_GROUP", LABEL_X, 36, 200, 0, LIST_ROWS);
    TezuDlgLabel(sd.dlg.board, "IDC_STATIC_FUNC", "機能一覧", 240, 14);
    sd.funcs = TezuDlgList(sd.dlg.board, "IDC_LIST_FUNC", 240, 36, 340, 0, LIST_ROWS);
    // Both lists are filled before the callbacks are added, and nothing is preselected.
    TezuDlgListFill(sd.groups, sd.list.group_count, sd.list.group_text);
    TezuDlgListFill(sd.funcs, sd.list.count, sd.list.text);
    XtAddCallback(sd.groups, XmNbrowseSelectionCallback, sd_group_chosen, nullptr);
    XtAddCallback(sd.funcs, XmNbrowseSelectionCallback, sd_func_chosen, nullptr);
    XtAddCallback(sd.funcs, XmNdefaultActionCallback, sd_func_activated, nullptr);
    TezuDlgFit(&sd.dlg);
    int result = TezuDlgRun(&sd.dlg);
    // Valid, because sd_ok checked the range.
    if (result == 1) *function = sd.list.func[sd.selected];
    return result == 1 ? 1 : 0;
}

int CAssignableDlg_CAssignableDlg(Widget parent, const KEYFREELIST* keys, uint16_t* key) {
    fk.dlg = TezuDlg{};
    TezuDlgCreate(&fk.dlg, parent, "IDD_ASSIGNABLE", "未使用のキーから選択", 320, 360, -1);
    fk.dlg.on_ok = fk_ok;
    TezuDlgLabel(fk.dlg.board, "IDC_STATIC_KEYS", "キー一覧:", LABEL_X, 14);
    fk.keys = TezuDlgList(fk.dlg.board, "IDC_LIST_KEYS", LABEL_X, 36, 280, 0, 14);
    // A static array of pointers into keys->text, bounded by KEY_FREE_MAX. It assumes count is no
    // greater than that.
    static const char* texts[KEY_FREE_MAX];
    for (int i = 0; i < keys->count; i++) texts[i] = keys->text[i];
    TezuDlgListFill(fk.keys, keys->count, texts);
    // The first key is preselected when there is one, so OK works at once.
    if (keys->count > 0) TezuDlgListSelect(fk.keys, 1, 0);
    XtAddCallback(fk.keys, XmNdefaultActionCallback, fk_activated, nullptr);
    TezuDlgFit(&fk.dlg);
    // Reset so a run that ends without OK leaves 0, which the check below rejects.
    fk.pos = 0;
    int result = TezuDlgRun(&fk.dlg);
    // Besides the result, the position is checked against 1..count before it is used as
    // keys->key[pos - 1].
    if (result != 1 || fk.pos < 1 || fk.pos > keys->count) return 0;
    *key = keys->key[fk.pos - 1];
    return 1;
}

int CChgFromKeyDlg_CChgFromKeyDlg(Widget parent, KEYCAPTURE* cap) {
    kc.dlg = TezuDlg{};
    // Only a cancel button. The run ends with 1 only from kc_key_pressed.
    TezuDlgCreate(&kc.dlg, parent, "IDD_CHG_FROM_KEY", "キーボード入力から変更", 360, 150, -1,
                  TEZU_DLG_CANCEL_ONLY);
    TezuDlgLabel(kc.dlg.board, "IDC_STATIC_PROMPT", "割り当てるキーを押してください。", LABEL_X,
                 14);
    kc.input = TezuDlgKeyArea(kc.dlg.board, "IDC_KEY_INPUT", LABEL_X, 44, 320, 40, kc_key_pressed,
                              nullptr);
    // The key area gets the first focus, so it receives the presses.
    kc.dlg.first = kc.input;
    int result = TezuDlgRun(&kc.dlg);
    kc.input = nullptr;
    // cap is written only when a key was captured.
    if (result == 1) *cap = kc.cap;
    return result == 1 ? 1 : 0;
}
