// Shared by the window benchmarks: the toolkit opened as the customizer opens
// it (EUC-JP locale, application class, fallback font list), and CPU-time
// rounds of Google Benchmark whose medians and spread main prints.
#pragma once

#include "bench_report.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "appshell.h"

// Opens the display and the application shell, unmapped; false (with a
// message) without a display or the EUC-JP locale.
inline bool BenchOpenToolkit(const char* prog) {
    const char* display = getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        fprintf(stderr, "%s: needs an X display (scripts/bench.sh starts Xvfb)\n", prog);
        return false;
    }
    if (setlocale(LC_ALL, "ja_JP.eucJP") == nullptr) {
        fprintf(stderr, "%s: the ja_JP.eucJP locale is missing (scripts/install-deps.sh)\n", prog);
        return false;
    }
    // As the customizer's fallback resources.
    static String fallback[] = {
        const_cast<char*>("*.fontList: -dt-interface system-medium-r-normal-s*-*-*-*-*-*-*-*-*:,"
                          "-*-fixed-medium-r-*-*-14-*:"),
        nullptr,
    };
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    first_window = XtVaAppInitialize(&AppContext, "TabBookTest", nullptr, 0, &argc, argv, fallback,
                                     XmNmappedWhenManaged, False, nullptr);
    return first_window != nullptr;
}

// Runs the benchmarks rounds times; each pair (mine, base) gets one ratio of
// CPU time per round. Prints, per pair, the median of the rounds' ratios with
// the lowest and highest, and the median times.
struct BenchPair {
    const char* what;
    const char* mine;
    const char* base;
    double target;  // 0: none
};

// Rounds from the first argument left after benchmark::Initialize (default 5).
inline int BenchRounds(int argc, char** argv) {
    const int n = argc > 1 ? atoi(argv[1]) : 0;
    return n > 0 ? n : 5;
}

// Returns how many targets the medians missed.
inline int BenchRunRounds(int rounds, const std::vector<BenchPair>& pairs) {
    std::vector<std::vector<double>> ratios(pairs.size()), mine(pairs.size()), base(pairs.size());
    for (int r = 0; r < rounds; r++) {
        TimeReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        for (size_t i = 0; i < pairs.size(); i++) {
            const double a = reporter.cpu_ns[pairs[i].mine], b = reporter.cpu_ns[pairs[i].base];
            if (a <= 0 || b <= 0) continue;
            ratios[i].push_back(a / b);
            mine[i].push_back(a);
            base[i].push_back(b);
        }
    }
    benchmark::Shutdown();
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    int missed = 0;
    printf("\nCPU time, median of %d rounds (lowest-highest ratio):\n", rounds);
    for (size_t i = 0; i < pairs.size(); i++) {
        if (ratios[i].empty()) continue;
        const double m = median(ratios[i]);
        const auto [lo, hi] = std::minmax_element(ratios[i].begin(), ratios[i].end());
        printf("%-34s %8.1f us, floor %8.1f us: %.2fx (%.2f-%.2f)", pairs[i].what,
               median(mine[i]) / 1e3, median(base[i]) / 1e3, m, *lo, *hi);
        if (pairs[i].target > 0) {
            printf("  target <= %.1fx: %s", pairs[i].target,
                   m <= pairs[i].target ? "met" : "MISSED");
            missed += m > pairs[i].target;
        }
        printf("\n");
    }
    return missed;
}
