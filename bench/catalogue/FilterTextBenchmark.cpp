// The filter box over a folder of 100,000 projects: one keystroke folds the query and tests every
// entry, and should cost at most twice a plain substring scan of one folded word over the same
// folded texts. Folding every entry once, when a folder is first shown, is measured beside a
// conversion through iconv per text.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "PlainScan.h"
#include "catalogue/FilterText.h"
#include "common/CodePage.h"

using namespace velmora;

namespace {

constexpr int kEntries = 100000;

struct Entry {
    std::string path; // CP932
    std::string title;
};

using velmora::bench::FoldedEntry;

std::string Cp932(const std::string& utf8) {
    return codepage::Utf8ToCp932(utf8).value();
}

// Folder and project names as people keep them: Japanese and ASCII, full- and half-width.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = [] {
        const char* folders[] = {"rpg2000", "ツクール2000", "フリーゲーム", "完成品",
                                 "体験版",  "RPG_Maker",    "ﾂｸｰﾙ作品",     "downloads",
                                 "短編集",  "old games"};
        const char* projects[] = {"勇者の旅",   "Dragon Quest",       "魔王討伐",    "ﾀﾞﾝｼﾞｮﾝ探索",
                                  "Hero_Story", "ゆうしゃのぼうけん", "SkyFortress", "星の記憶",
                                  "ＲＰＧ大作", "Mystic Forest",      "ねこの森",    "Project"};
        const char* titles[] = {"勇者の旅 第%d章",
                                "Dragon Quest Fan Game %d",
                                "魔王を倒せ！ Ver.%d",
                                "ダンジョン探索記 その%d",
                                "Hero Story %d",
                                "ユウシャのぼうけん%d",
                                "Sky Fortress - Episode %d",
                                "星の記憶 ～第%d話～",
                                "ＲＰＧ大作 Ｐａｒｔ%d",
                                "Mystic Forest %d",
                                "ねこの森のおはなし%d",
                                "無題%d"};
        std::mt19937 random(2000);
        std::vector<Entry> made;
        made.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            const char* folder = folders[random() % std::size(folders)];
            const char* project = projects[random() % std::size(projects)];
            char title[128];
            std::snprintf(title, sizeof title, titles[random() % std::size(titles)],
                          static_cast<int>(random() % 20) + 1);
            made.push_back({Cp932(std::string("/home/user/games/") + folder + "/" + project + "_" +
                                  std::to_string(i) + "/"),
                            Cp932(title)});
        }
        return made;
    }();
    return entries;
}

std::vector<FoldedEntry> FoldAll(const std::vector<Entry>& entries) {
    std::vector<FoldedEntry> folded;
    folded.reserve(entries.size());
    for (const Entry& entry : entries) {
        folded.push_back({FoldCp932(entry.path), FoldCp932(entry.title)});
    }
    return folded;
}

const std::vector<FoldedEntry>& Folded() {
    static const std::vector<FoldedEntry> folded = FoldAll(Entries());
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
    const std::vector<Entry>& entries = Entries();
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
    const std::vector<Entry>& entries = Entries();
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

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Entries();
    Folded();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
