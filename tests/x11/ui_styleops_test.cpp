// The style operation dialogs built for real on the style list window and
// driven by widget name: the add dialog with its refusals, request, answer
// and browsing; the remote file dialog; delete with its question; rename;
// the shipped-style question.
#include <gtest/gtest.h>

#include "dlgkit.h"
#include "dlgutil.h"
#include "dtsvc.h"
#include "engine_msg.h"
#include "remotefile.h"
#include "style_catalog.h"
#include "style_ops.h"
#include "styledlg.h"
#include "styleopsdlg.h"
#include "ui_harness.h"

#include <Xm/ComboBox.h>
#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Resolves a widget path such as "*IDD_STYLE_ADD" below the style list window; XtNameToWidget
// gives null when nothing matches, which several tests use to check that a dialog is gone.
Widget find(const char* path) {
    return XtNameToWidget(first_window, path);
}

// Reads the Motif XmNeditable resource into a Boolean that starts False, so a widget that leaves
// it unset reads as not editable.
bool editable(Widget w) {
    Boolean e = False;
    XtVaGetValues(w, XmNeditable, &e, nullptr);
    return e;
}

// Gives the 1-based position of the first selected list item, or 0 when nothing is selected; the
// position array Motif allocates is freed before returning.
int selected_pos(Widget list) {
    int* pos = nullptr;
    int n = 0;
    if (!XmListGetSelectedPos(list, &pos, &n)) return 0;
    int p = pos[0];
    XtFree(reinterpret_cast<char*>(pos));
    return p;
}

// Gives the 1-based position of the list item shown in the top row, as used by the remote file
// dialog checks.
int top_pos(Widget list) {
    int top = 0;
    XtVaGetValues(list, XmNtopItemPosition, &top, nullptr);
    return top;
}

// Gathers the text of every list item in order, walking positions 1 to XmNitemCount; an empty list
// gives an empty vector.
std::vector<std::string> list_items(Widget list) {
    std::vector<std::string> v;
    int count = 0;
    XtVaGetValues(list, XmNitemCount, &count, nullptr);
    for (int i = 1; i <= count; i++) v.push_back(ui_list_item(list, i));
    return v;
}

// A message box seen under parent: its title and text; 了解 pressed.
struct Box {
    std::string title, text;
};
// Builds a script step that returns false until a warning box with the given button exists under
// *parent. parent is read through a pointer, so the step can be built before the dialog that will
// own the box exists. The default button is OK; the delete test passes the cancel button instead.
std::function<bool()> answer_box(Widget* parent, Box* seen,
                                 unsigned char button = XmDIALOG_OK_BUTTON) {
    return [parent, seen, button] {
        Widget b = ui_box_button(*parent, "warning", button);
        if (b == nullptr) return false;
        Widget box = XtParent(b);
        seen->title = ui_label(box, XmNdialogTitle);
        seen->text = ui_label(box, XmNmessageString);
        ui_press(b);
        return true;
    };
}

// Each test loads a catalogue through the same reply path the server uses and reads the resulting
// widgets, globals and recorded requests.
class StyleOpsUi : public ::testing::Test {
protected:
    // UI_REQUIRE comes first, so a run without a display stops here before any widget is built.
    void SetUp() override {
        UI_REQUIRE();
        ui_build_style_window();
        // The style operation dialogs as the program wires them.
        style_dlg_entries.add = CStyleAddDlg_CStyleAddDlg;
        style_dlg_entries.del = StyleSelectDel;
        style_dlg_entries.rename = CChgNameDlg_CChgNameDlg;
        engine_hooks.add_style_reply = CStyleAddDlg_OnAnswer;
        engine_hooks.dir_entry_reply = CStyleAddDlg_OnListing;
        style_ops_hooks.ask_overwrite = CNewStyleDlg_Ask;
        // Outgoing requests are recorded in sent instead of going to a server, so each test can
        // check exactly what would have been asked.
        engine_hooks.send = fake_send;
        sent.clear();
    }
    // The style window is only closed when it is still realized, so a test that already closed it,
    // or never opened it, does not close it twice.
    void TearDown() override {
        if (first_window != nullptr && XtIsRealized(first_window)) CStyleDlg_Done();
    }

    // The char pointers point into strs, which the caller keeps alive for the whole call; 7 and 9
    // match the ids given to CStyleDlg_Start.
    void reply(std::vector<int> ints, const std::vector<std::string>& strs) {
        std::vector<const char*> p;
        for (const std::string& s : strs) p.push_back(s.c_str());
        engine_reply_dispatch(7, 9, static_cast<int>(ints.size()), ints.data(),
                              static_cast<int>(p.size()), p.data(), nullptr);
    }
    // Start, the catalogue (names with files <folder>/<name>.sty) and the
    // current style's tables.
    void load(const char* current, const std::vector<std::string>& names) {
        CStyleDlg_Start(7, 9);
        folder = TezuFolderPath;
        // The first three strings are the settings file, the section and the current style's name;
        // each of the STY_SLOTS slots after them holds "name,file" or an empty string for an
        // unused slot.
        std::vector<std::string> strs = {pTezuPrivateInifile, "スタイル", current};
        for (int i = 0; i < STY_SLOTS; i++)
            strs.push_back(i < static_cast<int>(names.size()) ? names[i] + "," + file(names[i])
                                                              : "");
        // The ints {2305, 0, 1} make this answer the catalogue; the tables answer below uses
        // {2305, 0, 2}.
        reply({2305, 0, 1}, strs);
        // The tables are only answered when the catalogue holds at least one style, keyed by the
        // current style's file; an empty catalogue skips them.
        if (sty_sname_ct > 0)
            reply({2305, 0, 2}, {sty_sfname[sty_nowstyle_idx], "カスタマイズ", "", "", ""});
        // The requests caused by loading are dropped, so sent holds only what the test itself
        // triggers.
        sent.clear();
    }
    // For a folder "/f" and the name "A" this gives "/f/A.sty", the file path every catalogue slot
    // and request is compared against.
    std::string file(const std::string& name) { return folder + "/" + name + ".sty"; }
    std::vector<std::string> items() { return list_items(IDC_LIST_STYLE); }
    void select(int pos) { XmListSelectPos(IDC_LIST_STYLE, pos, True); }

    std::string folder;
};

Widget add_board() {
    return find("*IDD_STYLE_ADD");
}

// The leading and middle wildcards find the named control anywhere inside the add dialog, for
// example "*IDD_STYLE_ADD*IDOK".
Widget add(const char* name) {
    std::string path = std::string("*IDD_STYLE_ADD*") + name;
    return find(path.c_str());
}

// With a loaded catalogue of two styles, add, delete and rename are all open to the user.
TEST_F(StyleOpsUi, OperationsAreOffered) {
    load("B", {"A", "B"});
    for (const char* name : {"*ID_BUTTON_STYLE_ADD", "*ID_BUTTON_STYLE_DEL", "*ID_BUTTON_CHGNAME"})
        EXPECT_TRUE(XtIsSensitive(find(name))) << name;
}

// The step runs while the press on the add button is still inside the dialog, so every reading is
// copied into s and checked only after the press returns.
TEST_F(StyleOpsUi, AddDialogControlsAndTheirSwitch) {
    load("B", {"A", "B", "C"});
    struct Seen {
        bool up = false;
        std::vector<std::pair<std::string, std::string>> labels;
        std::string name, file, key_item;
        bool is_new = false, is_exist = true, file_editable = false;
        int key_pos = -1, rmj_pos = -1, visible = 0, key_count = 0;
        std::string exist_file;
        bool exist_editable = true, exist_models = true;
        std::string back_file;
        bool back_editable = false, back_models = false;
        int chosen_key = -1;
    } s;
    UiScript script({[&] {
        Widget board = add_board();
        // Returning false until the dialog is realized makes the step wait for it.
        if (board == nullptr || !XtIsRealized(board)) return false;
        s.up = true;
        s.labels.push_back({ui_label(board, XmNdialogTitle), "スタイルの追加"});
        // Each pair is a control name inside the dialog and the label it must show; a missing
        // control records a marker naming it, so the comparison below fails with that name.
        const char* names[][2] = {
            {"IDC_RADIO_NEW", "新規作成し追加"},
            {"IDC_RADIO_EXIST", "既存スタイルファイルの追加"},
            {"IDC_FRAME_ADDSTYLE.title", "追加TEZU12スタイル"},
            {"IDC_STATIC_STYLENAME", "スタイル名:"},
            {"IDC_STATIC_STYLEFILE", "スタイルファイル:"},
            {"IDC_BUTTON_REF", "参照..."},
            {"IDC_FRAME_GENKEI.title", "原型となるスタイル"},
            {"IDC_STATIC_KEY", "キー:"},
            {"IDC_STATIC_RMJ", "ローマ字:"},
            {"IDOK", "了解"},
            {"IDCANCEL", "取消し"},
            {"IDHELP", "ヘルプ"},
        };
        for (auto& n : names) {
            Widget w = add(n[0]);
            s.labels.push_back({w ? ui_label(w) : "<missing " + std::string(n[0]) + ">", n[1]});
        }
        s.name = ui_field_text(add("IDC_EDIT_STYLENAME"));
        s.file = ui_field_text(add("IDC_EDIT_STYLEFILE"));
        s.file_editable = editable(add("IDC_EDIT_STYLEFILE"));
        s.is_new = XmToggleButtonGetState(add("IDC_RADIO_NEW"));
        s.is_exist = XmToggleButtonGetState(add("IDC_RADIO_EXIST"));
        Widget key = add("IDC_COMBO_KEY");
        XtVaGetValues(key, XmNselectedPosition, &s.key_pos, XmNvisibleItemCount, &s.visible,
                      XmNitemCount, &s.key_count, nullptr);
        XtVaGetValues(add("IDC_COMBO_RMJ"), XmNselectedPosition, &s.rmj_pos, nullptr);
        XmStringTable items = nullptr;
        XtVaGetValues(key, XmNitems, &items, nullptr);
        // The last model entry is read; with three styles the list holds four entries, and the
        // fourth must be the factory setting.
        s.key_item = items ? ui_xmstring_text(items[s.key_count - 1]) : "";

        // "既存スタイルファイルの追加": no models, an empty read-only file field.
        XmToggleButtonSetState(add("IDC_RADIO_EXIST"), True, True);
        s.exist_file = ui_field_text(add("IDC_EDIT_STYLEFILE"));
        s.exist_editable = editable(add("IDC_EDIT_STYLEFILE"));
        s.exist_models = XtIsSensitive(add("IDC_COMBO_KEY")) || XtIsSensitive(add("IDC_COMBO_RMJ"));
        bool new_off = !XmToggleButtonGetState(add("IDC_RADIO_NEW"));
        // and back
        XmToggleButtonSetState(add("IDC_RADIO_NEW"), True, True);
        s.back_file = ui_field_text(add("IDC_EDIT_STYLEFILE"));
        // The editable check is joined with new_off, so it only passes if the new radio really
        // went off while the exist radio was on.
        s.back_editable = editable(add("IDC_EDIT_STYLEFILE")) && new_off;
        s.back_models = XtIsSensitive(add("IDC_COMBO_KEY")) && XtIsSensitive(add("IDC_COMBO_RMJ"));

        // Choosing a model stores its position.
        XtVaSetValues(key, XmNselectedPosition, 3, nullptr);
        XmComboBoxCallbackStruct cbs = {};
        cbs.reason = XmCR_SELECT;
        cbs.item_position = 3;
        XtCallCallbacks(key, XmNselectionCallback, &cbs);
        s.chosen_key = StyleAdd_KeyNo;
        ui_press(add("IDCANCEL"));
        return true;
    }});
    script.start();
    ui_press(find("*ID_BUTTON_STYLE_ADD"));
    ASSERT_TRUE(s.up);
    for (auto& l : s.labels) EXPECT_EQ(l.first, l.second);
    EXPECT_EQ(s.name, "ユーザー");
    EXPECT_EQ(s.file, "user.sty");
    EXPECT_TRUE(s.file_editable);
    EXPECT_TRUE(s.is_new);
    EXPECT_FALSE(s.is_exist);
    EXPECT_EQ(s.key_count, 4);
    EXPECT_EQ(s.visible, 4);
    EXPECT_EQ(s.key_pos, 1) << "the current style";
    EXPECT_EQ(s.rmj_pos, 1);
    EXPECT_EQ(s.key_item, "出荷時設定");
    EXPECT_EQ(s.exist_file, "");
    EXPECT_FALSE(s.exist_editable);
    EXPECT_FALSE(s.exist_models);
    EXPECT_EQ(s.back_file, "user.sty");
    EXPECT_TRUE(s.back_editable);
    EXPECT_TRUE(s.back_models);
    EXPECT_EQ(s.chosen_key, 3);
    EXPECT_EQ(Syukkaji_StyleNo, 3);
    // 取消し: nothing sent, nothing changed.
    EXPECT_TRUE(sent.empty());
    // The current style is shown with " * " and every other style with three spaces; after 取消し the
    // list still marks B.
    EXPECT_EQ(items(), (std::vector<std::string>{"   A", " * B", "   C"}));
    EXPECT_EQ(add_board(), nullptr);
}

// Name of the control that has the keyboard in board's window; a drop-down
// has it in its text part.
std::string focused(Widget board) {
    Widget f = XmGetFocusWidget(board);
    if (f == nullptr) return "";
    // The keyboard sits in a drop-down's text child, so the drop-down's own name is reported for
    // it.
    return XmIsComboBox(XtParent(f)) ? XtName(XtParent(f)) : XtName(f);
}

// The add dialog by keyboard alone, with real key events: it opens on the
// name field; Shift-Tab reaches the radio pair, where the arrows and space
// choose; Tab walks the fields, the browse button and the model lists, where
// the arrows choose; Return on 了解 sends the request.
TEST_F(StyleOpsUi, AddDialogByKeyboardAlone) {
    load("B", {"A", "B", "C"});
    struct Seen {
        std::string first, radio;
        bool existing = false, is_new_again = false;
        std::vector<std::string> order;
        std::string name, file;
        int key_model = -1, romaji_model = -1;
    } s;
    UiScript script({
        [&] {
            Widget board = add_board();
            // The step waits until the dialog exists and its shell has taken the keyboard, so the
            // key events below reach it.
            if (board == nullptr || !ui_give_keyboard(XtParent(board))) return false;
            s.first = focused(board);
            // The second argument adds Shift, so this is the Shift-Tab from the name field that
            // lands on the radio pair.
            ui_key(XK_Tab, true);
            s.radio = focused(board);
            // Right moves to the exist radio and space chooses it; the check expects
            // fl_GenkeiCheck 0 and an emptied file field in that mode.
            ui_key(XK_Right);
            ui_key(XK_space);
            s.existing = XmToggleButtonGetState(add("IDC_RADIO_EXIST")) &&
                         !XmToggleButtonGetState(add("IDC_RADIO_NEW")) && fl_GenkeiCheck == 0 &&
                         ui_field_text(add("IDC_EDIT_STYLEFILE")).empty();
            ui_key(XK_Left);
            ui_key(XK_space);
            // Going back to the new radio must restore fl_GenkeiCheck 1 and the default file name
            // user.sty.
            s.is_new_again = XmToggleButtonGetState(add("IDC_RADIO_NEW")) && fl_GenkeiCheck == 1 &&
                             ui_field_text(add("IDC_EDIT_STYLEFILE")) == "user.sty";

            ui_key(XK_Tab);
            s.order.push_back(focused(board));
            ui_key(XK_End);
            for (int i = 0; i < 4; i++) ui_key(XK_BackSpace);  // ユーザー
            ui_type("kb");
            ui_key(XK_Tab);
            s.order.push_back(focused(board));
            ui_key(XK_End);
            for (int i = 0; i < 8; i++) ui_key(XK_BackSpace);  // user.sty
            ui_type("kb.sty");
            ui_key(XK_Tab);
            s.order.push_back(focused(board));
            ui_key(XK_Tab);
            s.order.push_back(focused(board));
            // The key models start on B at position 1, so Up gives 0 (A). The romaji models also
            // start on B, and the two Downs below give 3, the factory entry.
            ui_key(XK_Up);  // B to A
            ui_key(XK_Tab);
            s.order.push_back(focused(board));
            ui_key(XK_Down);  // B to C
            ui_key(XK_Down);  // to 出荷時設定
            ui_key(XK_Tab);
            s.order.push_back(focused(board));
            s.name = ui_field_text(add("IDC_EDIT_STYLENAME"));
            s.file = ui_field_text(add("IDC_EDIT_STYLEFILE"));
            s.key_model = StyleAdd_KeyNo;
            s.romaji_model = StyleAdd_RmjNo;
            // Return is pressed while IDOK has the keyboard, which sends the add request and
            // leaves the dialog waiting for the answer.
            ui_key(XK_Return);
            return true;
        },
        [&] {
            // The second step delivers a success answer for kb, after which the dialog closes and
            // the new style is inserted.
            reply({2307, 1}, {"kb", file("kb")});
            return true;
        },
    });
    script.start();
    ui_press(find("*ID_BUTTON_STYLE_ADD"));
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(s.first, "IDC_EDIT_STYLENAME");
    EXPECT_EQ(s.radio, "IDC_RADIO_NEW");
    EXPECT_TRUE(s.existing);
    EXPECT_TRUE(s.is_new_again);
    EXPECT_EQ(s.order, (std::vector<std::string>{"IDC_EDIT_STYLENAME", "IDC_EDIT_STYLEFILE",
                                                 "IDC_BUTTON_REF", "IDC_COMBO_KEY", "IDC_COMBO_RMJ",
                                                 "IDOK"}));
    EXPECT_EQ(s.name, "kb");
    EXPECT_EQ(s.file, "kb.sty");
    EXPECT_EQ(s.key_model, 0);
    EXPECT_EQ(s.romaji_model, 3);
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int>{2308}));
    // The request carries the name, the typed "kb.sty" turned into a path in the settings folder,
    // the key model's file (A's) and an empty string for the factory romaji model.
    EXPECT_EQ(sent[0].strings, (std::vector<std::string>{"kb", file("kb"), file("A"), ""}));
    EXPECT_EQ(add_board(), nullptr);
    // The new style goes to the top of the list unmarked, because the current style stays B.
    EXPECT_EQ(items().front(), "   kb");
}

// Twelve styles give thirteen model entries counting the factory one, but the drop-down shows no
// more than ten rows; the current style S0 is entry 0.
TEST_F(StyleOpsUi, AddModelListShowsAtMostTenRows) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; i++) names.push_back("S" + std::to_string(i));
    load("S0", names);
    int visible = 0, count = 0, pos = -1;
    UiScript script({[&] {
        Widget key = add("IDC_COMBO_KEY");
        if (key == nullptr) return false;
        XtVaGetValues(key, XmNvisibleItemCount, &visible, XmNitemCount, &count, XmNselectedPosition,
                      &pos, nullptr);
        ui_press(add("IDCANCEL"));
        return true;
    }});
    script.start();
    ui_press(find("*ID_BUTTON_STYLE_ADD"));
    EXPECT_EQ(count, 13);
    EXPECT_EQ(visible, 10);
    EXPECT_EQ(pos, 0);
}

// Every refusal shows its message and leaves the dialog open with the fields
// as typed.
TEST_F(StyleOpsUi, AddRefusalsKeepTheDialogOpen) {
    load("B", {"A", "B"});
    // 121 characters is past the accepted length of a style name.
    std::string long_name(121, 'n');
    // The folder prefix plus STY_PATH_MAX characters cannot fit in a stored path, so this file
    // name is refused like an empty one; "/tmp/.." is refused the same way.
    std::string long_file = "/x/" + std::string(STY_PATH_MAX, 'f');
    struct Case {
        std::string name, file, text;
    } cases[] = {
        {"", "user.sty", "スタイル名を入力してください"},
        {"N", "", "スタイルファイル名を入力してください"},
        {"N", "/tmp/..", "スタイルファイル名を入力してください"},
        {"N", long_file, "スタイルファイル名を入力してください"},
        {"B", "b2.sty", "既存のスタイル名は設定できません"},
        {long_name, "n.sty", "スタイル名が長すぎます"},
    };
    Widget board = nullptr;
    // boxes gets its full size before any step is made, so the &boxes[i] pointers kept in the
    // steps stay valid; the other vectors only grow inside steps.
    std::vector<Box> boxes(std::size(cases));
    std::vector<std::string> after_name, after_file;
    std::vector<bool> open_after;
    std::vector<std::function<bool()>> steps;
    steps.push_back([&] {
        board = add_board();
        return board != nullptr && XtIsRealized(board);
    });
    for (size_t i = 0; i < std::size(cases); i++) {
        // i is captured by value so each step keeps its own case, while everything else is shared
        // by reference.
        steps.push_back([&, i] {
            SetDlgItemText(add("IDC_EDIT_STYLENAME"), cases[i].name.c_str());
            SetDlgItemText(add("IDC_EDIT_STYLEFILE"), cases[i].file.c_str());
            ui_press(add("IDOK"));
            return true;
        });
        steps.push_back(answer_box(&board, &boxes[i]));
        steps.push_back([&] {
            open_after.push_back(add_board() != nullptr);
            after_name.push_back(ui_field_text(add("IDC_EDIT_STYLENAME")));
            after_file.push_back(ui_field_text(add("IDC_EDIT_STYLEFILE")));
            return true;
        });
    }
    steps.push_back([&] {
        ui_press(add("IDCANCEL"));
        return true;
    });
    UiScript script(steps);
    script.start();
    ui_press(find("*ID_BUTTON_STYLE_ADD"));
    ASSERT_TRUE(script.finished());
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(boxes[i].title, "スタイルの追加");
        EXPECT_EQ(boxes[i].text, cases[i].text);
        EXPECT_TRUE(open_after[i]);
        EXPECT_EQ(after_name[i], cases[i].name);
        EXPECT_EQ(after_file[i], cases[i].file);
    }
    // No refusal sends anything or touches the catalogue, which still holds two styles.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(sty_sname_ct, 2);
}

// A new style: the request carries the models' files; 了解 waits for the
// answer; a failed answer keeps the dialog; a good one inserts at the top.
TEST_F(StyleOpsUi, AddNewStyleFollowsTheServersAnswer) {
    load("B", {"A", "B"});
    // An earlier add whose dialog went away: its answer comes first.
    ASSERT_EQ(stya_send_add("Other", "/x/other.sty", 0, 0), 1);
    stya_abandon();
    sent.clear();
    size_t sent_after_ok = 0, sent_after_second_ok = 0;
    bool busy_while_waiting = false, open_after_failure = false, open_after_stray = false;
    Widget board = nullptr;
    Box failure;
    // The callback lives in a named local so its address stays valid until the timer below fires.
    std::function<void()> deliver_failure = [&] { reply({2307, 0}, {"New", file("new")}); };
    UiScript script({
        [&] {
            if (add_board() == nullptr) return false;
            SetDlgItemText(add("IDC_EDIT_STYLENAME"), "New");
            SetDlgItemText(add("IDC_EDIT_STYLEFILE"), "/somewhere/else/new.sty");
            // The model choices are set directly as positions, bypassing the drop-downs: key model
            // A, romaji model the factory entry.
            StyleAdd_KeyNo = 0;  // A
            StyleAdd_RmjNo = 2;  // 出荷時設定
            ui_press(add("IDOK"));
            sent_after_ok = sent.size();
            busy_while_waiting = DtBusyIsOn();
            // A second 了解 while the answer is awaited sends nothing; sent_after_second_ok must
            // still be 1.
            ui_press(add("IDOK"));  // the answer is awaited: nothing happens
            sent_after_second_ok = sent.size();
            return true;
        },
        [&] {
            // The abandoned request's answer names Other, so it must not close or change the
            // dialog.
            reply({2307, 1}, {"Other", "/x/other.sty"});  // the earlier request's
            open_after_stray = add_board() != nullptr;
            board = add_board();
            // The failure opens a box; deliver it from its own timer so the
            // next step can answer the box.
            XtAppAddTimeOut(
                AppContext, 1,
                [](XtPointer f, XtIntervalId*) { (*static_cast<std::function<void()>*>(f))(); },
                &deliver_failure);
            return true;
        },
        answer_box(&board, &failure),
        [&] {
            open_after_failure = add_board() != nullptr;
            // After the failure box is answered the dialog is still open, and 了解 sends the request
            // a second time.
            ui_press(add("IDOK"));
            return true;
        },
        [&] {
            // An answer with 2 in its second int is accepted: the dialog closes and New is
            // inserted.
            reply({2307, 2}, {"New", file("new")});
            return true;
        },
    });
    script.start();
    ui_press(find("*ID_BUTTON_STYLE_ADD"));
    ASSERT_TRUE(script.finished());
    ASSERT_EQ(sent_after_ok, 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int>{2308}));
    // The directory typed as /somewhere/else is dropped: only new.sty is kept, inside the settings
    // folder. The key model sends A's file, and the factory romaji model sends an empty string.
    EXPECT_EQ(sent[0].strings, (std::vector<std::string>{"New", file("new"), file("A"), ""}));
    EXPECT_TRUE(busy_while_waiting);
    EXPECT_EQ(sent_after_second_ok, 1u);
    EXPECT_TRUE(open_after_stray);
    EXPECT_TRUE(open_after_failure);
    EXPECT_EQ(failure.title, "スタイルの追加");
    EXPECT_EQ(failure.text, "スタイルを追加できませんでした");  // the server made no file
    ASSERT_EQ(sent.size(), 2u) << "了解 again after the failure asks again";
    EXPECT_EQ(add_board(), nullptr);
    EXPECT_FALSE(DtBusyIsOn());
    // New is inserted at slot 0 and selected, and the current style B moves from index 1 to 2. No
    // table request is sent because the current style is unchanged.
    EXPECT_EQ(items(), (std::vector<std::string>{"   New", "   A", " * B"}));
    EXPECT_EQ(selected_pos(IDC_LIST_STYLE), 1);
    EXPECT_EQ(sty_sname_idx, 0);
    EXPECT_EQ(sty_nowstyle_idx, 2);
    EXPECT_STREQ(sty_sfname[0], file("new").c_str());
    EXPECT_EQ(sent.size(), 2u) << "the current style did not change: no table request";
}

// The first style added to an empty catalogue becomes current; its tables
// are asked for at once.
TEST_F(StyleOpsUi, FirstStyleBecomesCurrent) {
    // An empty catalogue leaves delete unavailable until a style exists.
    load("", {});
    EXPECT_FALSE(XtIsSensitive(find("*ID_BUTTON_STYLE_DEL")));
    UiScript script({
        [&] {
            if (add_board() == nullptr) return false;
            // The defaults are used as they stand: ユーザー, user.sty and the factory models for both
            // lists.
            ui_press(add("IDOK"));  // ユーザー, user.sty, factory models
            return true;
        },
        [&] {
            reply({2307, 1}, {"ユーザー", file("user")});
            return true;
        },
    });
    script.start();
    ui_press(find("*ID_BUTTON_STYLE_ADD"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].strings, (std::vector<std::string>{"ユーザー", file("user"), "", ""}));
    // Because the new style became current, its tables are asked for at once with {2306, 3, 2} and
    // its file.
    EXPECT_EQ(sent[1].ints, (std::vector<int>{2306, 3, 2}));
    EXPECT_EQ(sent[1].strings[0], file("user"));
    EXPECT_EQ(items(), (std::vector<std::string>{" * ユーザー"}));
    // fl_nonlist goes back to 0 once the catalogue holds a style, and delete and rename become
    // available.
    EXPECT_EQ(fl_nonlist, 0);
    EXPECT_TRUE(XtIsSensitive(find("*ID_BUTTON_STYLE_DEL")));
    EXPECT_TRUE(XtIsSensitive(find("*ID_BUTTON_CHGNAME")));
}

// An existing file chosen from the server's listing enters the catalogue at
// once, in the settings folder.
TEST_F(StyleOpsUi, AddExistingFileThroughTheListing) {
    load("B", {"A", "B"});
    Widget board = nullptr;
    std::string title, chosen;
    bool listing_managed = false;
    int listing_selected = 0;
    UiScript script({
        [&] {
            board = add_board();
            if (board == nullptr) return false;
            XmToggleButtonSetState(add("IDC_RADIO_EXIST"), True, True);
            SetDlgItemText(add("IDC_EDIT_STYLENAME"), "Old");
            // 参照 asks the server for a listing of the settings folder filtered by "*.sty", as the
            // first recorded request shows.
            ui_press(add("IDC_BUTTON_REF"));
            return true;
        },
        [&] {
            // The answer {32, 1, 3} carries the folder followed by three file names, which fill
            // the remote file dialog.
            reply({32, 1, 3}, {folder, "a.sty", "old.sty", "z.sty"});
            Widget rfd = add("RemoteFileDialog");
            listing_managed = rfd != nullptr && XtIsManaged(rfd);
            title = ui_label(rfd, XmNdialogTitle);
            Widget list = XtNameToWidget(rfd, "*list");
            // With no file typed yet, the first listed name is selected when the dialog opens.
            listing_selected = selected_pos(list);
            XmListSelectPos(list, 2, False);
            ui_press(XtNameToWidget(rfd, "IDOK"));
            chosen = ui_field_text(add("IDC_EDIT_STYLEFILE"));
            // For an existing file, 了解 adds the style straight away; no add request goes to the
            // server.
            ui_press(add("IDOK"));
            return true;
        },
    });
    script.start();
    ui_press(find("*ID_BUTTON_STYLE_ADD"));
    ASSERT_TRUE(script.finished());
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int>{32}));
    EXPECT_EQ(sent[0].strings, (std::vector<std::string>{folder, "*.sty"}));
    EXPECT_EQ(sent.size(), 1u) << "no add-style request for an existing file";
    EXPECT_TRUE(listing_managed);
    EXPECT_EQ(title, "スタイルファイル指定");
    EXPECT_EQ(listing_selected, 1);
    EXPECT_EQ(chosen, "old.sty");
    EXPECT_EQ(items(), (std::vector<std::string>{"   Old", "   A", " * B"}));
    EXPECT_STREQ(sty_sfname[0], file("old").c_str());
}

// A new showing while a refusal is up over the dialog: both close, and the
// button's handler returns.
TEST_F(StyleOpsUi, NewShowingEndsTheDialogsUnderARefusal) {
    load("B", {"A", "B"});
    bool returned = false;
    struct Case {
        const char* button;
        const char* board;
        const char* field;
    } cases[] = {
        {"*ID_BUTTON_STYLE_ADD", "*IDD_STYLE_ADD", "*IDD_STYLE_ADD*IDC_EDIT_STYLENAME"},
        {"*ID_BUTTON_CHGNAME", "*IDD_CHGNAME", "*IDD_CHGNAME*IDC_EDIT_NAME"},
    };
    // Each case empties the required field so 了解 is refused, then ends every dialog while the
    // refusal box is up.
    for (const Case& c : cases) {
        Widget board = nullptr;
        UiScript script({
            [&] {
                board = find(c.board);
                if (board == nullptr) return false;
                SetDlgItemText(find(c.field), "");
                ui_press(XtNameToWidget(board, "IDOK"));  // refused: a box opens
                return true;
            },
            [&] {
                if (ui_box_button(board, "warning", XmDIALOG_OK_BUTTON) == nullptr) return false;
                StyleOpsDlg_EndAll();
                return true;
            },
            // A wait left running under the closed dialog never lets the
            // handler return: the script then ends the run.
            [&] { return returned; },
        });
        // The flag is reset for each case because both cases share it.
        returned = false;
        script.start();
        ui_press(find(c.button));
        returned = true;
        // The script may still need events after the press returns, so the loop is pumped until it
        // finishes.
        EXPECT_TRUE(ui_pump_until([&] { return script.finished(); })) << c.board;
        EXPECT_EQ(find(c.board), nullptr) << c.board;
    }
    EXPECT_EQ(items(), (std::vector<std::string>{"   A", " * B"}));
}

// A new showing while the dialog waits closes it; the late answer is ignored.
TEST_F(StyleOpsUi, NewShowingEndsTheAddDialog) {
    load("B", {"A", "B"});
    UiScript script({[&] {
        if (add_board() == nullptr) return false;
        ui_press(add("IDOK"));
        StyleOpsDlg_EndAll();
        return true;
    }});
    script.start();
    ui_press(find("*ID_BUTTON_STYLE_ADD"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(add_board(), nullptr);
    // The late answer for the closed dialog is ignored: the catalogue still holds two styles.
    reply({2307, 1}, {"ユーザー", file("user")});
    EXPECT_EQ(sty_sname_ct, 2);
}

// A bare parent with a text field for the remote file dialog.
struct FieldParent {
    TezuDlg dlg;
    Widget field = nullptr;
    // Builds a dialog holding one text field for the remote file dialog to fill; destroying the
    // shell in the destructor takes the field with it.
    FieldParent() {
        TezuDlgCreate(&dlg, first_window, "rfd_parent", "t", 300, 100, -1);
        field = TezuDlgTextField(dlg.board, "field", 10, 10, 200, 255);
        XtManageChild(dlg.board);
    }
    ~FieldParent() { XtDestroyWidget(dlg.shell); }
};

TEST(RemoteFileDialog, SelectionAndTopItemFollowTheField) {
    UI_REQUIRE();
    FieldParent p;
    Widget rfd = CreateRemoteFileDialog(p.dlg.board);
    Widget list = XtNameToWidget(rfd, "*list");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    for (int i = 1; i <= 15; i++) names.push_back("style" + std::to_string(i) + ".sty");
    std::vector<const char*> p_names;
    for (auto& n : names) p_names.push_back(n.c_str());
    struct Case {
        std::string field;
        int selected, top;
    } cases[] = {
        {"style12.sty", 12, 3}, {"style10.sty", 10, 1},   {"style11.sty", 11, 2},
        {"style15.sty", 15, 6}, {"not-listed.sty", 1, 1}, {"", 1, 1},
    };
    for (const Case& c : cases) {
        SetDlgItemText(p.field, c.field.c_str());
        OpenRemoteFilerDialog(rfd, p.field, REMOTE_FILE_STYLE, 15, p_names.data());
        EXPECT_EQ(list_items(list).size(), 15u);
        EXPECT_EQ(selected_pos(list), c.selected) << c.field;
        EXPECT_EQ(top_pos(list), c.top) << c.field;
        int visible = 0;
        XtVaGetValues(list, XmNvisibleItemCount, &visible, nullptr);
        EXPECT_EQ(visible, 10);
        // 取消し hides the dialog and leaves the field as it was typed.
        ui_press(XtNameToWidget(rfd, "IDCANCEL"));
        EXPECT_FALSE(XtIsManaged(rfd));
        EXPECT_EQ(ui_field_text(p.field), c.field) << "取消し leaves the field as it was";
    }
    EXPECT_EQ(XtNameToWidget(rfd, "IDHELP"), nullptr);
    EXPECT_EQ(ui_label(XtNameToWidget(rfd, "IDOK")), "了解");
    EXPECT_EQ(ui_label(XtNameToWidget(rfd, "IDCANCEL")), "取消し");
}

TEST(RemoteFileDialog, OkAndDoubleClickFillTheField) {
    UI_REQUIRE();
    FieldParent p;
    Widget rfd = CreateRemoteFileDialog(p.dlg.board);
    Widget list = XtNameToWidget(rfd, "*list");
    const char* names[] = {"一.sty", "二.sty", "三.sty"};

    SetDlgItemText(p.field, "old");
    // Type 1 gives the dictionary title, unlike REMOTE_FILE_STYLE, which gives the style file
    // title.
    OpenRemoteFilerDialog(rfd, p.field, 1, 3, names);
    EXPECT_EQ(ui_label(rfd, XmNdialogTitle), "辞書ファイル指定");
    XmListSelectPos(list, 3, False);
    ui_press(XtNameToWidget(rfd, "IDOK"));
    EXPECT_EQ(ui_field_text(p.field), "三.sty");
    // After 了解 the insertion point is at the end of the chosen name.
    EXPECT_EQ(XmTextFieldGetInsertionPosition(p.field), XmTextFieldGetLastPosition(p.field));
    EXPECT_FALSE(XtIsManaged(rfd));

    // Double click on an item: as choosing it and 了解.
    OpenRemoteFilerDialog(rfd, p.field, REMOTE_FILE_STYLE, 3, names);
    EXPECT_EQ(selected_pos(list), 3);
    XmListSelectPos(list, 2, False);
    XmListCallbackStruct cbs = {};
    cbs.reason = XmCR_DEFAULT_ACTION;
    cbs.item_position = 2;
    XtCallCallbacks(list, XmNdefaultActionCallback, &cbs);
    EXPECT_EQ(ui_field_text(p.field), "二.sty");
    EXPECT_FALSE(XtIsManaged(rfd));

    // An empty listing: 了解 only hides.
    OpenRemoteFilerDialog(rfd, p.field, REMOTE_FILE_STYLE, 0, nullptr);
    EXPECT_TRUE(list_items(list).empty());
    ui_press(XtNameToWidget(rfd, "IDOK"));
    EXPECT_EQ(ui_field_text(p.field), "二.sty");
    EXPECT_FALSE(XtIsManaged(rfd));
}

TEST(RemoteFileDialog, CentredOnTheScreenWhenMapped) {
    UI_REQUIRE();
    FieldParent p;
    // The parent is popped up first, so the remote file dialog is mapped on a shown window.
    XtPopup(p.dlg.shell, XtGrabNone);
    Widget rfd = CreateRemoteFileDialog(p.dlg.board);
    const char* names[] = {"a.sty"};
    OpenRemoteFilerDialog(rfd, p.field, REMOTE_FILE_STYLE, 1, names);
    Widget shell = XtParent(rfd);
    ASSERT_TRUE(ui_pump_until([&] {
        XWindowAttributes a;
        return XtIsRealized(shell) && XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &a) &&
               a.map_state == IsViewable;
    }));
    // The pump is run with a condition that never holds, bounded by 200, so that any later
    // placement of the window settles before its position is read.
    ui_pump_until([] { return false; }, 200);
    Dimension w = 0, h = 0;
    XtVaGetValues(rfd, XmNwidth, &w, XmNheight, &h, nullptr);
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(XtDisplay(shell), XtWindow(shell), DefaultRootWindow(XtDisplay(shell)), 0,
                          0, &x, &y, &child);
    Screen* s = XtScreen(shell);
    // The dialog's own size is used to work out the centred position, and two pixels of slack are
    // allowed either way.
    EXPECT_NEAR(x, (WidthOfScreen(s) - w) / 2, 2);
    EXPECT_NEAR(y, (HeightOfScreen(s) - h) / 2, 2);
    Boolean default_position = True;
    // XmNdefaultPosition must be off, so Motif does not move the dialog relative to its parent.
    XtVaGetValues(rfd, XmNdefaultPosition, &default_position, nullptr);
    EXPECT_FALSE(default_position);
    XtUnmanageChild(rfd);
}

TEST_F(StyleOpsUi, DeleteAsksAndTheMarkMovesWithItsStyle) {
    load("C", {"A", "B", "C", "LongerNameOf19Bytes"});
    Widget parent = ID_STYLE_DLG;
    Box refused, asked, asked_long, cancelled;

    // The current style: refused.
    select(3);
    UiScript refuse({answer_box(&parent, &refused)});
    refuse.start();
    ui_press(find("*ID_BUTTON_STYLE_DEL"));
    EXPECT_EQ(refused.title, "スタイルの削除");
    EXPECT_EQ(refused.text, "選択中のスタイルは削除できません");
    EXPECT_EQ(sty_sname_ct, 4);

    // 取消し keeps everything.
    select(1);
    UiScript no({answer_box(&parent, &cancelled, XmDIALOG_CANCEL_BUTTON)});
    no.start();
    ui_press(find("*ID_BUTTON_STYLE_DEL"));
    EXPECT_EQ(cancelled.text, "スタイル”A”を削除します。\nよろしいですか？");
    EXPECT_EQ(sty_sname_ct, 4);

    // Above the current style: the mark moves up with it.
    UiScript yes({answer_box(&parent, &asked)});
    yes.start();
    ui_press(find("*ID_BUTTON_STYLE_DEL"));
    EXPECT_EQ(asked.title, "スタイルの削除");
    EXPECT_EQ(items(), (std::vector<std::string>{"   B", " * C", "   LongerNameOf19Bytes"}));
    EXPECT_EQ(selected_pos(IDC_LIST_STYLE), 1);
    EXPECT_EQ(sty_nowstyle_idx, 1);

    // The last item: the one above it is selected; a long name breaks the line.
    select(3);
    UiScript last({answer_box(&parent, &asked_long)});
    last.start();
    ui_press(find("*ID_BUTTON_STYLE_DEL"));
    EXPECT_EQ(asked_long.text, "スタイル”LongerNameOf19Bytes”を\n削除します。\nよろしいですか？");
    EXPECT_EQ(items(), (std::vector<std::string>{"   B", " * C"}));
    EXPECT_EQ(selected_pos(IDC_LIST_STYLE), 2);
    EXPECT_EQ(sty_sname_idx, 1);
    // Deletions change only the catalogue in memory; nothing is sent to the server during any of
    // these steps.
    EXPECT_TRUE(sent.empty()) << "nothing reaches the server before OK";
}

Widget chg(const char* name) {
    std::string path = std::string("*IDD_CHGNAME*") + name;
    return find(path.c_str());
}

TEST_F(StyleOpsUi, RenameRefusesNamesInUseIgnoringCase) {
    // Position 3 selects Gamma, so the dialog opens on it and shows its file as "Gamma.sty" in a
    // read-only field.
    load("B", {"Alpha", "B", "Gamma"});
    select(3);
    Widget board = nullptr;
    std::string title, name, file_shown;
    bool file_editable = true;
    Box empty, used;
    std::vector<std::string> kept;
    UiScript script({
        [&] {
            board = find("*IDD_CHGNAME");
            if (board == nullptr || !XtIsRealized(board)) return false;
            title = ui_label(board, XmNdialogTitle);
            name = ui_field_text(chg("IDC_EDIT_NAME"));
            file_shown = ui_field_text(chg("IDC_EDIT_FILE"));
            file_editable = editable(chg("IDC_EDIT_FILE"));
            SetDlgItemText(chg("IDC_EDIT_NAME"), "");
            ui_press(chg("IDOK"));
            return true;
        },
        answer_box(&board, &empty),
        [&] {
            kept.push_back(ui_field_text(chg("IDC_EDIT_NAME")));
            // ALPHA matches Alpha when case is ignored, so it is refused as a name in use, and the
            // field keeps what was typed.
            SetDlgItemText(chg("IDC_EDIT_NAME"), "ALPHA");
            ui_press(chg("IDOK"));
            return true;
        },
        answer_box(&board, &used),
        [&] {
            kept.push_back(ui_field_text(chg("IDC_EDIT_NAME")));
            // A name that differs from the style's own name only in case is accepted, and the
            // dialog closes.
            SetDlgItemText(chg("IDC_EDIT_NAME"), "gamma");  // its own name, other case
            ui_press(chg("IDOK"));
            return true;
        },
    });
    script.start();
    ui_press(find("*ID_BUTTON_CHGNAME"));
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(title, "スタイル名の変更");
    EXPECT_EQ(name, "Gamma");
    EXPECT_EQ(file_shown, "Gamma.sty");
    EXPECT_FALSE(file_editable);
    EXPECT_EQ(empty.title, "ｽﾀｲﾙ名の変更");
    EXPECT_EQ(empty.text, "ｽﾀｲﾙ名を入力してください");
    EXPECT_EQ(used.title, "ｽﾀｲﾙ名の変更");
    EXPECT_EQ(used.text, "既存のｽﾀｲﾙ名は設定できません");
    EXPECT_EQ(kept, (std::vector<std::string>{"", "ALPHA"}));
    EXPECT_EQ(find("*IDD_CHGNAME"), nullptr);
    EXPECT_EQ(items(), (std::vector<std::string>{"   Alpha", " * B", "   gamma"}));
    EXPECT_EQ(selected_pos(IDC_LIST_STYLE), 3);
    // Only the name changes: slot 2 still points at Gamma.sty.
    EXPECT_EQ(std::string(sty_sfname[2]), file("Gamma")) << "the file keeps its name";
}

// A catalogue reloaded while the rename dialog is open moved its style: OK
// renames nothing and says so.
TEST_F(StyleOpsUi, RenameOfAStyleMovedByAReloadChangesNothing) {
    load("B", {"A", "B", "C"});
    select(3);
    Widget board = nullptr;
    Box gone;
    UiScript script({
        [&] {
            board = find("*IDD_CHGNAME");
            if (board == nullptr || !XtIsRealized(board)) return false;
            // A late catalogue: C is now the first style, slot 3 holds B.
            send_awaited(conf_style_info_request, &waiting_reply_conf_style_info);
            std::vector<std::string> strs = {pTezuPrivateInifile, "スタイル", "B"};
            for (const char* n : {"C", "A", "B"}) strs.push_back(std::string(n) + "," + file(n));
            // Padding to 3 + STY_SLOTS leaves every unused slot empty, as a full answer has.
            strs.resize(3 + STY_SLOTS);
            reply({2305, 0, 1}, strs);
            SetDlgItemText(chg("IDC_EDIT_NAME"), "New");
            // The dialog was opened on C at position 3, but that slot now holds B. 了解 renames
            // nothing, shows a box asking for a style to be chosen, and closes.
            ui_press(chg("IDOK"));
            return true;
        },
        answer_box(&board, &gone),
    });
    script.start();
    ui_press(find("*ID_BUTTON_CHGNAME"));
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(gone.title, "ｽﾀｲﾙ名の変更");
    EXPECT_EQ(gone.text, "スタイルを選択してください");
    EXPECT_EQ(find("*IDD_CHGNAME"), nullptr);
    EXPECT_EQ(items(), (std::vector<std::string>{"   C", "   A", " * B"}));
}

// The window is shown before the catalogue arrives: until it has, nothing may
// act on the empty catalogue in memory, and OK writes nothing.
TEST_F(StyleOpsUi, NothingActsOnTheCatalogueBeforeItArrives) {
    // The window is started without any catalogue answer, so every operation on the catalogue must
    // be unavailable.
    CStyleDlg_Start(7, 9);
    sent.clear();
    for (const char* name : {"*ID_BUTTON_STYLE_SEL", "*ID_BUTTON_STYLE_ADD", "*ID_BUTTON_STYLE_DEL",
                             "*ID_BUTTON_CHGNAME", "*IDC_BTKEY"})
        EXPECT_FALSE(XtIsSensitive(find(name))) << name;
    ui_press(find("*ID_STYLE_DLG.IDOK"));
    // 了解 sends a single request with the int 0 and writes no style data.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int>{0}));

    // A one-style catalogue arriving afterwards makes select and add available.
    std::vector<std::string> strs = {pTezuPrivateInifile, "スタイル", "A", "A,/u/a.sty"};
    strs.resize(3 + STY_SLOTS);
    reply({2305, 0, 1}, strs);
    for (const char* name : {"*ID_BUTTON_STYLE_SEL", "*ID_BUTTON_STYLE_ADD"})
        EXPECT_TRUE(XtIsSensitive(find(name))) << name;
}

TEST_F(StyleOpsUi, RenamingTheCurrentStyleKeepsItsMark) {
    load("B", {"A", "B"});
    // Position 2 is B, the current style, so the rename must keep its mark and also update
    // style_name.
    select(2);
    UiScript script({[&] {
        if (chg("IDC_EDIT_NAME") == nullptr) return false;
        SetDlgItemText(chg("IDC_EDIT_NAME"), "Beta");
        ui_press(chg("IDOK"));
        return true;
    }});
    script.start();
    ui_press(find("*ID_BUTTON_CHGNAME"));
    EXPECT_EQ(items(), (std::vector<std::string>{"   A", " * Beta"}));
    EXPECT_STREQ(style_name, "Beta");
}

TEST_F(StyleOpsUi, ShippedStyleQuestion) {
    load("TEZU12", {"TEZU12", "Mine"});
    // The first slot is pointed at TEZU12.STY in the settings folder, which makes the current
    // style the shipped one.
    sty_sfname[0][0] = '\0';
    snprintf(sty_sfname[0], STY_PATH_SIZE, "%s/TEZU12.STY", TezuFolderPath);
    struct Case {
        unsigned char button;
        int expected;
    } cases[] = {{0, 1}, {1, 0}};
    for (const Case& c : cases) {
        std::string title, ok, msg;
        bool help = false;
        UiScript script({[&] {
            Widget board = find("*IDD_NEWSTYLE");
            if (board == nullptr || !XtIsRealized(board)) return false;
            title = ui_label(board, XmNdialogTitle);
            ok = ui_label(XtNameToWidget(board, "IDOK"));
            help = XtNameToWidget(board, "IDHELP") != nullptr;
            msg = ui_label(XtNameToWidget(board, "IDC_STATIC_MSG"));
            ui_press(XtNameToWidget(board, c.button == 0 ? "IDOK" : "IDCANCEL"));
            return true;
        }});
        script.start();
        // KeyEndCheck opens the question itself and returns only after the script has pressed one
        // of its buttons.
        EXPECT_EQ(CKeyMainDlg_KeyEndCheck(), c.expected);
        EXPECT_EQ(title, "上書き保存");
        EXPECT_EQ(ok, "上書き保存");
        EXPECT_TRUE(help);
        EXPECT_EQ(msg,
                  "スタイル名:    TEZU12\n\n上記スタイルは出荷時に用意されているスタイルです。\n"
                  "上書き保存したい場合には「上書き保存」ボタンを\n押してください。");
    }
    // Another style: closes without asking.
    select(2);
    // Choosing Mine makes it the current style, so the shipped-style question no longer applies.
    CStyleDlg_OnSelect();
    EXPECT_EQ(CKeyMainDlg_KeyEndCheck(), 1);
}

}  // namespace
