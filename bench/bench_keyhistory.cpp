// The key window's undo step as the window takes it: the table taken from the
// window's CKeyAssign, the kept state copied back and the CKeyAssign built
// again from it; and a recorded step around an edit. Against copying the
// key table once as bytes, and once into a CKeyAssign (the engine keeps the
// table as a list, so that is its copy).
#include <benchmark/benchmark.h>

#include "bench_report.h"

#include <cstring>

#include "key_change.h"
#include "key_history.h"
#include "key_rows.h"
#include "key_store.h"

namespace {

KeyTable& Opening() {
    static KeyTable t;
    static bool made = false;
    if (!made) {
        std::memset(&t, 0, sizeof t);
        KeyTableSetDefault(&t.index, t.records);
        made = true;
    }
    return t;
}

void BM_CopyKeyTable(benchmark::State& state) {
    static KeyTable a = Opening(), b;
    KeyTable* from = &a;
    KeyTable* to = &b;
    for (auto _ : state) {
        benchmark::DoNotOptimize(from);
        benchmark::DoNotOptimize(to);
        std::memcpy(to, from, sizeof *to);
        benchmark::ClobberMemory();
    }
}

// The window's own copy of a table into its CKeyAssign (as at opening): the
// table lives in the engine's list, so this is what copying it once costs
// there.
void BM_KeyInitOnce(benchmark::State& state) {
    CKeyAssign ka;
    for (auto _ : state) {
        int ok = ka.Init(&Opening().index, Opening().records);
        benchmark::DoNotOptimize(ok);
    }
}

// Undo and redo alternate on a history of 100 steps: each iteration is one
// step, from the table in the CKeyAssign to the CKeyAssign rebuilt.
void BM_KeyUndoStep(benchmark::State& state) {
    CKeyAssign ka;
    ka.Init(&Opening().index, Opening().records);
    static KEYROWS rows;
    KeyRowsBuild(&ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, &rows);
    KeyEditHistory history;
    for (int i = 0, r = 0; i < EditHistory::DEFAULT_LIMIT && r < rows.count; r++) {
        history.Begin(&ka, KeyStepRow(KEY_VIEW_FUNC, rows.row[r].value));
        KeyApplyDelete(&ka, KEY_VIEW_FUNC, rows.row[r].value, 0);
        history.End(&ka);
        i += history.CanUndo() ? 1 : 0;
    }
    bool undo = true;
    for (auto _ : state) {
        int row = undo ? history.Undo(&ka) : history.Redo(&ka);
        benchmark::DoNotOptimize(row);
        undo = !undo;
    }
}

// The value of the first row of the function view whose state-0 cell can
// take a key.
uint32_t FirstSettableRow(CKeyAssign* ka) {
    static KEYROWS rows;
    KeyRowsBuild(ka, KEY_VIEW_FUNC, KEY_SHOW_ALL, &rows);
    int r = 0;
    while (r < rows.count && std::strcmp(rows.row[r].cell[1], KEY_CELL_INVALID) == 0) r++;
    return rows.row[r].value;
}

// A recorded step around an edit that changes one slot back and forth.
void BM_KeyRecordStep(benchmark::State& state) {
    CKeyAssign ka;
    ka.Init(&Opening().index, Opening().records);
    const uint32_t value = FirstSettableRow(&ka);
    KeyEditHistory history;
    bool set = true;
    for (auto _ : state) {
        history.Begin(&ka, KeyStepRow(KEY_VIEW_FUNC, value));
        ka.SetData(value, set ? 0x1001 : KEY_NONE, 0, 0);
        history.End(&ka);
        set = !set;
    }
}

// The same edit without the history, to tell the history's part.
void BM_KeyEditAlone(benchmark::State& state) {
    CKeyAssign ka;
    ka.Init(&Opening().index, Opening().records);
    const uint32_t value = FirstSettableRow(&ka);
    bool set = true;
    for (auto _ : state) {
        ka.SetData(value, set ? 0x1001 : KEY_NONE, 0, 0);
        set = !set;
    }
}

BENCHMARK(BM_CopyKeyTable);
BENCHMARK(BM_KeyInitOnce);
BENCHMARK(BM_KeyUndoStep);
BENCHMARK(BM_KeyRecordStep);
BENCHMARK(BM_KeyEditAlone);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.Ratio("key window undo step", "BM_KeyUndoStep", "BM_CopyKeyTable");
    reporter.Ratio("  against one Init", "BM_KeyUndoStep", "BM_KeyInitOnce");
    reporter.Ratio("key window new step", "BM_KeyRecordStep", "BM_CopyKeyTable");
    reporter.Ratio("edit alone", "BM_KeyEditAlone", "BM_CopyKeyTable");
    return 0;
}
