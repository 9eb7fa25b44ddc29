// Reading every row of a folder's list in order, as the project list does while it paints and
// scrolls. The time per pass must grow with the number of entries, not with its square.
#include <QModelIndex>
#include <benchmark/benchmark.h>
#include <string>

#include "catalogue/FolderTree.h"
#include "catalogue/ui/ProjectListModel.h"

using namespace velmora;

namespace {

void Fill(TCustomItems& items, int count) {
    for (int i = 0; i < count; ++i) {
        TCustomItem* entry = items.AddItem();
        entry->SetField(0, "/home/user/games/project" + std::to_string(i) + "/");
        entry->SetField(1, "title " + std::to_string(i));
    }
}

void BM_GetItemInOrder(benchmark::State& state) {
    TCustomItems items;
    const int count = static_cast<int>(state.range(0));
    Fill(items, count);
    for (auto _ : state) {
        for (int row = 0; row < count; ++row) {
            // Both columns of a row ask for the same entry.
            benchmark::DoNotOptimize(items.GetItem(row));
            benchmark::DoNotOptimize(items.GetItem(row));
        }
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GetItemInOrder)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

void BM_ModelDataAllRows(benchmark::State& state) {
    FolderTree tree;
    Folder* folder = AddFolder(tree, nullptr, "bench");
    const int count = static_cast<int>(state.range(0));
    Fill(*folder->Items(), count);
    ProjectListModel model(tree);
    model.ResetRows(count);
    for (auto _ : state) {
        for (int row = 0; row < count; ++row) {
            for (int column = 0; column < 2; ++column) {
                benchmark::DoNotOptimize(model.data(model.index(row, column), Qt::DisplayRole));
            }
        }
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ModelDataAllRows)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
