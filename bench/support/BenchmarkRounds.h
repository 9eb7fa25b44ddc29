#pragma once
// Google Benchmark programs with goals: runs their cases in rounds (repetitions) and keeps each
// case's time per iteration of each round, so that a goal line can state a ratio between two
// cases with its spread. The console shows what it always shows; with several rounds, only the
// summary of the rounds.
//
//   PROGRAM [--quick] [--benchmark_... options]
//
// --quick is the smoke run: each case once, for a short time, to show that it still runs.
// Otherwise each case runs five rounds, unless --benchmark_repetitions says otherwise.
#include <benchmark/benchmark.h>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "GoalLine.h"

namespace velmora::bench {

// Whether this is the smoke run (--quick): a case of a fixed size or iteration count that
// would take long may make itself smaller then.
inline bool& QuickRun() {
    static bool quick = false;
    return quick;
}

class BenchmarkRounds : public benchmark::ConsoleReporter {
public:
    // Colours on a terminal only, plain text into a file or a pipe.
    BenchmarkRounds()
        : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                if (!run.error_occurred && run.iterations > 0) {
                    seconds_[CaseName(run)].push_back(run.real_accumulated_time /
                                                      static_cast<double>(run.iterations));
                }
                if (run.repetitions > 1 && !run.error_occurred) {
                    continue;
                }
            }
            shown.push_back(run);
        }
        if (!shown.empty()) {
            benchmark::ConsoleReporter::ReportRuns(shown);
        }
    }

    // Seconds per iteration of each round of a case, named as the benchmark prints it without
    // its options ("BM_Refilter/dragon", "BM_SortByTitle/100000"); empty when it did not run.
    std::vector<double> Seconds(const std::string& name) const {
        auto found = seconds_.find(name);
        return found == seconds_.end() ? std::vector<double>{} : found->second;
    }

    // The measure case over the reference case, round by round.
    Spread Ratio(const std::string& measure, const std::string& reference) const {
        return RatioSpread(Seconds(measure), Seconds(reference));
    }

    // Runs the program's cases with this as their reporter; false when an argument was not
    // understood (it has been named on stderr).
    bool RunCases(int argc, char** argv, int fullRounds = 5) {
        std::vector<std::string> arguments;
        if (argc > 0) {
            arguments.emplace_back(argv[0]);
        }
        bool quick = false;
        bool roundsGiven = false;
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--quick") == 0) {
                quick = true;
                continue;
            }
            roundsGiven |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
            arguments.emplace_back(argv[i]);
        }
        QuickRun() = quick;
        if (quick) {
            arguments.emplace_back("--benchmark_min_time=0.01");
            arguments.emplace_back("--benchmark_repetitions=1");
        } else if (!roundsGiven) {
            arguments.push_back("--benchmark_repetitions=" + std::to_string(fullRounds));
        }
        std::vector<char*> pointers;
        for (std::string& argument : arguments) {
            pointers.push_back(argument.data());
        }
        pointers.push_back(nullptr);
        int count = static_cast<int>(arguments.size());
        benchmark::Initialize(&count, pointers.data());
        if (benchmark::ReportUnrecognizedArguments(count, pointers.data())) {
            return false;
        }
        benchmark::RunSpecifiedBenchmarks(this);
        benchmark::Shutdown();
        return true;
    }

private:
    static std::string CaseName(const Run& run) {
        return run.run_name.args.empty() ? run.run_name.function_name
                                         : run.run_name.function_name + "/" + run.run_name.args;
    }

    std::map<std::string, std::vector<double>> seconds_;
};

} // namespace velmora::bench
