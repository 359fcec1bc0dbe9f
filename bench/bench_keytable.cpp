// Key table text: the reader and the writer on a full 800-record text,
// against sscanf("%4hx") reading the same text; and CKeyAssign::Init of the
// default table against the 448 x 8 GetData queries of the function view.
// Prints the ratios.
#include <benchmark/benchmark.h>

#include "bench_report.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "key_assign.h"
#include "key_store.h"
#include "key_text.h"
#include "key_vocab.h"

namespace {

FKEYINDEX g_index;
FKEYASSIGNDATA g_records[KEY_TABLE_MAX];
char g_text[KEY_TEXT_BUF];
FKEYINDEX g_defIndex;
FKEYASSIGNDATA g_defRecords[KEY_TABLE_MAX];

// Builds a full table in which each state owns 100 records: state s spans positions 100*s up to
// 100*s+100, so state 3 spans 300 to 400. It then writes that table as text into g_text, which
// both readers parse.
void BuildFullText() {
    for (int s = 0; s < KEY_STATES; ++s) {
        g_index.st[s].start = static_cast<uint16_t>(100 * s);
        g_index.st[s].end = static_cast<uint16_t>(100 * s + 100);
    }
    for (int i = 0; i < KEY_TABLE_MAX; ++i) {
        FKEYASSIGNDATA& r = g_records[i];
        // Record 5 gets key[0] 0x1005, key[1] 0x0105, key[2] KEY_NONE (5 % 3 is 2, and only every
        // third record gets a third key), and function 5.
        r.key[0] = static_cast<uint16_t>(0x1000 | (i & 0x1F));
        r.key[1] = static_cast<uint16_t>(0x0100 | (i % 46));
        r.key[2] = (i % 3) ? KEY_NONE : static_cast<uint16_t>(0x0520 + i % 7);
        r.key[3] = KEY_NONE;
        r.function = static_cast<uint16_t>(i % 208);
    }
    // main checks that this text has length KEY_TEXT_MAX. Otherwise the reader timings would not
    // be for a full text.
    get_current_sty_key_main(&g_index, g_records, g_text);
}

void BM_ReadKeyText(benchmark::State& state) {
    // These are static so the destination arrays are not built again on each run; only their
    // contents are overwritten.
    static FKEYINDEX index;
    static FKEYASSIGNDATA records[KEY_TABLE_MAX];
    for (auto _ : state) {
        int ok = set_current_sty_key_main(g_text, &index, records);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
}

// The same text read value by value with sscanf.
void BM_ReadSscanf(benchmark::State& state) {
    static FKEYINDEX index;
    static FKEYASSIGNDATA records[KEY_TABLE_MAX];
    for (auto _ : state) {
        const char* p = g_text;
        unsigned short v[16];
        for (int i = 0; i < 16; ++i) {
            if (i == 12) p += 64;
            std::sscanf(p, "%4hx", &v[i]);
            p += 4;
        }
        for (int s = 0; s < KEY_STATES; ++s) {
            index.st[s].start = v[2 * s];
            index.st[s].end = v[2 * s + 1];
        }
        // State 7's end bounds the record count, and KEY_TABLE_MAX keeps a bad header from running
        // past the arrays.
        for (unsigned pos = 0; pos < index.st[7].end && pos < KEY_TABLE_MAX; ++pos) {
            for (int k = 0; k < KEY_SLOTS; ++k) {
                std::sscanf(p, "%4hx", &records[pos].key[k]);
                p += 4;
            }
            std::sscanf(p, "%4hx", &records[pos].function);
            p += 4;
        }
        benchmark::DoNotOptimize(records);
        benchmark::ClobberMemory();
    }
}

void BM_WriteKeyText(benchmark::State& state) {
    static char buf[KEY_TEXT_BUF];
    for (auto _ : state) {
        int n = get_current_sty_key_main(&g_index, g_records, buf);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
}

void BM_InitDefault(benchmark::State& state) {
    CKeyAssign ka;
    for (auto _ : state) {
        int ok = ka.Init(&g_defIndex, g_defRecords);
        benchmark::DoNotOptimize(ok);
    }
}

// Every slot of every function in every state, as the function view fills its grid.
void BM_FunctionViewQueries(benchmark::State& state) {
    CKeyAssign ka;
    ka.Init(&g_defIndex, g_defRecords);
    for (auto _ : state) {
        // found is accumulated and kept alive so the GetData calls cannot be dropped as unused.
        unsigned found = 0;
        for (int d = 0; d < KEY_FUNC_DISPLAY; ++d) {
            uint16_t code = static_cast<uint16_t>(KeyFuncAtDisplay(d));
            for (int slot = 0; slot < KEY_SLOTS; ++slot) {
                for (int s = 0; s < KEY_STATES; ++s) {
                    found += ka.GetData(KeyFuncSlot(code, slot), 0, s, 0) != KEY_NONE;
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(BM_ReadKeyText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSscanf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteKeyText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InitDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FunctionViewQueries)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    InitHard();
    BuildFullText();
    KeyTableSetDefault(&g_defIndex, g_defRecords);
    // The check runs before any timing because timing a shorter text would make every ratio
    // meaningless.
    if (std::strlen(g_text) != KEY_TEXT_MAX) {
        std::fprintf(stderr, "bench_keytable: full text not built\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // reporter.ns maps each benchmark name to its time in ns. The count checks skip a line when a
    // filter left out one of its two runs.
    auto& t = reporter.ns;
    if (t.count("BM_ReadKeyText") && t.count("BM_ReadSscanf")) {
        // The ratio is baseline over reader, so above 1 means the reader is faster. For example,
        // reader 20 us and sscanf 100 us give 5.0x.
        std::printf("reader: %.1f us per 800-record text, sscanf baseline %.1f us: %.1fx as fast\n",
                    t["BM_ReadKeyText"] / 1e3, t["BM_ReadSscanf"] / 1e3,
                    t["BM_ReadSscanf"] / t["BM_ReadKeyText"]);
    }
    if (t.count("BM_WriteKeyText") && t.count("BM_ReadSscanf")) {
        std::printf("writer: %.1f us per 800-record text (%.1fx faster than the sscanf read)\n",
                    t["BM_WriteKeyText"] / 1e3, t["BM_ReadSscanf"] / t["BM_WriteKeyText"]);
    }
    if (t.count("BM_FunctionViewQueries") && t.count("BM_InitDefault")) {
        // This ratio is queries over Init. For example, 0.50 means filling the view's grid costs
        // half of one Init.
        std::printf("function view: 448 x 8 GetData queries %.1f us = %.2f x one Init (%.1f us)\n",
                    t["BM_FunctionViewQueries"] / 1e3,
                    t["BM_FunctionViewQueries"] / t["BM_InitDefault"], t["BM_InitDefault"] / 1e3);
    }
    return 0;
}
