#pragma once
// What the filter benchmarks share: the 100,000 entries they filter, and their reference, one
// word already folded looked for with a plain substring search in each entry's folded path and
// then its title. Both benchmarks use the same entries and compare against the same loop, so
// their ratios say the same thing.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/CodePage.h"

namespace velmora::bench {

constexpr int kFilterEntries = 100000;

struct Entry {
    std::string path; // CP932
    std::string title;
};

// Folder and project names as people keep them: Japanese and ASCII, full- and half-width. The
// same entries on every call; a text CP932 cannot hold stops the benchmark.
inline const std::vector<Entry>& FilterEntries() {
    static const std::vector<Entry> entries = [] {
        auto cp932 = [](const std::string& utf8) { return codepage::Utf8ToCp932(utf8).value(); };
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
        made.reserve(kFilterEntries);
        for (int i = 0; i < kFilterEntries; ++i) {
            const char* folder = folders[random() % std::size(folders)];
            const char* project = projects[random() % std::size(projects)];
            char title[128];
            std::snprintf(title, sizeof title, titles[random() % std::size(titles)],
                          static_cast<int>(random() % 20) + 1);
            made.push_back({cp932(std::string("/home/user/games/") + folder + "/" + project + "_" +
                                  std::to_string(i) + "/"),
                            cp932(title)});
        }
        return made;
    }();
    return entries;
}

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
