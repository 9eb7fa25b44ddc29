// One keystroke in the filter box over a folder of 100,000 projects, through the window's own
// path: the text set in the box, the filter's rows made anew from the entries' kept folded
// texts, the list model reset and the list laid out and painted (the project list view on Qt's
// offscreen platform). Measured against a plain substring scan of one folded word over copies of
// the same folded texts in the same run, as a whole and in its parts: the refilter (rows chosen
// anew and the model reset) and the repaint of the list.
//
// The goal, at most twice that scan, is about the refilter: the work that grows with the
// folder. The repaint lays out and paints the rows in view whatever the folder holds, so the
// whole keystroke and the repaint are stated against the scan for scale, without a goal. The
// first keystroke on a folder, which folds every entry once, is measured beside it.
#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchmarkRounds.h"
#include "FilterBenchData.h"
#include "catalogue/EntryFilter.h"
#include "catalogue/FilterText.h"
#include "catalogue/FoldedFolders.h"
#include "catalogue/FolderTree.h"
#include "catalogue/ui/ProjectFilterBox.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListView.h"
#include "common/CodePage.h"
#include "platform/QtDialogService.h"

using namespace velmora;

namespace {

// The shared entries, in a folder's list.
void Fill(TCustomItems& items) {
    for (const velmora::bench::Entry& made : velmora::bench::FilterEntries()) {
        TCustomItem* entry = items.AddItem();
        entry->SetField(0, made.path);
        entry->SetField(1, made.title);
    }
}

// The list with its filter box, as the main window holds them.
struct FilterWindow {
    FolderTree tree;
    Folder* folder = nullptr;
    QtDialogService dialogs;
    QWidget pane;
    ProjectListView* view = nullptr;
    ProjectFilterBox* box = nullptr;

    FilterWindow() {
        folder = AddFolder(tree, nullptr, "bench");
        Fill(*folder->Items());
        tree.SetSelected(folder);
        view = new ProjectListView(tree, dialogs, &pane);
        box = new ProjectFilterBox(tree, *view, &pane);
        box->setGeometry(0, 0, 800, 24);
        view->setGeometry(0, 26, 800, 600);
        pane.resize(800, 626);
        pane.show();
        view->Rows().ShowFolder(folder);
        Settle();
    }
    static void Settle() { QApplication::processEvents(); }
};

std::unique_ptr<FilterWindow> window;

FilterWindow& Window() {
    if (!window) {
        window = std::make_unique<FilterWindow>();
    }
    return *window;
}

// One keystroke: the box's text changes from the query less its last character to the query,
// and the list shows the result. The texts were folded by an earlier keystroke.
void BM_KeystrokeInTheWindow(benchmark::State& state, const char* before, const char* query) {
    FilterWindow& w = Window();
    QLineEdit& edit = w.box->Edit();
    edit.setText(QString::fromUtf8(query));
    FilterWindow::Settle();
    for (auto _ : state) {
        state.PauseTiming();
        edit.setText(QString::fromUtf8(before));
        FilterWindow::Settle();
        state.ResumeTiming();
        edit.setText(QString::fromUtf8(query));
        FilterWindow::Settle();
    }
    state.counters["rows"] = w.view->Rows().RowCount();
}
BENCHMARK_CAPTURE(BM_KeystrokeInTheWindow, dragon, "drago", "dragon")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_KeystrokeInTheWindow, yuusha, "ゆうし", "ゆうしゃ")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_KeystrokeInTheWindow, two_words, "ゆうしゃ 200", "ゆうしゃ 2000")
    ->Unit(benchmark::kMicrosecond);

// The model's part of a keystroke: the rows chosen anew and the list model reset, without the
// layout and painting that follow.
void BM_Refilter(benchmark::State& state, const char* before, const char* query) {
    FilterWindow& w = Window();
    ProjectListController& rows = w.view->Rows();
    rows.SetFilter(EntryFilter(query, false));
    for (auto _ : state) {
        state.PauseTiming();
        rows.SetFilter(EntryFilter(before, false));
        state.ResumeTiming();
        rows.SetFilter(EntryFilter(query, false));
    }
    state.counters["rows"] = rows.RowCount();
}
BENCHMARK_CAPTURE(BM_Refilter, dragon, "drago", "dragon")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Refilter, yuusha, "ゆうし", "ゆうしゃ")->Unit(benchmark::kMicrosecond);

// For scale: the same list laid out and painted again with nothing changed.
void BM_RepaintOnly(benchmark::State& state) {
    FilterWindow& w = Window();
    w.box->Edit().setText(QStringLiteral("dragon"));
    FilterWindow::Settle();
    for (auto _ : state) {
        w.view->viewport()->update();
        w.view->viewport()->repaint();
    }
}
BENCHMARK(BM_RepaintOnly)->Unit(benchmark::kMicrosecond);

// The reference: one folded word looked for in each entry's path and then its title, over
// copies of the texts the entries keep.
using velmora::bench::FoldedEntry;

const std::vector<FoldedEntry>& FoldedCopies() {
    static const std::vector<FoldedEntry> copies = [] {
        std::vector<FoldedEntry> made;
        for (TCustomItem* entry : Window().folder->Items()->InOrder()) {
            made.push_back({std::string(entry->FoldedPath()), std::string(entry->FoldedTitle())});
        }
        return made;
    }();
    return copies;
}

void BM_PlainFind(benchmark::State& state, const char* foldedWord) {
    const std::vector<FoldedEntry>& entries = FoldedCopies();
    velmora::bench::RunPlainScan(state, entries, foldedWord);
}
BENCHMARK_CAPTURE(BM_PlainFind, dragon, "dragon")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainFind, yuusha, "ユウシャ")->Unit(benchmark::kMicrosecond);

// The first keystroke on a folder whose entries were never folded (or all changed).
void BM_FirstKeystrokeFoldsEveryEntry(benchmark::State& state) {
    FolderTree tree;
    Folder* folder = AddFolder(tree, nullptr, "first");
    tree.SetSelected(folder);
    for (auto _ : state) {
        state.PauseTiming();
        folder->Items()->Clear();
        Fill(*folder->Items());
        state.ResumeTiming();
        FoldedFolders folded;
        benchmark::DoNotOptimize(folded.Shown(EntryFilter("dragon", false), tree));
    }
}
BENCHMARK(BM_FirstKeystrokeFoldsEveryEntry)->Iterations(5)->Unit(benchmark::kMillisecond);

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

    using velmora::bench::Bound;
    const std::string scan = "plain scan of one folded word";
    const std::string scanDragon = "BM_PlainFind/dragon", scanYuusha = "BM_PlainFind/yuusha";
    velmora::bench::PrintGoalLines({
        {"filter keystroke: refilter (dragon)", rounds.Ratio("BM_Refilter/dragon", scanDragon),
         scan, Bound::AtMost, 2.0},
        {"filter keystroke: refilter (ゆうしゃ)", rounds.Ratio("BM_Refilter/yuusha", scanYuusha),
         scan, Bound::AtMost, 2.0},
        {"filter keystroke: whole keystroke (dragon)",
         rounds.Ratio("BM_KeystrokeInTheWindow/dragon", scanDragon), scan},
        {"filter keystroke: whole keystroke (ゆうしゃ)",
         rounds.Ratio("BM_KeystrokeInTheWindow/yuusha", scanYuusha), scan},
        {"filter keystroke: repaint of the list alone", rounds.Ratio("BM_RepaintOnly", scanDragon),
         scan + " (dragon)"},
    });
    return 0;
}
