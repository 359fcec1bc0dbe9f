// Message boxes, list scrolling and the modal dialog kit, built for real and
// answered from timers while their nested loops run.
#include <gtest/gtest.h>

#include "dlgkit.h"
#include "dlgutil.h"
#include "dtsvc.h"
#include "ui_harness.h"

#include <Xm/BulletinB.h>
#include <Xm/List.h>
#include <X11/Shell.h>
#include <string>

namespace {

// A realized board in a top-level shell of its own, to hang dialogs on.
Widget make_parent(const char* name) {
    std::string shell_name = std::string(name) + "_shell";
    Widget shell = XtVaCreatePopupShell(shell_name.c_str(), topLevelShellWidgetClass, first_window,
                                        XmNwidth, 200, XmNheight, 200, nullptr);
    Widget board = XtVaCreateManagedWidget(name, xmBulletinBoardWidgetClass, shell, nullptr);
    XtRealizeWidget(shell);
    return board;
}

std::string label_of(Widget w, const char* resource) {
    XmString s = nullptr;
    XtVaGetValues(w, resource, &s, nullptr);
    char text[256];
    TezuXmStringText(s, text, sizeof text);
    XmStringFree(s);
    return text;
}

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
        int r = MessageBox2(parent, "一行目\n二行目", "質問");
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(warning_ret, c.expected);
        EXPECT_EQ(ok_label, "了解");
        EXPECT_EQ(cancel_label, "取消し");
        EXPECT_FALSE(help_shown);
        EXPECT_EQ(lines, 2);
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

TEST(ListScrolling, MakePosVisibleScrollsOnlyWhenNeeded) {
    UI_REQUIRE();
    Widget shell =
        XtVaCreatePopupShell("list_shell", topLevelShellWidgetClass, first_window, nullptr);
    Widget list = XmCreateScrolledList(shell, const_cast<char*>("list"), nullptr, 0);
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

TEST(Setters, ToggleStateAndLabels) {
    UI_REQUIRE();
    TezuDlg dlg;
    TezuDlgCreate(&dlg, first_window, "setters", "t", 300, 200, -1);
    Widget toggle = TezuDlgToggle(&dlg, "toggle", "切替", 10, 10, 0);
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

    Widget field = TezuDlgTextField(&dlg, "field", 10, 50, 200, 120);
    SetDlgItemText(field, "スタイル名");
    char small[6], big[64];
    EXPECT_EQ(TezuDlgGetText(field, small, sizeof small), -1);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(TezuDlgGetText(field, big, sizeof big), static_cast<int>(strlen("スタイル名")));
    EXPECT_STREQ(big, "スタイル名");

    Widget label = TezuDlgLabel(&dlg, "label", "前", 10, 90);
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
    Widget field = TezuDlgTextField(&dlg, "IDC_EDIT_NAME", 10, 10, 200, 120);
    struct State {
        Widget field;
        int checks = 0;
        char accepted[64] = "";
    } state;
    state.field = field;
    dlg.data = &state;
    dlg.on_ok = [](TezuDlg* d) {
        State* s = static_cast<State*>(d->data);
        s->checks++;
        char text[64];
        if (TezuDlgGetText(s->field, text, sizeof text) <= 0) return TezuDlgRefuse(d, 3022, 3052);
        snprintf(s->accepted, sizeof s->accepted, "%s", text);
        return 1;
    };
    bool open_after_refusal = false;
    UiScript script({
        [&] {
            Widget ok = XtNameToWidget(first_window, "*kit_refuse.IDOK");
            if (ok == nullptr || !XtIsRealized(ok)) return false;
            ui_press(ok);  // refused: opens the refusal box
            return true;
        },
        [&] {
            Widget ok = ui_box_button(dlg.board, "warning", XmDIALOG_OK_BUTTON);
            if (ok == nullptr) return false;
            ui_press(ok);
            return true;
        },
        [&] {
            open_after_refusal = dlg.result == 100 && dlg.shell != nullptr;
            SetDlgItemText(state.field, "新しい名前");
            ui_press(dlg.ok);
            return true;
        },
    });
    script.start();
    EXPECT_EQ(TezuDlgRun(&dlg), 1);
    EXPECT_TRUE(open_after_refusal);
    EXPECT_EQ(state.checks, 2);
    EXPECT_STREQ(state.accepted, "新しい名前");
    EXPECT_EQ(XtNameToWidget(first_window, "*kit_refuse"), nullptr);
}

TEST(DialogKit, CancelAndLostParentEndWithZero) {
    UI_REQUIRE();
    // 取消し
    TezuDlg dlg;
    TezuDlgCreate(&dlg, first_window, "kit_cancel", "題名", 300, 150, -1);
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
        XtDestroyWidget(parent);
        return true;
    }});
    destroy.start();
    EXPECT_EQ(TezuDlgRun(&orphan), 0);
    EXPECT_EQ(orphan.shell, nullptr);
}

}  // namespace
