#pragma once
// The reference of the filter benchmarks: one word, already folded, looked for with a plain
// substring search in each entry's folded path and then its title. Both benchmarks compare
// against this same loop, so their ratios say the same thing.
#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::bench {

struct FoldedEntry {
    std::string path;
    std::string title;
};

inline void RunPlainScan(benchmark::State& state, const std::vector<FoldedEntry>& entries,
                         std::string_view word) {
    size_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const FoldedEntry& entry : entries) {
            matches += std::string_view(entry.path).find(word) != std::string_view::npos ||
                       std::string_view(entry.title).find(word) != std::string_view::npos;
        }
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
}

} // namespace velmora::bench
