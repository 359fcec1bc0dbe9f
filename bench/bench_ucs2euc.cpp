// ucs2euc against glibc iconv (UCS-2 to EUC-JP-MS) on the same mixed text:
// kanji, hiragana, katakana, half-width katakana and ASCII.  Prints the
// characters per second of each and their ratio.
#include "codeconv.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const size_t kChars = 1 << 20;  // 2 MiB of UCS-2

std::vector<uint16_t> g_text;
size_t g_out_max;

// EUC-JP-MS bytes of one character through iconv, empty when it does not convert.
std::string iconv_char(iconv_t cd, uint16_t u) {
    char in[2];
    memcpy(in, &u, 2);
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = 2, ol = sizeof out;
    // Resets the descriptor's shift state, so a character that failed before does not affect this
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A character iconv cannot convert comes back empty, which keeps it out of every pool.
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) return std::string();
    return std::string(out, op - out);
}

// Pools of characters both converters agree on, then a fixed pseudo-random mix:
// 35% kanji, 30% kana, 10% half-width kana, 25% ASCII.
bool build_text() {
    iconv_t cd = iconv_open("EUC-JP-MS", "UCS-2");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::vector<uint16_t> kanji, kana, half, ascii;
    // Keeps a code point only when iconv converts it and code_ucs2euc, with default 0, yields the
    // same bytes, so every sample character is one both converters agree on.
    auto take = [&](std::vector<uint16_t>& pool, uint32_t first, uint32_t last) {
        for (uint32_t u = first; u <= last; ++u) {
            std::string ref = iconv_char(cd, static_cast<uint16_t>(u));
            char mine[4];
            uint32_t code = code_ucs2euc(static_cast<uint16_t>(u), 0);
            setMultiBytes(mine, code);
            if (!ref.empty() && ref == std::string(mine, getMultiBytesLen(code)))
                pool.push_back(static_cast<uint16_t>(u));
        }
    };
    take(kanji, 0x4E00, 0x9FA0);
    take(kana, 0x3041, 0x30F6);
    take(half, 0xFF61, 0xFF9F);
    take(ascii, 0x20, 0x7E);
    iconv_close(cd);
    // Fewer than 6000 agreeing kanji, or any empty pool, fails the run; the modulo below needs
    // non-empty pools.
    if (kanji.size() < 6000 || kana.empty() || half.empty() || ascii.empty()) return false;

    uint32_t seed = 12345;
    auto next = [&seed]() {
        // Linear congruential step modulo 2^32; the shift drops the low 8 bits, whose period is
        // short in this kind of generator.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    g_text.reserve(kChars);
    for (size_t i = 0; i < kChars; ++i) {
        // r in 0..99 picks the pool: below 35 kanji, 35-64 kana, 65-74 half-width, 75-99 ASCII; r
        // = 70 takes half-width.
        uint32_t r = next() % 100;
        const std::vector<uint16_t>& pool = r < 35 ? kanji : r < 65 ? kana : r < 75 ? half : ascii;
        g_text.push_back(pool[next() % pool.size()]);
    }
    // Three bytes per character; text needing more would make both converters stop short, and
    // main's agreement check would reject the run.
    g_out_max = kChars * 3;
    return true;
}

// Converts the whole text in one call and returns the bytes written, or 0 when iconv reports any
// error, including running out of output room.
size_t run_iconv(iconv_t cd, std::vector<char>& out) {
    char* ip = reinterpret_cast<char*>(g_text.data());
    size_t il = g_text.size() * 2;
    char* op = out.data();
    size_t ol = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) return 0;
    return out.size() - ol;
}

// Passes the exact length, so ucs2euc scans for no terminator; the output buffer is allocated
// once, outside the timed loop.
void BM_ucs2euc(benchmark::State& state) {
    std::vector<char> out(g_out_max);
    for (auto _ : state) {
        int n = ucs2euc(g_text.data(), static_cast<int>(g_text.size()), out.data(),
                        static_cast<int>(out.size()), 0);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    // Items are characters, so items_per_second is characters per second, the counter RateReporter
    // collects.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * g_text.size());
}

void BM_iconv(benchmark::State& state) {
    iconv_t cd = iconv_open("EUC-JP-MS", "UCS-2");
    std::vector<char> out(g_out_max);
    for (auto _ : state) {
        size_t n = run_iconv(cd, out);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    iconv_close(cd);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * g_text.size());
}

BENCHMARK(BM_ucs2euc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_iconv)->Unit(benchmark::kMillisecond);

// Console output plus the characters per second of each benchmark.
class RateReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rate;
    // Records only plain iteration runs, not aggregates such as mean or median, then prints as the
    // console reporter would.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto it = r.counters.find("items_per_second");
            if (r.run_type == Run::RT_Iteration && it != r.counters.end())
                rate[r.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

// The sample is built and the two outputs compared before benchmark::Initialize, which strips the
// benchmark flags from argv.
int main(int argc, char** argv) {
    if (!build_text()) {
        fprintf(stderr, "cannot build the sample text (iconv EUC-JP-MS missing?)\n");
        return 1;
    }
    // Both converters must produce the same bytes, or the race means nothing.
    std::vector<char> a(g_out_max), b(g_out_max);
    int na = ucs2euc(g_text.data(), static_cast<int>(g_text.size()), a.data(),
                     static_cast<int>(a.size()), 0);
    iconv_t cd = iconv_open("EUC-JP-MS", "UCS-2");
    size_t nb = run_iconv(cd, b);
    iconv_close(cd);
    // na <= 0 catches an empty ucs2euc result and nb is 0 when iconv failed, so either failure
    // counts as disagreement.
    if (na <= 0 || static_cast<size_t>(na) != nb || memcmp(a.data(), b.data(), nb) != 0) {
        fprintf(stderr, "ucs2euc and iconv disagree on the sample text\n");
        return 1;
    }
    printf("text: %zu characters (%zu bytes UCS-2, %d bytes EUC-JP)\n", g_text.size(),
           g_text.size() * 2, na);

    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // operator[] yields 0 for a benchmark that never reported, such as one filtered out, so the
    // ratio prints only when both ran.
    double mine = reporter.rate["BM_ucs2euc"], base = reporter.rate["BM_iconv"];
    if (mine > 0 && base > 0) {
        printf("ucs2euc: %.3g chars/s\niconv:   %.3g chars/s\nratio ucs2euc/iconv: %.2f\n", mine,
               base, mine / base);
    }
    return 0;
}
