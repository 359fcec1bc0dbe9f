// The romaji window and its dialogs built for real and driven by widget name:
// the list, selection, add, change and remove with every refusal, search,
// the special rules, OK with the shipped-style question, Cancel, keyboard.
#include <gtest/gtest.h>

#include "dlgkit.h"
#include "dlgutil.h"
#include "resstr.h"
#include "rmj_edit.h"
#include "rmjdlg.h"
#include "romaji_store.h"
#include "special_rule.h"
#include "style_catalog.h"
#include "style_ops.h"
#include "styledlg.h"
#include "styleopsdlg.h"
#include "ui_harness.h"

#include <Xbae/Matrix.h>
#include <Xm/FileSB.h>
#include <Xm/TextF.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Resolves a widget path from the top window through XtNameToWidget, where a leading '*' matches
// at any depth. It returns null while nothing matches, which lets script steps wait for a dialog
// by returning false until it appears.
Widget find(const std::string& path) {
    return XtNameToWidget(first_window, path.c_str());
}
// Scopes a name to the romaji main dialog, so names shared with other dialogs (IDOK, IDCANCEL,
// IDHELP) reach the main window's control. For example, rmj("IDOK") looks up "*IDD_RMJ_MAIN*IDOK".
Widget rmj(const char* name) {
    return find(std::string("*IDD_RMJ_MAIN*") + name);
}

// A widget counts as up only if it exists, is realized and is managed. A dialog that was built but
// is not shown, or one already taken down, fails this test.
bool up(Widget w) {
    return w != nullptr && XtIsRealized(w) && XtIsManaged(w);
}

// Reads the matrix row count fresh on each call, so counts taken after an add, remove or import
// reflect the list as it stands.
int rows() {
    return XbaeMatrixNumRows(rmj("IDC_MATRIX_RMJ"));
}
// Column 0 holds the romaji and column 1 the kana, matching the column labels checked in
// ControlsListAndSelection.
std::string cell(int row, int column) {
    return TezuDlgMatrixCell(rmj("IDC_MATRIX_RMJ"), row, column);
}
// Scans rows from the top and returns the first whose romaji column matches exactly, or -1 if none
// does. It reads the current list, so the row of an entry can move after edits.
int row_of(const char* roma) {
    for (int r = 0; r < rows(); r++)
        if (cell(r, 0) == roma) return r;
    return -1;
}
// Returns the topmost selected row, or -1 when nothing is selected. Callers treat the result as
// the single selection.
int selected_row() {
    Widget m = rmj("IDC_MATRIX_RMJ");
    for (int r = 0; r < XbaeMatrixNumRows(m); r++)
        if (XbaeMatrixIsRowSelected(m, r)) return r;
    return -1;
}
// A click on a cell, as the matrix reports it.
void pick(int row, int column) {
    // Zeroes the struct so unused fields read as zero. Then it fills in reason, row and column,
    // and sets doit and map to True, as the matrix would before asking.
    XbaeMatrixEnterCellCallbackStruct cbs = {};
    cbs.reason = XbaeEnterCellReason;
    cbs.row = row;
    cbs.column = column;
    cbs.doit = True;
    cbs.map = True;
    // XtCallCallbacks runs the enter-cell handlers synchronously on this struct. Whatever they
    // write to doit is therefore visible on the next line, where a handler that refuses in-place
    // editing must have cleared it.
    XtCallCallbacks(rmj("IDC_MATRIX_RMJ"), XmNenterCellCallback, &cbs);
    EXPECT_FALSE(cbs.doit) << "a cell opened for editing";
}

// The message box that is up over a dialog: its title and text, then the
// given button pressed.
struct Box {
    // Filled by answer_box from the box's title and message before its button is pressed.
    std::string title, text;
};
// Finds the given button of the box named "warning" under the top window. It returns false when no
// such box is up, so as a script step it waits. When called inside a step that does not wait on
// it, a missing box simply leaves seen untouched.
bool answer_box(Box* seen, unsigned char button = XmDIALOG_OK_BUTTON) {
    Widget b = ui_box_button(first_window, "warning", button);
    if (b == nullptr) return false;
    // Title and text are read from the button's parent before the press, since pressing the button
    // takes the box down.
    Widget box = XtParent(b);
    seen->title = ui_label(box, XmNdialogTitle);
    seen->text = ui_label(box, XmNmessageString);
    ui_press(b);
    return true;
}

// Converts a romaji string with the table in RKINFO and returns the kana bytes, len of them. An
// empty result means GetRomaConstruction failed, which the tests read as "no such entry in the
// committed table".
std::string lookup(const char* roma) {
    CRomaKanaA rk;
    static tag_RomaKanaInfo copy;
    // Initialises the converter over a copy refreshed from RKINFO on every call, so the lookup
    // runs against the table as it stands without handing RKINFO itself to Init.
    std::memcpy(&copy, &RKINFO, sizeof copy);
    rk.Init(&copy);
    char kana[RK_MAX_KANA];
    int len = 0;
    if (!rk.GetRomaConstruction(roma, static_cast<int>(strlen(roma)), kana, len)) return "";
    return std::string(kana, len);
}

// Each test builds the style window and the catalogue fresh, then drives the romaji window through
// a script of steps. Tests read results from widgets during the run and from the global tables
// after it returns.
class RomajiWindow : public ::testing::Test {
protected:
    // UI_REQUIRE guards the display-dependent setup below. The fixture then installs the
    // style-operation hooks and a catalogue holding only the user style "Mine", with the same name
    // and file in both the live and saved arrays.
    void SetUp() override {
        UI_REQUIRE();
        ui_build_style_window();
        // The style operations call these hooks. The overwrite question is answered by
        // CNewStyleDlg_Ask, and reinitialising the tables runs InitBaseBox(0).
        style_ops_hooks.ask_overwrite = CNewStyleDlg_Ask;
        style_ops_hooks.reinit_tables = [] { InitBaseBox(0); };
        // One style of one's own, not a shipped one.
        sty_catalog_clear();
        TezuFolderPath = "/nonexistent/users/me";
        // One catalogue entry. CancelRestoresTablesAndRuleWords checks that the romaji save name
        // set a few lines below is still "Mine" after Cancel.
        sty_sname_ct = 1;
        strcpy(sty_sname[0], "Mine");
        strcpy(sty_sfname[0], "/nonexistent/users/me/mine.sty");
        strcpy(sty_sname_save[0], "Mine");
        strcpy(sty_sfname_save[0], "/nonexistent/users/me/mine.sty");
        strcpy(sty_sname_rmj_save, "Mine");
        strcpy(sty_sfname_rmj_save, "/nonexistent/users/me/mine.sty");
        // fl_nonlist starts at 0 here. The tests that want factory settings clear the catalogue
        // and set it to 1, and OkAsksTheShippedStyleQuestion expects the shipped-style save to
        // bring it back to 0.
        fl_nowstyle = 1;
        fl_nonlist = 0;
        set_current_sty_romaji("");  // the default table in every copy
        // No special rules: an empty rule string with a count of zero.
        set_current_sty_romaji_special_rule("", 0);
    }

    // Runs the window with steps answered from the event loop; the last
    // step must close it. Returns the window's result.
    int run(std::vector<std::function<bool()>> steps) {
        // Prepends a step that waits until the matrix is up, so the caller's first step never runs
        // before the window exists.
        steps.insert(steps.begin(), [] { return up(rmj("IDC_MATRIX_RMJ")); });
        // The script is started before the modal call. CRmjMainDlg_CRmjMainDlg then blocks in its
        // own event loop, and the steps are answered from there. The result the tests expect is 1
        // for 了解 and 0 for 取消し or a forced close.
        UiScript script(std::move(steps));
        script.start();
        int result = CRmjMainDlg_CRmjMainDlg();
        // Checks that every step was taken before the window closed. A step that never became
        // ready, or a window that closed early, makes this fail.
        EXPECT_TRUE(script.finished());
        return result;
    }
    static std::function<bool()> press(const char* name) {
        // The name pointer is captured by value, so it must outlive the script; every caller
        // passes a string literal. The step returns false while the control is not up, so it is
        // not taken yet.
        return [name] {
            Widget w = rmj(name);
            if (!up(w)) return false;
            ui_press(w);
            return true;
        };
    }
    static std::function<bool()> step(std::function<void()> f) {
        // Wraps an action that is always ready: it runs once and reports done.
        return [f] {
            f();
            return true;
        };
    }
    // Opens the add or change dialog, types into its fields and presses
    // 了解; seen gets the message box, if one came up, and the fields as
    // they were after it.
    struct EntryTry {
        // The refusal box seen after 了解, left empty when none came up.
        Box box;
        // The field texts read back while the dialog was still open after 了解.
        std::string roma, kana;
        // True when the dialog outlived 了解, which is how a refusal shows.
        bool still_open = false;
    };
    // Builds three steps: press the main button, fill the fields and press 了解 once the dialog is
    // up, then record the outcome. The seen pointer is captured, so the EntryTry it points at must
    // stay in place until the run ends.
    static std::vector<std::function<bool()>> entry(const char* button, const char* dialog,
                                                    std::string roma, std::string kana,
                                                    EntryTry* seen) {
        // For example, dialog "IDD_RMJ_ADD" gives board "*IDD_RMJ_ADD", so the fields resolve as
        // "*IDD_RMJ_ADD*IDC_EDIT_ROMA" and "*IDD_RMJ_ADD*IDC_EDIT_KANA".
        std::string board = std::string("*") + dialog;
        return {
            press(button),
            [=] {
                Widget r = find(board + "*IDC_EDIT_ROMA");
                if (!up(r)) return false;
                // Both fields are set through ui_shown before 了解. seen is reset right before the
                // press, so a box or field text from an earlier try cannot carry over into this
                // one.
                XmTextFieldSetString(r, const_cast<char*>(ui_shown(roma).c_str()));
                XmTextFieldSetString(find(board + "*IDC_EDIT_KANA"),
                                     const_cast<char*>(ui_shown(kana).c_str()));
                *seen = EntryTry{};
                ui_press(find(board + "*IDOK"));
                return true;
            },
            [=] {
                // A refusal box, or the dialog gone.
                answer_box(&seen->box);
                Widget r = find(board + "*IDC_EDIT_ROMA");
                seen->still_open = up(r);
                // A dialog still up after 了解 was refused. Its fields are read so the tests can
                // check they kept what was typed, and then 取消し frees the main window for the next
                // steps.
                if (seen->still_open) {
                    seen->roma = ui_field_text(r);
                    seen->kana = ui_field_text(find(board + "*IDC_EDIT_KANA"));
                    ui_press(find(board + "*IDCANCEL"));
                }
                return true;
            },
        };
    }
};

// Concatenates step lists so tests can chain entry() with their own steps. The left list is taken
// by value and returned with the right one appended.
std::vector<std::function<bool()>> operator+(std::vector<std::function<bool()>> a,
                                             const std::vector<std::function<bool()>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(RomajiWindow, ControlsListAndSelection) {
    std::string title, style, titles[2], first[2], last[2], buttons;
    int count = 0, visible = 0;
    bool change_on = false, sel_after_pick = false;
    int result = run({
        step([&] {
            // Walks up from the matrix to the widget named IDD_RMJ_MAIN, whose dialog title is
            // read next. The loop ends early with null if no ancestor has that name.
            Widget board = rmj("IDC_MATRIX_RMJ");
            while (board != nullptr && strcmp(XtName(board), "IDD_RMJ_MAIN") != 0)
                board = XtParent(board);
            title = ui_label(board, XmNdialogTitle);
            style = ui_label(rmj("IDC_STATIC_STYLE"));
            Widget m = rmj("IDC_MATRIX_RMJ");
            titles[0] = ui_own(XbaeMatrixGetColumnLabel(m, 0));
            titles[1] = ui_own(XbaeMatrixGetColumnLabel(m, 1));
            count = rows();
            visible = XbaeMatrixVisibleRows(m);
            first[0] = cell(0, 0);
            first[1] = cell(0, 1);
            last[0] = cell(count - 1, 0);
            last[1] = cell(count - 1, 1);
            // The button labels are joined with '|' in a fixed order, so one string comparison
            // checks every label and the order they were read in.
            for (const char* b :
                 {"IDC_BUTTON_SPECIAL", "IDC_BUTTON_NEXT", "IDC_BUTTON_CHANGE", "IDC_BUTTON_ADD",
                  "IDC_BUTTON_DELETE", "IDOK", "IDCANCEL", "IDHELP"})
                buttons += ui_label(rmj(b)) + "|";
            for (const char* b :
                 {"IDC_BUTTON_UNDO", "IDC_BUTTON_REDO", "IDC_BUTTON_EXPORT", "IDC_BUTTON_IMPORT"})
                buttons += ui_label(rmj(b)) + "|";
            buttons += ui_label(rmj("IDC_FRAME_PREVIEW.title")) + "|";
            buttons += ui_label(rmj("IDC_STATIC_STYLELABEL")) + "|" +
                       ui_label(rmj("IDC_FRAME_LIST.title")) + "|" +
                       ui_label(rmj("IDC_FRAME_SEARCH.title"));
            change_on = XtIsSensitive(rmj("IDC_BUTTON_CHANGE"));
            // The window opens with no row selected.
            EXPECT_EQ(selected_row(), -1);
            // A click in the kana column selects the whole row. It also sets rmjmain_row to 7, the
            // row the window works on.
            pick(7, 1);
            sel_after_pick = selected_row() == 7 && rmjmain_row == 7;
            pick(rows() - 1, 0);  // the last row scrolls into view
            EXPECT_TRUE(XbaeMatrixIsRowVisible(rmj("IDC_MATRIX_RMJ"), rows() - 1));
        }),
        press("IDCANCEL"),
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(title, "TEZU12ローマ字カスタマイズ");
    EXPECT_EQ(style, "Mine");
    EXPECT_EQ(titles[0], "ローマ字");
    EXPECT_EQ(titles[1], "かな");
    // 224 is also the count EmptyTableAndEmptyCatalogue expects once it falls back to the factory
    // settings.
    EXPECT_EQ(count, 224);  // the default table without its hidden entries
    EXPECT_GE(visible, 10);
    EXPECT_EQ(first[0], ",");
    EXPECT_EQ(first[1], "、");
    EXPECT_EQ(last[0], "zyu");
    EXPECT_EQ(last[1], "じゅ");
    EXPECT_EQ(buttons,
              "特殊設定...|次を検索|変更...|追加...|削除|了解|取消し|ヘルプ|元に戻す|やり直し|"
              "書き出し...|読み込み...|試し入力|スタイル|設定一覧|検索");
    EXPECT_TRUE(change_on);
    EXPECT_TRUE(sel_after_pick);
}

TEST_F(RomajiWindow, EmptyTableAndEmptyCatalogue) {
    // Zeroes a table, keeps only the case-fold flag, and copies it into both the saved and base
    // tables, so the window opens on an empty list.
    static tag_RomaKanaInfo empty;
    std::memset(&empty, 0, sizeof empty);
    empty.flags = RK_FLAG_CASE_FOLD;
    RmjTableCopy(&RKINFO_SAVE, &empty);
    RmjTableCopy(&RKINFO_BASE, &empty);
    int count = -1;
    bool change_on = true, delete_on = true;
    run({step([&] {
             count = rows();
             change_on = XtIsSensitive(rmj("IDC_BUTTON_CHANGE"));
             delete_on = XtIsSensitive(rmj("IDC_BUTTON_DELETE"));
         }),
         press("IDCANCEL")});
    // With no rows, 変更 and 削除 open insensitive because there is nothing to select.
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(change_on);
    EXPECT_FALSE(delete_on);

    // No catalogue: the factory settings, an empty table filled from the default.
    sty_catalog_clear();
    fl_nonlist = 1;
    std::string style;
    run({step([&] {
             count = rows();
             style = ui_label(rmj("IDC_STATIC_STYLE"));
         }),
         press("IDCANCEL")});
    EXPECT_EQ(count, 224);
    EXPECT_EQ(style, "出荷時設定");
}

TEST_F(RomajiWindow, AddRefusalsKeepTheDialogAndItsFields) {
    // Each case is romaji, kana and the message id expected in its refusal box, compared as text
    // through ResString.
    struct Case {
        const char* roma;
        const char* kana;
        int msg;
    } cases[] = {
        {"", "か", 2080},       {"qa", "", 2095},      {"ka", "か", 2085}, {"k", "か", 2084},
        {"ｑａ", "くぁ", 2081}, {"qaaaa", "か", 2082}, {"qa", "漢", 2086}, {"qa", "がぎぐげ", 2096},
    };
    // Sized once to the number of cases and never resized. entry() captures &seen[i], so growing
    // the vector would leave those pointers dangling.
    std::vector<EntryTry> seen(std::size(cases));
    std::vector<std::function<bool()>> steps;
    // Eight cases of three steps each, all on the add dialog. Each refused dialog is cancelled in
    // its third step before the next case opens it again.
    for (size_t i = 0; i < std::size(cases); i++)
        steps =
            steps + entry("IDC_BUTTON_ADD", "IDD_RMJ_ADD", cases[i].roma, cases[i].kana, &seen[i]);
    int count_after = 0;
    EntryTry added;
    // Upper-case "QA" is accepted after all the refusals, and the list grows from 224 to 225.
    steps = steps + entry("IDC_BUTTON_ADD", "IDD_RMJ_ADD", "QA", "くぁ", &added);
    steps.push_back(step([&] { count_after = rows(); }));
    steps.push_back(press("IDCANCEL"));
    EXPECT_EQ(run(steps), 0);
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(std::string(cases[i].roma) + "/" + cases[i].kana);
        // Every refusal box carries the same title, whatever its message.
        EXPECT_EQ(seen[i].box.title, "ローマ字カスタマイス");
        EXPECT_EQ(seen[i].box.text, ResString(cases[i].msg));
        EXPECT_TRUE(seen[i].still_open);
        // Refusals leave the fields exactly as typed, full-width and empty ones included.
        EXPECT_EQ(seen[i].roma, cases[i].roma);
        EXPECT_EQ(seen[i].kana, cases[i].kana);
    }
    EXPECT_EQ(added.box.text, "");
    EXPECT_FALSE(added.still_open);
    EXPECT_EQ(count_after, 225);  // qa listed, its doubled entry hidden
    // 取消し: the working table is the committed one again.
    EXPECT_EQ(lookup("qa"), "");
}

TEST_F(RomajiWindow, AddChangeRemoveAndOk) {
    EntryTry add, refused, changed;
    int qa_row = -1, qi_row = -1, after_remove = -1;
    std::string qa_kana;
    Box question, declined;
    int rows_before = 0;
    // Steps in order: add qa, select its row, a change to ka that is refused, a change to qi that
    // is accepted, 削除 declined, 削除 confirmed, then 了解. The last two edits undo the first, so the
    // table ends as it began.
    int result = run(entry("IDC_BUTTON_ADD", "IDD_RMJ_ADD", "qa", "くぁ", &add) +
                     std::vector<std::function<bool()>>{
                         step([&] {
                             qa_row = row_of("qa");
                             qa_kana = cell(qa_row, 1);
                             pick(qa_row, 0);
                         }),
                     } +
                     // Changing qa to ka is refused: qa stays.
                     entry("IDC_BUTTON_CHANGE", "IDD_RMJ_CHANGE", "ka", "か", &refused) +
                     entry("IDC_BUTTON_CHANGE", "IDD_RMJ_CHANGE", "qi", "くぃ", &changed) +
                     std::vector<std::function<bool()>>{
                         step([&] {
                             qi_row = row_of("qi");
                             rows_before = rows();
                         }),
                         press("IDC_BUTTON_DELETE"),
                         [&] { return answer_box(&declined, XmDIALOG_CANCEL_BUTTON); },
                         press("IDC_BUTTON_DELETE"),
                         [&] { return answer_box(&question); },
                         step([&] { after_remove = rows(); }),
                         press("IDOK"),
                     });
    EXPECT_EQ(result, 1);
    EXPECT_GE(qa_row, 0);
    EXPECT_EQ(qa_kana, "くぁ");
    EXPECT_EQ(refused.box.text, ResString(2085));
    EXPECT_TRUE(refused.still_open);
    EXPECT_EQ(refused.roma, "ka");
    EXPECT_EQ(refused.kana, "か");
    // The change dialog showed qa, its refused edit left qa in place.
    EXPECT_FALSE(changed.still_open);
    // The changed entry takes the same row qa had, so qi is found where qa was selected.
    EXPECT_EQ(qi_row, qa_row);
    EXPECT_EQ(declined.title, "ローマ字定義の削除");
    EXPECT_EQ(declined.text, "ローマ字定義\n”ｑｉ−くぃ”\nを削除します。\nよろしいですか？");
    // The confirming removal asks the same question, word for word, as the one that was declined.
    EXPECT_EQ(question.text, declined.text);
    EXPECT_EQ(after_remove, rows_before - 1);
    // 了解 committed: qi and its doubled q entry are gone again.
    EXPECT_EQ(lookup("qi"), "");
    // After 了解 the working table equals the saved one byte for byte. StyleSelectRmjCheck(1) gives
    // 0 here, where the net edit is nothing, but 1 in SpecialRules, where rules were added.
    EXPECT_EQ(0, memcmp(&RKINFO, &RKINFO_SAVE, sizeof RKINFO));
    EXPECT_EQ(0, StyleSelectRmjCheck(1));
}

TEST_F(RomajiWindow, ChangeDialogShowsTheEntry) {
    std::string roma, kana, title;
    // kya is selected first, so the change dialog opens filled with that entry's romaji and kana.
    run({step([] { pick(row_of("kya"), 1); }), press("IDC_BUTTON_CHANGE"),
         [&] {
             Widget r = find("*IDD_RMJ_CHANGE*IDC_EDIT_ROMA");
             if (!up(r)) return false;
             roma = ui_field_text(r);
             kana = ui_field_text(find("*IDD_RMJ_CHANGE*IDC_EDIT_KANA"));
             title = ui_label(find("*IDD_RMJ_CHANGE"), XmNdialogTitle);
             ui_press(find("*IDD_RMJ_CHANGE*IDCANCEL"));
             return true;
         },
         press("IDCANCEL")});
    EXPECT_EQ(roma, "kya");
    EXPECT_EQ(kana, "きゃ");
    EXPECT_EQ(title, "ローマ字の変更");
}

TEST_F(RomajiWindow, SearchAsTypedAndNext) {
    std::vector<std::string> found;
    // Records the selected row's romaji, or "-" when nothing is selected, after each search step.
    auto selected = [&] { found.push_back(selected_row() >= 0 ? cell(selected_row(), 0) : "-"); };
    auto type = [](const char* text) {
        // Setting the field text is enough to search, with no key press. Each call replaces the
        // whole search string.
        return step([text] {
            XmTextFieldSetString(rmj("IDC_EDIT_SEARCH"), const_cast<char*>(ui_shown(text).c_str()));
        });
    };
    // Trace: "ky" with no selection gives "-". After selecting row 0, "ky" finds kya and 次を検索
    // moves on to kye. "ぎゃ" matches on the kana and finds gya. "zyu" is the only match, so 次を検索
    // stays on it. Full-width "ｋｙｏ" finds kyo, "x" finds xa, and "qq" matches nothing, leaving xa
    // selected.
    run({type("ky"),
         step(selected),  // no row selected: nothing happens
         step([] { pick(0, 0); }),
         type("ky"),
         step(selected),
         press("IDC_BUTTON_NEXT"),
         step(selected),
         type("ぎゃ"),
         step(selected),
         type("zyu"),
         step(selected),
         press("IDC_BUTTON_NEXT"),
         step(selected),  // the only match: stays
         type("ｋｙｏ"),
         step(selected),  // full-width romaji
         type("x"),
         step(selected),
         type("qq"),
         step(selected),  // no match: stays
         press("IDCANCEL")});
    EXPECT_EQ(found, (std::vector<std::string>{"-", "kya", "kye", "gya", "zyu", "zyu", "kyo", "xa",
                                               "xa"}));
}

TEST_F(RomajiWindow, SpecialRules) {
    std::string title, texts;
    bool before[5] = {}, after[5] = {}, help = false;
    int count_before = 0, count_after = 0;
    // The five Shift-rule checks, in the order before[] and after[] hold their sensitivity.
    const char* shift[] = {"IDC_CHECK_SHIFTATOZ", "IDC_CHECK_SHIFTATOO", "IDC_CHECK_YSHIFTATOO",
                           "IDC_CHECK_TSHIFTU", "IDC_CHECK_SHIFTZ"};
    auto box = [](const char* name) { return find(std::string("*IDD_SPECIAL_RULE*") + name); };
    int result = run({
        step([&] { count_before = rows(); }),
        press("IDC_BUTTON_SPECIAL"),
        [&] {
            Widget b = box("IDC_CHECK_SHIFTATOZ");
            if (!up(b)) return false;
            title = ui_label(find("*IDD_SPECIAL_RULE"), XmNdialogTitle);
            // The help button only has to exist in the rule dialog; it is not pressed.
            help = box("IDHELP") != nullptr;
            for (const char* n : shift) texts += ui_label(box(n)) + "|";
            for (const char* n : {"IDC_CHECK_MB", "IDC_CHECK_MM", "IDC_CHECK_MP", "IDC_STATIC_N",
                                  "IDC_FRAME_SHIFT.title", "IDC_FRAME_HEPBURN.title"})
                texts += ui_label(box(n)) + "|";
            // 小文字 Shift+A–O and MB are checked first, while all five Shift checks are still
            // sensitive.
            CheckDlgButton(box("IDC_CHECK_SHIFTATOO"), 1);
            CheckDlgButton(box("IDC_CHECK_MB"), 1);
            for (int i = 0; i < 5; i++) before[i] = XtIsSensitive(box(shift[i]));
            CheckDlgButton(box("IDC_CHECK_SHIFTATOZ"), 1);  // the others grey out
            // After Shift+A–Z is checked only index 0 stays sensitive. The Shift+A–O check set
            // earlier remains on, though, and reads 1 in special_rule_item after 了解.
            for (int i = 0; i < 5; i++) after[i] = XtIsSensitive(box(shift[i]));
            ui_press(box("IDOK"));
            return true;
        },
        step([&] { count_after = rows(); }),
        press("IDOK"),
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(title, "ローマ字特殊設定");
    EXPECT_TRUE(help);
    EXPECT_EQ(texts,
              "[Shift]+A〜Z   →「Ａ〜Ｚ」|[Shift]+A〜O   →「ぁ、ぃ、ぅ、ぇ、ぉ」|"
              "Y[Shift]+A〜O  →「ゃ、ぃ、ゅ、ぇ、ょ」|T[Shift]+U     →「っ」|"
              "[Shift]+Z      →「っ」|MB|MM|MP|→「ん」|Shiftキー入力規則|ヘボン式撥音入力規則|");
    for (int i = 0; i < 5; i++) {
        EXPECT_TRUE(before[i]) << shift[i];
        EXPECT_EQ(after[i], i == 0) << shift[i];
    }
    // The rule entries are in the table, not in the list.
    EXPECT_EQ(count_after, count_before);
    EXPECT_EQ(special_rule_item[SR_SHIFT_ATOZ], 1);
    EXPECT_EQ(special_rule_item[SR_SHIFT_ATOO], 1);
    EXPECT_EQ(special_rule_item[SR_MB], 1);
    // After 了解 the committed table converts these rule inputs, which lookup reaches through
    // RKINFO.
    EXPECT_EQ(lookup("\x1D"
                     "a"),
              "\xA7");
    EXPECT_EQ(lookup("m\x1E"
                     "b"),
              "\xDD");
    EXPECT_EQ(StyleSelectRmjCheck(1), 1);
}

TEST_F(RomajiWindow, CancelRestoresTablesAndRuleWords) {
    EntryTry add;
    // An added entry and a Shift+A–Z rule are both taken back by 取消し. The rule item returns to 0,
    // qa converts to nothing, and the romaji save name is unchanged.
    int result = run(entry("IDC_BUTTON_ADD", "IDD_RMJ_ADD", "qa", "くぁ", &add) +
                     std::vector<std::function<bool()>>{
                         press("IDC_BUTTON_SPECIAL"),
                         [] {
                             Widget b = find("*IDD_SPECIAL_RULE*IDC_CHECK_SHIFTATOZ");
                             if (!up(b)) return false;
                             CheckDlgButton(b, 1);
                             ui_press(find("*IDD_SPECIAL_RULE*IDOK"));
                             return true;
                         },
                         press("IDCANCEL"),
                     });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(special_rule_item[SR_SHIFT_ATOZ], 0);
    EXPECT_EQ(lookup("qa"), "");
    EXPECT_EQ(StyleSelectRmjCheck(1), 0);
    EXPECT_STREQ(sty_sname_rmj_save, "Mine");
}

// A full table: 550 rows, the last one reachable; special rules that do not
// fit say so once and leave the table as it was.
TEST_F(RomajiWindow, FullTable) {
    // Builds a table with RK_MAX_ENTRIES entries, each romaji being 'z' plus two digits in base
    // 34, taken from the digit string less its terminator. For example, i = 35 gives "z11", and i
    // = 549 gives "zg5" because 549 / 34 = 16 and 549 % 34 = 5. Names stay unique while i < 34 *
    // 34.
    static tag_RomaKanaInfo full;
    std::memset(&full, 0, sizeof full);
    full.flags = RK_FLAG_CASE_FOLD;
    CRomaKanaA rk;
    ASSERT_EQ(1, rk.Init(&full));
    const char digits[] = "0123456789abcdefghijklmnoprstuvwxy";
    const int base = static_cast<int>(sizeof digits) - 1;
    for (int i = 0; i < RK_MAX_ENTRIES; i++) {
        const char roma[3] = {'z', digits[i / base], digits[i % base]};
        char kana[] = "\xB1";
        // Each entry gets the same one-byte kana. Init and every set call must return 1, or the
        // test stops at the entry that failed.
        ASSERT_EQ(1, rk.SetRomaConstruction(roma, 3, kana, 1, 0)) << i;
    }
    RmjTableCopy(&RKINFO_SAVE, &full);
    RmjTableCopy(&RKINFO_BASE, &full);
    int count = 0;
    bool last_visible = false;
    Box refused;
    int result = run({
        step([&] {
            count = rows();
            // Clicking the last row must scroll it into view.
            pick(count - 1, 1);
            last_visible = XbaeMatrixIsRowVisible(rmj("IDC_MATRIX_RMJ"), count - 1);
        }),
        press("IDC_BUTTON_SPECIAL"),
        [] {
            // Checking MB on a full table is refused with one message box after 了解.
            // special_rule_item[SR_MB] stays 0, and the saved table still equals the full one even
            // after the window's own 了解.
            Widget b = find("*IDD_SPECIAL_RULE*IDC_CHECK_MB");
            if (!up(b)) return false;
            CheckDlgButton(b, 1);
            ui_press(find("*IDD_SPECIAL_RULE*IDOK"));
            return true;
        },
        [&] { return answer_box(&refused); },
        press("IDOK"),
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(count, RK_MAX_ENTRIES);
    EXPECT_TRUE(last_visible);
    EXPECT_EQ(refused.text, ResString(2089));
    EXPECT_EQ(special_rule_item[SR_MB], 0);
    EXPECT_EQ(0, memcmp(&RKINFO_SAVE, &full, sizeof full));
}

// With no catalogue the style counts as shipped: 了解 asks, 取消し keeps the
// window, 上書き保存 makes the tables new and keeps this window's edits.
TEST_F(RomajiWindow, OkAsksTheShippedStyleQuestion) {
    // Catalogue cleared and fl_nonlist set, so the style counts as shipped. The folder path is set
    // again for the save the question leads to.
    sty_catalog_clear();
    fl_nonlist = 1;
    TezuFolderPath = "/nonexistent/users/me";
    EntryTry add;
    bool asked_twice = false, open_after_decline = false;
    int result = run(entry("IDC_BUTTON_ADD", "IDD_RMJ_ADD", "qa", "くぁ", &add) +
                     std::vector<std::function<bool()>>{
                         press("IDOK"),
                         [] {
                             Widget b = find("*IDD_NEWSTYLE*IDCANCEL");
                             if (!up(b)) return false;
                             ui_press(b);
                             return true;
                         },
                         step([&] { open_after_decline = up(rmj("IDC_MATRIX_RMJ")); }),
                         press("IDOK"),
                         [&] {
                             Widget b = find("*IDD_NEWSTYLE*IDOK");
                             if (!up(b)) return false;
                             asked_twice = true;
                             ui_press(b);
                             return true;
                         },
                     });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(open_after_decline);
    EXPECT_TRUE(asked_twice);
    EXPECT_EQ(fl_nonlist, 0);
    EXPECT_EQ(lookup("qa"), "\xB8\xA7");
    EXPECT_EQ(0, memcmp(&RKINFO, &RKINFO_SAVE, sizeof RKINFO));
    EXPECT_EQ(StyleSelectRmjCheck(1), 1);
}

// Keyboard: the focus starts in the search field, Return there finds the
// next match, Tab goes through the controls in reading order, Escape is
// 取消し.
TEST_F(RomajiWindow, Keyboard) {
    std::string focus_at_open, after_return;
    std::vector<std::string> tabs;
    Widget shell = nullptr;
    int result = run({
        [&] {
            // Climbs from the matrix to its shell. ui_give_keyboard returns false until the shell
            // can take the keyboard, so the step waits until it does.
            shell = XtParent(rmj("IDC_MATRIX_RMJ"));
            while (!XtIsShell(shell)) shell = XtParent(shell);
            if (!ui_give_keyboard(shell)) return false;
            focus_at_open = ui_focus_name(shell);
            pick(0, 0);
            // Setting "ky" after selecting row 0 already selects kya, as in SearchAsTypedAndNext.
            // Return then moves on to the next match, kye.
            XmTextFieldSetString(rmj("IDC_EDIT_SEARCH"), const_cast<char*>("ky"));
            ui_key(XK_Return);
            after_return = cell(selected_row(), 0);
            // Thirteen Tab presses cover the eleven stops and wrap back to the search field and
            // 次を検索. The matrix is never a stop.
            for (int i = 0; i < 13; i++) {
                ui_key(XK_Tab);
                tabs.push_back(ui_focus_name(shell));
            }
            // Escape closes the window as 取消し, with result 0.
            ui_key(XK_Escape);
            return true;
        },
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(focus_at_open, "IDC_EDIT_SEARCH");
    EXPECT_EQ(after_return, "kye");
    // 元に戻す and やり直し are insensitive with nothing to undo: no stops.
    EXPECT_EQ(tabs,
              (std::vector<std::string>{
                  "IDC_BUTTON_NEXT", "IDC_EDIT_PREVIEW", "IDOK", "IDCANCEL", "IDHELP",
                  "IDC_BUTTON_ADD", "IDC_BUTTON_CHANGE", "IDC_BUTTON_DELETE", "IDC_BUTTON_SPECIAL",
                  "IDC_BUTTON_EXPORT", "IDC_BUTTON_IMPORT", "IDC_EDIT_SEARCH", "IDC_BUTTON_NEXT"}));
}

// A new showing closes the window and its dialogs as cancelled.
TEST_F(RomajiWindow, DoneMessageClosesAsCancelled) {
    EntryTry add;
    // The earlier add of qa is pending when TezuDlgEndAll runs with a second add dialog open. Both
    // close as cancelled: result 0, qa not committed, and no change reported.
    int result = run(entry("IDC_BUTTON_ADD", "IDD_RMJ_ADD", "qa", "くぁ", &add) +
                     std::vector<std::function<bool()>>{
                         press("IDC_BUTTON_ADD"),
                         [] {
                             if (!up(find("*IDD_RMJ_ADD*IDC_EDIT_ROMA"))) return false;
                             TezuDlgEndAll();
                             return true;
                         },
                     });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(lookup("qa"), "");
    EXPECT_EQ(StyleSelectRmjCheck(1), 0);
}

// Undo and redo by button and by Ctrl+Z / Ctrl+Y: an add and a removal
// taken back one by one, the entry each touched selected, the buttons
// insensitive when there is nothing to do; 了解 keeps the table as it stands.
TEST_F(RomajiWindow, UndoAndRedoByButtonsAndKeys) {
    EntryTry add;
    Box removal;
    bool undo_at_open = true, redo_at_open = true, redo_after_undo = false;
    std::string after_undo_selected, after_key_undo, after_key_redo;
    bool undo_when_all_undone = true, qa_after_key_undo = true;
    int kya_row = -1;
    // Undo and redo are both checked insensitive before any edit.
    int result = run(std::vector<std::function<bool()>>{step([&] {
                         undo_at_open = XtIsSensitive(rmj("IDC_BUTTON_UNDO"));
                         redo_at_open = XtIsSensitive(rmj("IDC_BUTTON_REDO"));
                     })} +
                     entry("IDC_BUTTON_ADD", "IDD_RMJ_ADD", "qa", "くぁ", &add) +
                     std::vector<std::function<bool()>>{
                         step([&] {
                             kya_row = row_of("kya");
                             pick(kya_row, 0);
                         }),
                         press("IDC_BUTTON_DELETE"),
                         [&] { return answer_box(&removal); },
                         press("IDC_BUTTON_UNDO"),
                         step([&] {
                             after_undo_selected =
                                 selected_row() >= 0 ? cell(selected_row(), 0) : "-";
                             redo_after_undo = XtIsSensitive(rmj("IDC_BUTTON_REDO"));
                         }),
                         [&] {
                             Widget shell = rmj("IDC_MATRIX_RMJ");
                             while (!XtIsShell(shell)) shell = XtParent(shell);
                             if (!ui_give_keyboard(shell)) return false;
                             // Focus is put in the search field before the chords, so Ctrl+Z and
                             // Ctrl+Y reach the window's keys from there.
                             XmProcessTraversal(rmj("IDC_EDIT_SEARCH"), XmTRAVERSE_CURRENT);
                             // Ctrl+Z now takes back the add of qa. Its row is gone, the selection
                             // moves to ra, and with both edits undone, undo turns insensitive.
                             ui_chord(XK_Control_L, XK_z);  // the add of qa
                             qa_after_key_undo = row_of("qa") >= 0;
                             after_key_undo = selected_row() >= 0 ? cell(selected_row(), 0) : "-";
                             undo_when_all_undone = XtIsSensitive(rmj("IDC_BUTTON_UNDO"));
                             // Ctrl+Y redoes only the add of qa and selects it. The removal of kya
                             // stays undone, so 了解 commits qa with kya kept.
                             ui_chord(XK_Control_L, XK_y);
                             after_key_redo = selected_row() >= 0 ? cell(selected_row(), 0) : "-";
                             return true;
                         },
                         press("IDOK"),
                     });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(undo_at_open);
    EXPECT_FALSE(redo_at_open);
    EXPECT_EQ(after_undo_selected, "kya");
    EXPECT_TRUE(redo_after_undo);
    EXPECT_FALSE(qa_after_key_undo);
    EXPECT_EQ(after_key_undo, "ra");  // where qa was listed
    EXPECT_FALSE(undo_when_all_undone);
    EXPECT_EQ(after_key_redo, "qa");
    // Committed: qa added, kya kept (its removal undone).
    EXPECT_EQ(lookup("qa"), "\xB8\xA7");
    EXPECT_EQ(lookup("kya"), "\xB7\xAC");
    EXPECT_EQ(0, memcmp(&RKINFO, &RKINFO_SAVE, sizeof RKINFO));
}

// 読み込み... and 書き出し... through the file selection dialog: a file with
// faults shows one message naming their lines and changes nothing; the
// exported table read back in is one step that undo takes back.
TEST_F(RomajiWindow, ImportAndExport) {
    // mkdtemp replaces the X's to make a fresh folder, so the two files cannot collide with other
    // runs.
    char folder[] = "/tmp/tezu-rmj-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string bad = std::string(folder) + "/bad.tsv";
    const std::string saved = std::string(folder) + "/saved.tsv";
    {
        std::ofstream f(bad);
        f << "romaji\tkana\trule\nqa\t\xEF\xBD\xB8\xEF\xBD\xA7\t\nka\tx\ty\textra\n"
             "qa\t\xEF\xBD\xB8\t\n";
    }
    // The file dialog counts as shown once it is managed; null otherwise, so choose() waits for
    // it.
    auto file_dialog = [] {
        Widget w = find("*IDD_FILE_SELECT");
        return w != nullptr && XtIsManaged(w) ? w : nullptr;
    };
    // Returns a step that types the path into the file box's text child and presses its OK. The
    // path is captured by value, so the step owns its copy.
    auto choose = [&](std::string path) {
        return [=] {
            Widget fsb = file_dialog();
            if (fsb == nullptr) return false;
            XmTextFieldSetString(XmFileSelectionBoxGetChild(fsb, XmDIALOG_TEXT),
                                 const_cast<char*>(path.c_str()));
            ui_press(XmFileSelectionBoxGetChild(fsb, XmDIALOG_OK_BUTTON));
            return true;
        };
    };
    EntryTry add;
    Box refused;
    int rows_before = 0, rows_after_refusal = 0, rows_after_import = 0, rows_after_undo = 0;
    bool undo_after_refusal = true;
    // Trace: importing the bad file is refused, leaving the rows as they were and undo
    // insensitive. The default table is then exported and qa added. Importing the export drops qa,
    // and a single undo brings it back.
    int result = run(std::vector<std::function<bool()>>{
                         step([&] { rows_before = rows(); }),
                         press("IDC_BUTTON_IMPORT"),
                         choose(bad),
                         [&] { return answer_box(&refused); },
                         step([&] {
                             rows_after_refusal = rows();
                             undo_after_refusal = XtIsSensitive(rmj("IDC_BUTTON_UNDO"));
                         }),
                         press("IDC_BUTTON_EXPORT"),
                         choose(saved),
                     } +
                     entry("IDC_BUTTON_ADD", "IDD_RMJ_ADD", "qa", "くぁ", &add) +
                     std::vector<std::function<bool()>>{
                         press("IDC_BUTTON_IMPORT"),
                         choose(saved),
                         step([&] { rows_after_import = rows(); }),
                         press("IDC_BUTTON_UNDO"),
                         step([&] { rows_after_undo = rows(); }),
                         press("IDCANCEL"),
                     });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(refused.title, "読み込み");
    EXPECT_NE(refused.text.find("”bad.tsv”に誤りがあるため、読み込みませんでした。"),
              std::string::npos)
        << refused.text;
    EXPECT_NE(refused.text.find("3行目: "), std::string::npos) << refused.text;
    EXPECT_NE(refused.text.find("4行目: "), std::string::npos) << refused.text;
    EXPECT_EQ(refused.text.find("2行目"), std::string::npos) << refused.text;
    EXPECT_EQ(rows_after_refusal, rows_before);
    EXPECT_FALSE(undo_after_refusal);
    // The export held the default table: reading it back drops qa, undo
    // brings it back.
    std::ifstream in(saved);
    std::stringstream text;
    text << in.rdbuf();
    // rfind from position 0 is a starts-with test: the export opens with the header line followed
    // by a "#flags" line.
    EXPECT_EQ(text.str().rfind("romaji\tkana\trule\n#flags\t", 0), 0u) << text.str();
    EXPECT_EQ(rows_after_import, rows_before);
    EXPECT_EQ(rows_after_undo, rows_before + 1);
    unlink(bad.c_str());
    unlink(saved.c_str());
    rmdir(folder);
}

// 試し入力: the kana beside the field follow every keystroke and every
// change of the table, undo included.
TEST_F(RomajiWindow, PreviewFollowsTypingAndTheTable) {
    auto shown = [] { return ui_label(rmj("IDC_STATIC_PREVIEW")); };
    auto type = [](const char* text) {
        // Sets the preview field directly; the label beside it is read back through shown().
        return step(
            [text] { XmTextFieldSetString(rmj("IDC_EDIT_PREVIEW"), const_cast<char*>(text)); });
    };
    std::string kya, before_add, after_add, after_undo, typed_keys;
    EntryTry add;
    int result = run(std::vector<std::function<bool()>>{
                         type("kya"),
                         step([&] { kya = shown(); }),
                         type("qa"),
                         step([&] { before_add = shown(); }),
                     } +
                     entry("IDC_BUTTON_ADD", "IDD_RMJ_ADD", "qa", "くぁ", &add) +
                     std::vector<std::function<bool()>>{
                         step([&] { after_add = shown(); }),
                         press("IDC_BUTTON_UNDO"),
                         step([&] { after_undo = shown(); }),
                         [&] {
                             // Typed for real, key by key.
                             Widget shell = rmj("IDC_EDIT_PREVIEW");
                             while (!XtIsShell(shell)) shell = XtParent(shell);
                             if (!ui_give_keyboard(shell)) return false;
                             // The field is emptied before focus moves in, so the keystrokes typed
                             // next start from nothing.
                             XmTextFieldSetString(rmj("IDC_EDIT_PREVIEW"), const_cast<char*>(""));
                             XmProcessTraversal(rmj("IDC_EDIT_PREVIEW"), XmTRAVERSE_CURRENT);
                             ui_type("ka");
                             typed_keys = shown();
                             return true;
                         },
                         press("IDCANCEL"),
                     });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(kya, "きゃ");
    // Before the add, "qa" does not preview as くぁ. It does after the add, and undo returns the
    // preview to what it showed before.
    EXPECT_NE(before_add, "くぁ");
    EXPECT_EQ(after_add, "くぁ");
    EXPECT_EQ(after_undo, before_add);
    EXPECT_EQ(typed_keys, "か");
}

}  // namespace
