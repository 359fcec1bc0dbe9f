// Memory baseline for the customizer: a bare Motif program building the same
// widget tree as the style list window (application shell, 660x365 bulletin
// board, frame, label gadget, scrolled list of 12 items in a form, 9 push button gadgets,
// popup menu) with the same application class and fallback font list, and nothing
// else. It prints "ready" once its window is mapped, filled and its events are
// handled, then idles until it is killed. Run by bench_startup.
#include <Xm/BulletinB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/LabelG.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <cstdio>

namespace {

// As the customizer's fallback resources.
String fallback_resources[] = {
    const_cast<char*>("*.fontList: -dt-interface system-medium-r-normal-s*-*-*-*-*-*-*-*-*:,"
                      "-*-fixed-medium-r-*-*-14-*:"),
    nullptr,
};

// Items of the length the customizer shows for its shipped catalogue.
const char* const kItems[] = {
    " * 見本スタイル",
    "   見本スタイル(↓次候補 ←→文節移動)",
    "   見本スタイル(旧版互換)",
    "   スタイル四",
    "   スタイル五",
    "   スタイル六(ローマ字)",
    "   スタイル七",
    "   スタイル八",
    "   スタイル九(かな)",
    "   スタイル十",
    "   スタイル十一",
    "   スタイル十二",
};

XtAppContext app;
Widget shell;

Widget push_button(Widget parent, const char* name, const char* text, int x, int y, int width) {
    XmString s = XmStringCreateLocalized(const_cast<char*>(text));
    Widget w = XtVaCreateManagedWidget(name, xmPushButtonGadgetClass, parent, XmNx, x, XmNy, y,
                                       XmNwidth, width, XmNheight, 30, XmNrecomputeSize, False,
                                       XmNlabelString, s, nullptr);
    XmStringFree(s);
    return w;
}

// Runs once the event queue is empty after the window was mapped.
Boolean report_ready(XtPointer) {
    XSync(XtDisplay(shell), False);
    printf("ready\n");
    fflush(stdout);
    return True;
}

void on_structure(Widget, XtPointer, XEvent* event, Boolean*) {
    if (event->type == MapNotify) XtAppAddWorkProc(app, report_ready, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    XtSetLanguageProc(nullptr, nullptr, nullptr);
    shell = XtVaAppInitialize(&app, "TabBookTest", nullptr, 0, &argc, argv, fallback_resources,
                              nullptr);

    Widget board = XtVaCreateManagedWidget("board", xmBulletinBoardWidgetClass, shell, XmNwidth,
                                           660, XmNheight, 365, XmNresizePolicy, XmRESIZE_NONE,
                                           XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
    Widget frame = XtVaCreateManagedWidget("frame", xmFrameWidgetClass, board, XmNx, 10, XmNy, 10,
                                           XmNwidth, 445, XmNheight, 300, nullptr);
    Widget inner =
        XtVaCreateManagedWidget("inner", xmBulletinBoardWidgetClass, frame, XmNresizePolicy,
                                XmRESIZE_NONE, XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
    XmString s = XmStringCreateLocalized(const_cast<char*>("スタイル一覧"));
    XtVaCreateManagedWidget("label", xmLabelGadgetClass, inner, XmNx, 10, XmNy, 8, XmNlabelString,
                            s, nullptr);
    XmStringFree(s);

    Arg args[3];
    XtSetArg(args[0], XmNselectionPolicy, XmBROWSE_SELECT);
    XtSetArg(args[1], XmNlistSizePolicy, XmCONSTANT);
    XtSetArg(args[2], XmNscrollBarDisplayPolicy, XmAS_NEEDED);
    Widget room = XtVaCreateWidget("room", xmFormWidgetClass, inner, XmNx, 10, XmNy, 32, XmNwidth,
                                   285, XmNheight, 252, XmNresizePolicy, XmRESIZE_NONE, nullptr);
    Widget list = XmCreateScrolledList(room, const_cast<char*>("list"), args, 3);
    XtVaSetValues(XtParent(list), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, nullptr);
    XtManageChild(list);
    XtManageChild(room);

    Widget menu = XmCreatePopupMenu(list, const_cast<char*>("menu"), nullptr, 0);
    s = XmStringCreateLocalized(const_cast<char*>("ヘルプ"));
    XtVaCreateManagedWidget("help", xmPushButtonGadgetClass, menu, XmNlabelString, s, nullptr);
    XmStringFree(s);

    push_button(inner, "select", "スタイルの選択", 308, 32, 120);
    push_button(inner, "add", "追加...", 308, 72, 120);
    push_button(inner, "delete", "削除", 308, 112, 120);
    push_button(inner, "rename", "名称変更...", 308, 152, 120);
    push_button(board, "key", "キーカスタマイズ...", 470, 18, 180);
    push_button(board, "romaji", "ローマ字カスタマイズ...", 470, 58, 180);
    push_button(board, "help", "ヘルプ", 550, 323, 100);
    push_button(board, "cancel", "取消し", 440, 323, 100);
    push_button(board, "ok", "了解", 330, 323, 100);

    XtAddEventHandler(shell, StructureNotifyMask, False, on_structure, nullptr);
    XtRealizeWidget(shell);

    const int count = sizeof kItems / sizeof kItems[0];
    XmString items[count];
    for (int i = 0; i < count; i++)
        items[i] = XmStringCreateLocalized(const_cast<char*>(kItems[i]));
    XmListAddItemsUnselected(list, items, count, 0);
    for (int i = 0; i < count; i++) XmStringFree(items[i]);
    XmListSelectPos(list, 1, False);

    XtAppMainLoop(app);
    return 0;
}
