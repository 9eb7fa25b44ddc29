// The filter box over a folder of 100,000 projects: one keystroke folds the query and tests every
// entry, and should cost at most twice a plain substring scan of one folded word over the same
// folded texts (for two words, the scan of the first). Folding every entry once, when a folder is
// first shown, is measured beside a conversion through iconv per text, for scale.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchmarkRounds.h"
#include "FilterBenchData.h"
#include "catalogue/FilterText.h"
#include "common/CodePage.h"

using namespace velmora;

namespace {

using velmora::bench::Entry;
using velmora::bench::FoldedEntry;

std::vector<FoldedEntry> FoldAll(const std::vector<Entry>& entries) {
    std::vector<FoldedEntry> folded;
    folded.reserve(entries.size());
    for (const Entry& entry : entries) {
        folded.push_back({FoldCp932(entry.path), FoldCp932(entry.title)});
    }
    return folded;
}

const std::vector<FoldedEntry>& Folded() {
    static const std::vector<FoldedEntry> folded = FoldAll(velmora::bench::FilterEntries());
    return folded;
}

// One keystroke: the query folded and every entry tested.
void BM_Keystroke(benchmark::State& state, const char* query) {
    const std::vector<FoldedEntry>& entries = Folded();
    size_t matches = 0;
    for (auto _ : state) {
        std::vector<std::string> words = FilterWords(query);
        matches = 0;
        for (const FoldedEntry& entry : entries) {
            matches += MatchesFilter(words, entry.path, entry.title);
        }
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK_CAPTURE(BM_Keystroke, one_word, "dragon")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Keystroke, two_words, "ゆうしゃ 2000")->Unit(benchmark::kMicrosecond);

// The reference: one word already folded, looked for in each entry's path and then its title.
void BM_PlainFind(benchmark::State& state, const char* foldedWord) {
    const std::vector<FoldedEntry>& entries = Folded();
    velmora::bench::RunPlainScan(state, entries, foldedWord);
}
BENCHMARK_CAPTURE(BM_PlainFind, dragon, "dragon")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainFind, yuusha, "ユウシャ")->Unit(benchmark::kMicrosecond);

// Folding a whole folder when it is first shown.
void BM_FoldAllEntries(benchmark::State& state) {
    const std::vector<Entry>& entries = velmora::bench::FilterEntries();
    for (auto _ : state) {
        std::vector<FoldedEntry> folded = FoldAll(entries);
        benchmark::DoNotOptimize(folded.data());
        // Giving the texts back belongs to leaving the folder, not to showing it.
        state.PauseTiming();
        folded = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(entries.size()));
}
BENCHMARK(BM_FoldAllEntries)->Unit(benchmark::kMillisecond);

// For scale: converting each text with a converter of its own, not even folding it.
void BM_IconvEachEntry(benchmark::State& state) {
    const std::vector<Entry>& entries = velmora::bench::FilterEntries();
    for (auto _ : state) {
        for (const Entry& entry : entries) {
            benchmark::DoNotOptimize(codepage::Cp932ToUtf8(entry.path));
            benchmark::DoNotOptimize(codepage::Cp932ToUtf8(entry.title));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(entries.size()));
}
BENCHMARK(BM_IconvEachEntry)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The conversion table is built once per process, on the first fold.
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(FoldCp932("a"));
    std::chrono::duration<double, std::milli> built = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "conversion table built in %.2f ms\n", built.count());

    velmora::bench::FilterEntries();
    Folded();
    velmora::bench::BenchmarkRounds rounds;
    if (!rounds.RunCases(argc, argv)) {
        return 1;
    }

    using velmora::bench::Bound;
    const std::string scan = "plain scan of one folded word";
    velmora::bench::PrintGoalLines({
        {"filter text: one keystroke, one word (dragon)",
         rounds.Ratio("BM_Keystroke/one_word", "BM_PlainFind/dragon"), scan, Bound::AtMost, 2.0},
        {"filter text: one keystroke, two words (ゆうしゃ 2000)",
         rounds.Ratio("BM_Keystroke/two_words", "BM_PlainFind/yuusha"), scan + " (ユウシャ)",
         Bound::AtMost, 2.0},
        {"filter text: folding every entry of a folder",
         rounds.Ratio("BM_FoldAllEntries", "BM_IconvEachEntry"),
         "an iconv conversion of each text"},
    });
    return 0;
}
