// Times the project search against `find ROOT -name RPG_RT.lmt` on a generated tree of about
// 100,000 folders with 1,000 projects, warm cache, and the duplicate test's cost with a
// folder that already holds 50,000 entries.
//
// find walks with one thread. The search as the program runs it reads ahead with three helper
// threads, so its ratio to find says what the user waits, not how the walks compare; the walk
// without read-ahead, on one thread as find, is the line that compares like with like. None of
// the ratios has a goal; they are stated for scale.
//   velmora_search_bench [--quick] [--rounds N] [--root EXISTING_TREE] [--keep 1]
// --quick is the smoke run: a tree of a tenth of the size, one round.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "FindReference.h"
#include "GoalLine.h"
#include "catalogue/TCustomItems.h"
#include "search/FoundProjectAdder.h"
#include "search/ItemsFoundProjectTarget.h"
#include "search/ProjectTitle.h"
#include "search/SearchWalk.h"

namespace {

using Clock = std::chrono::steady_clock;
using velmora::bench::RunFind;
using velmora::bench::SpreadOf;
namespace fs = std::filesystem;

int areas = 10;
constexpr int kGroupsPerArea = 100;
constexpr int kLeavesPerGroup = 99;

void MakeTree(const fs::path& root) {
    const std::string ini =
        "[RPG_RT]\r\nGameTitle=\x83\x65\x83\x58\x83\x67\r\nFullPackageFlag=0\r\n";
    for (int a = 0; a < areas; ++a) {
        // Some Japanese names: エリア, グループ, ゲーム.
        fs::path area =
            root / (a % 3 == 0 ? "\xe3\x82\xa8\xe3\x83\xaa\xe3\x82\xa2" + std::to_string(a)
                               : "area" + std::to_string(a));
        for (int g = 0; g < kGroupsPerArea; ++g) {
            fs::path group =
                area / (g % 10 == 0
                            ? "\xe3\x82\xb0\xe3\x83\xab\xe3\x83\xbc\xe3\x83\x97" + std::to_string(g)
                            : "Group" + std::to_string(g));
            for (int l = 0; l < kLeavesPerGroup; ++l) {
                fs::path leaf = group / (l % 10 == 0 ? "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0" +
                                                           std::to_string(l)
                                                     : "data" + std::to_string(l));
                fs::create_directories(leaf);
                if (l == 7) {
                    std::ofstream(leaf / "RPG_RT.lmt", std::ios::binary) << "LcfMapTree";
                    std::ofstream(leaf / "RPG_RT.ini", std::ios::binary) << ini;
                    std::ofstream(leaf / "RPG_RT.ldb", std::ios::binary) << "LcfDataBase";
                }
            }
        }
    }
}

// The search as the program runs it: walk, title reading, adding into a folder's entries.
double RunSearch(const std::string& root, velmora::TCustomItems& items, bool noDuplicates,
                 int& added, int helpers = 3) {
    auto start = Clock::now();
    velmora::ItemsFoundProjectTarget target(items);
    velmora::FoundProjectAdder adder(target, noDuplicates);
    velmora::SearchWalk walk;
    walk.helperThreads = helpers;
    added = 0;
    walk.onFound = [&](const velmora::FoundProject& project) {
        added += adder.AddFoundProject(project.path, velmora::ReadProjectTitle(project.hostPath));
    };
    walk.Run(root);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 7;
    std::string givenRoot;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            rounds = 1;
            areas = 1;
            continue;
        }
        if (i + 1 == argc) {
            break;
        }
        if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--root") == 0) {
            givenRoot = argv[i + 1];
        } else if (std::strcmp(argv[i], "--keep") == 0) {
            keep = std::atoi(argv[i + 1]) != 0;
        }
        ++i;
    }
    fs::path root = givenRoot;
    bool generated = false;
    if (root.empty()) {
        std::string pattern = fs::temp_directory_path() / "velmora-search-bench-XXXXXX";
        root = mkdtemp(pattern.data());
        std::printf("generating %d folders in %s ...\n",
                    areas + areas * kGroupsPerArea + areas * kGroupsPerArea * kLeavesPerGroup,
                    root.c_str());
        MakeTree(root);
        generated = true;
    }
    const std::string rootText = root.string();

    // Warm the cache once with each.
    RunFind(rootText);
    int added = 0;
    {
        velmora::TCustomItems items;
        RunSearch(rootText, items, false, added);
    }
    std::printf("projects found: %d\n", added);

    std::vector<double> findTimes, searchTimes, serialTimes, emptyDupTimes, fullDupTimes;
    for (int r = 0; r < rounds; ++r) {
        findTimes.push_back(RunFind(rootText));
        velmora::TCustomItems items;
        searchTimes.push_back(RunSearch(rootText, items, false, added));
        velmora::TCustomItems serialItems;
        serialTimes.push_back(RunSearch(rootText, serialItems, false, added, 0));

        velmora::TCustomItems empty;
        emptyDupTimes.push_back(RunSearch(rootText, empty, true, added));
        velmora::TCustomItems full;
        for (int i = 0; i < 50000; ++i) {
            velmora::TCustomItem* item = full.AddItem();
            item->SetField(0, "/elsewhere/Game" + std::to_string(i) + "/");
            item->SetField(1, "title");
        }
        fullDupTimes.push_back(RunSearch(rootText, full, true, added));
    }
    // Each ratio round by round, as the goal lines state them.
    using velmora::bench::RatioSpread;
    const velmora::bench::Spread searchRatio = RatioSpread(searchTimes, findTimes);
    const velmora::bench::Spread serialRatio = RatioSpread(serialTimes, findTimes);
    const velmora::bench::Spread duplicateRatio = RatioSpread(fullDupTimes, emptyDupTimes);
    std::printf("find -name RPG_RT.lmt : %8.1f ms (median of %d, one thread)\n",
                SpreadOf(findTimes).median * 1000, rounds);
    std::printf("search                : %8.1f ms   ratio search/find = %.2f (three helper "
                "threads read ahead)\n",
                SpreadOf(searchTimes).median * 1000, searchRatio.median);
    std::printf("search, no read-ahead : %8.1f ms   ratio = %.2f (one thread, like with like)\n",
                SpreadOf(serialTimes).median * 1000, serialRatio.median);
    std::printf("no-duplicates, empty  : %8.1f ms\n", SpreadOf(emptyDupTimes).median * 1000);
    std::printf("no-duplicates, 50,000 : %8.1f ms   ratio = %.2f\n",
                SpreadOf(fullDupTimes).median * 1000, duplicateRatio.median);
    if (generated && keep) {
        std::printf("tree kept in %s\n", root.c_str());
    } else if (generated) {
        fs::remove_all(root);
    }
    const std::string findLine = "find -name RPG_RT.lmt, one thread";
    velmora::bench::PrintGoalLines({
        {"core search: walk without read-ahead, one thread (like with like)", serialRatio,
         findLine},
        {"core search: walk with three helper threads reading ahead (as the program runs it)",
         searchRatio, findLine},
        {"core search: no duplicates into a folder of 50,000 entries", duplicateRatio,
         "no duplicates into an empty folder"},
    });
    return 0;
}
