// Loading, saving and showing a catalogue that holds one very long field (16 MiB of title, as a
// pasted one was before paste held titles to a limit) against a catalogue of the same size made
// of ordinary entries. Per byte, the long field must cost no more than the short entries: the
// goal of each is at most 1.00x. The reference is the same amount of catalogue, so the figure
// says whether anything reads, writes or shows a field in a way that grows faster than its
// length. Showing is the real project list on Qt's offscreen platform, painted once.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#include "BenchmarkRounds.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/FolderTree.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListView.h"
#include "platform/QtDialogService.h"

using namespace velmora;

namespace {

constexpr std::size_t kCatalogueBytes = std::size_t{16} << 20;

// "Velmora" > "RPG", the entries in "RPG".
void FillTree(FolderTree& tree, bool oneLongField) {
    Folder* top = AddFolder(tree, nullptr, "Velmora");
    Folder* rpg = AddFolder(tree, top, "RPG");
    TCustomItems& items = *rpg->Items();
    if (oneLongField) {
        TCustomItem* entry = items.AddItem();
        entry->SetField(0, "/home/user/games/hero/");
        entry->SetField(1, std::string(kCatalogueBytes, 'A'));
        return;
    }
    for (std::size_t bytes = 0, i = 0; bytes < kCatalogueBytes; ++i) {
        TCustomItem* entry = items.AddItem();
        const std::string number = std::to_string(i);
        entry->SetField(0, "/home/user/games/project" + number + "/");
        entry->SetField(1, "title of the game number " + number);
        bytes += entry->GetField(0).size() + entry->GetField(1).size() + 2;
    }
}

std::string CatalogueBytes(bool oneLongField) {
    FolderTree tree;
    FillTree(tree, oneLongField);
    return CatalogueToBytes(tree).value();
}

void BM_Load(benchmark::State& state) {
    const bool longField = state.range(0) == 1;
    const std::string bytes = CatalogueBytes(longField);
    for (auto _ : state) {
        FolderTree tree;
        const CatalogueReadResult result = ReadCatalogueBytes(bytes, tree);
        if (result.status != CatalogueReadStatus::Read || result.damaged) {
            state.SkipWithError("the catalogue did not read back");
        }
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Load)->ArgName("long")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    FolderTree tree;
    FillTree(tree, state.range(0) == 1);
    std::size_t size = 0;
    for (auto _ : state) {
        std::optional<std::string> bytes = CatalogueToBytes(tree);
        size = bytes ? bytes->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_Save)->ArgName("long")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The folder shown in the list and painted, as a start shows the catalogue it loaded.
void BM_Show(benchmark::State& state) {
    FolderTree tree;
    FillTree(tree, state.range(0) == 1);
    Folder* rpg = tree.AtTreeOrderIndex(1);
    Folder* top = tree.AtTreeOrderIndex(0);
    QtDialogService dialogs;
    auto view = std::make_unique<ProjectListView>(tree, dialogs);
    view->resize(800, 600);
    view->show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        tree.SetSelected(top);
        view->Rows().ShowFolder(top);
        QApplication::processEvents();
        state.ResumeTiming();
        tree.SetSelected(rpg);
        view->Rows().ShowFolder(rpg);
        view->viewport()->repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_Show)->ArgName("long")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    velmora::bench::BenchmarkRounds rounds;
    if (!rounds.RunCases(argc, argv)) {
        return 1;
    }
    using velmora::bench::Bound;
    const std::string reference = "16 MiB of ordinary entries";
    velmora::bench::PrintGoalLines({
        {"catalogue load with one 16 MiB title", rounds.Ratio("BM_Load/long:1", "BM_Load/long:0"),
         reference, Bound::AtMost, 1.0},
        {"catalogue save with one 16 MiB title", rounds.Ratio("BM_Save/long:1", "BM_Save/long:0"),
         reference, Bound::AtMost, 1.0},
        {"list showing one 16 MiB title", rounds.Ratio("BM_Show/long:1", "BM_Show/long:0"),
         reference, Bound::AtMost, 1.0},
    });
    return 0;
}
