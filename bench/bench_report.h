// The reporter of the benchmarks: Google Benchmark's console output, plus
// the time per iteration of each benchmark, so that main can print how each
// measurement compares with its baseline from the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TimeReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;      // real time per iteration
    std::map<std::string, double> cpu_ns;  // CPU time per iteration (other work shares the machine)

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations <= 0) continue;
            const double n = static_cast<double>(r.iterations);
            ns[r.benchmark_name()] = r.real_accumulated_time * 1e9 / n;
            cpu_ns[r.benchmark_name()] = r.cpu_accumulated_time * 1e9 / n;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // "<what> <mine> T us, <base> T us: R" in CPU time, R = mine / base
    // ("x the time"), or base / mine ("x as fast") when as_fast.
    void Ratio(const char* what, const char* mine, const char* base, bool as_fast = false) {
        const double a = cpu_ns[mine], b = cpu_ns[base];
        if (a <= 0 || b <= 0) return;
        printf("%-22s %s %.4g us, %s %.4g us: %.2fx %s\n", what, mine, a / 1e3, base, b / 1e3,
               as_fast ? b / a : a / b, as_fast ? "as fast" : "the time");
    }
};
