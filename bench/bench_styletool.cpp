// The style tool's export and check of a style with a full romaji table
// (550 entries) and 800 key records, each against reading the same file's
// entries with the profile reader alone (one pass for the three entries).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_report.h"
#include "key_vocab.h"
#include "profile.h"
#include "profile_names.h"
#include "romaji_text.h"
#include "style_maker.h"
#include "style_tool.h"
#include "style_tsv.h"
#include "key_text.h"

namespace {

// Path of the temporary style file that Setup writes. Every benchmark reads it, and main unlinks
// it at exit.
std::string g_path;

// 800 records: 100 functions in each state, two keys each.
void FullKeys(KeyTable* t) {
    std::memset(t, 0, sizeof *t);
    for (int s = 0; s < KEY_STATES; ++s) {
        // State s owns records 100*s up to 100*s+100. For example, state 2 gets start 200 and end
        // 300, and the loop below fills records 200 to 299.
        t->index.st[s].start = static_cast<uint16_t>(100 * s);
        t->index.st[s].end = static_cast<uint16_t>(100 * s + 100);
        for (int f = 0; f < 100; ++f) {
            FKEYASSIGNDATA& r = t->records[100 * s + f];
            // Every key slot is cleared to KEY_NONE first, so only key[0] and key[1] carry real
            // keys.
            for (uint16_t& k : r.key) k = KEY_NONE;
            // The modulo wraps the FuncTbl index, so function numbers beyond the table size reuse
            // its entries.
            r.key[0] = static_cast<uint16_t>(KEYCODE_FUNC | FuncTbl[f % KEY_FUNCTBL_SIZE].number);
            // f % 26 + 1 stays within 1 to 26. For example, f = 27 gives 2.
            r.key[1] = static_cast<uint16_t>(KEYCODE_CTRL | (f % 26 + 1));
            r.function = static_cast<uint16_t>(f);
        }
    }
}

// The default table filled to 550 entries with three-letter q spellings.
void FullRomaji(tag_RomaKanaInfo* info) {
    std::memcpy(info, &stRKDefault, sizeof *info);
    CRomaKanaA rk;
    rk.Init(info);
    // The loop adds entries until the count reaches RK_MAX_ENTRIES. Its second and third letters
    // come from i / 26 and i % 26, so i = 27 spells "qbb".
    for (int i = 0; rk.GetNumber() < RK_MAX_ENTRIES; ++i) {
        char roma[3] = {'q', static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26)};
        char kana[2] = {'\xB8', '\xA7'};
        // A refused entry stops the filling, and Setup's count check then rejects the short table.
        if (!rk.SetRomaConstruction(roma, 3, kana, 2, 0)) break;
    }
}

bool Setup() {
    static KeyTable keys;
    static tag_RomaKanaInfo rmj;
    FullKeys(&keys);
    FullRomaji(&rmj);
    // A table short of the full count fails setup instead of benchmarking a smaller file.
    if (rmj.count != RK_MAX_ENTRIES) return false;
    StyleData d;
    // buf is shared. The key text is copied into d.key before RmjTextWrite overwrites buf, so this
    // order must hold.
    static char buf[RK_TEXT_BUFFER];
    d.key.assign(buf,
                 static_cast<size_t>(get_current_sty_key_main(&keys.index, keys.records, buf)));
    d.romaji.assign(buf, static_cast<size_t>(RmjTextWrite(&rmj, buf, sizeof buf)));
    d.shift = kShiftRuleOff;
    // mkstemp rewrites the XXXXXX in name in place, so g_path receives the created path.
    char name[] = "/tmp/bench-style-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return false;
    const std::string text = StyleFileText(d);
    // A short write counts as failure.
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    g_path = name;
    std::string report;
    // Timing starts only if StyleCheck returns 0 for the written file.
    return ok && StyleCheck(g_path.c_str(), &report) == 0;
}

void BM_ProfileRead(benchmark::State& state) {
    static char a[RK_TEXT_BUFFER], b[RK_TEXT_BUFFER], c[RK_TEXT_BUFFER];
    const char* keys[] = {kKeyKeyTable, kKeyRomajiTable, kKeyShiftRule};
    char* const bufs[] = {a, b, c};
    for (auto _ : state) {
        // One call reads all three entries in a single pass, into a, b and c in key order.
        int n = GetPrivateProfileStrings(kSecCustomize, keys, 3, "", bufs, RK_TEXT_BUFFER,
                                         g_path.c_str(), nullptr);
        benchmark::DoNotOptimize(n);
    }
}

void BM_ExportKeys(benchmark::State& state) {
    // The tables persist across iterations and are reloaded on each pass.
    static StyleTables t;
    std::string why, out;
    for (auto _ : state) {
        // out is cleared each pass so that it holds only one export.
        out.clear();
        StyleLoad(g_path.c_str(), &t, &why, STYLE_LOAD_KEYS);
        KeyTsvWrite(t.keys, &out);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_ExportRomaji(benchmark::State& state) {
    static StyleTables t;
    std::string why, out;
    for (auto _ : state) {
        out.clear();
        StyleLoad(g_path.c_str(), &t, &why, STYLE_LOAD_ROMAJI);
        RmjTsvWrite(t.rmj, t.shift.c_str(), &out);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_Check(benchmark::State& state) {
    std::string report;
    for (auto _ : state) {
        report.clear();
        benchmark::DoNotOptimize(StyleCheck(g_path.c_str(), &report));
    }
}

BENCHMARK(BM_ProfileRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExportKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExportRomaji)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Check)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!Setup()) {
        fprintf(stderr, "cannot make the benchmark's style file\n");
        // g_path is empty when setup failed before the file was created, so there is nothing to
        // unlink.
        if (!g_path.empty()) unlink(g_path.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    unlink(g_path.c_str());
    printf("target: at most 3x the time of the profile read\n");
    // Each line compares a tool benchmark with BM_ProfileRead, the baseline of the target printed
    // above.
    reporter.Ratio("export-keys", "BM_ExportKeys", "BM_ProfileRead");
    reporter.Ratio("export-romaji", "BM_ExportRomaji", "BM_ProfileRead");
    reporter.Ratio("check", "BM_Check", "BM_ProfileRead");
    return 0;
}
