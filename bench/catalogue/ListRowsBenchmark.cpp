// The project list at 10,000 and 100,000 rows: reading rows as the list does while it paints
// and scrolls, and the bulk commands on the real list (the project list view with its model,
// row operations, entry transfer and Qt clipboard, shown on Qt's offscreen platform, each
// command followed by the repaint it causes). Each must grow with the number of rows, about
// tenfold for ten times the rows (a little more for the sort), not with its square: the goal of
// each is at most kGrowthGoal (15) times its own cost at 10,000 rows (a cost that
// grows with the square would be a hundredfold).
#include <QApplication>
#include <QItemSelectionModel>
#include <QModelIndex>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkRounds.h"
#include "catalogue/FolderTree.h"
#include "catalogue/ProjectOrder.h"
#include "catalogue/ui/EntryTransfer.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListModel.h"
#include "catalogue/ui/ProjectListView.h"
#include "catalogue/ui/ProjectStatusTracker.h"
#include "platform/ClipboardFormat.h"
#include "platform/QtClipboardService.h"
#include "platform/QtDialogService.h"

using namespace velmora;

namespace {

void Fill(TCustomItems& items, int count) {
    for (int i = 0; i < count; ++i) {
        TCustomItem* entry = items.AddItem();
        // Titles run against the insertion order, so a title sort moves every entry.
        entry->SetField(0, "/home/user/games/project" + std::to_string(i) + "/");
        entry->SetField(1, "title " + std::to_string(count - i));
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

// Scrolling up from the end of a sorted folder: every row, last to first, after the sort.
void BM_GetItemBackwardsAfterSort(benchmark::State& state) {
    TCustomItems items;
    const int count = static_cast<int>(state.range(0));
    Fill(items, count);
    for (auto _ : state) {
        state.PauseTiming();
        SortEntries(items, TitleColumn, 0);
        state.ResumeTiming();
        for (int row = count - 1; row >= 0; --row) {
            benchmark::DoNotOptimize(items.GetItem(row));
        }
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GetItemBackwardsAfterSort)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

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

// The real list with one folder of `count` entries and a second, empty one.
struct ListWindow {
    FolderTree tree;
    Folder* folder = nullptr;
    Folder* other = nullptr;
    QtDialogService dialogs;
    QtClipboardService clipboard;
    ProjectListView view{tree, dialogs};
    std::unique_ptr<EntryTransfer> transfer;

    ListWindow() {
        folder = AddFolder(tree, nullptr, "bench");
        other = AddFolder(tree, nullptr, "other");
        transfer = std::make_unique<EntryTransfer>(
            view.Rows(), clipboard, dialogs, &view,
            RegisteredClipboardFormat(QStringLiteral("Velmora ItemData")));
        view.resize(800, 600);
        view.show();
        Settle();
    }
    // The folder holds `count` fresh entries and is shown, nothing selected.
    void Refill(int count) {
        if (folder == nullptr) {
            folder = AddFolder(tree, nullptr, "bench");
        }
        folder->Items()->Clear();
        Fill(*folder->Items(), count);
        tree.SetSelected(folder);
        view.Rows().ShowFolder(folder);
        Settle();
    }
    void SelectAll() { view.Rows().SelectAll(); }
    void SelectRow(int row) {
        view.selectionModel()->select(view.model()->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
    }
    // The layout and repaint the command leaves behind.
    static void Settle() { QApplication::processEvents(); }
};

// Made on first use, and gone before the application object.
std::unique_ptr<ListWindow> window;

ListWindow& Window() {
    if (!window) {
        window = std::make_unique<ListWindow>();
    }
    return *window;
}

template <typename Prepare, typename Command>
void TimeCommand(benchmark::State& state, Prepare prepare, Command command) {
    ListWindow& list = Window();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        list.Refill(count);
        prepare(list);
        state.ResumeTiming();
        command(list);
        ListWindow::Settle();
    }
    state.SetComplexityN(count);
}

void BM_DeleteAll(benchmark::State& state) {
    TimeCommand(
        state, [](ListWindow& w) { w.SelectAll(); },
        [](ListWindow& w) { w.view.Rows().DeleteSelectedEntries(); });
}

void BM_DeleteAllAfterSort(benchmark::State& state) {
    TimeCommand(
        state,
        [](ListWindow& w) {
            w.view.SortByColumn(TitleColumn); // list order no longer follows memory order
            w.SelectAll();
        },
        [](ListWindow& w) { w.view.Rows().DeleteSelectedEntries(); });
}

void BM_DeleteEveryOtherRow(benchmark::State& state) {
    TimeCommand(
        state,
        [](ListWindow& w) {
            QItemSelection every;
            for (int row = 0; row < w.view.model()->rowCount(); row += 2) {
                every.select(w.view.model()->index(row, 0), w.view.model()->index(row, 1));
            }
            w.view.selectionModel()->select(every, QItemSelectionModel::ClearAndSelect);
        },
        [](ListWindow& w) { w.view.Rows().DeleteSelectedEntries(); });
}

// As many entries as the folder holds, pasted with its last row selected.
void BM_PasteAfterLastRow(benchmark::State& state) {
    TimeCommand(
        state,
        [](ListWindow& w) {
            w.SelectAll();
            w.transfer->ListView_Copy();
            w.SelectRow(w.view.model()->rowCount() - 1);
        },
        [](ListWindow& w) { w.transfer->ListView_Paste(); });
}

void BM_CutAll(benchmark::State& state) {
    TimeCommand(
        state, [](ListWindow& w) { w.SelectAll(); },
        [](ListWindow& w) { w.transfer->ListView_Cut(); });
}

void BM_SortByTitle(benchmark::State& state) {
    TimeCommand(
        state, [](ListWindow&) {}, [](ListWindow& w) { w.view.SortByColumn(TitleColumn); });
}

// 追記する off: the selected folder is emptied before the search starts.
void BM_EmptyFolderBeforeSearch(benchmark::State& state) {
    TimeCommand(
        state, [](ListWindow& w) { w.SelectAll(); },
        [](ListWindow& w) {
            ClearSelectedFolder(w.tree);
            w.view.Rows().ClearRows();
        });
}

// The folder shown goes with all its entries; the list shows the folder selected instead.
void BM_DeleteFolderWithEntries(benchmark::State& state) {
    TimeCommand(
        state, [](ListWindow& w) { w.SelectAll(); },
        [](ListWindow& w) {
            DeleteFolder(w.tree, w.folder);
            w.folder = nullptr;
            w.view.Rows().ShowFolder(w.tree.Selected());
        });
}

// Every project there, eight icons among them, each answered at once: what is measured is the
// window's side of the icons and the marks, not the disk.
class InstantProjectFiles : public ProjectFileService {
public:
    Presence ProjectPresence(const std::string&, const WineEnvironment&) override {
        return Presence::Present;
    }
    QImage GameIcon(const std::string& path, const WineEnvironment&, int pixels) override {
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromHsv(static_cast<int>(path.size() % 8) * 45, 200, 200));
        return image;
    }
};

enum class Icons { None, Loading, Loaded };

// Page by page through all 100,000 rows, from the top to the end, each page painted, with the
// icons off, on and coming in as the rows are shown (a fresh tracker for each pass, its
// answers taken between pages as the event loop takes them), or on and all there already. The
// smoke run scrolls through 10,000.
void BM_ScrollThroughList(benchmark::State& state) {
    ListWindow& list = Window();
    const auto icons = static_cast<Icons>(state.range(0));
    list.Refill(velmora::bench::QuickRun() ? 10000 : 100000);
    std::unique_ptr<ProjectStatusTracker> tracker;
    auto attach = [&] {
        list.view.SetEntryDecorations(nullptr);
        tracker.reset();
        if (icons != Icons::None) {
            tracker = std::make_unique<ProjectStatusTracker>(
                std::make_shared<InstantProjectFiles>(), nullptr);
            list.view.SetEntryDecorations(tracker.get());
        }
    };
    QScrollBar* bar = list.view.verticalScrollBar();
    auto pass = [&] {
        for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
            bar->setValue(value);
            list.view.viewport()->repaint();
            QApplication::processEvents();
        }
    };
    attach();
    if (icons == Icons::Loaded) {
        pass();
        QApplication::processEvents();
    }
    for (auto _ : state) {
        if (icons == Icons::Loading) {
            state.PauseTiming();
            attach();
            state.ResumeTiming();
        }
        bar->setValue(0);
        pass();
    }
    state.counters["pages"] = (bar->maximum() / bar->pageStep()) + 1;
    list.view.SetEntryDecorations(nullptr);
}
BENCHMARK(BM_ScrollThroughList)
    ->ArgName("icons")
    ->Arg(static_cast<int>(Icons::None))
    ->Arg(static_cast<int>(Icons::Loading))
    ->Arg(static_cast<int>(Icons::Loaded))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Showing a folder of `count` entries: the rows alone, and with the check of every project
// queued for the background.
void BM_ShowFolderWithChecks(benchmark::State& state) {
    ListWindow& list = Window();
    const int count = static_cast<int>(state.range(0));
    const bool checks = state.range(1) != 0;
    list.Refill(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto tracker = std::make_unique<ProjectStatusTracker>(
            std::make_shared<InstantProjectFiles>(), nullptr);
        state.ResumeTiming();
        list.view.Rows().ShowFolder(list.folder);
        if (checks) {
            tracker->ShowFolder(list.folder);
        }
        state.PauseTiming();
        tracker.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowFolderWithChecks)
    ->ArgNames({"entries", "checks"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// A fixed number of runs: the untimed refill of the folder before each run costs more than
// most commands, and would otherwise make the benchmark run for many minutes.
#define LIST_COMMAND(name)                                                                         \
    BENCHMARK(name)                                                                                \
        ->Arg(10000)                                                                               \
        ->Arg(100000)                                                                              \
        ->Iterations(10)                                                                           \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Complexity(benchmark::oN)

LIST_COMMAND(BM_DeleteAll);
LIST_COMMAND(BM_DeleteAllAfterSort);
LIST_COMMAND(BM_DeleteEveryOtherRow);
LIST_COMMAND(BM_PasteAfterLastRow);
LIST_COMMAND(BM_CutAll);
BENCHMARK(BM_SortByTitle)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
LIST_COMMAND(BM_EmptyFolderBeforeSearch);
LIST_COMMAND(BM_DeleteFolderWithEntries);

// Tenfold the rows, and some room for the caches that 100,000 rows no longer fit in.
constexpr double kGrowthGoal = 15.0;

} // namespace

int main(int argc, char** argv) {
    // The list paints on Qt's offscreen platform unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    velmora::bench::BenchmarkRounds rounds;
    if (!rounds.RunCases(argc, argv)) {
        return 1;
    }
    window.reset();

    const char* grown[] = {"BM_GetItemInOrder",
                           "BM_GetItemBackwardsAfterSort",
                           "BM_ModelDataAllRows",
                           "BM_DeleteAll",
                           "BM_DeleteAllAfterSort",
                           "BM_DeleteEveryOtherRow",
                           "BM_PasteAfterLastRow",
                           "BM_CutAll",
                           "BM_SortByTitle",
                           "BM_EmptyFolderBeforeSearch",
                           "BM_DeleteFolderWithEntries"};
    std::vector<velmora::bench::GoalLine> lines;
    for (const std::string name : grown) {
        lines.push_back({"list rows: " + name.substr(3) + " at 100,000 rows",
                         rounds.Ratio(name + "/100000", name + "/10000"), "the same at 10,000 rows",
                         velmora::bench::Bound::AtMost, kGrowthGoal});
    }
    lines.push_back(
        {"list rows: showing 100,000 entries with their checks queued (answered at once)",
         rounds.Ratio("BM_ShowFolderWithChecks/entries:100000/checks:1",
                      "BM_ShowFolderWithChecks/entries:100000/checks:0"),
         "showing them without checks"});
    velmora::bench::PrintGoalLines(lines);
    return 0;
}
