// The romaji window's trial input: converting a 40-letter sentence of romaji
// with RmjPreview, against its floor, the engine's own look-ups of the same
// spellings (the entries the conversion ends up using, marker entries
// included) with GetRomaConstruction in one loop. Prints the ratio.
#include <benchmark/benchmark.h>

#include "bench_report.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rmj_preview.h"
#include "romakana.h"
#include "romaji_store.h"
#include "ut_codeconv.h"

namespace {

// "ashita wa tomodachi to kissaten de ocha o nomu yo": 40 letters with a
// doubled consonant and an n before a consonant.
const char kSentence[] = "ashitawatomodachitokissatendeochaonomuyo";

// The sentence's spellings in order; \x1F and \x1E are the doubled and the
// followed marker.
const char* const kSpellings[] = {"a",   "shi", "ta",  "wa",    "to", "mo", "da",
                                  "chi", "to",  "ki",  "s\x1F", "sa", "te", "n\x1E",
                                  "de",  "o",   "cha", "o",     "no", "mu", "yo"};

tag_RomaKanaInfo g_table;
std::vector<std::vector<uint16_t>> g_keys;

void Setup() {
    RmjTableCopy(&g_table, &stRKDefault);
    for (const char* s : kSpellings) g_keys.emplace_back(s, s + std::strlen(s));
}

void BM_Preview(benchmark::State& state) {
    char out[RMJ_PREVIEW_TEXT];
    for (auto _ : state) {
        benchmark::DoNotOptimize(RmjPreview(&g_table, kSentence, out, sizeof(out)));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (sizeof(kSentence) - 1));
}

void BM_EngineLookups(benchmark::State& state) {
    CRomaKana rk;
    rk.Init(&g_table);
    uint16_t kana[RK_MAX_KANA];
    for (auto _ : state) {
        int found = 0;
        for (const auto& k : g_keys) {
            int len = 0;
            found += rk.GetRomaConstruction(k.data(), static_cast<int>(k.size()), kana, len);
            benchmark::DoNotOptimize(kana);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (sizeof(kSentence) - 1));
}

BENCHMARK(BM_Preview);
BENCHMARK(BM_EngineLookups);

// The spellings must be the sentence's: their kana, as the list shows them,
// make up the preview's text.
bool Agree() {
    if (std::strlen(kSentence) != 40) return false;
    CRomaKana rk;
    rk.Init(&g_table);
    std::string expect;
    for (const auto& k : g_keys) {
        uint16_t kana[RK_MAX_KANA];
        int len = 0;
        if (!rk.GetRomaConstruction(k.data(), static_cast<int>(k.size()), kana, len)) return false;
        char bytes[RK_MAX_KANA], wide[2 * RK_MAX_KANA];
        const int n = CRomaKanaA::UCS2toASCII(bytes, RK_MAX_KANA, kana, len);
        expect.append(wide, static_cast<size_t>(hkcvt(1, bytes, n, wide)));
    }
    char out[RMJ_PREVIEW_TEXT];
    return RmjPreview(&g_table, kSentence, out, sizeof(out)) > 0 && expect == out;
}

}  // namespace

int main(int argc, char** argv) {
    Setup();
    if (!Agree()) {
        fprintf(stderr, "the preview and the spellings of its floor disagree\n");
        return 1;
    }
    printf("sentence: %s (%zu letters, %zu spellings)\n", kSentence, sizeof(kSentence) - 1,
           g_keys.size());
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Ratio("preview, 40 letters", "BM_Preview", "BM_EngineLookups");
    return 0;
}
