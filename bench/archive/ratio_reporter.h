#pragma once
// A console reporter that also prints how one benchmark's time compares with another's measured
// in the same run, with the limit the comparison should stay under.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace velmor::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string measured, std::string baseline, double limit)
        : m_measured(std::move(measured)), m_baseline(std::move(baseline)), m_limit(limit) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                m_seconds[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        auto measured = m_seconds.find(m_measured);
        auto baseline = m_seconds.find(m_baseline);
        if (measured == m_seconds.end() || baseline == m_seconds.end()) {
            return;
        }
        const double ratio = measured->second / baseline->second;
        std::printf("\n%s / %s = %.2f (limit %.2f): %s\n", m_measured.c_str(), m_baseline.c_str(),
                    ratio, m_limit, ratio <= m_limit ? "within" : "OVER");
    }

private:
    std::string m_measured;
    std::string m_baseline;
    double m_limit;
    std::map<std::string, double> m_seconds;
};

// Runs the registered benchmarks with the reporter.
inline int RunWithRatio(int argc, char** argv, RatioReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace velmor::bench
