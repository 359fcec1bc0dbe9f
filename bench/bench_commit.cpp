// The server's commit of buffered writes to a profile file, on the largest
// file it edits (2 MB, 1,000 sections) with the most writes a commit holds
// (256), against a baseline in the same run: one pass over the same text
// that finds every line and copies the text out, the least any editor does.
// Also the same commit with a single write: what a commit costs should not
// grow with its writes. Prints the time of each and the ratios.
#include <benchmark/benchmark.h>

#include "bench_report.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "profile_edit.h"
#include "server_core.h"

namespace {

std::string g_text;
std::vector<ProfileEdit> g_edits;  // replaced keys, added keys, added sections

void Setup() {
    const int sections = 1000;
    const size_t per_section = (IM_EDIT_FILE_MAX - 4096) / sections;
    for (int s = 0; s < sections; s++) {
        g_text += "[S" + std::to_string(s) + "]\n";
        const size_t start = g_text.size();
        for (int k = 0; g_text.size() - start + 80 < per_section; k++) {
            g_text += "key" + std::to_string(k) + "=" + std::string(60, 'v') + "\n";
        }
        g_text += "\n";
    }
    for (int i = 0; i < IM_PENDING_EDITS_MAX; i++) {
        const std::string section = "S" + std::to_string(i % 16 == 15 ? 1000 + i : i * 37 % 1000);
        const std::string key = "key" + std::to_string(i % 2 ? i % 20 : 1000 + i);
        g_edits.push_back({section, key, "new" + std::to_string(i)});
    }
}

void BM_Commit(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = g_text;
        const int ok = ProfileSetValues(&text, g_edits, nullptr);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_text.size());
}

void BM_CommitOneWrite(benchmark::State& state) {
    const std::vector<ProfileEdit> one(g_edits.begin(), g_edits.begin() + 1);
    for (auto _ : state) {
        std::string text = g_text;
        const int ok = ProfileSetValues(&text, one, nullptr);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_text.size());
}

// Every line found, its first byte looked at, the text copied out.
void BM_OnePass(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = g_text;
        std::string out;
        out.reserve(text.size());
        size_t headers = 0;
        for (size_t pos = 0; pos < text.size();) {
            const char* nl =
                static_cast<const char*>(memchr(text.data() + pos, '\n', text.size() - pos));
            const size_t end = nl ? static_cast<size_t>(nl - text.data()) + 1 : text.size();
            headers += text[pos] == '[';
            out.append(text, pos, end - pos);
            pos = end;
        }
        benchmark::DoNotOptimize(headers);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_text.size());
}

BENCHMARK(BM_Commit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitOneWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Setup();
    // The commit must succeed, or its time means nothing.
    std::string text = g_text;
    const char* why = "";
    if (!ProfileSetValues(&text, g_edits, &why)) {
        fprintf(stderr, "commit refused: %s\n", why);
        return 1;
    }
    printf("file: %zu bytes, 1000 sections; commit: %zu writes; result: %zu bytes\n", g_text.size(),
           g_edits.size(), text.size());
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Ratio("commit of 256 writes", "BM_Commit", "BM_OnePass");
    reporter.Ratio("commit of 1 write", "BM_CommitOneWrite", "BM_OnePass");
    reporter.Ratio("256 writes against 1", "BM_Commit", "BM_CommitOneWrite");
    return 0;
}
