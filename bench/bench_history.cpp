// The editors' undo history on a romaji block and a key table: one undo (or
// redo) step and one recorded step, against copying the table once.
#include <benchmark/benchmark.h>

#include "bench_report.h"

#include <cstring>
#include <vector>

#include "edit_history.h"
#include "key_table.h"
#include "romakana.h"

namespace {

struct KeyTableBytes {
    FKEYINDEX index;
    FKEYASSIGNDATA records[KEY_TABLE_MAX];
};

template <size_t Size>
void BM_CopyOnce(benchmark::State& state) {
    static std::vector<unsigned char> a(Size, 1), b(Size, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), Size);
        benchmark::ClobberMemory();
    }
}

// Undo and redo alternate on a history of 100 steps: each iteration is one step.
template <size_t Size>
void BM_UndoStep(benchmark::State& state) {
    std::vector<unsigned char> table(Size, 0);
    EditHistory history(Size);
    for (int i = 0; i < EditHistory::DEFAULT_LIMIT; i++) {
        history.Record(table.data(), i);
        table[i] = 1;
    }
    bool undo = true;
    for (auto _ : state) {
        int row = undo ? history.Undo(table.data()) : history.Redo(table.data());
        benchmark::DoNotOptimize(row);
        benchmark::ClobberMemory();
        undo = !undo;
    }
}

// A new step on a full history: the oldest drops out, the table is copied.
template <size_t Size>
void BM_RecordStep(benchmark::State& state) {
    std::vector<unsigned char> table(Size, 0);
    EditHistory history(Size);
    for (auto _ : state) {
        history.Record(table.data(), 0);
        benchmark::ClobberMemory();
    }
}

constexpr size_t kRomaji = sizeof(tag_RomaKanaInfo);
constexpr size_t kKeys = sizeof(KeyTableBytes);
BENCHMARK_TEMPLATE(BM_CopyOnce, kRomaji);
BENCHMARK_TEMPLATE(BM_UndoStep, kRomaji);
BENCHMARK_TEMPLATE(BM_RecordStep, kRomaji);
BENCHMARK_TEMPLATE(BM_CopyOnce, kKeys);
BENCHMARK_TEMPLATE(BM_UndoStep, kKeys);
BENCHMARK_TEMPLATE(BM_RecordStep, kKeys);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const std::string r = std::to_string(kRomaji), k = std::to_string(kKeys);
    const std::string copy_r = "BM_CopyOnce<kRomaji>", copy_k = "BM_CopyOnce<kKeys>";
    reporter.Ratio("romaji undo step", "BM_UndoStep<kRomaji>", copy_r.c_str());
    reporter.Ratio("romaji new step", "BM_RecordStep<kRomaji>", copy_r.c_str());
    reporter.Ratio("key undo step", "BM_UndoStep<kKeys>", copy_k.c_str());
    reporter.Ratio("key new step", "BM_RecordStep<kKeys>", copy_k.c_str());
    return 0;
}
