// The presence checks of the project list on real folders: a catalogue folder of N projects
// (10,000 and 100,000) in one parent folder on disk, of which 0% or 10% are gone, checked by
// the real file service, against a plain stat(2) of the same paths in the same run. Goal: at
// most 2.00x the stat, missing entries included.
//
// Two measures against that reference:
//  - the service's check of every path, one after the other (what a check costs);
//  - the project list's marking of the whole folder through the real window path (the tracker,
//    its queue per mount and its hand-over of answers) until every entry is marked, with the
//    background let run at a whole core: what the user waits for, minus the pacing that keeps
//    an idle window from holding a core.
// The folders are made once under $TMPDIR and removed at the end; the first round warms the
// kernel's caches for every case alike.
#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "BenchmarkRounds.h"
#include "catalogue/FolderTree.h"
#include "catalogue/ui/ProjectStatusTracker.h"
#include "platform/LinuxMountTable.h"
#include "platform/LinuxProjectFileService.h"
#include "platform/PathWork.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

struct Projects {
    std::vector<std::string> paths; // catalogue texts ("/…/games/p123/")
};

std::string& Root() {
    static std::string root;
    return root;
}

// N project folders, every tenth one gone when `missing`; made once per size.
const Projects& ProjectsOf(int count, bool missing) {
    static std::map<std::pair<int, bool>, Projects> made;
    auto [found, added] = made.try_emplace({count, missing});
    if (!added) {
        return found->second;
    }
    const std::string parent = Root() + "/games" + std::to_string(count);
    if (!fs::exists(parent)) {
        fs::create_directories(parent);
        for (int i = 0; i < count; ++i) {
            const std::string folder = parent + "/p" + std::to_string(i);
            fs::create_directory(folder);
            std::ofstream(folder + "/RPG_RT.lmt") << "x";
        }
    }
    for (int i = 0; i < count; ++i) {
        // The gone ones name folders that are not there.
        const bool gone = missing && i % 10 == 3;
        found->second.paths.push_back(parent + (gone ? "/gone" : "/p") + std::to_string(i) + "/");
    }
    return found->second;
}

void BM_PlainStat(benchmark::State& state) {
    const Projects& projects = ProjectsOf(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        int present = 0;
        for (const std::string& path : projects.paths) {
            struct stat info {};
            present += ::stat(path.c_str(), &info) == 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(present);
    }
}

void BM_ServiceCheck(benchmark::State& state) {
    const Projects& projects = ProjectsOf(static_cast<int>(state.range(0)), state.range(1) != 0);
    const WineEnvironment wine;
    for (auto _ : state) {
        state.PauseTiming();
        // What a pass learns stays with its service; every round starts afresh.
        LinuxProjectFileService files("");
        state.ResumeTiming();
        int present = 0;
        for (const std::string& path : projects.paths) {
            present += files.ProjectPresence(path, wine) == ProjectFileService::Presence::Present;
        }
        if (present != static_cast<int>(projects.paths.size() -
                                        (state.range(1) != 0 ? projects.paths.size() / 10 : 0))) {
            state.SkipWithError("the checks did not find what is on disk");
        }
    }
}

void BM_ListMarking(benchmark::State& state) {
    const Projects& projects = ProjectsOf(static_cast<int>(state.range(0)), state.range(1) != 0);
    FolderTree tree;
    Folder* folder = AddFolder(tree, nullptr, "games");
    for (const std::string& path : projects.paths) {
        folder->Items()->AddItem()->SetField(0, path);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto work = std::make_shared<PathWork>(std::make_shared<LinuxMountTable>());
        work->SetBackgroundShare(1.0, false);
        ProjectStatusTracker tracker(std::make_shared<LinuxProjectFileService>(""), nullptr, work);
        state.ResumeTiming();
        tracker.ShowFolder(folder);
        const std::string& last = projects.paths.back();
        QElapsedTimer limit;
        limit.start();
        std::size_t marked = 0;
        while (marked < projects.paths.size() && limit.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // The answers come in order within the mount; the last path tells the end.
            if (tracker.PresenceOf(last) != ProjectStatusTracker::Presence::NotAsked) {
                marked = projects.paths.size();
                for (const std::string& path : projects.paths) {
                    if (tracker.PresenceOf(path) == ProjectStatusTracker::Presence::NotAsked) {
                        marked = 0;
                        break;
                    }
                }
            }
        }
        if (marked < projects.paths.size()) {
            state.SkipWithError("the folder was not marked in time");
        }
    }
}

// The smoke run makes the small folder only.
std::vector<int> Counts(bool quick) {
    return quick ? std::vector<int>{10000} : std::vector<int>{10000, 100000};
}

void Register(bool quick) {
    for (auto [name, function] :
         {std::pair{"BM_PlainStat", &BM_PlainStat}, std::pair{"BM_ServiceCheck", &BM_ServiceCheck},
          std::pair{"BM_ListMarking", &BM_ListMarking}}) {
        auto* b = benchmark::RegisterBenchmark(name, function);
        b->ArgNames({"entries", "missing10"});
        for (int count : Counts(quick)) {
            for (int missing : {0, 1}) {
                b->Args({count, missing});
            }
        }
        b->Unit(benchmark::kMillisecond)->UseRealTime();
        if (function == &BM_ListMarking) {
            b->Iterations(1);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::string pattern = (fs::temp_directory_path() / "velmora-presence-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    Root() = pattern;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        quick = quick || std::string(argv[i]) == "--quick";
    }
    Register(quick);
    bench::BenchmarkRounds rounds;
    const bool ran = rounds.RunCases(argc, argv);
    std::vector<bench::GoalLine> lines;
    for (int count : Counts(quick)) {
        const std::string size = std::to_string(count);
        for (const char* missing : {"0", "1"}) {
            const std::string args = "/entries:" + size + "/missing10:" + missing;
            const std::string what =
                size + " entries, " + (missing[0] == '1' ? "10%" : "0%") + " gone";
            const std::string reference = "plain stat of the same paths (" + what + ")";
            lines.push_back({"presence check by the file service, " + what,
                             rounds.Ratio("BM_ServiceCheck" + args, "BM_PlainStat" + args),
                             reference, bench::Bound::AtMost, 2.0});
            lines.push_back({"marking the folder in the project list, " + what,
                             rounds.Ratio("BM_ListMarking" + args, "BM_PlainStat" + args),
                             reference, bench::Bound::AtMost, 2.0});
        }
    }
    std::error_code ignored;
    fs::remove_all(Root(), ignored);
    bench::PrintGoalLines(lines);
    return ran ? 0 : 1;
}
