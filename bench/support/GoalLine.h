#pragma once
// The goal lines of the benchmarks. A benchmark that has a goal prints, after all its other
// output, one line per goal in this one format, and scripts/bench.sh gathers them from every
// benchmark:
//
//   GOAL | <measure> | <ratio>x (<low>-<high>, <n> rounds) | <reference> | <goal> | <verdict>
//
// The ratio is the measure over its reference, both taken in the same run, as the median of the
// rounds with the lowest and highest round beside it. The goal is "at most 2.00x" or
// "at least 0.50x"; the verdict "holds" or "MISSED", judged on the median, or "not measured"
// when either side did not run (a filter left it out). A ratio stated for scale, without a
// goal, takes the same form with the goal "none" and the verdict "-", so that every figure a
// benchmark states is read the same way.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace velmora::bench {

// A figure over several rounds.
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
    size_t rounds = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
    Spread spread;
    if (values.empty()) {
        return spread;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    spread.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    spread.low = values.front();
    spread.high = values.back();
    spread.rounds = n;
    return spread;
}

// Round i of the measure over round i of its reference: the rounds of the two alternate or run
// close together, so a disturbance of the machine touches both sides of one round.
inline Spread RatioSpread(const std::vector<double>& measure,
                          const std::vector<double>& reference) {
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(measure.size(), reference.size()); ++i) {
        if (reference[i] > 0) {
            ratios.push_back(measure[i] / reference[i]);
        }
    }
    return SpreadOf(std::move(ratios));
}

enum class Bound { None, AtMost, AtLeast };

struct GoalLine {
    std::string measure;   // what is measured, e.g. "refilter of one keystroke (dragon)"
    Spread ratio;          // the measure over the reference
    std::string reference; // what it is measured against, in the same run
    Bound bound = Bound::None;
    double limit = 0;
};

inline bool Measured(const GoalLine& line) {
    return line.ratio.rounds > 0 && std::isfinite(line.ratio.median);
}

inline bool Holds(const GoalLine& line) {
    switch (line.bound) {
    case Bound::AtMost:
        return Measured(line) && line.ratio.median <= line.limit;
    case Bound::AtLeast:
        return Measured(line) && line.ratio.median >= line.limit;
    case Bound::None:
        break;
    }
    return false;
}

inline std::string FormatGoalLine(const GoalLine& line) {
    char ratio[96] = "-";
    if (Measured(line)) {
        if (line.ratio.rounds > 1) {
            std::snprintf(ratio, sizeof ratio, "%.2fx (%.2f-%.2f, %zu rounds)", line.ratio.median,
                          line.ratio.low, line.ratio.high, line.ratio.rounds);
        } else {
            std::snprintf(ratio, sizeof ratio, "%.2fx (1 round)", line.ratio.median);
        }
    }
    char goal[48] = "none";
    if (line.bound != Bound::None) {
        std::snprintf(goal, sizeof goal, "%s %.2fx",
                      line.bound == Bound::AtMost ? "at most" : "at least", line.limit);
    }
    const char* verdict = line.bound == Bound::None ? "-"
                          : !Measured(line)         ? "not measured"
                          : Holds(line)             ? "holds"
                                                    : "MISSED";
    return "GOAL | " + line.measure + " | " + ratio + " | " + line.reference + " | " + goal +
           " | " + verdict;
}

// Prints the lines after everything else the benchmark wrote.
inline void PrintGoalLines(const std::vector<GoalLine>& lines) {
    std::fflush(stderr);
    std::fflush(stdout);
    std::printf("\n");
    for (const GoalLine& line : lines) {
        std::printf("%s\n", FormatGoalLine(line).c_str());
    }
    std::fflush(stdout);
}

} // namespace velmora::bench
