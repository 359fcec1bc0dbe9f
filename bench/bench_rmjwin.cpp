// The romaji customize window on an X display, against a bare Xbae matrix in
// the same process. CPU time; the window is built once, hidden, as opening
// builds it (its matrix is not realized, as when opening fills it).
// - Opening on a table of 550 entries: CRmjMainDlg_Load, that is the working
//   table copied from the saved one, the engine's Init, the rows with their
//   conversions to full-width text, the matrix filled; against the floor: a
//   bare matrix of two columns given the same 550 x 2 ready-made cell texts
//   in one call (XmNrows and XmNcells). Both matrices are put back to one
//   empty row before each fill, outside the timing. Target: at most 1.5 times.
// - The rebuild after one add (549 entries and one more; opening and the add
//   itself untimed): CRmjMainDlg_Refill against the floor replacing 549 rows
//   of ready texts by the 550 after the add.
// Usage: bench_rmjwin [rounds] (default 5); prints the median ratio of the
// rounds with the lowest and highest.
#include <benchmark/benchmark.h>

#include "bench_xt.h"

#include <Xbae/Matrix.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dlgkit.h"
#include "rmj_edit.h"
#include "rmjdlg.h"
#include "romaji_store.h"
#include "romakana.h"

namespace {

tag_RomaKanaInfo g_full;  // 550 entries
tag_RomaKanaInfo g_less;  // the first 549 of them

// Cell texts, row by row, as the window's matrix shows them.
std::vector<std::string> g_full_cells, g_less_cells, g_added_cells;
Widget g_bare = nullptr;  // the floor's matrix

const char kAddRoma[] = "zzz";
const char kAddKana[] = "ざ";

void MakeTables() {
    std::memset(&g_full, 0, sizeof g_full);
    g_full.flags = RK_FLAG_CASE_FOLD;
    CRomaKanaA rk;
    rk.Init(&g_full);
    // Three-letter romaji; kana of one to three half-width characters.
    const char digits[] = "0123456789abcdefghijklmnoprstuvwxy";
    const int base = static_cast<int>(sizeof digits) - 1;
    const char* const kana[] = {"\xB1", "\xB6\xDE", "\xB7\xAC", "\xBC\xAE\xDD", "\xC2\xAF\xB1"};
    for (int i = 0; i < RK_MAX_ENTRIES; i++) {
        if (i == RK_MAX_ENTRIES - 1) RmjTableCopy(&g_less, &g_full);
        const char roma[3] = {'z', digits[i / base], digits[i % base]};
        char k[4];
        snprintf(k, sizeof k, "%s", kana[i % 5]);
        rk.SetRomaConstruction(roma, 3, k, static_cast<int>(strlen(k)), 0);
    }
}

std::vector<std::string> MatrixCells(Widget m) {
    std::vector<std::string> cells;
    for (int r = 0; r < XbaeMatrixNumRows(m); r++)
        for (int c = 0; c < 2; c++) cells.push_back(TezuDlgMatrixCell(m, r, c));
    return cells;
}

// One empty row, as a new matrix of the kit starts.
void MatrixReset(Widget m) {
    static const char* empty[2] = {"", ""};
    String* rows[1] = {const_cast<String*>(empty)};
    XtVaSetValues(m, XmNrows, 1, XmNcells, rows, nullptr);
}

// The floor: the bare matrix's rows replaced by cells in one call.
void BareFill(const std::vector<std::string>& cells) {
    const int rows = static_cast<int>(cells.size() / 2);
    std::vector<const char*> texts(cells.size());
    for (size_t i = 0; i < cells.size(); i++) texts[i] = cells[i].c_str();
    std::vector<String*> table(rows);
    for (int r = 0; r < rows; r++) table[r] = const_cast<String*>(&texts[2 * r]);
    XtVaSetValues(g_bare, XmNrows, rows, XmNcells, table.data(), nullptr);
}

void BM_WindowOpen(benchmark::State& state) {
    RmjTableCopy(&RKINFO_SAVE, &g_full);
    for (auto _ : state) {
        state.PauseTiming();
        MatrixReset(CRmjMainDlg::IDC_MATRIX_RMJ);
        state.ResumeTiming();
        CRmjMainDlg_Load();
    }
}

void BM_FloorOpen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        MatrixReset(g_bare);
        state.ResumeTiming();
        BareFill(g_full_cells);
    }
}

void BM_WindowAdd(benchmark::State& state) {
    RmjTableCopy(&RKINFO_SAVE, &g_less);
    for (auto _ : state) {
        state.PauseTiming();
        CRmjMainDlg_Load();
        RmjMainAdd(kAddRoma, kAddKana);
        state.ResumeTiming();
        CRmjMainDlg_Refill();
    }
}

void BM_FloorAdd(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BareFill(g_less_cells);
        state.ResumeTiming();
        BareFill(g_added_cells);
    }
}

BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowAdd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorAdd)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const int rounds = BenchRounds(argc, argv);
    if (!BenchOpenToolkit("bench_rmjwin")) return 1;
    MakeTables();

    // The ready cells of each case, as the window's matrix shows them.
    RmjTableCopy(&RKINFO_SAVE, &g_less);
    if (!CRmjMainDlg_Open()) return 1;
    Widget m = CRmjMainDlg::IDC_MATRIX_RMJ;
    g_less_cells = MatrixCells(m);
    const int added = RmjMainAdd(kAddRoma, kAddKana);
    CRmjMainDlg_Refill();
    g_added_cells = MatrixCells(m);
    RmjTableCopy(&RKINFO_SAVE, &g_full);
    CRmjMainDlg_Load();
    g_full_cells = MatrixCells(m);
    if (added != 0 || g_full_cells.size() != 2 * RK_MAX_ENTRIES ||
        g_added_cells.size() != 2 * RK_MAX_ENTRIES ||
        g_less_cells.size() != 2 * (RK_MAX_ENTRIES - 1)) {
        fprintf(stderr, "bench_rmjwin: the window showed %zu, %zu, %zu rows (add: %d)\n",
                g_less_cells.size() / 2, g_added_cells.size() / 2, g_full_cells.size() / 2, added);
        return 1;
    }

    // The floor's matrix: two columns of the same widths under its own
    // hidden shell, one row until it is filled.
    Widget shell =
        XtVaCreatePopupShell("bare_popup", topLevelShellWidgetClass, first_window, nullptr);
    static const short widths[] = {8, 10};
    g_bare = XtVaCreateManagedWidget("matrix", xbaeMatrixWidgetClass, shell, XmNrows, 1, XmNcolumns,
                                     2, XmNcolumnWidths, widths, XmNvisibleRows, 14, nullptr);

    BenchRunRounds(rounds, {
                               {"open (550 entries)", "BM_WindowOpen", "BM_FloorOpen", 1.5},
                               {"rebuild after one add", "BM_WindowAdd", "BM_FloorAdd", 0},
                           });
    CRmjMainDlg_Close();
    return 0;
}
