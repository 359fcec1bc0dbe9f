// Romaji-kana engine against plain library baselines, in one run:
// - lookups of every romaji of the default table and a set of misses, against
//   a std::unordered_map<std::u16string, std::u16string> of the same table
//   doing the same job, and against the map with ready-made keys;
// - filling an empty table to 550 entries, against filling the hash map;
// - formatting and parsing the text of a full table, against snprintf and
//   sscanf on the same fields.
// Prints the rate of each and the ratios.
#include <benchmark/benchmark.h>

#include "bench_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "romaji_text.h"
#include "romakana.h"

namespace {

using U16 = std::u16string;

// Hands the engine a std::u16string's characters as uint16_t, which is how its calls take romaji
// and kana; both types are 16 bits wide.
const uint16_t* P(const U16& s) {
    return reinterpret_cast<const uint16_t*>(s.data());
}

// The hits are every romaji of the default table, in table order, followed by the strings pushed
// after them; g_map is built from the same pairs, so both lookups see the same contents.
std::vector<U16> g_keys;  // hits then misses
std::unordered_map<U16, U16> g_map;
tag_RomaKanaInfo g_default;
std::vector<std::pair<U16, U16>> g_fill;  // 550 entries in shuffled order
tag_RomaKanaInfo g_full;                  // 550 entries, store nearly full
std::string g_text;                       // its text

void Setup() {
    // The default table is copied, so the benchmarks and Agree work on g_default rather than on
    // stRKDefault.
    std::memcpy(&g_default, &stRKDefault, sizeof(g_default));
    for (uint32_t i = 0; i < g_default.count; ++i) {
        const tag_RomaKanaPair& p = g_default.pairs[i];
        // Each pair's characters sit back to back at its offset: romaLen romaji characters, then
        // kanaLen kana characters.
        const char16_t* c = reinterpret_cast<const char16_t*>(&g_default.chars[p.offset]);
        U16 roma(c, p.romaLen), kana(c + p.romaLen, p.kanaLen);
        g_keys.push_back(roma);
        g_map.emplace(roma, kana);
    }
    // These keys are expected to miss, but Agree only checks that the engine and the map give the
    // same answer for each of them.
    for (const char16_t* miss : {u"q", u"qa", u"k", u"ky", u"kyaa", u"ts", u"zz", u"xyz", u"vy",
                                 u"-a", u"nnn", u"wh", u"lt", u"ch", u"dw", u"tw"})
        g_keys.push_back(miss);

    for (int i = 0; i < RK_MAX_ENTRIES; ++i) {
        // Each key is the three decimal digits of i as letters, plus x. For example, i = 123 gives
        // u"bcdx" and i = 549 gives u"fejx", so all 550 keys differ.
        U16 roma = {char16_t('a' + i / 100), char16_t('a' + i / 10 % 10), char16_t('a' + i % 10),
                    u'x'};
        U16 kana = i == 0 ? U16(u"ｱ") : U16(u"ｶﾞ");  // 550 x 4 + 1 + 549 x 2 = 3,299 characters
        g_fill.emplace_back(roma, kana);
    }
    // The fixed seed gives the same shuffled order on every run, so the engine and the map are
    // filled in one and the same non-sorted order.
    std::shuffle(g_fill.begin(), g_fill.end(), std::mt19937(7));

    // The table starts zeroed, with only the case-fold flag set, before Init; BM_FillEngine starts
    // each iteration from the same zeroed state.
    std::memset(&g_full, 0, sizeof(g_full));
    g_full.flags = RK_FLAG_CASE_FOLD;
    CRomaKana rk;
    rk.Init(&g_full);
    for (const auto& e : g_fill)
        rk.SetRomaConstruction(P(e.first), static_cast<int>(e.first.size()), P(e.second),
                               static_cast<int>(e.second.size()), 0);
    std::vector<char> buf(RK_TEXT_BUFFER);
    const int n = RmjTextWrite(&g_full, buf.data(), buf.size());
    // If the write fails, g_text stays empty, and Agree then rejects it through its size check.
    g_text.assign(buf.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

// ---- lookups ----

void BM_LookupEngine(benchmark::State& state) {
    CRomaKana rk;
    rk.Init(&g_default);
    uint16_t kana[RK_MAX_KANA];
    for (auto _ : state) {
        int found = 0;
        for (const U16& k : g_keys) {
            int len = 0;
            // The return value is added to found; Agree counts a return of 1 as a hit.
            found += rk.GetRomaConstruction(P(k), static_cast<int>(k.size()), kana, len);
            benchmark::DoNotOptimize(kana);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * g_keys.size());
}

// The same job as GetRomaConstruction: romaji as pointer and length in (the
// map needs a key string, folded to lower case as the table folds), kana
// copied out.
void BM_LookupHashMap(benchmark::State& state) {
    uint16_t kana[RK_MAX_KANA];
    for (auto _ : state) {
        int found = 0;
        for (const U16& k : g_keys) {
            const char16_t* roma = k.data();
            const size_t len = k.size();
            // A fresh key string is built for every lookup, because the map takes only whole
            // strings. The fold maps A to Z onto lower case, so u"KYA" looks up u"kya".
            U16 key(roma, len);
            for (char16_t& c : key)
                if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            auto it = g_map.find(key);
            if (it != g_map.end()) {
                // The size is given in bytes: two per char16_t.
                std::memcpy(kana, it->second.data(), it->second.size() * 2);
                ++found;
            }
            benchmark::DoNotOptimize(kana);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * g_keys.size());
}

// The map's best case: the key strings are ready and need no folding.
void BM_LookupHashMapReadyKey(benchmark::State& state) {
    uint16_t kana[RK_MAX_KANA];
    for (auto _ : state) {
        int found = 0;
        for (const U16& k : g_keys) {
            auto it = g_map.find(k);
            if (it != g_map.end()) {
                std::memcpy(kana, it->second.data(), it->second.size() * 2);
                ++found;
            }
            benchmark::DoNotOptimize(kana);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * g_keys.size());
}

// ---- filling ----

void BM_FillEngine(benchmark::State& state) {
    // The table is static, which keeps the large struct off the stack. It is zeroed on each
    // iteration, so every pass fills an empty table.
    static tag_RomaKanaInfo t;
    CRomaKana rk;
    for (auto _ : state) {
        std::memset(&t, 0, sizeof(t));
        rk.Init(&t);
        for (const auto& e : g_fill)
            rk.SetRomaConstruction(P(e.first), static_cast<int>(e.first.size()), P(e.second),
                                   static_cast<int>(e.second.size()), 0);
        benchmark::DoNotOptimize(t.count);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * g_fill.size());
}

void BM_FillHashMap(benchmark::State& state) {
    for (auto _ : state) {
        // The map is built inside the loop, so its allocations and its destruction are part of the
        // timed work.
        std::unordered_map<U16, U16> m;
        for (const auto& e : g_fill) m.emplace(e.first, e.second);
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * g_fill.size());
}

// ---- text ----

// The same text through snprintf, field by field.
int FormatSnprintf(const tag_RomaKanaInfo& t, char* out, size_t size) {
    size_t n = 0;
    // The fields are fixed-width hex: count and flags take 8 digits each, every index word 8,
    // every pair 4+2+2, and every character 4. So 550 pairs add 4,400 digits and 3,299 characters
    // add 13,196.
    n += snprintf(out + n, size - n, "%08x%08x", t.count, t.flags);
    for (int k = 0; k < RK_INDEX_WORDS; ++k) n += snprintf(out + n, size - n, "%08x", t.index[k]);
    for (uint32_t i = 0; i < t.count; ++i)
        n += snprintf(out + n, size - n, "%04x%02x%02x", t.pairs[i].offset, t.pairs[i].romaLen,
                      t.pairs[i].kanaLen);
    for (uint32_t i = 0; i < t.count; ++i)
        for (int k = 0; k < t.pairs[i].romaLen + t.pairs[i].kanaLen; ++k)
            n += snprintf(out + n, size - n, "%04x", t.chars[t.pairs[i].offset + k]);
    return static_cast<int>(n);
}

// The same fields through sscanf (no checks beyond what the fields need).
int ParseSscanf(const char* text, tag_RomaKanaInfo* t) {
    // Zeroing first leaves every unread field at zero, so Agree's memcmp of whole structs can
    // succeed.
    std::memset(t, 0, sizeof(*t));
    const char* p = text;
    unsigned v = 0, w = 0, x = 0;
    if (sscanf(p, "%8x", &v) != 1) return 0;
    // The count is capped at RK_MAX_ENTRIES, which keeps the pairs loop inside the array. For
    // example, a count field of 768 becomes 550.
    t->count =
        v > static_cast<unsigned>(RK_MAX_ENTRIES) ? static_cast<unsigned>(RK_MAX_ENTRIES) : v;
    // The pointer moves by the fixed field width, because sscanf does not report where it stopped.
    p += 8;
    if (sscanf(p, "%8x", &v) != 1) return 0;
    t->flags = v;
    p += 8;
    for (int k = 0; k < RK_INDEX_WORDS; ++k, p += 8) {
        if (sscanf(p, "%8x", &v) != 1) return 0;
        t->index[k] = v;
    }
    for (uint32_t i = 0; i < t->count; ++i, p += 8) {
        // A single call splits the 8 digits of a pair into its offset, romaji length and kana
        // length.
        if (sscanf(p, "%4x%2x%2x", &v, &w, &x) != 3) return 0;
        t->pairs[i].offset = static_cast<uint16_t>(v);
        t->pairs[i].romaLen = static_cast<uint8_t>(w);
        t->pairs[i].kanaLen = static_cast<uint8_t>(x);
    }
    for (uint32_t i = 0; i < t->count; ++i)
        for (int k = 0; k < t->pairs[i].romaLen + t->pairs[i].kanaLen; ++k, p += 4) {
            if (sscanf(p, "%4x", &v) != 1) return 0;
            t->chars[t->pairs[i].offset + k] = static_cast<uint16_t>(v);
        }
    return 1;
}

void BM_FormatEngine(benchmark::State& state) {
    std::vector<char> buf(RK_TEXT_BUFFER);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RmjTextWrite(&g_full, buf.data(), buf.size()));
        benchmark::ClobberMemory();
    }
    // Bytes are counted by the text's length, so the format and parse rates are all reported in
    // characters of the same text.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_text.size());
}

void BM_FormatSnprintf(benchmark::State& state) {
    std::vector<char> buf(RK_TEXT_BUFFER);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatSnprintf(g_full, buf.data(), buf.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_text.size());
}

void BM_ParseEngine(benchmark::State& state) {
    static tag_RomaKanaInfo t;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RmjTextRead(g_text.c_str(), g_text.size(), &t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_text.size());
}

void BM_ParseSscanf(benchmark::State& state) {
    static tag_RomaKanaInfo t;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseSscanf(g_text.c_str(), &t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_text.size());
}

BENCHMARK(BM_LookupEngine);
BENCHMARK(BM_LookupHashMap);
BENCHMARK(BM_LookupHashMapReadyKey);
BENCHMARK(BM_FillEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillHashMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatSnprintf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSscanf)->Unit(benchmark::kMicrosecond);

// The engine and its baselines must agree, or the race means nothing.
bool Agree() {
    CRomaKana rk;
    rk.Init(&g_default);
    for (const U16& k : g_keys) {
        uint16_t kana[RK_MAX_KANA];
        int len = 0;
        const int found = rk.GetRomaConstruction(P(k), static_cast<int>(k.size()), kana, len);
        auto it = g_map.find(k);
        // The engine and the map must agree on every key, hit or miss.
        if ((it != g_map.end()) != (found == 1)) return false;
        // On a hit, the engine's len characters must equal the map's kana exactly.
        if (found && it->second != U16(reinterpret_cast<char16_t*>(kana), static_cast<size_t>(len)))
            return false;
    }
    // The table must be full and its text long enough to be a real load; a failed write leaves
    // g_text empty and fails here.
    if (g_full.count != RK_MAX_ENTRIES || g_text.size() < 18000) return false;
    std::vector<char> buf(RK_TEXT_BUFFER);
    FormatSnprintf(g_full, buf.data(), buf.size());
    // The snprintf baseline must reproduce the engine's text exactly, so both format benchmarks
    // produce the same bytes.
    if (g_text != buf.data()) return false;
    static tag_RomaKanaInfo a, b;
    // Both parsers must rebuild g_full byte for byte across the whole struct, which the zeroing in
    // ParseSscanf makes possible.
    return RmjTextRead(g_text.c_str(), &a) == 1 && ParseSscanf(g_text.c_str(), &b) == 1 &&
           std::memcmp(&a, &b, sizeof(a)) == 0 && std::memcmp(&a, &g_full, sizeof(a)) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Setup();
    if (!Agree()) {
        fprintf(stderr, "engine and baselines disagree\n");
        return 1;
    }
    printf("lookup keys: %zu (%zu hits), full table text: %zu characters\n", g_keys.size(),
           g_map.size(), g_text.size());
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // With as_fast set, each ratio prints the baseline's time divided by the engine's, so a value
    // above 1 means the engine is faster.
    reporter.Ratio("lookups", "BM_LookupEngine", "BM_LookupHashMap", true);
    // The ready-key map is the hash map's best case, without a key copy or folding.
    reporter.Ratio("lookups", "BM_LookupEngine", "BM_LookupHashMapReadyKey", true);
    reporter.Ratio("fill 550", "BM_FillEngine", "BM_FillHashMap", true);
    reporter.Ratio("format", "BM_FormatEngine", "BM_FormatSnprintf", true);
    reporter.Ratio("parse", "BM_ParseEngine", "BM_ParseSscanf", true);
    return 0;
}
