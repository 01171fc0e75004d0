// What every benchmark program shares: a console reporter that also keeps the best time of each
// benchmark, in nanoseconds, and the run that hands it to the program's own summary (ratios, growth).
#pragma once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace benchutil {

class BestTimes : public benchmark::ConsoleReporter {
public:
    BestTimes() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            // Keyed without the repetition count, so repeated runs of one benchmark meet under one name.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            auto [it, inserted] = best_.try_emplace(name, std::numeric_limits<double>::infinity());
            it->second = std::min(it->second, ns);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    /// The best time of the benchmark of this name ("BM_X" or "BM_X/100"), if it ran.
    std::optional<double> of(const std::string& name) const {
        const auto it = best_.find(name);
        return it == best_.end() ? std::nullopt : std::optional<double>(it->second);
    }
    std::optional<double> at(const std::string& name, int n) const { return of(name + "/" + std::to_string(n)); }

private:
    std::map<std::string, double> best_;
};

/// The body of a benchmark program's main: reads the benchmark flags, taking them out of argc and argv
/// (an unknown one is an error: status 1), runs the benchmarks through a BestTimes reporter, then `summary`, whose
/// lines follow the table. Returns the program's exit status.
int run(int& argc, char** argv, const std::function<void(const BestTimes&)>& summary = {});

}  // namespace benchutil
