// The play history's cost to the program: the start of the real main window (desktop
// services, Qt's offscreen platform) with a catalogue of 100,000 games and a library.db that has
// recorded all of them, against the same start with a library.db that has recorded none; and
// the project list's data() for every cell of 100,000 rows with the three figure columns shown,
// against the list's own two columns alone. Each side is timed in the same rounds, alternately.
//
//   velmora_history_bench [--quick] [--rounds N] [--games N]
//
// A start is timed from the window's construction until the window is up and has painted, the
// goal; and, for scale, until every game's figures are in (read on the history's own thread
// meanwhile). The file's check that follows them on that thread is not waited for.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "GoalLine.h"
#include "app/DesktopServicesFactory.h"
#include "app/TMainForm.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/FolderTree.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListModel.h"
#include "catalogue/ui/ProjectListView.h"
#include "history/LibraryStore.h"
#include "history/SqliteDatabase.h"
#include "history/ui/HistoryColumns.h"
#include "history/ui/PlayHistory.h"
#include "history/ui/PlayHistoryView.h"
#include "platform/QtDialogService.h"

namespace fs = std::filesystem;
using namespace velmora;
using velmora::bench::Bound;
using velmora::bench::GoalLine;

namespace {

std::string GamePath(int i) {
    return "/home/user/games/collection/game" + std::to_string(i) + "/";
}

void FillFolder(TCustomItems& items, int games) {
    for (int i = 0; i < games; ++i) {
        TCustomItem* entry = items.AddItem();
        entry->SetField(0, GamePath(i));
        entry->SetField(1, "title " + std::to_string(i));
    }
}

// A library.db in the current layout with `games` games of two plays each.
bool WriteLibrary(const std::string& path, int games) {
    {
        LibraryStore store;
        if (store.Open(path).status != LibraryOpenResult::Status::Opened) {
            return false;
        }
    }
    SqliteDatabase db;
    if (db.Open(path) != SQLITE_OK || db.Execute("BEGIN") != SQLITE_OK) {
        return false;
    }
    SqliteStatement play =
        db.Prepare("INSERT INTO plays (path, kind, runtime, started, ended, exit_code, signal, "
                   "state) VALUES (?1, ?2, 0, ?3, ?4, 0, 0, 1)");
    SqliteStatement game =
        db.Prepare("INSERT INTO games (path, plays, last_played, play_ms) VALUES (?1, 2, ?2, ?3)");
    const std::int64_t base = 1'700'000'000'000;
    for (int i = 0; i < games; ++i) {
        const std::string path = GamePath(i);
        for (int k = 0; k < 2; ++k) {
            const std::int64_t start = base + i * 60'000LL + k * 3'600'000LL;
            play.BindBlob(1, path).Bind(2, k).Bind(3, start).Bind(4, start + 1'800'000);
            if (!play.Run()) {
                return false;
            }
            play.Reset();
        }
        game.BindBlob(1, path).Bind(2, base + i * 60'000LL + 3'600'000LL).Bind(3, 3'600'000);
        if (!game.Run()) {
            return false;
        }
        game.Reset();
    }
    return db.Execute("COMMIT") == SQLITE_OK;
}

// One start of the window in a program folder (a portable copy: its files beside it): until
// the window is up and has painted (the user can work), and until every figure is in. Closed
// afterwards, outside the time.
struct StartTimes {
    double window = 0;
    double figures = 0;
};

StartTimes TimeStart(const fs::path& program) {
    QElapsedTimer timer;
    timer.start();
    Services services = BuildDesktopServices(QString::fromStdString(program.string()));
    StartTimes times;
    {
        TMainForm form(services);
        form.show();
        QApplication::processEvents();
        times.window = timer.nsecsElapsed() / 1e9;
        PlayHistory& history = form.HistoryView().History();
        while (!history.Loaded() && history.Available()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        times.figures = timer.nsecsElapsed() / 1e9;
        if (!history.Available()) {
            std::fprintf(stderr, "the history could not be used in %s\n", program.c_str());
        }
        form.close();
    }
    return times;
}

// data() of every cell of every row, as a list reads them when it paints all of them.
double TimeData(QAbstractItemModel& model) {
    QElapsedTimer timer;
    timer.start();
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    std::size_t characters = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            characters += model.data(model.index(row, column), Qt::DisplayRole).toString().size();
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (characters == 0) {
        std::fprintf(stderr, "the list showed nothing\n");
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    int games = 100'000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            rounds = 1;
            games = 10'000;
        } else if (i + 1 < argc && std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (i + 1 < argc && std::strcmp(argv[i], "--games") == 0) {
            games = std::max(1, std::atoi(argv[++i]));
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The program's files go to a folder of this run, never to a user's.
    std::string pattern = fs::temp_directory_path() / "velmora-history-bench-XXXXXX";
    const fs::path home = mkdtemp(pattern.data());
    for (const char* folder : {"config", "data", "cache", "runtime"}) {
        fs::create_directories(home / folder);
    }
    fs::permissions(home / "runtime", fs::perms::owner_all);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);

    // Two portable copies with the same catalogue: one has recorded every game, one none.
    std::printf("writing a catalogue of %d games and their library ...\n", games);
    std::fflush(stdout);
    FolderTree tree;
    BuildDefaultTree(tree);
    FillFolder(*tree.Selected()->Items(), games);
    const fs::path played = home / "played";
    const fs::path unplayed = home / "unplayed";
    for (const fs::path& program : {played, unplayed}) {
        fs::create_directories(program);
        fs::permissions(program, fs::perms::owner_all);
        std::FILE* marker = std::fopen((program / "portable.txt").c_str(), "w");
        if (marker != nullptr) {
            std::fclose(marker);
        }
        if (!WriteCatalogueFile((program / "data.uxu").string(), tree)) {
            std::fprintf(stderr, "cannot write the catalogue\n");
            return 1;
        }
    }
    if (!WriteLibrary((played / "library.db").string(), games) ||
        !WriteLibrary((unplayed / "library.db").string(), 0)) {
        std::fprintf(stderr, "cannot write the libraries\n");
        return 1;
    }

    QApplication app(argc, argv);
    std::vector<GoalLine> lines;
    {
        TimeStart(played); // the files in the page cache for both sides alike
        TimeStart(unplayed);
        std::vector<double> windowWith, windowWithout, figuresWith, figuresWithout;
        for (int round = 0; round < rounds; ++round) {
            const StartTimes without = TimeStart(unplayed);
            const StartTimes with = TimeStart(played);
            windowWithout.push_back(without.window);
            windowWith.push_back(with.window);
            figuresWithout.push_back(without.figures);
            figuresWith.push_back(with.figures);
        }
        auto print = [&](const char* what, const std::vector<double>& with,
                         const std::vector<double>& without) {
            const velmora::bench::Spread a = velmora::bench::SpreadOf(with);
            const velmora::bench::Spread b = velmora::bench::SpreadOf(without);
            std::printf("%s: %.0f ms with %d recorded games (%.0f-%.0f), %.0f ms with none "
                        "(%.0f-%.0f), medians of %d rounds\n",
                        what, a.median * 1000, games, a.low * 1000, a.high * 1000, b.median * 1000,
                        b.low * 1000, b.high * 1000, rounds);
        };
        print("window up", windowWith, windowWithout);
        print("figures in", figuresWith, figuresWithout);
        lines.push_back({"start-up with " + std::to_string(games) +
                             " recorded games until the window is up and painted",
                         velmora::bench::RatioSpread(windowWith, windowWithout),
                         "the same start with none recorded", Bound::AtMost, 1.2});
        // For scale: the figures come from the history's own thread while the user works.
        lines.push_back({"start-up with " + std::to_string(games) +
                             " recorded games until their figures are in",
                         velmora::bench::RatioSpread(figuresWith, figuresWithout),
                         "the same start with none recorded"});
    }
    {
        // The list of the played copy's games, with and without the figure columns.
        PlayHistory history(QString::fromStdString((played / "library.db").string()));
        history.Open();
        history.WaitForWrites();
        QtDialogService dialogs;
        ProjectListView withFigures(tree, dialogs);
        HistoryColumns columns(history, withFigures);
        for (int kind = 0; kind < HistoryColumns::kKindCount; ++kind) {
            columns.SetShown(static_cast<HistoryColumns::Kind>(kind), true);
        }
        ProjectListView alone(tree, dialogs);
        for (ProjectListView* view : {&withFigures, &alone}) {
            view->Rows().ShowFolder(tree.Selected());
        }
        std::vector<double> figureTimes, aloneTimes;
        TimeData(withFigures.Model());
        TimeData(alone.Model());
        for (int round = 0; round < rounds; ++round) {
            aloneTimes.push_back(TimeData(alone.Model()));
            figureTimes.push_back(TimeData(withFigures.Model()));
        }
        const double withMedian = velmora::bench::SpreadOf(figureTimes).median;
        const double aloneMedian = velmora::bench::SpreadOf(aloneTimes).median;
        std::printf("data() of all cells: %.0f ms with the figure columns (%d columns), %.0f ms "
                    "for the list's own two: %.0f ns more per row for its three figure cells\n",
                    withMedian * 1000, withFigures.Model().columnCount(), aloneMedian * 1000,
                    (withMedian - aloneMedian) * 1e9 / games);
        // For scale: five cells of a row against two, of which the path and title of these
        // games take Qt's short way for Latin-1 texts. A painted page asks for some 30 rows.
        lines.push_back({"list data() of " + std::to_string(games) +
                             " rows with 最終プレイ, プレイ時間 and 回数 shown",
                         velmora::bench::RatioSpread(figureTimes, aloneTimes),
                         "the path and title columns alone"});
    }
    std::error_code ignored;
    fs::remove_all(home, ignored);
    velmora::bench::PrintGoalLines(lines);
    return 0;
}
