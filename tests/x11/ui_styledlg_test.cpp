// The style list window built for real and driven by widget name: the list
// filled from a catalogue reply, choosing a style with its question, OK and
// Cancel with what they send, and the button rules.
#include <gtest/gtest.h>

#include "dtsvc.h"
#include "engine_msg.h"
#include "style_catalog.h"
#include "styledlg.h"
#include "ui_harness.h"

#include <X11/Xlib.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int key_dirty = 0;
int romaji_dirty = 0;
int fake_key_changed() {
    return key_dirty;
}
int fake_romaji_changed() {
    return romaji_dirty;
}
int fake_get_text(char* buffer, int size) {
    return snprintf(buffer, size, "TABLE") < size;
}
int fake_get_rule(char* buffer, int size) {
    return snprintf(buffer, size, "する") < size;
}

// What a customizer saw when it was opened.
int customizer_calls = 0;
int customizer_style_flg = -1;
int customizer_selected = -1;
int fake_customizer() {
    customizer_calls++;
    customizer_style_flg = style_flg;
    customizer_selected = sty_sname_idx;
    return 1;
}
int fake_add() {
    return 1;
}
int fake_del(Widget) {
    return 1;
}

Widget child(const char* name) {
    char path[128];
    snprintf(path, sizeof path, "*%s", name);
    Widget w = XtNameToWidget(first_window, path);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

bool sensitive(const char* name) {
    return XtIsSensitive(child(name));
}

class StyleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        UI_REQUIRE();
        ui_build_style_window();
        engine_hooks.send = fake_send;
        engine_hooks.key_changed = fake_key_changed;
        engine_hooks.romaji_changed = fake_romaji_changed;
        engine_hooks.get_key = fake_get_text;
        engine_hooks.get_romaji = fake_get_text;
        engine_hooks.get_special_rule = fake_get_rule;
        style_dlg_entries = StyleDlgEntries{};
        key_dirty = romaji_dirty = 0;
        sent.clear();
    }
    void TearDown() override {
        if (first_window != nullptr && XtIsRealized(first_window)) CStyleDlg_Done();
    }

    // Start message, then the catalogue reply naming current as the current
    // style; entries are "name,path" values for slots 1 to n.
    void start_with(const char* current, const std::vector<std::string>& entries) {
        CStyleDlg_Start(7, 9);
        std::vector<std::string> strs = {pTezuPrivateInifile, "スタイル", current};
        for (int i = 0; i < STY_SLOTS; i++)
            strs.push_back(i < static_cast<int>(entries.size()) ? entries[i] : "");
        reply({2305, 0, 1}, strs);
    }
    void reply(std::vector<int> ints, const std::vector<std::string>& strs) {
        std::vector<const char*> p;
        for (const std::string& s : strs) p.push_back(s.c_str());
        engine_reply_dispatch(7, 9, static_cast<int>(ints.size()), ints.data(),
                              static_cast<int>(p.size()), p.data(), nullptr);
    }
    // The key and romaji reply for file.
    void tables_for(const std::string& file) {
        reply({2305, 0, 2}, {file, "カスタマイズ", "KEY", "ROMAJI", "しない"});
    }
    void load_three() {
        start_with("B", {"A,/u/a.sty", "B,/u/b.sty", "C,/u/c.sty"});
        tables_for("/u/b.sty");
        sent.clear();
    }
    // Runs the choose button; answers a question (if any) with button.
    bool choose(int pos, unsigned char answer) {
        XmListSelectPos(IDC_LIST_STYLE, pos, True);
        bool asked = false;
        UiScript script({[&] {
            Widget b = ui_box_button(ID_STYLE_DLG, "warning", answer);
            if (b == nullptr) return false;
            asked = true;
            ui_press(b);
            return true;
        }});
        script.start(100);  // without a question the script never runs
        ui_press(child("ID_BUTTON_STYLE_SEL"));
        return asked;
    }
    std::vector<std::string> items() {
        std::vector<std::string> v;
        int count = 0;
        XtVaGetValues(IDC_LIST_STYLE, XmNitemCount, &count, nullptr);
        for (int i = 1; i <= count; i++) v.push_back(ui_list_item(IDC_LIST_STYLE, i));
        return v;
    }
    int selected_pos() {
        int* pos = nullptr;
        int n = 0;
        if (!XmListGetSelectedPos(IDC_LIST_STYLE, &pos, &n)) return 0;
        int p = pos[0];
        XtFree(reinterpret_cast<char*>(pos));
        return p;
    }
    bool mapped() {
        XSync(XtDisplay(first_window), False);
        XWindowAttributes a;
        XGetWindowAttributes(XtDisplay(first_window), XtWindow(first_window), &a);
        return a.map_state != IsUnmapped;
    }
};

TEST_F(StyleWindow, StartShowsWindowAndFillsListFromCatalogue) {
    EXPECT_FALSE(mapped()) << "hidden before the first start";
    CStyleDlg_Start(7, 9);
    EXPECT_TRUE(mapped());
    EXPECT_TRUE(DtBusyIsOn());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int>{2306, 31, 1}));
    ASSERT_EQ(sent[0].strings.size(), 33u);
    EXPECT_EQ(sent[0].strings[0].rfind("/nonexistent/users/", 0), 0u);
    EXPECT_EQ(sent[0].strings[2], "現在のスタイル");
    EXPECT_EQ(sent[0].strings[32], "スタイル３０");
    EXPECT_TRUE(items().empty());

    sent.clear();
    std::vector<std::string> strs = {pTezuPrivateInifile, "スタイル",   "B",
                                     "A,/u/a.sty",        "B,/u/b.sty", "C,/u/c.sty"};
    strs.resize(33);
    reply({2305, 0, 1}, strs);
    EXPECT_EQ(items(), (std::vector<std::string>{"   A", " * B", "   C"}));
    EXPECT_EQ(selected_pos(), 2);
    EXPECT_EQ(sty_sname_idx, 1);
    // The current style's tables are asked for at once; the customizers wait.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int>{2306, 3, 2}));
    EXPECT_EQ(sent[0].strings[0], "/u/b.sty");
    style_dlg_entries.key = fake_customizer;
    CStyleDlg_UpdateButtons();
    EXPECT_FALSE(sensitive("IDC_BTKEY"));
    EXPECT_TRUE(DtBusyIsOn());
    tables_for("/u/b.sty");
    EXPECT_FALSE(DtBusyIsOn());
    EXPECT_TRUE(sensitive("IDC_BTKEY"));

    CStyleDlg_Done();
    EXPECT_FALSE(mapped());
}

TEST_F(StyleWindow, ButtonRules) {
    struct Case {
        int styles;
        bool with_ops;
        bool select, add, del;
    } cases[] =
        {
            {0, true, false, true, false},  {3, true, true, true, true},
            {29, true, true, true, true},   {30, true, true, false, true},
            {3, false, true, false, false},  // style operations not plugged in
        };
    for (const Case& c : cases) {
        style_dlg_entries.add = c.with_ops ? fake_add : nullptr;
        style_dlg_entries.del = c.with_ops ? fake_del : nullptr;
        style_dlg_entries.rename = c.with_ops ? fake_add : nullptr;
        std::vector<std::string> entries;
        for (int i = 0; i < c.styles; i++)
            entries.push_back("S" + std::to_string(i) + ",/u/s" + std::to_string(i) + ".sty");
        start_with("S0", entries);
        SCOPED_TRACE(std::to_string(c.styles) + " styles");
        EXPECT_EQ(static_cast<int>(items().size()), c.styles);
        EXPECT_EQ(sensitive("ID_BUTTON_STYLE_SEL"), c.select);
        EXPECT_EQ(sensitive("ID_BUTTON_STYLE_ADD"), c.add);
        EXPECT_EQ(sensitive("ID_BUTTON_STYLE_DEL"), c.del);
        EXPECT_EQ(sensitive("ID_BUTTON_CHGNAME"), c.del);
    }
}

TEST_F(StyleWindow, ChoosingAStyleAsksOnlyWithUnsavedChanges) {
    load_three();

    // Unsaved key changes: 取消し leaves everything as it was.
    key_dirty = 1;
    EXPECT_TRUE(choose(3, XmDIALOG_CANCEL_BUTTON));
    EXPECT_EQ(sty_nowstyle_idx, 1);
    EXPECT_EQ(items(), (std::vector<std::string>{"   A", " * B", "   C"}));
    EXPECT_TRUE(sent.empty());

    // 了解 switches: markers move, the new style's tables are asked for.
    EXPECT_TRUE(choose(3, XmDIALOG_OK_BUTTON));
    EXPECT_EQ(sty_nowstyle_idx, 2);
    EXPECT_STREQ(style_name, "C");
    EXPECT_EQ(items(), (std::vector<std::string>{"   A", "   B", " * C"}));
    EXPECT_EQ(selected_pos(), 3);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int>{2306, 3, 2}));
    EXPECT_EQ(sent[0].strings[0], "/u/c.sty");
    tables_for("/u/c.sty");

    // Romaji changes ask too (a current style exists); none: no question.
    key_dirty = 0;
    romaji_dirty = 1;
    EXPECT_TRUE(choose(1, XmDIALOG_OK_BUTTON));
    EXPECT_EQ(sty_nowstyle_idx, 0);
    tables_for("/u/a.sty");
    romaji_dirty = 0;
    sent.clear();
    EXPECT_FALSE(choose(2, XmDIALOG_OK_BUTTON));
    EXPECT_EQ(sty_nowstyle_idx, 1);
    EXPECT_EQ(sent.size(), 1u);

    // The current style again: nothing happens.
    sent.clear();
    EXPECT_FALSE(choose(2, XmDIALOG_OK_BUTTON));
    EXPECT_TRUE(sent.empty());
}

// A start message while the question is up brings a fresh catalogue: the
// answer no longer applies to it.
TEST_F(StyleWindow, QuestionOutlivedByANewShowingChangesNothing) {
    load_three();
    key_dirty = 1;
    XmListSelectPos(IDC_LIST_STYLE, 3, True);
    UiScript script({[&] {
        Widget ok = ui_box_button(ID_STYLE_DLG, "warning", XmDIALOG_OK_BUTTON);
        if (ok == nullptr) return false;
        start_with("Y", {"X,/u/x.sty", "Y,/u/y.sty"});
        tables_for("/u/y.sty");
        sent.clear();
        ui_press(ok);
        return true;
    }});
    script.start();
    ui_press(child("ID_BUTTON_STYLE_SEL"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(sty_nowstyle_idx, 1);
    EXPECT_EQ(items(), (std::vector<std::string>{"   X", " * Y"}));
    EXPECT_TRUE(sent.empty());
}

TEST_F(StyleWindow, DoubleClickChoosesTheStyle) {
    load_three();
    XmListSelectPos(IDC_LIST_STYLE, 1, True);
    XmListCallbackStruct cbs = {};
    cbs.reason = XmCR_DEFAULT_ACTION;
    cbs.item_position = 1;
    XtCallCallbacks(IDC_LIST_STYLE, XmNdefaultActionCallback, &cbs);
    EXPECT_EQ(sty_nowstyle_idx, 0);
    EXPECT_EQ(ui_list_item(IDC_LIST_STYLE, 1), " * A");
}

std::vector<std::vector<int>> codes() {
    std::vector<std::vector<int>> v;
    for (const Sent& m : sent) v.push_back(m.ints);
    return v;
}

TEST_F(StyleWindow, OkSavesOnlyWhatChangedAndAlwaysCloses) {
    // Nothing changed: only the close notification.
    load_three();
    ui_press(child("IDOK"));
    EXPECT_EQ(codes(), (std::vector<std::vector<int>>{{0}}));

    // Another current style: catalogue, its commit, the tables, their commit, close.
    load_three();
    choose(1, XmDIALOG_OK_BUTTON);
    tables_for("/u/a.sty");
    sent.clear();
    ui_press(child("IDOK"));
    EXPECT_EQ(codes(), (std::vector<std::vector<int>>{
                           {2305, 31}, {2305, 0}, {2305, 1}, {2305, 2}, {2305, 0}, {0}}));
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0].strings[3], "A");  // 現在のスタイル
    EXPECT_EQ(sent[1].strings, (std::vector<std::string>{pTezuPrivateInifile}));
    EXPECT_EQ(sent[2].strings[0], "/u/a.sty");
    EXPECT_EQ(sent[4].strings, (std::vector<std::string>{"/u/a.sty"}));

    // While the new style's tables are awaited the old ones are not written.
    load_three();
    choose(3, XmDIALOG_OK_BUTTON);
    sent.clear();
    ui_press(child("IDOK"));
    EXPECT_EQ(codes(), (std::vector<std::vector<int>>{{2305, 31}, {2305, 0}, {0}}));
}

TEST_F(StyleWindow, CancelSendsOnlyTheCloseNotification) {
    load_three();
    key_dirty = 1;
    choose(1, XmDIALOG_OK_BUTTON);
    tables_for("/u/a.sty");
    sent.clear();
    ui_press(child("IDCANCEL"));
    EXPECT_EQ(codes(), (std::vector<std::vector<int>>{{0}}));
}

TEST_F(StyleWindow, CustomizerWorksOnTheCurrentStyle) {
    style_dlg_entries.key = fake_customizer;
    style_dlg_entries.romaji = fake_customizer;
    load_three();
    struct Case {
        const char* button;
        int flag;
    } cases[] = {{"IDC_BTKEY", 1}, {"IDC_BTROMA", 2}};
    for (const Case& c : cases) {
        customizer_calls = 0;
        XmListSelectPos(IDC_LIST_STYLE, 3, True);
        ASSERT_TRUE(sensitive(c.button));
        ui_press(child(c.button));
        EXPECT_EQ(customizer_calls, 1);
        EXPECT_EQ(customizer_style_flg, c.flag);
        EXPECT_EQ(customizer_selected, 1) << "selection moved back to the current style";
        EXPECT_EQ(selected_pos(), 2);
        EXPECT_EQ(style_flg, 0);
    }
}

TEST_F(StyleWindow, LabelsAndGeometry) {
    struct Case {
        const char* name;
        const char* label;
    } cases[] = {
        {"IDC_STATIC_STYLELIST", "スタイル一覧"},
        {"ID_BUTTON_STYLE_SEL", "スタイルの選択"},
        {"ID_BUTTON_STYLE_ADD", "追加..."},
        {"ID_BUTTON_STYLE_DEL", "削除"},
        {"ID_BUTTON_CHGNAME", "名称変更..."},
        {"IDC_BTKEY", "キーカスタマイズ..."},
        {"IDC_BTROMA", "ローマ字カスタマイズ..."},
        {"IDOK", "了解"},
        {"IDCANCEL", "取消し"},
        {"IDHELP", "ヘルプ"},
        {"IDM_HELP", "ヘルプ"},
    };
    for (const Case& c : cases) {
        XmString s = nullptr;
        XtVaGetValues(child(c.name), XmNlabelString, &s, nullptr);
        char* text = static_cast<char*>(
            XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
        EXPECT_EQ(ui_own(text ? text : ""), c.label) << c.name;
        XtFree(text);
        XmStringFree(s);
    }
    Dimension w = 0, h = 0;
    XtVaGetValues(ID_STYLE_DLG, XmNwidth, &w, XmNheight, &h, nullptr);
    EXPECT_EQ(w, 660);
    EXPECT_EQ(h, 365);
    // Every control lies inside the window.
    for (const Case& c : cases) {
        Widget wdg = child(c.name);
        if (XtParent(wdg) == IDM_STYLE_POPUP) continue;
        Position x = 0, y = 0;
        XtTranslateCoords(wdg, 0, 0, &x, &y);
        Position bx = 0, by = 0;
        XtTranslateCoords(ID_STYLE_DLG, 0, 0, &bx, &by);
        Dimension cw = 0, ch = 0;
        XtVaGetValues(wdg, XmNwidth, &cw, XmNheight, &ch, nullptr);
        EXPECT_LE(x - bx + cw, 660) << c.name;
        EXPECT_LE(y - by + ch, 365) << c.name;
    }
}

// Root coordinates of a widget's outer edges (border included).
struct Rect {
    int left, top, right, bottom;
};
Rect rect_of(Widget w) {
    Position x = 0, y = 0;
    XtTranslateCoords(w, 0, 0, &x, &y);
    Dimension width = 0, height = 0, border = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, XmNborderWidth, &border, nullptr);
    return {x - border, y - border, x + width + border, y + height + border};
}

// Many styles and long names bring up both scroll bars; the scrolled list
// must keep to its place, left of the style buttons and inside the frame,
// also when it had no scroll bars before (a showing with few short names).
TEST_F(StyleWindow, ScrolledListKeepsInsideItsRoom) {
    std::vector<std::string> entries;
    for (int i = 0; i < STY_SLOTS; i++) {
        // 30 characters, 28 of them full width.
        char name[STY_NAME_SIZE];
        snprintf(name, sizeof name, "とても長い名前を付けたスタイルの名前はここまで長く続く。%02d",
                 i);
        entries.push_back(std::string(name) + ",/u/s" + std::to_string(i) + ".sty");
    }
    Widget sw = XtParent(IDC_LIST_STYLE);
    Rect frame = rect_of(child("IDC_FRAME_STYLE"));
    Dimension shadow = 0;
    XtVaGetValues(child("IDC_FRAME_STYLE"), XmNshadowThickness, &shadow, nullptr);
    // The room the layout gives the list, and the list in it before any
    // scroll bar came up.
    load_three();
    Rect room = rect_of(XtParent(sw));
    EXPECT_LE(rect_of(sw).right, room.right);
    for (int showing = 1; showing <= 2; showing++) {
        SCOPED_TRACE("showing " + std::to_string(showing));
        start_with("", entries);
        ASSERT_EQ(items().size(), static_cast<size_t>(STY_SLOTS));
        Widget vertical = XtNameToWidget(sw, "VertScrollBar");
        Widget horizontal = XtNameToWidget(sw, "HorScrollBar");
        ASSERT_TRUE(vertical != nullptr && XtIsManaged(vertical)) << "no vertical scroll bar";
        ASSERT_TRUE(horizontal != nullptr && XtIsManaged(horizontal)) << "no horizontal scroll bar";

        Rect list = rect_of(sw);
        EXPECT_LE(list.right, room.right);
        EXPECT_LE(list.bottom, room.bottom);
        EXPECT_GE(list.left, room.left);
        EXPECT_GE(list.top, room.top);
        Rect now = rect_of(XtParent(sw));
        EXPECT_TRUE(now.left == room.left && now.top == room.top && now.right == room.right &&
                    now.bottom == room.bottom)
            << "the room moved or grew";
        for (const char* name : {"ID_BUTTON_STYLE_SEL", "ID_BUTTON_STYLE_ADD",
                                 "ID_BUTTON_STYLE_DEL", "ID_BUTTON_CHGNAME"})
            EXPECT_LT(room.right, rect_of(child(name)).left) << "over " << name;
        EXPECT_LE(room.bottom, frame.bottom - shadow) << "over the frame's border";
    }
}

// The window by keyboard alone, with real key events: it opens with the
// focus on the list, arrows move in the list and Return there chooses the
// style (it does not also press 了解), Tab walks every control in reading
// order, Return presses the focused button, Escape is 取消し.
TEST_F(StyleWindow, KeyboardAlone) {
    style_dlg_entries = {fake_add, fake_del, fake_add, fake_customizer, fake_customizer};
    load_three();
    ASSERT_TRUE(ui_pump_until([] { return ui_give_keyboard(first_window); }));
    EXPECT_EQ(ui_focus_name(ID_STYLE_DLG), "IDC_LIST_STYLE");

    ui_key(XK_Down);
    EXPECT_EQ(sty_sname_idx, 2);
    ui_key(XK_Return);
    EXPECT_EQ(sty_nowstyle_idx, 2);
    EXPECT_EQ(items(), (std::vector<std::string>{"   A", "   B", " * C"}));
    EXPECT_EQ(codes(), (std::vector<std::vector<int>>{{2306, 3, 2}})) << "no close notification";
    tables_for("/u/c.sty");
    sent.clear();

    std::vector<std::string> order;
    for (int i = 0; i < 10; i++) {
        ui_key(XK_Tab);
        order.push_back(ui_focus_name(ID_STYLE_DLG));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ID_BUTTON_STYLE_SEL", "ID_BUTTON_STYLE_ADD",
                                               "ID_BUTTON_STYLE_DEL", "ID_BUTTON_CHGNAME",
                                               "IDC_BTKEY", "IDC_BTROMA", "IDOK", "IDCANCEL",
                                               "IDHELP", "IDC_LIST_STYLE"}));
    // Back to the key customizer's button, which Return presses.
    for (int i = 0; i < 5; i++) ui_key(XK_Tab, true);
    EXPECT_EQ(ui_focus_name(ID_STYLE_DLG), "IDC_BTKEY");
    customizer_calls = 0;
    ui_key(XK_Return);
    EXPECT_EQ(customizer_calls, 1);
    EXPECT_EQ(customizer_style_flg, 1);
    EXPECT_TRUE(sent.empty());

    // Up in the list and Return on "スタイルの選択".
    for (int i = 0; i < 5; i++) ui_key(XK_Tab);
    EXPECT_EQ(ui_focus_name(ID_STYLE_DLG), "IDC_LIST_STYLE");
    ui_key(XK_Up);
    ui_key(XK_Up);
    ui_key(XK_Tab);
    ui_key(XK_Return);
    EXPECT_EQ(sty_nowstyle_idx, 0);
    tables_for("/u/a.sty");

    // A new showing starts on the list again; Escape is 取消し.
    ui_key(XK_Tab);
    CStyleDlg_Done();
    load_three();
    ASSERT_TRUE(ui_pump_until([] { return ui_give_keyboard(first_window); }));
    EXPECT_EQ(ui_focus_name(ID_STYLE_DLG), "IDC_LIST_STYLE");
    ui_key(XK_Escape);
    EXPECT_EQ(codes(), (std::vector<std::vector<int>>{{0}}));
}

}  // namespace
