// The key customize window and its change dialogs, built for real and driven
// by widget name; modal loops are answered from timers, key captures get real
// key events through XTest. Each window and dialog is saved as a screenshot.
#include <gtest/gtest.h>

#include "dlgkit.h"
#include "dlgutil.h"
#include "key_change.h"
#include "key_rows.h"
#include "key_store.h"
#include "key_history.h"
#include "keymaindlg.h"
#include "style_catalog.h"
#include "style_file.h"
#include "style_tsv.h"
#include "ui_harness.h"

#include <X11/Xlib.h>
#include <Xm/ComboBox.h>
#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/ToggleBG.h>
#include <cstdio>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A widget of the dialog whose board is named dlg, while it is up.
Widget in_dlg(const char* dlg, const char* name) {
    // Looks the board up by name anywhere under the main shell. A board that exists but is not
    // managed counts as absent, so a dialog that has been taken down reads as null in the same way
    // as one never built.
    std::string path = std::string("*") + dlg;
    Widget board = XtNameToWidget(first_window, path.c_str());
    if (board == nullptr || !XtIsManaged(board)) return nullptr;
    if (name == nullptr) return board;
    // The second lookup is rooted at the board, so names found in every dialog, such as IDOK or
    // IDCANCEL, resolve to this dialog's own widget and not to the first match in the whole tree.
    path = std::string("*") + name;
    return XtNameToWidget(board, path.c_str());
}

// Checks realization first, because an unrealized widget has no window to query. It settles
// pending events before asking the server, so a map that was just requested is seen. IsViewable
// also needs every ancestor window to be mapped.
bool viewable(Widget w) {
    if (w == nullptr || !XtIsRealized(w)) return false;
    ui_settle();
    XWindowAttributes a;
    return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &a) && a.map_state == IsViewable;
}

// The board of dialog dlg once it is on the screen, else null.
Widget up(const char* dlg) {
    // Being managed is not enough: the board's parent, whose window the screenshots also take,
    // must be mapped and viewable. Steps that wait on up() therefore go on only once the dialog
    // really shows.
    Widget board = in_dlg(dlg, nullptr);
    return board != nullptr && viewable(XtParent(board)) ? board : nullptr;
}

// Converts through a fixed 4096-byte buffer whose size is passed along, and returns the text as a
// std::string copy.
std::string text_of(XmString s) {
    char text[4096];
    TezuXmStringText(s, text, sizeof text);
    return text;
}

// Motif hands back a copy of the label's compound string, so it is freed here once it has been
// turned into text.
std::string label(Widget w) {
    XmString s = nullptr;
    XtVaGetValues(w, XmNlabelString, &s, nullptr);
    std::string t = text_of(s);
    XmStringFree(s);
    return t;
}

// Message text of the box under parent, its line breaks as "\n" (the
// text form of a compound string leaves them out: lines are put back in).
std::string box_text(Widget parent) {
    // The message box is found by its name "warning" anywhere under parent, and its message string
    // is walked one component at a time.
    Widget box = XtNameToWidget(parent, "*warning");
    XmString s = nullptr;
    XtVaGetValues(box, XmNmessageString, &s, nullptr);
    std::string t;
    XmStringContext context;
    // A separator becomes "\n", and both plain and locale text components are appended with their
    // given length. For example, text "A", separator, text "B" reads back as "A\nB".
    if (XmStringInitContext(&context, s)) {
        XmStringComponentType type;
        unsigned int length = 0;
        XtPointer value = nullptr;
        while ((type = XmStringGetNextTriple(context, &length, &value)) != XmSTRING_COMPONENT_END) {
            if (type == XmSTRING_COMPONENT_SEPARATOR) t += "\n";
            if (type == XmSTRING_COMPONENT_TEXT || type == XmSTRING_COMPONENT_LOCALE_TEXT)
                t.append(static_cast<const char*>(value), length);
            // XmStringGetNextTriple allocates each component's value, so it is freed on every
            // pass, whatever the component type.
            XtFree(static_cast<char*>(value));
        }
        XmStringFreeContext(context);
    }
    XmStringFree(s);
    return ui_own(t.c_str());
}

// Saves the window of the dialog's shell as <artifacts>/<name>.png.
void shot(Widget board, const char* name) {
    // Settles and then syncs, so the drawing has reached the server before xwd reads the window.
    // Otherwise the picture could show a half-drawn dialog.
    ui_settle();
    XSync(XtDisplay(board), False);
    char cmd[512];
    // The command makes the artifacts folder, dumps the shell's window by its id and converts the
    // dump to PNG. If any part of it fails, system returns non-zero and the test fails with the
    // shot's name.
    snprintf(cmd, sizeof cmd,
             "mkdir -p %s && xwd -silent -id %lu | /usr/bin/convert xwd:- png:%s/%s.png",
             TEZU_ARTIFACTS, XtWindow(XtParent(board)), TEZU_ARTIFACTS, name);
    EXPECT_EQ(system(cmd), 0) << name;
}

// Setting XmNselectedPosition through a resource does not run the selection callbacks. They are
// called by hand with a select reason and the same position, as a user's choice would do.
void choose_combo(Widget combo, int pos) {
    XtVaSetValues(combo, XmNselectedPosition, pos, nullptr);
    XmComboBoxCallbackStruct cbs = {};
    cbs.reason = XmCR_SELECT;
    cbs.item_position = pos;
    XtCallCallbacks(combo, XmNselectionCallback, &cbs);
}

// Returns "" when the combo has no selected item, and the item's text otherwise.
std::string combo_text(Widget combo) {
    XmString s = nullptr;
    XtVaGetValues(combo, XmNselectedItem, &s, nullptr);
    return s ? text_of(s) : "";
}

// The last argument asks for notification, so the toggle's value-changed callbacks run as they
// would for a click. Radio buttons switch the view this way.
void set_toggle(Widget w, bool on) {
    XmToggleButtonGadgetSetState(w, on ? True : False, True);
}

int list_count(Widget list) {
    int n = 0;
    XtVaGetValues(list, XmNitemCount, &n, nullptr);
    return n;
}

// Presses key with the modifier keys mods held (XTest).
void key_with(KeySym key, std::initializer_list<KeySym> mods) {
    Display* d = XtDisplay(first_window);
    for (KeySym m : mods) XTestFakeKeyEvent(d, XKeysymToKeycode(d, m), True, 0);
    if (key != NoSymbol) {
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), True, 0);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), False, 0);
    }
    for (KeySym m : mods) XTestFakeKeyEvent(d, XKeysymToKeycode(d, m), False, 0);
    ui_settle();
}

// The code the capture dialog is expected to store for key with the modifier state. The conversion
// itself must succeed, or the test fails.
uint16_t captured(KeySym key, unsigned state) {
    KEYCAPTURE cap = {};
    EXPECT_TRUE(KeyCaptureConvert(key, state, &cap));
    return KeyCaptureKey(&cap);
}

CKeyAssign* ka() {
    return &CKeyMainDlg_keyAssign;
}

// The rows the window shows now.
KEYROWS shown;
// Rebuilds the rows from the live assignment and the window's current view and show modes on every
// call. The global shown keeps the last build, so code that reads shown after row_with_key sees
// the rows that call made.
const KEYROWS& rows_now() {
    KeyRowsBuild(ka(), CKeyMainDlg_m_mode, CKeyMainDlg_m_showMode, &shown);
    return shown;
}

// First function row whose cell of state s shows a key.
int row_with_key(int s) {
    // Cell 0 holds the function's text, so state s sits in cell s+1. A cell counts as showing a
    // key unless it is KEY_CELL_NONE or "*****". For example, state 0 is read from cell[1].
    const KEYROWS& r = rows_now();
    for (int i = 0; i < r.count; i++)
        if (strcmp(r.row[i].cell[s + 1], KEY_CELL_NONE) && strcmp(r.row[i].cell[s + 1], "*****"))
            return i;
    return -1;
}

void select_line(int row) {
    // List positions are 1-based and position 1 is the title line, so row r sits at position r+2.
    // For example, row 0 is selected at position 2.
    TezuDlgListSelect(IDC_LIST_KEY, row + 2, 1);
}

// Opens the cell chooser with button and presses the cell of column.
std::function<bool()> press_cell(int column) {
    // The chooser's buttons are named IDC_BUTTON_CELL<column>, so column 1 gives IDC_BUTTON_CELL1.
    // The step returns false, and does nothing, until the IDD_KEY_MAP chooser is on the screen.
    return [column] {
        char name[32];
        snprintf(name, sizeof name, "IDC_BUTTON_CELL%d", column);
        Widget b = in_dlg("IDD_KEY_MAP", name);
        if (b == nullptr || !up("IDD_KEY_MAP")) return false;
        ui_press(b);
        return true;
    };
}

std::function<bool()> press(const char* dlg, const char* name) {
    // Returns false, and presses nothing, while the dialog is not on the screen.
    return [dlg, name] {
        if (up(dlg) == nullptr) return false;
        ui_press(in_dlg(dlg, name));
        return true;
    };
}

// Answers the box over dialog dlg with button.
std::function<bool()> answer(const char* dlg, unsigned char button, std::string* text = nullptr) {
    // Captures everything by value, the text pointer included, so the step can run after answer
    // has returned. The box text is read before the press, because the press takes the box down.
    return [=] {
        Widget board = in_dlg(dlg, nullptr);
        if (board == nullptr) return false;
        Widget b = ui_box_button(board, "warning", button);
        if (b == nullptr) return false;
        if (text) *text = box_text(board);
        ui_press(b);
        return true;
    };
}

// The program's font sets (its fallback resource), so the screenshots show
// the Japanese text as the program does.
void use_program_fonts() {
    // The flag keeps the resource from being put twice in a process, since every fixture SetUp
    // calls this. It runs before the style window is built, so widgets created after it find the
    // font list.
    static bool done = false;
    if (done) return;
    XrmDatabase db = XtDatabase(XtDisplay(first_window));
    XrmPutStringResource(&db, "*fontList",
                         "-dt-interface system-medium-r-normal-s*-*-*-*-*-*-*-*-*:,"
                         "-*-fixed-medium-r-*-*-14-*:");
    done = true;
}

class KeyWindow : public ::testing::Test {
protected:
    // Globals persist between tests in the process, so each test starts from the same state. The
    // working and saved key tables are both set to default, there is one style named テスト with a
    // path, and the window opens in function view showing all rows.
    void SetUp() override {
        UI_REQUIRE();
        use_program_fonts();
        ui_build_style_window();
        KeyTableSetDefault(&fkeyindex, fkeyassigndata);
        // The saved copy equals the working table, which lets working_is_default later tell
        // whether anything reached the working table.
        KeyTableCopy(&fkeyindex_save, fkeyassigndata_save, &fkeyindex, fkeyassigndata);
        // A list is present; NoListShowsFactorySettingsGreyed turns this on for the
        // factory-settings case.
        fl_nonlist = 0;
        sty_sname_ct = 1;
        sty_nowstyle_idx = sty_sname_idx = 0;
        snprintf(sty_sname[0], STY_NAME_SIZE, "テスト");
        snprintf(sty_sname_save[0], STY_NAME_SIZE, "テスト");
        snprintf(sty_sfname[0], STY_PATH_SIZE, "/u/test.sty");
        CKeyMainDlg_m_mode = KEY_VIEW_FUNC;
        CKeyMainDlg_m_showMode = KEY_SHOW_ALL;
    }
    // Runs the window with steps, then presses button (IDOK or IDCANCEL;
    // none when the steps close the window).
    int run(std::vector<std::function<bool()>> steps, const char* button = "IDCANCEL") {
        // The first step waits for the key window to be up. Unless button is nullptr, a last step
        // presses IDOK or IDCANCEL. The script is started before the window's modal call, so its
        // steps run from inside that loop. The tests expect 1 after IDOK and 0 after IDCANCEL.
        steps.insert(steps.begin(), [] { return up("IDD_KEY_MAIN") != nullptr; });
        if (button != nullptr) steps.push_back(press("IDD_KEY_MAIN", button));
        UiScript script(steps);
        script.start();
        int result = CKeyMainDlg_CKeyMainDlg();
        // A step that never got to run shows here as an unfinished script.
        EXPECT_TRUE(script.finished());
        return result;
    }
    // Builds a fresh default table and compares it byte for byte with the working index and
    // records. sizeof records covers all KEY_TABLE_MAX entries, so every record in the working
    // table takes part in the check.
    bool working_is_default() {
        FKEYINDEX index;
        static FKEYASSIGNDATA records[KEY_TABLE_MAX];
        KeyTableSetDefault(&index, records);
        return memcmp(&index, &fkeyindex, sizeof index) == 0 &&
               memcmp(records, fkeyassigndata, sizeof records) == 0;
    }
};

// Counts include the title line: 1 + 448 function rows in function view and 1 + 192 key rows in
// key view. 変更... is insensitive until a real row is selected.
TEST_F(KeyWindow, OpensWithBothViewsAndShowModesAndCancelKeepsTheTable) {
    std::string style, explain_func, explain_key, search_key, title_key;
    int func_lines = 0, key_lines = 0, set_lines = 0;
    bool change_before = true, change_after = false;
    std::string first_line;
    int result = run({
        [&] {
            style = label(IDC_STATIC_STYLE);
            explain_func = label(IDC_STATIC_EXPLAIN);
            func_lines = list_count(IDC_LIST_KEY);
            first_line = ui_list_item(IDC_LIST_KEY, 1);
            change_before = XtIsSensitive(IDC_BUTTON_CHANGE);
            // With the keyboard cursor on the title line 変更... does nothing
            // (a cell chooser would hold this step in its modal loop).
            XmListSetKbdItemPos(IDC_LIST_KEY, 1);
            CKeyMainDlg_OnBtnChange();
            CKeyMainDlg_OnBtnDelete();
            // Selecting row 0, list position 2, is what makes 変更... sensitive.
            select_line(0);
            change_after = XtIsSensitive(IDC_BUTTON_CHANGE);
            shot(IDD_KEY_MAIN, "key_main_function_view");
            return true;
        },
        [&] {
            // Notification from set_toggle makes the radio switch the window into key view, and
            // the list refills.
            set_toggle(IDC_RADIO_KEY, true);
            key_lines = list_count(IDC_LIST_KEY);
            explain_key = label(IDC_STATIC_EXPLAIN);
            search_key = label(IDC_BUTTON_SEARCH);
            title_key = ui_list_item(IDC_LIST_KEY, 1);
            // Assigned-only mode must show more than the title line but fewer lines than all keys.
            set_toggle(IDC_RADIO_SETTED, true);
            set_lines = list_count(IDC_LIST_KEY);
            shot(IDD_KEY_MAIN, "key_main_key_view_assigned");
            return true;
        },
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(style, "テスト");
    EXPECT_EQ(func_lines, 1 + 448);
    EXPECT_EQ(first_line, STATE_LIST_MAP_JNN);
    EXPECT_EQ(explain_func, "機能に対して割り付けられているキーが表示されています。");
    EXPECT_FALSE(change_before);
    EXPECT_TRUE(change_after);
    EXPECT_EQ(key_lines, 1 + 192);
    EXPECT_EQ(title_key, STATE_LIST_MAP_KEY);
    EXPECT_EQ(explain_key, "キーに対して割り付けられている機能が表示されています。");
    EXPECT_EQ(search_key, "キーを検索...");
    EXPECT_GT(set_lines, 1);
    EXPECT_LT(set_lines, key_lines);
    // The modes live on; the table is as it was.
    EXPECT_EQ(CKeyMainDlg_m_mode, KEY_VIEW_KEY);
    EXPECT_EQ(CKeyMainDlg_m_showMode, KEY_SHOW_SET);
    EXPECT_TRUE(working_is_default());
}

// With no style list and no styles, the style label reads 出荷時設定 and is greyed, and the saved
// key-style name and file are set to match.
TEST_F(KeyWindow, NoListShowsFactorySettingsGreyed) {
    fl_nonlist = 1;
    sty_sname_ct = 0;
    std::string style;
    bool sensitive = true;
    run({[&] {
        style = label(IDC_STATIC_STYLE);
        sensitive = XtIsSensitive(IDC_STATIC_STYLE);
        return true;
    }});
    EXPECT_EQ(style, "出荷時設定");
    EXPECT_FALSE(sensitive);
    EXPECT_STREQ(sty_sname_key_save, "出荷時設定");
    EXPECT_STREQ(sty_sfname_key_save, "");
}

// Change by function: the change-key dialog on state 0 of a slot, the key
// taken from the free-key chooser; 了解 of the window commits it.
TEST_F(KeyWindow, ChangeKeyFromFreeKeyChooserAndCommit) {
    // Flow: select the first row with a state-0 key, press 変更..., pick state 0 in the cell
    // chooser, open the free-key chooser, take its first entry, then 了解 in the change-key dialog
    // and IDOK on the window.
    int row = -1;
    uint32_t value = 0;
    uint16_t chosen = 0;
    std::string chooser_first, line_after;
    int free_count = 0;
    int result =
        run({[&] {
                 row = row_with_key(0);
                 // Reads shown directly, because row_with_key has just rebuilt it.
                 value = shown.row[row].value;
                 select_line(row);
                 ui_press(IDC_BUTTON_CHANGE);
                 return true;
             },
             [&] {
                 if (!up("IDD_KEY_MAP")) return false;
                 shot(in_dlg("IDD_KEY_MAP", nullptr), "key_map_change");
                 EXPECT_FALSE(XtIsSensitive(in_dlg("IDD_KEY_MAP", "IDC_BUTTON_CELL5")));  // state 4
                 return true;
             },
             press_cell(1),
             [&] {
                 Widget b = up("IDD_KEY_CHANGE_KEY");
                 if (b == nullptr) return false;
                 shot(b, "key_change_key");
                 ui_press(in_dlg("IDD_KEY_CHANGE_KEY", "IDC_BUTTON_UNUSED"));
                 return true;
             },
             [&] {
                 Widget b = up("IDD_ASSIGNABLE");
                 if (b == nullptr) return false;
                 Widget list = in_dlg("IDD_ASSIGNABLE", "IDC_LIST_KEYS");
                 free_count = list_count(list);
                 chooser_first = ui_list_item(list, 1);
                 shot(b, "key_free_key_chooser");
                 ui_press(in_dlg("IDD_ASSIGNABLE", "IDOK"));
                 return true;
             },
             [&] {
                 // The first free key: not used in state 0.
                 KEYCHOICELIST list;
                 KeyChoiceListBuild(KEY_LIST_CHANGE_KEY, &list);
                 int used[KEY_STATES] = {1};
                 static KEYFREELIST free_keys;
                 KeyFreeCandidates(ka(), &list, used, &free_keys);
                 chosen = free_keys.key[0];
                 EXPECT_EQ(free_count, free_keys.count);
                 EXPECT_EQ(chooser_first, free_keys.text[0]);
                 ui_press(in_dlg("IDD_KEY_CHANGE_KEY", "IDOK"));
                 return true;
             },
             [&] {
                 // After the change, the same line is rewritten with the chosen key's text and
                 // stays selected.
                 line_after = ui_list_item(IDC_LIST_KEY, row + 2);
                 EXPECT_EQ(TezuDlgListSelected(IDC_LIST_KEY), row + 2);
                 return true;
             }},
            "IDOK");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ka()->GetData(value, 0, 0, 0), chosen);
    EXPECT_NE(line_after.find(chooser_first), std::string::npos) << line_after;
    // The working table now holds the change.
    CKeyAssign check;
    check.Init(&fkeyindex, fkeyassigndata);
    EXPECT_EQ(check.GetData(value, 0, 0, 0), chosen);
}

// The key capture dialog takes real key presses: modifier-only and Alt
// presses are ignored; F11 arrives as the keysym F11.
TEST_F(KeyWindow, KeyCaptureTakesRealKeys) {
    // Each case gives the key to press, the modifiers held, and the state mask expected in the
    // captured code.
    struct Case {
        KeySym key;
        std::initializer_list<KeySym> mods;
        unsigned state;
    } cases[] = {
        {XK_F5, {}, 0},
        {XK_F11, {XK_Shift_L}, KEYCAP_SHIFT_MASK},
        {XK_space, {XK_Control_L}, KEYCAP_CONTROL_MASK},
    };
    int row = -1;
    uint32_t value = 0;
    // SetUp is not run again between cases, so each round finds its row anew on a table that
    // earlier rounds may have changed.
    for (const Case& c : cases) {
        bool still_up_after_ignored = false;
        int result = run({[&] {
                              row = row_with_key(0);
                              value = rows_now().row[row].value;
                              select_line(row);
                              ui_press(IDC_BUTTON_CHANGE);
                              return true;
                          },
                          press_cell(1), press("IDD_KEY_CHANGE_KEY", "IDC_BUTTON_FROMKEY"),
                          [&] {
                              Widget b = up("IDD_CHG_FROM_KEY");
                              // XTest events go to the focused window, so the step waits until the
                              // capture dialog's shell holds the keyboard.
                              if (b == nullptr || !ui_give_keyboard(XtParent(b))) return false;
                              if (c.key == XK_F5) shot(b, "key_capture");
                              // Shift alone, Alt alone and Alt+F5 must all leave the capture
                              // dialog open. Only the case's own key then closes it.
                              key_with(NoSymbol, {XK_Shift_L});
                              key_with(NoSymbol, {XK_Alt_L});
                              key_with(XK_F5, {XK_Alt_L});
                              still_up_after_ignored = up("IDD_CHG_FROM_KEY") != nullptr;
                              key_with(c.key, c.mods);
                              return true;
                          },
                          [&] {
                              // Waits for the capture dialog to close before 了解 in the change-key
                              // dialog.
                              if (up("IDD_CHG_FROM_KEY")) return false;
                              ui_press(in_dlg("IDD_KEY_CHANGE_KEY", "IDOK"));
                              return true;
                          }});
        // The window is cancelled, so result is 0. ka() is the window's own assignment and still
        // holds the captured key.
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(still_up_after_ignored);
        EXPECT_EQ(ka()->GetData(value, 0, 0, 0), captured(c.key, c.state)) << c.key;
    }
    // The literal pins the plain F11 code, so a change in the conversion shows here even if both
    // sides of the cases above still agree.
    EXPECT_EQ(captured(XK_F11, 0), 0x012B);
}

// Change by key: the change-function dialog on state 0 of a key row.
TEST_F(KeyWindow, ChangeFunctionOfAKey) {
    // Key view: the rows are keys, and row 0's key is space.
    CKeyMainDlg_m_mode = KEY_VIEW_KEY;
    uint16_t key = 0, function = 0;
    std::string group_text;
    run({[&] {
             key = rows_now().row[0].key;  // space
             select_line(0);
             ui_press(IDC_BUTTON_CHANGE);
             return true;
         },
         press_cell(1),
         [&] {
             Widget b = up("IDD_KEY_CHANGE_FUNC");
             if (b == nullptr) return false;
             KEYCHGFUNC data;
             // Builds the same function list the dialog shows and picks its last item. Position
             // item+1 is selected because list positions are 1-based, and notification lets the
             // group combo follow.
             KeyChgFuncOpen(ka(), key, 0, &data);
             int item = data.list.count - 1;
             function = data.list.func[item];
             Widget list = in_dlg("IDD_KEY_CHANGE_FUNC", "IDC_LIST_FUNC");
             EXPECT_EQ(list_count(list), data.list.count);
             XmListSelectPos(list, item + 1, True);
             group_text = combo_text(in_dlg("IDD_KEY_CHANGE_FUNC", "IDC_COMBO_GROUP"));
             EXPECT_EQ(group_text, data.list.group_text[KeyFuncListItemGroup(&data.list, item)]);
             shot(b, "key_change_function");
             ui_press(in_dlg("IDD_KEY_CHANGE_FUNC", "IDOK"));
             return true;
         }});
    EXPECT_EQ(ka()->GetData(key, key, 0, 1), function);
}

// Change-all: a key already used in a checked state asks; 取消し keeps the
// dialog open, 了解 stores the key in every checked state.
TEST_F(KeyWindow, ChangeAllAsksAboutUsedKeysBothWays) {
    // Change-all on state 0 of a row. The first choice stops at the question, and 取消し keeps both
    // the dialog and the key. The second 了解 is answered OK and stores the key.
    int row = -1;
    uint32_t value = 0;
    std::string question;
    bool open_after_cancel = false;
    std::string state0_text;
    uint16_t key0 = 0, key0_after_cancel = 0, taken = 0;
    run({[&] {
             row = row_with_key(0);
             value = rows_now().row[row].value;
             key0 = ka()->GetData(value, 0, 0, 0);
             select_line(row);
             ui_press(IDC_BUTTON_CHANGE);
             return true;
         },
         press_cell(0),
         [&] {
             Widget b = up("IDD_KEY_CHANGE_ALL");
             if (b == nullptr) return false;
             // A key another function holds in state 0.
             KEYCHOICELIST list;
             KeyChoiceListBuild(KEY_LIST_CHANGE_ALL, &list);
             const KEYROWS& r = rows_now();
             int item = -1;
             // Looks for a state-0 key held by another row's function. value's low 16 bits are
             // compared as the function, and the key must appear in the change-all choice list
             // with exactly that value.
             for (int i = 0; i < r.count && item < 0; i++) {
                 uint16_t k = ka()->GetData(r.row[i].value, 0, 0, 0);
                 int found = KeyChoiceFind(&list, k);
                 if (k != KEY_NONE && r.row[i].function != (value & 0xFFFF) && found >= 0 &&
                     list.item[found].value == k) {
                     item = found;
                     taken = k;
                 }
             }
             EXPECT_GE(item, 0);
             choose_combo(in_dlg("IDD_KEY_CHANGE_ALL", "IDC_COMBO_KEY"), item);
             state0_text = label(in_dlg("IDD_KEY_CHANGE_ALL", "IDC_STATIC_STATE0"));
             shot(b, "key_change_all");
             ui_press(in_dlg("IDD_KEY_CHANGE_ALL", "IDOK"));
             return true;
         },
         answer("IDD_KEY_CHANGE_ALL", XmDIALOG_CANCEL_BUTTON, &question),
         [&] {
             open_after_cancel = up("IDD_KEY_CHANGE_ALL") != nullptr;
             key0_after_cancel = ka()->GetData(value, 0, 0, 0);
             ui_press(in_dlg("IDD_KEY_CHANGE_ALL", "IDOK"));
             return true;
         },
         answer("IDD_KEY_CHANGE_ALL", XmDIALOG_OK_BUTTON)});
    EXPECT_TRUE(open_after_cancel);
    EXPECT_EQ(key0_after_cancel, key0);
    char taken_name[KEY_NAME_BUF];
    KeyConvertString(taken, taken_name);
    EXPECT_EQ(state0_text, taken_name);
    // sizeof tail counts the terminating NUL, hence the -1 when the end of the question is
    // compared.
    const char tail[] = "すでに割り当てられています\n\n設定を更新しますか？";
    ASSERT_GE(question.size(), sizeof tail - 1);
    EXPECT_EQ(question.substr(question.size() - (sizeof tail - 1)), tail);
    EXPECT_EQ(question.rfind("”", 0), 0u) << question;
    // Every state the function takes, except state 4, must now hold the taken key.
    for (int s = 0; s < KEY_STATES; s++)
        if (keyEffective(value & 0xFFFF, s) && s != 4) {
            EXPECT_EQ(ka()->GetData(value, 0, s, 0), taken) << s;
        }
}

// Change-all-functions: the list follows the state boxes; only state 4
// checked lists nothing and turns 了解 off; the function goes to the checked
// states only.
TEST_F(KeyWindow, ChangeAllFunctionsFollowsStateBoxes) {
    // Key view on row 0. before keeps every state's function, so a change can be checked against
    // state 0 only.
    CKeyMainDlg_m_mode = KEY_VIEW_KEY;
    uint16_t key = 0, function = 0;
    uint16_t before[KEY_STATES];
    int only4_count = -1;
    bool ok_only4 = true, ok_state0 = false;
    std::string text0;
    run({[&] {
             key = rows_now().row[0].key;
             for (int s = 0; s < KEY_STATES; s++) before[s] = ka()->GetData(key, key, s, 1);
             select_line(0);
             ui_press(IDC_BUTTON_CHANGE);
             return true;
         },
         press_cell(0),
         [&] {
             Widget b = up("IDD_KEY_CHANGE_ALLFUNC");
             if (b == nullptr) return false;
             shot(b, "key_change_all_functions");
             Widget ok = in_dlg("IDD_KEY_CHANGE_ALLFUNC", "IDOK");
             Widget list = in_dlg("IDD_KEY_CHANGE_ALLFUNC", "IDC_LIST_FUNC");
             char name[32];
             // Only state 4 checked: the function list must be empty and 了解 insensitive. Then
             // state 0 alone is checked.
             for (int s = 0; s < KEY_STATES; s++) {
                 snprintf(name, sizeof name, "IDC_CHECK_STATE%d", s);
                 set_toggle(in_dlg("IDD_KEY_CHANGE_ALLFUNC", name), s == 4);
             }
             only4_count = list_count(list);
             ok_only4 = XtIsSensitive(ok);
             set_toggle(in_dlg("IDD_KEY_CHANGE_ALLFUNC", "IDC_CHECK_STATE4"), false);
             set_toggle(in_dlg("IDD_KEY_CHANGE_ALLFUNC", "IDC_CHECK_STATE0"), true);
             ok_state0 = XtIsSensitive(ok);
             // checked marks state 0 only, as the boxes now do, so expect is the list the dialog
             // should show.
             int checked[KEY_STATES] = {1};
             KEYFUNCLIST expect;
             KeyFuncListForStates(ka(), key, checked, &expect);
             EXPECT_EQ(list_count(list), expect.count);
             EXPECT_EQ(ui_list_item(list, 1), "変更なし");
             // Position 3 in the 1-based list is expect item 2, whose text must appear in the
             // state-0 label.
             function = expect.func[2];
             XmListSelectPos(list, 3, True);
             text0 = label(in_dlg("IDD_KEY_CHANGE_ALLFUNC", "IDC_STATIC_STATE0"));
             EXPECT_EQ(text0, expect.text[2]);
             ui_press(ok);
             return true;
         }});
    EXPECT_EQ(only4_count, 0);
    EXPECT_FALSE(ok_only4);
    EXPECT_TRUE(ok_state0);
    EXPECT_EQ(ka()->GetData(key, key, 0, 1), function);
    for (int s = 1; s < KEY_STATES; s++) EXPECT_EQ(ka()->GetData(key, key, s, 1), before[s]) << s;
}

// Delete with its question: 取消し keeps the key, 了解 deletes it.
TEST_F(KeyWindow, DeleteAsksAndDeletes) {
    // Both answers run in one fixture: the 取消し round changes nothing, so the OK round finds the
    // same row.
    for (unsigned char button : {XmDIALOG_CANCEL_BUTTON, XmDIALOG_OK_BUTTON}) {
        int row = -1;
        uint32_t value = 0;
        uint16_t key = 0;
        std::string question, expected;
        run({[&] {
                 row = row_with_key(0);
                 const KEYROW& r = rows_now().row[row];
                 value = r.value;
                 key = ka()->GetData(value, 0, 0, 0);
                 // The question names the function (cell 0) and the state-0 key text (cell 1)
                 // inside ” marks.
                 expected = std::string("”") + r.cell[0] + "”− (文字未入力)”" + r.cell[1] +
                            "”\n\nを削除します。よろしいですか？";
                 select_line(row);
                 ui_press(IDC_BUTTON_DELETE);
                 return true;
             },
             [&] {
                 if (!up("IDD_KEY_MAP")) return false;
                 shot(in_dlg("IDD_KEY_MAP", nullptr), "key_map_delete");
                 return true;
             },
             press_cell(1), answer("IDD_KEY_MAIN", button, &question)});
        EXPECT_EQ(question, expected);
        // OK clears the key to KEY_NONE; 取消し leaves it as it was.
        EXPECT_EQ(ka()->GetData(value, 0, 0, 0), button == XmDIALOG_OK_BUTTON ? KEY_NONE : key);
    }
}

// Search: by function through the search dialog, by key through a captured key.
TEST_F(KeyWindow, SearchInBothViews) {
    int selected_func = 0, selected_key = 0;
    int expect_func = -1, expect_key = -1;
    // Function view first: search by group position 3, whose 0-based group index is 2. Then key
    // view, where the search button opens the key capture and Ctrl+F5 is pressed.
    run({[&] {
             ui_press(IDC_BUTTON_SEARCH);
             return true;
         },
         [&] {
             Widget b = up("IDD_SEARCH");
             if (b == nullptr) return false;
             Widget groups = in_dlg("IDD_SEARCH", "IDC_LIST_GROUP");
             XmListSelectPos(groups, 3, True);
             shot(b, "key_search");
             uint16_t codes[KEY_SEARCH_MAX + 1];
             int n = KeySearchTargets(&rows_now(), codes, KEY_SEARCH_MAX);
             KEYFUNCLIST list;
             KeyFuncListFromCodes(codes, n, &list);
             // shown was just rebuilt by rows_now, so the row index found there matches the list.
             // The selection then sits at that index + 2.
             expect_func = KeyRowsFindFunction(&shown, list.func[KeyFuncListGroupItem(&list, 2)]);
             ui_press(in_dlg("IDD_SEARCH", "IDOK"));
             return true;
         },
         [&] {
             selected_func = TezuDlgListSelected(IDC_LIST_KEY);
             set_toggle(IDC_RADIO_KEY, true);
             ui_press(IDC_BUTTON_SEARCH);
             return true;
         },
         [&] {
             Widget b = up("IDD_CHG_FROM_KEY");
             if (b == nullptr || !ui_give_keyboard(XtParent(b))) return false;
             key_with(XK_F5, {XK_Control_L});
             expect_key = KeyRowsFindKey(&rows_now(), captured(XK_F5, KEYCAP_CONTROL_MASK));
             return true;
         },
         [&] {
             if (up("IDD_CHG_FROM_KEY")) return false;
             selected_key = TezuDlgListSelected(IDC_LIST_KEY);
             return true;
         }});
    EXPECT_GE(expect_func, 0);
    EXPECT_EQ(selected_func, expect_func + 2);
    EXPECT_GE(expect_key, 0);
    EXPECT_EQ(selected_key, expect_key + 2);
}

// Keyboard: each dialog opens with the focus on its first input, Tab walks
// the controls in reading order, Escape cancels and Return presses 了解.
TEST_F(KeyWindow, KeyboardFocusTabEscapeAndReturn) {
    std::vector<std::string> main_order, change_order;
    bool change_closed_by_escape = false;
    int row = -1;
    uint32_t value = 0;
    uint16_t key_before = 0;
    // Names of the controls the focus visits from the first one, n Tabs.
    auto walk = [](Widget board, int n) {
        std::vector<std::string> names = {ui_focus_name(board)};
        for (int i = 0; i < n; i++) {
            ui_key(XK_Tab);
            names.push_back(ui_focus_name(board));
        }
        return names;
    };
    int result = run({[&] {
                          if (!ui_give_keyboard(XtParent(IDD_KEY_MAIN))) return false;
                          main_order = walk(IDD_KEY_MAIN, 10);
                          row = row_with_key(0);
                          value = rows_now().row[row].value;
                          key_before = ka()->GetData(value, 0, 0, 0);
                          select_line(row);
                          ui_press(IDC_BUTTON_CHANGE);
                          return true;
                      },
                      press_cell(1),
                      [&] {
                          Widget b = up("IDD_KEY_CHANGE_KEY");
                          if (b == nullptr || !ui_give_keyboard(XtParent(b))) return false;
                          change_order = walk(b, 7);
                          // Escape must close the change-key dialog.
                          ui_key(XK_Escape);
                          change_closed_by_escape = up("IDD_KEY_CHANGE_KEY") == nullptr;
                          return true;
                      },
                      [&] {
                          // Again, and Return: 了解 with the key as it was changes nothing.
                          select_line(row);
                          ui_press(IDC_BUTTON_CHANGE);
                          return true;
                      },
                      press_cell(1),
                      [&] {
                          Widget b = up("IDD_KEY_CHANGE_KEY");
                          if (b == nullptr || !ui_give_keyboard(XtParent(b))) return false;
                          // Return presses 了解 with the key unchanged, so the table stays as it
                          // was.
                          ui_key(XK_Return);
                          return true;
                      },
                      [&] {
                          // Waits for the change dialog to be gone and the window to hold the
                          // keyboard. Escape then closes the window, which is why run gets nullptr
                          // and presses nothing.
                          if (up("IDD_KEY_CHANGE_KEY") || !ui_give_keyboard(XtParent(IDD_KEY_MAIN)))
                              return false;
                          ui_key(XK_Escape);
                          return true;
                      }},
                     nullptr);
    EXPECT_EQ(result, 0);
    // No line is selected yet: 変更... and 削除 are insensitive and skipped,
    // and so are 元に戻す and やり直し with no step to take.
    std::vector<std::string> main_expected = {"IDC_LIST_KEY",
                                              "IDOK",
                                              "IDCANCEL",
                                              "IDHELP",
                                              "IDC_BUTTON_SEARCH",
                                              "IDC_RADIO_ALL",
                                              "IDC_BUTTON_EXPORT",
                                              "IDC_BUTTON_IMPORT",
                                              "IDC_RADIO_FUNC",
                                              "IDC_LIST_KEY",
                                              "IDOK"};
    EXPECT_EQ(main_order, main_expected);
    std::vector<std::string> change_expected = {
        "Text", "IDC_CHECK_SHIFT", "IDC_CHECK_CTRL", "IDC_BUTTON_FROMKEY", "IDC_BUTTON_UNUSED",
        "IDOK", "IDCANCEL",        "IDHELP"};
    EXPECT_EQ(change_order, change_expected);
    EXPECT_TRUE(change_closed_by_escape);
    EXPECT_EQ(ka()->GetData(value, 0, 0, 0), key_before);
}

// A start or done message closes the window and the dialog over it as
// cancelled: nothing reaches the working table.
TEST_F(KeyWindow, EndAllClosesWindowAndOpenDialog) {
    // Ends everything while the free-key chooser is up over the change-key dialog. The window's
    // global widget is nulled and the result is the cancel value 0.
    int result = run({[&] {
                          select_line(row_with_key(0));
                          ui_press(IDC_BUTTON_CHANGE);
                          return true;
                      },
                      press_cell(1), press("IDD_KEY_CHANGE_KEY", "IDC_BUTTON_UNUSED"),
                      [&] {
                          if (!up("IDD_ASSIGNABLE")) return false;
                          TezuDlgEndAll();
                          return true;
                      }},
                     nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(IDD_KEY_MAIN, nullptr);
    EXPECT_TRUE(working_is_default());
}

// 了解 on a shipped style asks; 取消し keeps the window open and the working
// table as it was, 上書き保存 commits.
TEST_F(KeyWindow, ShippedStyleQuestionAtOk) {
    // The style file is put in the shipped folder under a shipped style's file name, so 了解 asks
    // first.
    snprintf(sty_sfname[0], STY_PATH_SIZE, "%s%s", TezuFolderPath, std_Style[0].file);
    uint32_t value = 0;
    bool open_after_decline = false, table_kept = false;
    int result = run(
        {[&] {
             int row = row_with_key(0);
             value = rows_now().row[row].value;
             select_line(row);
             ui_press(IDC_BUTTON_DELETE);
             return true;
         },
         press_cell(1), answer("IDD_KEY_MAIN", XmDIALOG_OK_BUTTON), press("IDD_KEY_MAIN", "IDOK"),
         [&] {
             Widget b = up("IDD_NEWSTYLE");
             if (b == nullptr) return false;
             shot(b, "key_shipped_style_question");
             ui_press(in_dlg("IDD_NEWSTYLE", "IDCANCEL"));
             return true;
         },
         [&] {
             open_after_decline = up("IDD_KEY_MAIN") != nullptr;
             table_kept = working_is_default();
             ui_press(in_dlg("IDD_KEY_MAIN", "IDOK"));
             return true;
         },
         press("IDD_NEWSTYLE", "IDOK")},
        nullptr);
    EXPECT_TRUE(open_after_decline);
    EXPECT_TRUE(table_kept);
    EXPECT_EQ(result, 1);
    CKeyAssign check;
    check.Init(&fkeyindex, fkeyassigndata);
    EXPECT_EQ(check.GetData(value, 0, 0, 0), KEY_NONE);
}

// Steps that delete the key of state 0 of the first line showing one, through
// the cell chooser and the question; *row and *value name that line.
std::vector<std::function<bool()>> delete_first_key(int* row, uint32_t* value) {
    // The lambdas capture row and value as pointers, so they write to the caller's variables.
    // Those must still exist when the steps run.
    return {[=] {
                *row = row_with_key(0);
                *value = rows_now().row[*row].value;
                select_line(*row);
                ui_press(IDC_BUTTON_DELETE);
                return true;
            },
            press_cell(1), answer("IDD_KEY_MAIN", XmDIALOG_OK_BUTTON)};
}

// Turns the Boolean into a bool by comparing it with True.
bool sensitive(Widget w) {
    return XtIsSensitive(w) == True;
}

// Two deletes, undone by the button and by Ctrl+Z, one redone by Ctrl+Y: the
// table and the selected line follow each step; 了解 commits what stands.
TEST_F(KeyWindow, UndoAndRedoByButtonAndKeyboard) {
    int row_a = -1, row_b = -1;
    uint32_t a = 0, b = 0;
    uint16_t key_a = 0, key_b = 0;
    bool undo_at_start = true, redo_at_start = true;
    struct Seen {
        uint16_t a, b;
        int selected;
        bool undo, redo;
    };
    std::vector<Seen> seen;
    // Each look records both keys, the selected position, and whether undo and redo are sensitive.
    auto look = [&] {
        seen.push_back({ka()->GetData(a, 0, 0, 0), ka()->GetData(b, 0, 0, 0),
                        TezuDlgListSelected(IDC_LIST_KEY), sensitive(IDC_BUTTON_UNDO),
                        sensitive(IDC_BUTTON_REDO)});
    };
    std::vector<std::function<bool()>> steps = {[&] {
        undo_at_start = sensitive(IDC_BUTTON_UNDO);
        redo_at_start = sensitive(IDC_BUTTON_REDO);
        int r = row_with_key(0);
        key_a = ka()->GetData(rows_now().row[r].value, 0, 0, 0);
        return true;
    }};
    for (auto& s : delete_first_key(&row_a, &a)) steps.push_back(s);
    steps.push_back([&] {
        // Taken after the first delete, so the first row with a state-0 key is now a different
        // row.
        key_b = ka()->GetData(rows_now().row[row_with_key(0)].value, 0, 0, 0);
        return true;
    });
    for (auto& s : delete_first_key(&row_b, &b)) steps.push_back(s);
    steps.push_back([&] {
        look();  // both deleted
        select_line(0);
        ui_press(IDC_BUTTON_UNDO);
        look();  // b back
        return true;
    });
    steps.push_back([&] {
        if (!ui_give_keyboard(XtParent(IDD_KEY_MAIN))) return false;
        // The keyboard shortcuts need focus on the window: Ctrl+Z undoes the first delete, then
        // Ctrl+Y redoes it.
        ui_chord(XK_Control_L, XK_z);
        look();  // a back: the opening table
        shot(IDD_KEY_MAIN, "key_main_undo_redo");
        ui_chord(XK_Control_L, XK_y);
        look();  // a deleted again
        return true;
    });
    int result = run(steps, "IDOK");
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(undo_at_start);
    EXPECT_FALSE(redo_at_start);
    // The two deletes must hit different rows, or the checks below would mean nothing.
    ASSERT_NE(a, b);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].a, KEY_NONE);
    EXPECT_EQ(seen[0].b, KEY_NONE);
    EXPECT_TRUE(seen[0].undo && !seen[0].redo);
    EXPECT_EQ(seen[1].b, key_b);
    EXPECT_EQ(seen[1].a, KEY_NONE);
    EXPECT_EQ(seen[1].selected, row_b + 2);
    EXPECT_TRUE(seen[1].undo && seen[1].redo);
    EXPECT_EQ(seen[2].a, key_a);
    EXPECT_EQ(seen[2].selected, row_a + 2);
    EXPECT_TRUE(!seen[2].undo && seen[2].redo);
    EXPECT_EQ(seen[3].a, KEY_NONE);
    EXPECT_EQ(seen[3].b, key_b);
    EXPECT_TRUE(seen[3].undo && seen[3].redo);
    // 了解 commits the table as it stands: the first delete only.
    CKeyAssign check;
    check.Init(&fkeyindex, fkeyassigndata);
    EXPECT_EQ(check.GetData(a, 0, 0, 0), KEY_NONE);
    EXPECT_EQ(check.GetData(b, 0, 0, 0), key_b);
}

std::string read_file(const std::string& path) {
    // Binary mode keeps the bytes as they are, so an exported file compares exactly with
    // KeyTsvWrite's text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Answers the file selection dialog over the key window with path.
std::function<bool()> choose_file(const std::string* path, bool shoot = false) {
    // The file selection dialog lives under the key window's board and is taken as up only once
    // its shell is viewable. The path pointer is read when the step runs, so its string must
    // outlive run.
    return [=] {
        Widget fsb = XtNameToWidget(IDD_KEY_MAIN, "*IDD_FILE_SELECT");
        if (fsb == nullptr || !XtIsManaged(fsb) || !viewable(XtParent(fsb))) return false;
        if (shoot) shot(fsb, "key_file_select");
        // Types the path into the box's text field and presses its OK button.
        XmTextFieldSetString(XmFileSelectionBoxGetChild(fsb, XmDIALOG_TEXT),
                             const_cast<char*>(path->c_str()));
        ui_press(XmFileSelectionBoxGetChild(fsb, XmDIALOG_OK_BUTTON));
        return true;
    };
}

// Export writes the table as tezu12-style does; a malformed file imports
// nothing and says why by line; a good one replaces the table as one step.
TEST_F(KeyWindow, ExportAndImportThroughTheFileDialog) {
    // HOME points at the fresh folder while the test runs and is put back at its end.
    char folder[] = "/tmp/tezu-keyio-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The dialog opens in the home folder: this one, not the user's.
    std::string old_home = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", folder, 1);
    const std::string out = std::string(folder) + "/out.tsv",
                      bad = std::string(folder) + "/bad.tsv",
                      good = std::string(folder) + "/good.tsv";
    // changed is the default table with the first record that holds a state-0 key cleared, so it
    // differs from opening by exactly one key.
    static KeyTable opening, changed, now;
    memset(&opening, 0, sizeof opening);
    KeyTableSetDefault(&opening.index, opening.records);
    changed = opening;
    int i = 0;
    while (changed.records[i].key[0] == KEY_NONE) i++;
    changed.records[i].key[0] = KEY_NONE;
    std::string expected, good_text;
    // expected is what export must write for the opening table. good_text is the changed table in
    // the same form.
    ASSERT_EQ(KeyTsvWrite(opening, &expected), 1);
    ASSERT_EQ(KeyTsvWrite(changed, &good_text), 1);
    // A header, a good line, then one with an unknown state code.
    write_file(bad, expected.substr(0, expected.find('\n', expected.find('\n') + 1) + 1) +
                        "\t\t0\t\t9\t31\t0020\n");
    write_file(good, good_text);

    std::string message;
    bool kept_after_bad = false, undo_after_bad = true, replaced = false, undo_after_good = false,
         undone = false;
    // Export with a screenshot, then import bad.tsv and answer its message. Then import good.tsv,
    // and undo it.
    run({[&] {
             ui_press(IDC_BUTTON_EXPORT);
             return true;
         },
         choose_file(&out, true),
         [&] {
             ui_press(IDC_BUTTON_IMPORT);
             return true;
         },
         choose_file(&bad), answer("IDD_KEY_MAIN", XmDIALOG_OK_BUTTON, &message),
         [&] {
             // After the bad import the table must equal the opening one and undo must stay off:
             // nothing was taken.
             KeyTableTake(ka(), &now);
             kept_after_bad = memcmp(&now, &opening, sizeof now) == 0;
             undo_after_bad = sensitive(IDC_BUTTON_UNDO);
             ui_press(IDC_BUTTON_IMPORT);
             return true;
         },
         choose_file(&good),
         [&] {
             // The good import replaces the table in one step, and a single undo brings back the
             // opening table.
             KeyTableTake(ka(), &now);
             replaced = memcmp(&now, &changed, sizeof now) == 0;
             undo_after_good = sensitive(IDC_BUTTON_UNDO);
             ui_press(IDC_BUTTON_UNDO);
             KeyTableTake(ka(), &now);
             undone = memcmp(&now, &opening, sizeof now) == 0;
             return true;
         }});
    EXPECT_EQ(read_file(out), expected);
    EXPECT_NE(message.find("”bad.tsv”に誤りがある"), std::string::npos) << message;
    EXPECT_NE(message.find("3行目: state_code must be 0 to 7"), std::string::npos) << message;
    EXPECT_TRUE(kept_after_bad);
    EXPECT_FALSE(undo_after_bad);
    EXPECT_TRUE(replaced);
    EXPECT_TRUE(undo_after_good);
    EXPECT_TRUE(undone);
    // The window ends with the default IDCANCEL, so nothing reached the working table.
    EXPECT_TRUE(working_is_default());  // 取消し
    // Removes the three files and then the folder, which is empty by then, so rmdir succeeds.
    for (const std::string& f : {out, bad, good}) unlink(f.c_str());
    rmdir(folder);
    setenv("HOME", old_home.c_str(), 1);
}

}  // namespace
