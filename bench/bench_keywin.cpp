// The key customize window on an X display, against a bare Motif list in the
// same process. CPU time; the window is built once, hidden, as opening builds
// it (its list is not realized, as when opening fills it).
// - Opening: CKeyMainDlg_Load, that is Init from the default table, the 448
//   rows of the function view and their lines, the list filled; against the
//   floor: a bare scrolled list (XmCreateScrolledList, same font list) filled
//   with the same 449 ready-made lines (title and rows) by XmListAddItems in
//   one call, their compound strings made and freed around it. Both lists are
//   emptied before each fill, outside the timing. Target: at most 1.5 times.
// - The switch to the key view (the radio button's own callback: 192 rows,
//   texts, selection) against the floor replacing the 449 lines by the 193
//   ready lines of that view.
// - The rebuild after one change (a key given to an empty slot; the change
//   itself untimed): CKeyMainDlg_Refresh against the floor replacing the
//   list's 449 lines by the 449 ready lines after the change.
// Usage: bench_keywin [rounds] (default 5); prints the median ratio of the
// rounds with the lowest and highest.
#include <benchmark/benchmark.h>

#include "bench_xt.h"

#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/ToggleBG.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "key_change.h"
#include "key_rows.h"
#include "key_store.h"
#include "key_vocab.h"
#include "keymaindlg.h"

namespace {

// The lines as the window's list holds them (title first), per case.
std::vector<std::string> g_func_lines, g_key_lines, g_changed_lines;
Widget g_bare = nullptr;  // the floor's list
// The change: state 0 of this row's slot gets this key.
int g_change_row = -1;
uint32_t g_change_value = 0;
uint16_t g_change_key = KEY_NONE;

std::vector<std::string> ListLines(Widget list) {
    XmStringTable items = nullptr;
    int count = 0;
    XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
    std::vector<std::string> lines;
    for (int i = 0; i < count; i++) {
        char* text = static_cast<char*>(XmStringUnparse(items[i], nullptr, XmCHARSET_TEXT,
                                                        XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
        lines.push_back(text ? text : "");
        XtFree(text);
    }
    return lines;
}

// The floor: the bare list's items replaced by lines in one call.
void BareFill(const std::vector<std::string>& lines) {
    const int n = static_cast<int>(lines.size());
    std::unique_ptr<XmString[]> items(new XmString[n]);
    for (int i = 0; i < n; i++)
        items[i] = XmStringCreateLocalized(const_cast<char*>(lines[i].c_str()));
    XmListDeleteAllItems(g_bare);
    XmListAddItems(g_bare, items.get(), n, 0);
    for (int i = 0; i < n; i++) XmStringFree(items[i]);
}

void SetView(int mode) {
    XmToggleButtonGadgetSetState(mode == KEY_VIEW_KEY ? IDC_RADIO_KEY : IDC_RADIO_FUNC, True, True);
}

void BM_WindowOpen(benchmark::State& state) {
    SetView(KEY_VIEW_FUNC);
    for (auto _ : state) {
        state.PauseTiming();
        XmListDeleteAllItems(IDC_LIST_KEY);
        state.ResumeTiming();
        CKeyMainDlg_Load();
    }
}

void BM_FloorOpen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        XmListDeleteAllItems(g_bare);
        state.ResumeTiming();
        BareFill(g_func_lines);
    }
}

void BM_WindowToKeyView(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SetView(KEY_VIEW_FUNC);
        state.ResumeTiming();
        SetView(KEY_VIEW_KEY);
    }
    SetView(KEY_VIEW_FUNC);
}

void BM_FloorToKeyView(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BareFill(g_func_lines);
        state.ResumeTiming();
        BareFill(g_key_lines);
    }
}

void BM_WindowChange(benchmark::State& state) {
    SetView(KEY_VIEW_FUNC);
    for (auto _ : state) {
        state.PauseTiming();
        CKeyMainDlg_Load();
        KeyApplyChangeKey(&CKeyMainDlg_keyAssign, g_change_value, 0, g_change_key);
        state.ResumeTiming();
        CKeyMainDlg_Refresh(g_change_row);
    }
}

void BM_FloorChange(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BareFill(g_func_lines);
        state.ResumeTiming();
        BareFill(g_changed_lines);
    }
}

BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowToKeyView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorToKeyView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorChange)->Unit(benchmark::kMicrosecond);

// A function row whose slot has no key in state 0, and a key that has no
// function in state 0: the change gives that key to that slot.
bool FindChange() {
    static KEYROWS rows;
    CKeyAssign ka;
    ka.Init(&fkeyindex, fkeyassigndata);
    KeyRowsBuild(&ka, KEY_VIEW_KEY, KEY_SHOW_ALL, &rows);
    for (int i = 0; i < rows.count && g_change_key == KEY_NONE; i++)
        if (strcmp(rows.row[i].cell[1], KEY_CELL_NONE) == 0 && !(rows.row[i].hidden & 1))
            g_change_key = rows.row[i].key;
    KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, &rows);
    for (int i = 0; i < rows.count && g_change_row < 0; i++) {
        if (strcmp(rows.row[i].cell[1], KEY_CELL_NONE) != 0) continue;
        CKeyAssign trial;
        trial.Init(&fkeyindex, fkeyassigndata);
        if (KeyApplyChangeKey(&trial, rows.row[i].value, 0, g_change_key) != KEY_APPLY_OK) continue;
        g_change_row = i;
        g_change_value = rows.row[i].value;
    }
    return g_change_key != KEY_NONE && g_change_row >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const int rounds = BenchRounds(argc, argv);
    if (!BenchOpenToolkit("bench_keywin")) return 1;
    InitHard();
    KeyTableSetDefault(&fkeyindex, fkeyassigndata);
    KeyTableCopy(&fkeyindex_save, fkeyassigndata_save, &fkeyindex, fkeyassigndata);
    CKeyMainDlg_m_mode = KEY_VIEW_FUNC;
    CKeyMainDlg_m_showMode = KEY_SHOW_ALL;
    if (!FindChange()) {
        fprintf(stderr, "bench_keywin: no empty slot and free key in the default table\n");
        return 1;
    }
    if (!CKeyMainDlg_Open()) return 1;

    // The ready lines of each case, as the window's list shows them.
    g_func_lines = ListLines(IDC_LIST_KEY);
    SetView(KEY_VIEW_KEY);
    g_key_lines = ListLines(IDC_LIST_KEY);
    SetView(KEY_VIEW_FUNC);
    KeyApplyChangeKey(&CKeyMainDlg_keyAssign, g_change_value, 0, g_change_key);
    CKeyMainDlg_Refresh(g_change_row);
    g_changed_lines = ListLines(IDC_LIST_KEY);
    if (g_func_lines.size() != KEY_ROWS_FUNC + 1 || g_key_lines.size() != 193 ||
        g_changed_lines == g_func_lines) {
        fprintf(stderr, "bench_keywin: the window showed %zu, %zu lines (changed: %s)\n",
                g_func_lines.size(), g_key_lines.size(),
                g_changed_lines == g_func_lines ? "no" : "yes");
        return 1;
    }

    // The floor's list: a bare scrolled list of the window list's size in a
    // form, under a hidden shell of its own.
    Widget shell =
        XtVaCreatePopupShell("bare_popup", topLevelShellWidgetClass, first_window, nullptr);
    Widget room =
        XtVaCreateWidget("room", xmFormWidgetClass, shell, XmNwidth, 930, XmNheight, 380, nullptr);
    Arg args[3];
    XtSetArg(args[0], XmNselectionPolicy, XmBROWSE_SELECT);
    XtSetArg(args[1], XmNlistSizePolicy, XmCONSTANT);
    XtSetArg(args[2], XmNscrollBarDisplayPolicy, XmAS_NEEDED);
    g_bare = XmCreateScrolledList(room, const_cast<char*>("list"), args, 3);
    XtManageChild(g_bare);

    BenchRunRounds(
        rounds, {
                    {"open (Init, 448 rows, fill)", "BM_WindowOpen", "BM_FloorOpen", 1.5},
                    {"switch to the key view (192)", "BM_WindowToKeyView", "BM_FloorToKeyView", 0},
                    {"rebuild after one change", "BM_WindowChange", "BM_FloorChange", 0},
                });
    CKeyMainDlg_Close();
    return 0;
}
