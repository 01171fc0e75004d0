// The shared body of the benchmark programs' main.
#include "tests/support/bench_run.h"

namespace benchutil {

int run(int& argc, char** argv, const std::function<void(const BestTimes&)>& summary) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BestTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (summary) summary(reporter);
    return 0;
}

}  // namespace benchutil
