// Times the search as a user runs it, against `find ROOT -name RPG_RT.lmt` in the same run:
// the real main window on the desktop's own services, RPGツクール2000検索, the start folder typed
// into the options dialog, then from the click on 検索開始(&S) until the progress dialog has
// closed. The tree has about 110,000 folders; its marker files are set for 0, 1,000 and 10,000
// projects in turn, and each count is timed on a warm cache, find and the window alternating
// round by round.
//
// For each count it states the ratio to find with its spread over the rounds (for scale, there
// is no goal). What a project adds over the same tree without any is stated only where the
// rounds allow it: every round with the projects slower than every round without. Otherwise the
// difference is smaller than the rounds' own spread, and no figure is given.
//
// Needs a display, since the painting of the list is part of what is timed (run.sh and
// scripts/bench.sh start Xvfb when there is none):
//   velmora_search_window_bench [--quick] [--rounds N] [--projects 0,1000,10000] [--root TREE]
//                               [--keep 1] [--duplicates 1]
// --quick is the smoke run: a tenth of the tree (0, 100 and 1,000 projects), one round.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "FindReference.h"
#include "GoalLine.h"
#include "app/DesktopServicesFactory.h"
#include "app/TMainForm.h"
#include "catalogue/ui/ProjectListController.h"
#include "search/ui/TSearchDlg.h"
#include "search/ui/TSearchForm.h"

namespace {

using Clock = std::chrono::steady_clock;
using velmora::bench::RunFind;
using velmora::bench::Spread;
using velmora::bench::SpreadOf;
namespace fs = std::filesystem;

int areas = 10;
constexpr int kGroupsPerArea = 100;
constexpr int kLeavesPerGroup = 109;

// Leaves that hold a title file, ten in each group; the marker makes a project of the first one
// of each group (1,000 projects in the whole tree) or of all ten (10,000).
constexpr int kCandidatesPerGroup = 10;
bool ProjectCandidate(int leaf) {
    return leaf % 11 == 7;
}

std::string AreaName(int a) {
    // Some Japanese names: エリア, グループ, ゲーム.
    return a % 3 == 0 ? "\xe3\x82\xa8\xe3\x83\xaa\xe3\x82\xa2" + std::to_string(a)
                      : "area" + std::to_string(a);
}
std::string GroupName(int g) {
    return g % 10 == 0 ? "\xe3\x82\xb0\xe3\x83\xab\xe3\x83\xbc\xe3\x83\x97" + std::to_string(g)
                       : "Group" + std::to_string(g);
}
std::string LeafName(int l) {
    return l % 10 == 0 ? "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0" + std::to_string(l)
                       : "data" + std::to_string(l);
}

void MakeTree(const fs::path& root) {
    const std::string ini =
        "[RPG_RT]\r\nGameTitle=\x83\x65\x83\x58\x83\x67\r\nFullPackageFlag=0\r\n";
    for (int a = 0; a < areas; ++a) {
        for (int g = 0; g < kGroupsPerArea; ++g) {
            fs::path group = root / AreaName(a) / GroupName(g);
            for (int l = 0; l < kLeavesPerGroup; ++l) {
                fs::path leaf = group / LeafName(l);
                fs::create_directories(leaf);
                if (ProjectCandidate(l)) {
                    std::ofstream(leaf / "RPG_RT.ini", std::ios::binary) << ini;
                    std::ofstream(leaf / "RPG_RT.ldb", std::ios::binary) << "LcfDataBase";
                }
            }
        }
    }
}

// Sets the marker files so that `projects` folders are projects: none, the first candidate of
// each group or all of them (0, 1,000 or 10,000 in the whole tree). Returns how many there are.
int SetProjects(const fs::path& root, int projects) {
    const int perGroup =
        std::min(kCandidatesPerGroup, std::max(0, projects / (areas * kGroupsPerArea)));
    for (int a = 0; a < areas; ++a) {
        for (int g = 0; g < kGroupsPerArea; ++g) {
            fs::path group = root / AreaName(a) / GroupName(g);
            for (int l = 0; l < kLeavesPerGroup; ++l) {
                if (!ProjectCandidate(l)) {
                    continue;
                }
                bool wanted = l / 11 < perGroup;
                fs::path marker = group / LeafName(l) / "RPG_RT.lmt";
                if (wanted) {
                    std::ofstream(marker, std::ios::binary) << "LcfMapTree";
                } else {
                    fs::remove(marker);
                }
            }
        }
    }
    return perGroup * areas * kGroupsPerArea;
}

int FolderCount() {
    return 1 + areas + areas * kGroupsPerArea + areas * kGroupsPerArea * kLeavesPerGroup;
}

void Settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// One search through the menu: the options dialog comes up, the start folder is typed in and
// 検索開始(&S) clicked; timed from that click until the progress dialog has closed. Returns
// seconds; `rows` gets the list's row count afterwards.
double RunWindowSearch(velmora::TMainForm& form, const std::string& root, bool duplicates,
                       int& rows) {
    QAction* search = form.findChild<QAction*>(QStringLiteral("MainMenu_RPG2000Search"));
    auto* progress = form.findChild<velmora::TSearchDlg*>(QStringLiteral("SearchDlg"));
    if (search == nullptr || progress == nullptr) {
        std::fprintf(stderr, "the search menu item or progress dialog is missing\n");
        std::exit(1);
    }
    Clock::time_point clicked{}, closed{};
    QMetaObject::Connection closing =
        QObject::connect(progress, &QDialog::finished, [&] { closed = Clock::now(); });
    // Waits for the options dialog to be on the screen, then fills it in as a user would.
    std::function<void()> fillIn;
    fillIn = [&] {
        auto* options = qobject_cast<velmora::TSearchForm*>(QApplication::activeModalWidget());
        if (options == nullptr || options->windowHandle() == nullptr ||
            !options->windowHandle()->isExposed()) {
            QTimer::singleShot(5, fillIn);
            return;
        }
        options->Ed_FindStartFolder->setText(QString::fromStdString(root));
        options->Chk_insert->setChecked(false); // 追記する off: each search starts empty
        options->Chk_duplicate->setChecked(duplicates);
        clicked = Clock::now();
        options->Bt_Search->click();
    };
    QTimer::singleShot(0, fillIn);
    search->trigger(); // returns once the search has ended
    QObject::disconnect(closing);
    rows = form.ProjectRows().RowCount();
    return std::chrono::duration<double>(closed - clicked).count();
}

std::vector<int> ParseCounts(const char* text) {
    std::vector<int> counts;
    for (const char* p = text; *p != '\0';) {
        counts.push_back(std::atoi(p));
        const char* comma = std::strchr(p, ',');
        if (comma == nullptr) {
            break;
        }
        p = comma + 1;
    }
    return counts;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::string givenRoot;
    bool keep = false;
    bool duplicates = false;
    std::vector<int> projectCounts = {0, 1000, 10000};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            rounds = 1;
            areas = 1;
            projectCounts = {0, 100, 1000};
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
        } else if (std::strcmp(argv[i], "--projects") == 0) {
            projectCounts = ParseCounts(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--duplicates") == 0) {
            duplicates = std::atoi(argv[i + 1]) != 0;
        }
        ++i;
    }

    // The program's files go to a folder of this run, never to a real catalogue.
    std::string pattern = fs::temp_directory_path() / "velmora-window-bench-XXXXXX";
    const fs::path home = mkdtemp(pattern.data());
    fs::create_directories(home / "program");
    fs::create_directories(home / "config");
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);

    fs::path root = givenRoot;
    bool generated = false;
    if (root.empty()) {
        root = home / "tree";
        std::printf("generating %d folders in %s ...\n", FolderCount(), root.c_str());
        std::fflush(stdout);
        MakeTree(root);
        generated = true;
    }
    const std::string rootText = root.string();

    QApplication app(argc, argv);
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    int result = 0;
    std::vector<velmora::bench::GoalLine> lines;
    {
        velmora::Services services =
            velmora::BuildDesktopServices(QString::fromStdString((home / "program").string()));
        velmora::TMainForm form(services);
        form.resize(900, 600);
        form.show();
        Settle(500);

        const std::vector<double>* withoutProjects = nullptr;
        std::vector<std::vector<double>> windowRounds;
        windowRounds.reserve(projectCounts.size());
        for (int asked : projectCounts) {
            const int projects = SetProjects(root, asked);
            // Warm the cache once with each.
            RunFind(rootText);
            int rows = 0;
            RunWindowSearch(form, rootText, duplicates, rows);
            Settle(100);
            if (rows != projects) {
                std::fprintf(stderr, "expected %d projects, the list shows %d\n", projects, rows);
                result = 1;
            }
            std::vector<double> findTimes, windowTimes;
            for (int r = 0; r < rounds; ++r) {
                findTimes.push_back(RunFind(rootText));
                windowTimes.push_back(RunWindowSearch(form, rootText, duplicates, rows));
                Settle(100);
            }
            const Spread find = SpreadOf(findTimes), window = SpreadOf(windowTimes);
            const Spread ratio = velmora::bench::RatioSpread(windowTimes, findTimes);
            std::printf("%6d projects: find %7.1f ms, window search %7.1f ms (%.1f-%.1f ms, "
                        "medians of %d), ratio window/find %.2f (%.2f-%.2f)\n",
                        projects, find.median * 1000, window.median * 1000, window.low * 1000,
                        window.high * 1000, rounds, ratio.median, ratio.low, ratio.high);
            lines.push_back({"window search (as the program runs it): " + std::to_string(projects) +
                                 " projects in " + std::to_string(FolderCount()) + " folders",
                             ratio, "find -name RPG_RT.lmt on the same tree"});
            windowRounds.push_back(windowTimes);
            if (projects == 0) {
                withoutProjects = &windowRounds.back();
            } else if (withoutProjects != nullptr) {
                // Per project only when the two sets of rounds do not overlap.
                const Spread none = SpreadOf(*withoutProjects);
                if (rounds < 3) {
                    std::printf("        no figure per project: %d rounds cannot show the "
                                "spread\n",
                                rounds);
                } else if (window.low > none.high) {
                    std::printf("        %.1f us per project over the tree without any "
                                "(%.1f-%.1f us over the rounds)\n",
                                (window.median - none.median) * 1e6 / projects,
                                (window.low - none.high) * 1e6 / projects,
                                (window.high - none.low) * 1e6 / projects);
                } else {
                    std::printf("        no figure per project: the difference to the tree "
                                "without any is within the rounds' spread (%d rounds)\n",
                                rounds);
                }
            }
            std::fflush(stdout);
        }
        form.hide();
    }
    if (generated && keep) {
        std::printf("tree kept in %s\n", root.c_str());
        fs::remove_all(home / "program");
        fs::remove_all(home / "config");
        fs::remove_all(home / "runtime");
    } else {
        fs::remove_all(home);
    }
    velmora::bench::PrintGoalLines(lines);
    return result;
}
