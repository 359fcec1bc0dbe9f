// Message boxes, list scrolling and the modal dialog kit, built for real and
// answered from timers while their nested loops run.
#include <gtest/gtest.h>

#include "dlgkit.h"
#include "dlgutil.h"
#include "dtsvc.h"
#include "ui_harness.h"

#include <Xm/BulletinB.h>
#include <Xm/List.h>
#include <Xm/ToggleB.h>
#include <X11/Shell.h>
#include <Xbae/Matrix.h>
#include <Xm/TextF.h>
#include <Xm/FileSB.h>
#include <unistd.h>
#include <langinfo.h>
#include <cstring>
#include <string>

namespace {

// A realized board in a top-level shell of its own, to hang dialogs on.
Widget make_parent(const char* name) {
    // The shell is named after the board and gets a size of its own. It is realized but never
    // popped up, so dialogs can be parented on the board.
    std::string shell_name = std::string(name) + "_shell";
    Widget shell = XtVaCreatePopupShell(shell_name.c_str(), topLevelShellWidgetClass, first_window,
                                        XmNwidth, 200, XmNheight, 200, nullptr);
    Widget board = XtVaCreateManagedWidget(name, xmBulletinBoardWidgetClass, shell, nullptr);
    XtRealizeWidget(shell);
    return board;
}

// Reads an XmString resource, turns it into text through TezuXmStringText (cut to 255 bytes), and
// frees the XmString it received.
std::string label_of(Widget w, const char* resource) {
    XmString s = nullptr;
    XtVaGetValues(w, resource, &s, nullptr);
    char text[256];
    TezuXmStringText(s, text, sizeof text);
    XmStringFree(s);
    return text;
}

// Each case opens a question box with MessageBox2, whose own loop runs until it is answered. The
// script waits for the box's button, reads the box's labels and layout, then presses the chosen
// button.
TEST(MessageBoxes, QuestionAnswersOneForOkAndZeroForCancel) {
    UI_REQUIRE();
    struct Case {
        unsigned char button;
        int expected;
    } cases[] = {{XmDIALOG_OK_BUTTON, 1}, {XmDIALOG_CANCEL_BUTTON, 0}};
    Widget parent = make_parent("question_parent");
    for (const Case& c : cases) {
        std::string ok_label, cancel_label;
        int lines = 0;
        bool help_shown = true;
        // A step returns false while what it waits for is not there yet, and true once it has
        // acted.
        UiScript script({[&] {
            Widget b = ui_box_button(parent, "warning", c.button);
            if (b == nullptr) return false;
            Widget box = XtNameToWidget(parent, "*warning");
            ok_label = label_of(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON), XmNlabelString);
            cancel_label =
                label_of(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON), XmNlabelString);
            help_shown = XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
            XmString m = nullptr;
            XtVaGetValues(box, XmNmessageString, &m, nullptr);
            lines = XmStringLineCount(m);
            XmStringFree(m);
            ui_press(b);
            return true;
        }});
        script.start();
        // The "\n" in the text is why the message must read back as two lines.
        int r = MessageBox2(parent, "一行目\n二行目", "質問");
        EXPECT_EQ(r, c.expected);
        // The answer must also show up in warning_ret, not only in the return value.
        EXPECT_EQ(warning_ret, c.expected);
        EXPECT_EQ(ok_label, "了解");
        EXPECT_EQ(cancel_label, "取消し");
        EXPECT_FALSE(help_shown);
        EXPECT_EQ(lines, 2);
        // Once answered, the box is destroyed rather than hidden, so no OK button can be found
        // under the parent.
        EXPECT_EQ(ui_box_button(parent, "warning", XmDIALOG_OK_BUTTON), nullptr)
            << "the box must be gone once answered";
    }
}

TEST(MessageBoxes, WarningHasOnlyOkAndIsDestroyed) {
    UI_REQUIRE();
    Widget parent = make_parent("warning_parent");
    bool cancel_shown = true, help_shown = true;
    std::string title;
    UiScript script({[&] {
        Widget ok = ui_box_button(parent, "warning", XmDIALOG_OK_BUTTON);
        if (ok == nullptr) return false;
        Widget box = XtNameToWidget(parent, "*warning");
        cancel_shown = XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
        help_shown = XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
        title = label_of(box, XmNdialogTitle);
        ui_press(ok);
        return true;
    }});
    script.start();
    // A plain warning returns 0 after 了解.
    EXPECT_EQ(MessageBox(parent, "本文", "題名"), 0);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(cancel_shown);
    EXPECT_FALSE(help_shown);
    EXPECT_EQ(title, "題名");
    EXPECT_EQ(XtNameToWidget(parent, "*warning"), nullptr);
}

// A question raised while another is up keeps its own answer: the outer box
// answered 了解 must not take the inner box's 取消し.
TEST(MessageBoxes, NestedQuestionsKeepTheirOwnAnswers) {
    UI_REQUIRE();
    Widget outer_parent = make_parent("outer_parent");
    Widget inner_parent = make_parent("inner_parent");
    int inner = -1;
    UiScript script({
        [&] {
            if (ui_box_button(outer_parent, "warning", XmDIALOG_OK_BUTTON) == nullptr) return false;
            inner = MessageBox2(inner_parent, "内側", "内側");
            return true;
        },
        [&] {
            Widget cancel = ui_box_button(inner_parent, "warning", XmDIALOG_CANCEL_BUTTON);
            if (cancel == nullptr) return false;
            ui_press(cancel);
            return true;
        },
        [&] {
            Widget ok = ui_box_button(outer_parent, "warning", XmDIALOG_OK_BUTTON);
            if (ok == nullptr || inner == -1) return false;
            ui_press(ok);
            return true;
        },
    });
    script.start();
    EXPECT_EQ(MessageBox2(outer_parent, "外側", "外側"), 1);
    EXPECT_EQ(inner, 0);
}

// The busy cursor walks every shell of the tree, also while a box full of
// gadgets is up.
TEST(BusyCursor, OnAndOffWhileABoxIsUp) {
    UI_REQUIRE();
    Widget parent = make_parent("busy_parent");
    int seen_on = -1, seen_off = -1;
    UiScript script({[&] {
        Widget ok = ui_box_button(parent, "warning", XmDIALOG_OK_BUTTON);
        if (ok == nullptr) return false;
        // The busy cursor is switched on and off while the box's own loop runs, and DtBusyIsOn
        // must follow each switch.
        busy_on();
        seen_on = DtBusyIsOn();
        busy_off();
        seen_off = DtBusyIsOn();
        ui_press(ok);
        return true;
    }});
    script.start();
    MessageBox(parent, "処理中", "題名");
    EXPECT_EQ(seen_on, 1);
    EXPECT_EQ(seen_off, 0);
}

// Five rows are visible. A position already shown leaves the top alone. Below the view, the item
// becomes the last row: top 1 and position 8 give top 4 (rows 4 to 8). Above the view, it becomes
// the top row. Top 10 with position 15 gives top 11, and position 20 gives 16.
TEST(ListScrolling, MakePosVisibleScrollsOnlyWhenNeeded) {
    UI_REQUIRE();
    Widget shell =
        XtVaCreatePopupShell("list_shell", topLevelShellWidgetClass, first_window, nullptr);
    Widget list = XmCreateScrolledList(shell, const_cast<char*>("list"), nullptr, 0);
    // The row count is set before the list is managed and checked once it is popped up, so the
    // cases below rest on five visible rows.
    XtVaSetValues(list, XmNvisibleItemCount, 5, nullptr);
    XtManageChild(list);
    for (int i = 1; i <= 20; i++) {
        XmString s = XmStringCreateLocalized(const_cast<char*>(std::to_string(i).c_str()));
        XmListAddItemUnselected(list, s, 0);
        XmStringFree(s);
    }
    XtPopup(shell, XtGrabNone);
    int visible = 0;
    XtVaGetValues(list, XmNvisibleItemCount, &visible, nullptr);
    ASSERT_EQ(visible, 5);
    struct Case {
        int top, position, expected_top;
    } cases[] = {
        {1, 3, 1},     // visible: no scroll
        {1, 5, 1},     // last visible item
        {1, 8, 4},     // below: becomes the last visible item
        {10, 4, 4},    // above: becomes the top item
        {10, 14, 10},  // last visible item of a scrolled list
        {10, 15, 11}, {10, 20, 16},
    };
    for (const Case& c : cases) {
        XmListSetPos(list, c.top);
        MakePosVisible(list, c.position);
        int top = 0;
        XtVaGetValues(list, XmNtopItemPosition, &top, nullptr);
        EXPECT_EQ(top, c.expected_top) << "top " << c.top << ", position " << c.position;
    }
}

// Any positive state turns the toggle on; zero or less turns it off. The four cases alternate on,
// off, on, off, so each call changes the state and the value-changed callback runs four times.
TEST(Setters, ToggleStateAndLabels) {
    UI_REQUIRE();
    TezuDlg dlg;
    TezuDlgCreate(&dlg, first_window, "setters", "t", 300, 200, -1);
    Widget toggle = TezuDlgToggle(dlg.board, "toggle", "切替", 10, 10);
    int changes = 0;
    XtAddCallback(
        toggle, XmNvalueChangedCallback,
        [](Widget, XtPointer p, XtPointer) { ++*static_cast<int*>(p); }, &changes);
    struct Case {
        int state, expected;
    } cases[] = {{5, 1}, {0, 0}, {1, 1}, {-1, 0}};
    for (const Case& c : cases) {
        CheckDlgButton(toggle, c.state);
        EXPECT_EQ(IsDlgButtonChecked(toggle), c.expected) << "state " << c.state;
    }
    EXPECT_EQ(changes, 4);

    Widget field = TezuDlgTextField(dlg.board, "field", 10, 50, 200, 120);
    SetDlgItemText(field, "スタイル名");
    char small[6], big[64];
    // A six-byte buffer is too short for the text and its terminator: the call gives -1 and leaves
    // the buffer empty instead of cutting the text.
    EXPECT_EQ(TezuDlgGetText(field, small, sizeof small), -1);
    EXPECT_STREQ(small, "");
    // With room enough, the call gives the text's length in bytes.
    EXPECT_EQ(TezuDlgGetText(field, big, sizeof big), static_cast<int>(strlen("スタイル名")));
    EXPECT_STREQ(big, "スタイル名");

    Widget label = TezuDlgLabel(dlg.board, "label", "前", 10, 90);
    // SetDlgItemTextl sets a label's text, read back through label_of.
    SetDlgItemTextl(label, "後");
    EXPECT_EQ(label_of(label, XmNlabelString), "後");
    ChangeButtonLabel(dlg.ok, "保存");
    EXPECT_EQ(label_of(dlg.ok, XmNlabelString), "保存");
    XtDestroyWidget(dlg.shell);
}

// A check hook that refuses shows its message and keeps the dialog open; the
// next 了解 is accepted.
TEST(DialogKit, RefusedOkKeepsTheDialogOpen) {
    UI_REQUIRE();
    TezuDlg dlg;
    TezuDlgCreate(&dlg, first_window, "kit_refuse", "題名", 400, 200, 8);
    Widget field = TezuDlgTextField(dlg.board, "IDC_EDIT_NAME", 10, 10, 200, 120);
    struct State {
        Widget field;
        int checks = 0;
        char accepted[64] = "";
    } state;
    state.field = field;
    dlg.data = &state;
    // The check hook counts its calls and refuses while the field is empty by showing a message
    // through TezuDlgRefuse. Otherwise it copies the text out and returns 1, which lets the dialog
    // end.
    dlg.on_ok = [](TezuDlg* d) {
        State* s = static_cast<State*>(d->data);
        s->checks++;
        char text[64];
        if (TezuDlgGetText(s->field, text, sizeof text) <= 0)
            return TezuDlgRefuse(d->board, ResMessage(IDS_STYLE_SELECT, IDS_STYLE_CHANGE_DISCARDS));
        snprintf(s->accepted, sizeof s->accepted, "%s", text);
        return 1;
    };
    bool open_after_refusal = false;
    UiScript script({
        [&] {
            // The script waits until the dialog's 了解 button exists and is realized, since the
            // first press has to reach a dialog already on screen.
            Widget ok = XtNameToWidget(first_window, "*kit_refuse.IDOK");
            if (ok == nullptr || !XtIsRealized(ok)) return false;
            ui_press(ok);  // refused: opens the refusal box
            return true;
        },
        [&] {
            // The refusal message appears as a "warning" box hung on the dialog's board.
            Widget ok = ui_box_button(dlg.board, "warning", XmDIALOG_OK_BUTTON);
            if (ok == nullptr) return false;
            ui_press(ok);
            return true;
        },
        [&] {
            // The test takes a result of 100 with the shell still present as "dialog still open"
            // after the refusal box was answered.
            open_after_refusal = dlg.result == 100 && dlg.shell != nullptr;
            SetDlgItemText(state.field, "新しい名前");
            ui_press(dlg.ok);
            return true;
        },
    });
    script.start();
    EXPECT_EQ(TezuDlgRun(&dlg), 1);
    EXPECT_TRUE(open_after_refusal);
    // Two checks ran: one refused with the field empty, one accepted after the text was set.
    EXPECT_EQ(state.checks, 2);
    EXPECT_STREQ(state.accepted, "新しい名前");
    // Once TezuDlgRun returns, the dialog's widgets are gone.
    EXPECT_EQ(XtNameToWidget(first_window, "*kit_refuse"), nullptr);
}

TEST(DialogKit, CancelAndLostParentEndWithZero) {
    UI_REQUIRE();
    // 取消し
    TezuDlg dlg;
    TezuDlgCreate(&dlg, first_window, "kit_cancel", "題名", 300, 150, -1);
    // A dialog created with -1 has no help button.
    EXPECT_EQ(dlg.help, nullptr);
    UiScript cancel({[&] {
        if (!XtIsRealized(dlg.shell)) return false;
        ui_press(dlg.cancel);
        return true;
    }});
    cancel.start();
    EXPECT_EQ(TezuDlgRun(&dlg), 0);

    // The parent goes away while the dialog is up.
    Widget parent = make_parent("kit_parent");
    TezuDlg orphan;
    TezuDlgCreate(&orphan, parent, "kit_orphan", "題名", 300, 150, -1);
    UiScript destroy({[&] {
        if (!XtIsRealized(orphan.shell)) return false;
        // The parent is destroyed while the dialog's loop runs: the run must end with 0 and clear
        // orphan.shell instead of waiting for an answer that can no longer come.
        XtDestroyWidget(parent);
        return true;
    }});
    destroy.start();
    EXPECT_EQ(TezuDlgRun(&orphan), 0);
    EXPECT_EQ(orphan.shell, nullptr);
}

// Real key events on the boxes: Escape answers as the last button does (the
// one-button box closes), Return presses the default button 了解.
TEST(MessageBoxes, EscapeAndReturnFromTheKeyboard) {
    UI_REQUIRE();
    Widget parent = make_parent("keys_parent");
    struct Case {
        bool question;
        KeySym key;
        int expected;
    } cases[] = {{false, XK_Escape, 0}, {true, XK_Escape, 0}, {true, XK_Return, 1}};
    for (const Case& c : cases) {
        bool pressed = false;
        UiScript script({[&] {
            Widget ok = ui_box_button(parent, "warning", XmDIALOG_OK_BUTTON);
            // The OK button's grandparent is the box's dialog shell, which must first hold the
            // keyboard focus for the key event to reach the box.
            if (ok == nullptr || !ui_give_keyboard(XtParent(XtParent(ok)))) return false;
            pressed = true;
            ui_key(c.key);
            return true;
        }});
        script.start();
        // Escape gives 0 for both kinds of box. Return gives 1 for the question, because 了解 is its
        // default button.
        int answer =
            c.question ? MessageBox2(parent, "本文", "題名") : MessageBox(parent, "本文", "題名");
        EXPECT_TRUE(pressed);
        EXPECT_EQ(answer, c.expected) << (c.question ? "question" : "warning");
        EXPECT_EQ(ui_box_button(parent, "warning", XmDIALOG_OK_BUTTON), nullptr);
    }
}

// A start or done message over nested dialogs and a box: the box is
// answered, every dialog closes as cancelled, and each wait returns.
TEST(DialogKit, EndAllAnswersTheBoxAndClosesEveryDialog) {
    UI_REQUIRE();
    TezuDlg outer, inner;
    TezuDlgCreate(&outer, first_window, "kit_outer", "外", 300, 150, -1);
    int inner_result = -1, box_answer = -1;
    UiScript script({
        [&] {
            if (!XtIsRealized(outer.shell)) return false;
            TezuDlgCreate(&inner, outer.board, "kit_inner", "内", 300, 150, -1);
            inner_result = TezuDlgRun(&inner);
            return true;
        },
        [&] {
            if (inner.shell == nullptr || !XtIsRealized(inner.shell)) return false;
            box_answer = MessageBox2(inner.board, "質問", "題名");
            return true;
        },
        [&] {
            if (ui_box_button(inner.board, "warning", XmDIALOG_OK_BUTTON) == nullptr) return false;
            TezuDlgEndAll();
            return true;
        },
    });
    script.start();
    EXPECT_EQ(TezuDlgRun(&outer), 0);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(box_answer, 0);
    EXPECT_EQ(inner_result, 0);
    // The predicate is never true, so events are pumped until the limit of 50 runs out, letting
    // the destroyed widgets go before their names are looked up.
    ui_pump_until([] { return false; }, 50);
    EXPECT_EQ(XtNameToWidget(first_window, "*kit_outer"), nullptr);
    EXPECT_EQ(XtNameToWidget(first_window, "*kit_inner"), nullptr);
    // A second call with no dialog open must do nothing.
    TezuDlgEndAll();  // nothing open: nothing happens
}

// A dialog of every kind of control, used from the keyboard alone: it opens
// on the first input, Tab walks the controls in reading order (the radio box
// and each frame as one stop each), arrows choose in the radio box and the
// drop-down, Return in a list without a default action presses 了解.
TEST(DialogKit, KeyboardAlone) {
    UI_REQUIRE();
    TezuDlg dlg;
    TezuDlgCreate(&dlg, first_window, "kit_keys", "題名", 420, 300, 8);
    Widget radios = TezuDlgRadioBox(dlg.board, "radios", 10, 5, 1);
    Widget one = TezuDlgRadio(radios, "one", "一");
    Widget two = TezuDlgRadio(radios, "two", "二");
    // The radio box starts with "one" on, so the arrow and space keys below have to move the
    // choice to "two".
    XmToggleButtonSetState(one, True, True);
    Widget area = TezuDlgFrame(dlg.board, "frame", "枠", 10, 45, 390, 80);
    TezuDlgLabel(area, "label", "名前:", 10, 12);
    TezuDlgTextField(area, "field", 100, 6, 180, 30);
    TezuDlgButton(area, "browse", "参照...", 290, 6, 80, 30, nullptr, nullptr);
    TezuDlgToggle(area, "check", "確認", 100, 44);
    int chosen = -1;
    Widget combo = TezuDlgDropDown(
        dlg.board, "combo", 10, 150, 150, 10,
        [](Widget w, XtPointer p, XtPointer) { *static_cast<int*>(p) = TezuDlgDropDownValue(w); },
        &chosen);
    const char* texts[] = {"甲", "乙", "丙"};
    const int values[] = {100, 200, 300};
    // The drop-down holds 甲, 乙 and 丙 with values 100, 200 and 300, and starts on 100. One press of
    // Down therefore leads the callback to record 200.
    TezuDlgDropDownFill(combo, 3, texts, values);
    TezuDlgDropDownSelect(combo, 100);
    Widget list = TezuDlgList(dlg.board, "list", 200, 150, 200, 0, 3);
    const char* items[] = {"a", "b", "c", "d"};
    TezuDlgListFill(list, 4, items);

    std::string first;
    std::vector<std::string> order;
    bool two_on = false;
    UiScript script({[&] {
        if (!ui_give_keyboard(dlg.shell)) return false;
        // The first focus must land in the text field, the first control that takes input, not on
        // the radio box.
        first = ui_focus_name(dlg.board);
        // Nine Tabs pass browse, check, the drop-down, the list, the three buttons and the radio
        // box, then wrap to the field. The frame counts only through the controls inside it.
        for (int i = 0; i < 9; i++) {
            ui_key(XK_Tab);
            Widget f = XmGetFocusWidget(dlg.board);
            // A drop-down takes the focus in its text part.
            order.push_back(f == nullptr ? "" : XtParent(f) == combo ? "combo" : XtName(f));
        }
        ui_key(XK_Tab, true);  // back to the radio box
        ui_key(XK_Right);
        ui_key(XK_space);
        two_on = XmToggleButtonGetState(two) && !XmToggleButtonGetState(one);
        // From the radio box, four Tabs pass the field, browse and check and reach the drop-down.
        for (int i = 0; i < 4; i++) ui_key(XK_Tab);  // to the drop-down
        ui_key(XK_Down);
        ui_key(XK_Tab);  // to the list
        // The list has no default action, so Return there presses 了解 and the run returns 1.
        ui_key(XK_Return);
        return true;
    }});
    script.start();
    EXPECT_EQ(TezuDlgRun(&dlg), 1);
    EXPECT_EQ(first, "field");
    EXPECT_EQ(order, (std::vector<std::string>{"browse", "check", "combo", "list", "IDOK",
                                               "IDCANCEL", "IDHELP", "one", "field"}));
    EXPECT_TRUE(two_on);
    EXPECT_EQ(chosen, 200);
}

// Return in a list runs its default action, as a double click on the item
// under the keyboard cursor would, and nothing else; a dialog with only
// 取消し closes with it on Return.
TEST(DialogKit, ReturnInAListAndInACancelOnlyDialog) {
    UI_REQUIRE();
    TezuDlg dlg;
    // TEZU_DLG_CANCEL_ONLY gives no 了解 button at all: both dlg.ok and the IDOK child are missing.
    TezuDlgCreate(&dlg, first_window, "kit_list", "題名", 300, 200, -1, TEZU_DLG_CANCEL_ONLY);
    EXPECT_EQ(dlg.ok, nullptr);
    EXPECT_EQ(XtNameToWidget(dlg.board, "IDOK"), nullptr);
    Widget list = TezuDlgList(dlg.board, "list", 10, 10, 200, 0, 5);
    const char* items[] = {"a", "b", "c"};
    TezuDlgListFill(list, 3, items);
    // Item 1 is selected without notify. Two presses of Down then move the keyboard cursor to item
    // 3, the position the default action must report.
    TezuDlgListSelect(list, 1, 0);
    struct Seen {
        int actions = 0, position = 0;
    } seen;
    XtAddCallback(
        list, XmNdefaultActionCallback,
        [](Widget, XtPointer p, XtPointer call) {
            Seen* s = static_cast<Seen*>(p);
            s->actions++;
            s->position = static_cast<XmListCallbackStruct*>(call)->item_position;
        },
        &seen);
    int open_after_return = 0;
    UiScript script({[&] {
        if (!ui_give_keyboard(dlg.shell)) return false;
        ui_key(XK_Down);
        ui_key(XK_Down);
        ui_key(XK_Return);
        // Return in the list runs its default action once and leaves the dialog open (result still
        // 100).
        open_after_return = dlg.result == 100;
        // With the focus moved to 取消し, Return closes the dialog, and the run returns 0.
        XmProcessTraversal(dlg.cancel, XmTRAVERSE_CURRENT);
        ui_key(XK_Return);
        return true;
    }});
    script.start();
    EXPECT_EQ(TezuDlgRun(&dlg), 0);
    EXPECT_EQ(seen.actions, 1);
    EXPECT_EQ(seen.position, 3);
    EXPECT_TRUE(open_after_return);
}

TEST(DialogKit, ListAndDropDownHelpers) {
    UI_REQUIRE();
    TezuDlg dlg;
    TezuDlgCreate(&dlg, first_window, "kit_lists", "題名", 300, 300, -1);
    Widget list = TezuDlgList(dlg.board, "list", 10, 10, 200, 0, 5);
    // The list lives two levels below a "list_room" widget on the board.
    EXPECT_EQ(XtNameToWidget(dlg.board, "list_room"), XtParent(XtParent(list)));
    std::vector<std::string> names;
    for (int i = 1; i <= 20; i++) names.push_back("item" + std::to_string(i));
    std::vector<const char*> texts;
    for (auto& n : names) texts.push_back(n.c_str());
    TezuDlgListFill(list, 20, texts.data());
    int notified = 0;
    XtAddCallback(
        list, XmNbrowseSelectionCallback,
        [](Widget, XtPointer p, XtPointer call) {
            *static_cast<int*>(p) = static_cast<XmListCallbackStruct*>(call)->item_position;
        },
        &notified);
    XtManageChild(dlg.board);
    // Selecting item 15 with notify runs the browse callback with 15. With five rows shown, the
    // list scrolls so that rows 11 to 15 are visible.
    TezuDlgListSelect(list, 15, 1);
    EXPECT_EQ(notified, 15);
    EXPECT_EQ(TezuDlgListSelected(list), 15);
    EXPECT_EQ(XmListGetKbdItemPos(list), 15);
    int top = 0, visible = 0;
    XtVaGetValues(list, XmNtopItemPosition, &top, XmNvisibleItemCount, &visible, nullptr);
    EXPECT_EQ(visible, 5);
    EXPECT_EQ(top, 11) << "the selected item is the last visible one";
    TezuDlgListSelect(list, 2, 0);
    EXPECT_EQ(notified, 15) << "no callbacks without notify";
    TezuDlgListReplace(list, 2, "新しい");
    EXPECT_EQ(ui_list_item(list, 2), "新しい");
    // Filling with no items leaves no selection, read back as 0.
    TezuDlgListFill(list, 0, nullptr);
    EXPECT_EQ(TezuDlgListSelected(list), 0);

    // Only the user's choice runs the drop-down's callback, not filling or
    // selecting from the program.
    int chosen_calls = 0;
    Widget combo = TezuDlgDropDown(
        dlg.board, "combo", 10, 250, 150, 10,
        [](Widget, XtPointer p, XtPointer) { ++*static_cast<int*>(p); }, &chosen_calls);
    struct Case {
        int count, rows;
    } cases[] = {{3, 3}, {12, 10}};
    for (const Case& c : cases) {
        std::vector<int> values;
        for (int i = 0; i < c.count; i++) values.push_back(1000 + i);
        // Only the first count names of texts are used, with values 1000, 1001 and so on.
        TezuDlgDropDownFill(combo, c.count, texts.data(), values.data());
        int rows = 0, count = 0;
        XtVaGetValues(combo, XmNvisibleItemCount, &rows, XmNitemCount, &count, nullptr);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(TezuDlgDropDownSelect(combo, 1002), 1);
        int pos = -1;
        XtVaGetValues(combo, XmNselectedPosition, &pos, nullptr);
        // Value 1002 belongs to the third item, so the selected position reads 2 (counted from 0).
        EXPECT_EQ(pos, 2);
        EXPECT_EQ(TezuDlgDropDownValue(combo), 1002);
        EXPECT_EQ(TezuDlgDropDownSelect(combo, 5), 0) << "no item carries 5";
        // A failed select keeps the earlier choice.
        EXPECT_EQ(TezuDlgDropDownValue(combo), 1002);
    }
    // None of the program's fills or selects ran the user callback.
    EXPECT_EQ(chosen_calls, 0);
    XtDestroyWidget(dlg.shell);
}

// A control wider or lower than the dialog widens or heightens it; the
// buttons stay in a row at the bottom right and below every control.
TEST(DialogKit, FitMakesRoomForTheControls) {
    UI_REQUIRE();
    TezuDlg dlg;
    TezuDlgCreate(&dlg, first_window, "kit_fit", "題名", 300, 100, 8);
    Widget label = TezuDlgLabel(
        dlg.board, "label",
        "とても長い一行の文章がここに入りますのでダイアログは広がります\n二行目\n三行目", 20, 15);
    TezuDlgFit(&dlg);
    XtManageChild(dlg.board);
    Dimension bw = 0, bh = 0, lw = 0, lh = 0;
    XtVaGetValues(dlg.board, XmNwidth, &bw, XmNheight, &bh, nullptr);
    XtVaGetValues(label, XmNwidth, &lw, XmNheight, &lh, nullptr);
    // The label starts at x 20. The ASSERT makes sure it really is too wide for 300 before the fit
    // is judged, and the board must then span the label with 20 to spare on the right as well.
    ASSERT_GT(20 + lw + 20, 300) << "the label must be wider than the dialog";
    EXPECT_GE(bw, 20 + lw + 20);
    Position ok_x = 0, ok_y = 0, help_x = 0, help_y = 0;
    Dimension help_w = 0, help_h = 0;
    XtVaGetValues(dlg.ok, XmNx, &ok_x, XmNy, &ok_y, nullptr);
    XtVaGetValues(dlg.help, XmNx, &help_x, XmNy, &help_y, XmNwidth, &help_w, XmNheight, &help_h,
                  nullptr);
    // The buttons sit below the label's bottom edge (y 15 plus its height), with 了解 and help in
    // one row. Help's right edge lies inside the board, close to its right side.
    EXPECT_GT(ok_y, 15 + lh) << "buttons below the text";
    EXPECT_EQ(ok_y, help_y);
    EXPECT_LE(help_x + help_w, bw);
    EXPECT_GE(help_x + help_w, bw - 2 * TEZU_DLG_MARGIN - 8) << "buttons keep to the right";
    EXPECT_LE(help_y + help_h, bh);
    XtDestroyWidget(dlg.shell);
}

// Every control shows the program's text in the locale's code set (UTF-8
// bytes under ja_JP.UTF-8, the EUC-JP bytes themselves under ja_JP.eucJP) and
// gives it back as EUC-JP.
TEST(DialogKit, ControlsShowTextInTheLocaleCodeSet) {
    UI_REQUIRE();
    // The expected display bytes depend on the running locale: the UTF-8 form under a UTF-8 code
    // set, the program's own EUC-JP bytes otherwise.
    const bool utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    const char* own = "了解スタイルWXⅢｱ";
    const std::string shown = utf8 ? u8"了解スタイルWXⅢｱ" : own;
    auto unparsed = [](XmString s) {
        char* t = static_cast<char*>(
            XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
        std::string r = t ? t : "";
        XtFree(t);
        return r;
    };
    TezuDlg dlg;
    TezuDlgCreate(&dlg, first_window, "kit_text", own, 400, 300, -1);
    Widget label = TezuDlgLabel(dlg.board, "label", own, 10, 10);
    Widget field = TezuDlgTextField(dlg.board, "field", 10, 40, 200, 60);
    Widget list = TezuDlgList(dlg.board, "list", 10, 80, 200, 0, 3);
    const char* titles[] = {own, "かな"};
    const short widths[] = {12, 12};
    Widget matrix =
        TezuDlgMatrix(dlg.board, "matrix", 10, 160, 2, titles, widths, 2, nullptr, nullptr);

    XmString s = nullptr;
    XtVaGetValues(label, XmNlabelString, &s, nullptr);
    EXPECT_EQ(unparsed(s), shown);
    char buf[64];
    // The label shows the locale form but gives back the EUC-JP original through TezuXmStringText.
    TezuXmStringText(s, buf, sizeof buf);
    EXPECT_STREQ(buf, own);
    XmStringFree(s);

    // A text field under ja_JP.eucJP drops the NEC row 13 characters (the
    // C library's EUC-JP lacks them); under UTF-8 they stay. Either way the
    // field gives back the whole text while it is not edited.
    const char* cut = "了解スタイルWXｱ";
    SetDlgItemText(field, own);
    char* raw = XmTextFieldGetString(field);
    EXPECT_EQ(std::string(raw), utf8 ? shown : std::string(cut));
    XtFree(raw);
    // While the field is unedited, TezuDlgGetText returns the full text that was set, Ⅲ included,
    // even though the field under EUC-JP shows the shorter form.
    EXPECT_EQ(TezuDlgGetText(field, buf, sizeof buf), static_cast<int>(strlen(own)));
    EXPECT_STREQ(buf, own);
    // Once edited, the field gives what it shows.
    XmTextFieldInsert(field, 0, const_cast<char*>("a"));
    EXPECT_GT(TezuDlgGetText(field, buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), std::string("a") + (utf8 ? own : cut));
    SetDlgItemText(field, cut);
    EXPECT_EQ(TezuDlgGetText(field, buf, sizeof buf), static_cast<int>(strlen(cut)));
    EXPECT_STREQ(buf, cut);

    const char* items[] = {own};
    TezuDlgListFill(list, 1, items);
    // A list item is read back in the program's EUC-JP.
    EXPECT_EQ(ui_list_item(list, 1), own);

    const char* cells[] = {own, "きゃ"};
    TezuDlgMatrixFill(matrix, 1, cells);
    // Matrix cells and column labels hold the locale form, while TezuDlgMatrixCell gives each cell
    // back as EUC-JP.
    EXPECT_EQ(std::string(XbaeMatrixGetCell(matrix, 0, 0)), shown);
    EXPECT_STREQ(TezuDlgMatrixCell(matrix, 0, 0), own);
    EXPECT_STREQ(TezuDlgMatrixCell(matrix, 0, 1), "きゃ");
    EXPECT_EQ(std::string(XbaeMatrixGetColumnLabel(matrix, 0)), shown);

    // Typed text EUC-JP cannot hold is refused, not sent on cut short.
    if (utf8) {
        // The field is given a Hangul syllable, which has no EUC-JP form. The read then gives -1
        // and an empty buffer.
        XmTextFieldSetString(field, const_cast<char*>(u8"ab\uAC00"));
        EXPECT_EQ(TezuDlgGetText(field, buf, sizeof buf), -1);
        EXPECT_STREQ(buf, "");
    }
    XtDestroyWidget(dlg.shell);
}

// A shortcut works wherever the focus is (a list, a text field, a button)
// and takes its key away from the control; other keys reach the control.
TEST(DialogKit, ShortcutFromEveryControl) {
    UI_REQUIRE();
    TezuDlg dlg;
    TezuDlgCreate(&dlg, first_window, "kit_shortcut", "題名", 420, 260, -1);
    Widget list = TezuDlgList(dlg.board, "list", 10, 10, 200, 0, 4);
    const char* items[] = {"a", "b"};
    TezuDlgListFill(list, 2, items);
    Widget field = TezuDlgTextField(dlg.board, "field", 230, 10, 150, 20);
    Widget button = TezuDlgButton(dlg.board, "button", "押す", 230, 50, 100, 30, nullptr, nullptr);
    struct Counts {
        int undo = 0, redo = 0;
    } counts;
    TezuDlgShortcut(
        &dlg, ControlMask, XK_z, [](void* p) { static_cast<Counts*>(p)->undo++; }, &counts);
    TezuDlgShortcut(
        &dlg, ControlMask, XK_y, [](void* p) { static_cast<Counts*>(p)->redo++; }, &counts);
    std::vector<int> undo_seen;
    std::string typed;
    UiScript script({[&] {
        if (!ui_give_keyboard(dlg.shell)) return false;
        // Ctrl+Z is sent with the focus on a list, a text field and a button in turn; the counter
        // after each chord must read 1, 2 and 3.
        for (Widget w : {list, field, button}) {
            XmProcessTraversal(w, XmTRAVERSE_CURRENT);
            ui_settle();
            ui_chord(XK_Control_L, XK_z);
            undo_seen.push_back(counts.undo);
        }
        XmProcessTraversal(field, XmTRAVERSE_CURRENT);
        // Plain z and Shift+Z reach the field as typed text, but the Ctrl+Y chord is taken by its
        // shortcut, so the field holds only "zZ" and redo counts once.
        ui_key(XK_z);  // no Ctrl: typed into the field
        ui_key(XK_z, true);
        ui_chord(XK_Control_L, XK_y);
        typed = ui_field_text(field);
        // Escape ends the dialog as cancelled, so the run returns 0.
        ui_key(XK_Escape);
        return true;
    }});
    script.start();
    EXPECT_EQ(TezuDlgRun(&dlg), 0);
    EXPECT_EQ(undo_seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(counts.redo, 1);
    EXPECT_EQ(typed, "zZ");
}

// The file selection dialog: opens in the home folder, asks before it
// replaces a file, takes only an existing file to read, and cancels on
// Escape.
TEST(DialogKit, FileSelectAsksAndRefuses) {
    UI_REQUIRE();
    char home[] = "/tmp/tezu-fsb-XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    std::string old_home = getenv("HOME") ? getenv("HOME") : "";
    // HOME points at the fresh folder, so the box's starting folder can be checked against it, and
    // the old value is put back at the end.
    setenv("HOME", home, 1);
    std::string there = std::string(home) + "/there.tsv";
    FILE* f = fopen(there.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    Widget parent = make_parent("fsb_parent");

    // Returns the file selection box only while it is managed, so a box that has closed counts as
    // gone.
    auto fsb = [&] {
        Widget w = XtNameToWidget(parent, "*IDD_FILE_SELECT");
        return w != nullptr && XtIsManaged(w) ? w : nullptr;
    };
    auto set_name = [&](const std::string& path) {
        XmTextFieldSetString(XmFileSelectionBoxGetChild(fsb(), XmDIALOG_TEXT),
                             const_cast<char*>(path.c_str()));
        ui_press(XmFileSelectionBoxGetChild(fsb(), XmDIALOG_OK_BUTTON));
    };
    std::string folder, question;
    bool open_after_no = false;
    UiScript saving({[&] {
                         if (fsb() == nullptr) return false;
                         XmString dir = nullptr;
                         XtVaGetValues(fsb(), XmNdirectory, &dir, nullptr);
                         folder = ui_xmstring_text(dir);
                         XmStringFree(dir);
                         // Saving over the existing there.tsv must raise a question. 取消し (No)
                         // leaves the box open, and a second pick answered with 了解 (Yes) returns 1
                         // with the full path.
                         set_name(there);
                         return true;
                     },
                     [&] {
                         Widget no = ui_box_button(fsb(), "warning", XmDIALOG_CANCEL_BUTTON);
                         if (no == nullptr) return false;
                         question = ui_label(XtParent(no), XmNmessageString);
                         ui_press(no);
                         return true;
                     },
                     [&] {
                         open_after_no = fsb() != nullptr;
                         set_name(there);
                         return true;
                     },
                     [&] {
                         Widget yes = ui_box_button(fsb(), "warning", XmDIALOG_OK_BUTTON);
                         if (yes == nullptr) return false;
                         ui_press(yes);
                         return true;
                     }});
    saving.start();
    char path[256] = "offered.tsv";
    EXPECT_EQ(TezuDlgFileSelect(parent, "書き出し", 1, path, sizeof path), 1);
    EXPECT_EQ(std::string(path), there);
    // Only the leading part of the starting folder is compared with the temporary home folder.
    EXPECT_EQ(folder.substr(0, strlen(home)), home);
    EXPECT_NE(question.find("”there.tsv”はすでにあります"), std::string::npos) << question;
    EXPECT_TRUE(open_after_no);

    std::string refusal;
    bool open_after_refusal = false;
    UiScript reading({[&] {
                          if (fsb() == nullptr) return false;
                          // In read mode, a file that does not exist is refused with a message
                          // naming it, and the box stays open for another choice.
                          set_name(std::string(home) + "/missing.tsv");
                          return true;
                      },
                      [&] {
                          Widget ok = ui_box_button(fsb(), "warning", XmDIALOG_OK_BUTTON);
                          if (ok == nullptr) return false;
                          refusal = ui_label(XtParent(ok), XmNmessageString);
                          ui_press(ok);
                          return true;
                      },
                      [&] {
                          open_after_refusal = fsb() != nullptr;
                          if (!ui_give_keyboard(XtParent(fsb()))) return false;
                          // Escape in the box cancels it, so the call returns 0.
                          ui_key(XK_Escape);
                          return true;
                      }});
    reading.start();
    path[0] = '\0';
    EXPECT_EQ(TezuDlgFileSelect(parent, "読み込み", 0, path, sizeof path), 0);
    EXPECT_NE(refusal.find("”missing.tsv”がありません"), std::string::npos) << refusal;
    EXPECT_TRUE(open_after_refusal);

    unlink(there.c_str());
    rmdir(home);
    setenv("HOME", old_home.c_str(), 1);
    // The parent's shell was made by make_parent, so destroying it removes the board as well.
    XtDestroyWidget(XtParent(parent));
}

}  // namespace
