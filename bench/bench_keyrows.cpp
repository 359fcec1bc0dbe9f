// The key window's list: CKeyAssign::Init of the default table, the 448 rows
// of the function view and their text lines (display-column layout), against
// a plain loop that formats 448 ready-made lines with snprintf. Also the line
// layout alone on ready rows. Prints the ratios.
#include <benchmark/benchmark.h>

#include "bench_report.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "key_assign.h"
#include "key_rows.h"
#include "key_store.h"
#include "key_vocab.h"

namespace {

FKEYINDEX g_defIndex;
FKEYASSIGNDATA g_defRecords[KEY_TABLE_MAX];
// Ready-made rows (built once) for the baseline and the layout-only run.
std::unique_ptr<KEYROWS> g_ready(new KEYROWS());
char g_lines[KEY_ROWS_MAX][KEY_LINE_BUF];

// What the window does on opening: Init, the rows, a line per row.
void BM_RowsAndLinesFromInit(benchmark::State& state) {
    CKeyAssign ka;
    std::unique_ptr<KEYROWS> rows(new KEYROWS());
    for (auto _ : state) {
        ka.Init(&g_defIndex, g_defRecords);
        int n = KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, rows.get());
        for (int i = 0; i < n; ++i) KeyRowLine(&rows->row[i], g_lines[i], KEY_LINE_BUF);
        benchmark::DoNotOptimize(g_lines);
        benchmark::ClobberMemory();
    }
}

// The layout alone, on ready rows.
void BM_LinesOnly(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < g_ready->count; ++i) {
            KeyRowLine(&g_ready->row[i], g_lines[i], KEY_LINE_BUF);
        }
        benchmark::DoNotOptimize(g_lines);
        benchmark::ClobberMemory();
    }
}

// Baseline: 448 ready-made lines formatted by bytes with snprintf.
void BM_PlainLines(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < g_ready->count; ++i) {
            const KEYROW& r = g_ready->row[i];
            std::snprintf(g_lines[i], KEY_LINE_BUF, "%-30s%-20s%-20s%-20s%-20s%-20s%-20s%-20s%-20s",
                          r.cell[0], r.cell[1], r.cell[2], r.cell[3], r.cell[4], r.cell[5],
                          r.cell[6], r.cell[7], r.cell[8]);
        }
        benchmark::DoNotOptimize(g_lines);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_RowsAndLinesFromInit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinesOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLines)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    InitHard();
    KeyTableSetDefault(&g_defIndex, g_defRecords);
    {
        CKeyAssign ka;
        ka.Init(&g_defIndex, g_defRecords);
        if (KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, g_ready.get()) != KEY_ROWS_FUNC) {
            std::fprintf(stderr, "bench_keyrows: the default table did not give 448 rows\n");
            return 1;
        }
    }

    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto& t = reporter.ns;
    if (t.count("BM_RowsAndLinesFromInit") && t.count("BM_PlainLines")) {
        std::printf(
            "key window list: Init + 448 rows + lines %.1f us, plain snprintf of 448 ready lines "
            "%.1f us: %.1fx the baseline\n",
            t["BM_RowsAndLinesFromInit"] / 1e3, t["BM_PlainLines"] / 1e3,
            t["BM_RowsAndLinesFromInit"] / t["BM_PlainLines"]);
    }
    if (t.count("BM_LinesOnly") && t.count("BM_PlainLines")) {
        std::printf("column layout of 448 ready rows %.1f us: %.2fx the snprintf baseline\n",
                    t["BM_LinesOnly"] / 1e3, t["BM_LinesOnly"] / t["BM_PlainLines"]);
    }
    return 0;
}
