// Game icons and gone projects in the project list: every project of the shown folder is
// checked in the background, a gone one is greyed with its tooltip and selected by the Edit
// menu's command for Delete (from the list only), icons come from the games' own RPG_RT.exe
// with the generic game picture until then, and a path that hangs neither blocks the window
// nor the checks of the other projects, and ends unknown.
#include <QElapsedTimer>
#include <QImageReader>
#include <QPixmap>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "catalogue/ProjectOrder.h"
#include "catalogue/ui/ProjectStatusTracker.h"
#include "fakes/FakeFileLookups.h"
#include "fakes/FakeProjectFileService.h"
#include "platform/LinuxProjectFileService.h"
#include "support/MainFormHarness.h"
#include "support/TempFolder.h"

using namespace velmora;
using velmora::testing::TempFolder;
using Presence = ProjectStatusTracker::Presence;
using namespace std::chrono_literals;

namespace {

const std::string kFixtures = VELMORA_EXE_ICON_FIXTURES;
const QString kMissingTip = QStringLiteral("プロジェクトが見つかりません");

// The list's picture of a row, whether a pixmap or an icon.
QImage ImageOf(const QVariant& decoration) {
    const QPixmap pixmap = decoration.canConvert<QPixmap>()
                               ? decoration.value<QPixmap>()
                               : decoration.value<QIcon>().pixmap(16, 16);
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    return QTest::qWaitFor(done, static_cast<int>(limit.count()));
}

struct TrackedFolder {
    explicit TrackedFolder(std::vector<std::string> paths) {
        folder = AddFolder(tree, nullptr, "games");
        for (const std::string& path : paths) {
            folder->Items()->AddItem()->SetField(0, path);
        }
    }
    TCustomItem& Entry(int i) { return *folder->Items()->GetItem(i); }
    FolderTree tree;
    Folder* folder;
};

} // namespace

TEST(ProjectStatusTrackerTest, ChecksEveryProjectOfTheFolderAndGreysTheGoneOnes) {
    auto files = std::make_shared<FakeProjectFileService>();
    files->SetMissing("/games/gone/");
    files->SetIcon("/games/own/", Qt::red);
    // Far more entries than rows in view, and one project listed twice (both greyed).
    std::vector<std::string> paths = {"/games/plain/", "/games/gone/", "/games/own/"};
    for (int i = 0; i < 200; ++i) {
        paths.push_back("/games/more" + std::to_string(i) + "/");
    }
    paths.push_back("/games/gone/");
    TrackedFolder games(paths);
    ProjectStatusTracker tracker(files, nullptr);
    int changes = 0;
    QObject::connect(&tracker, &ProjectStatusTracker::Changed, [&] { ++changes; });

    tracker.ShowFolder(games.folder);
    ASSERT_TRUE(WaitFor([&] {
        return std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
            return tracker.PresenceOf(path) != Presence::NotAsked;
        });
    }));
    // The marks are written by the check threads; the signal follows on this thread.
    EXPECT_TRUE(WaitFor([&] { return changes > 0; }));
    EXPECT_EQ(tracker.PresenceOf("/games/plain/"), Presence::Present);
    EXPECT_EQ(tracker.PresenceOf("/games/more199/"), Presence::Present);
    EXPECT_EQ(tracker.PresenceOf("/games/gone/"), Presence::Missing);
    // Only what is shown has its icon read.
    EXPECT_EQ(files->IconAsks("/games/more5/"), 0);

    for (int entry : {1, 203}) {
        SCOPED_TRACE(entry);
        EXPECT_TRUE(tracker.IsMissing(games.Entry(entry)));
        EXPECT_EQ(
            tracker.EntryData(games.Entry(entry), TitleColumn, Qt::ForegroundRole).value<QColor>(),
            QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));
        EXPECT_EQ(tracker.EntryData(games.Entry(entry), PathColumn, Qt::ToolTipRole).toString(),
                  kMissingTip);
    }
    EXPECT_FALSE(tracker.IsMissing(games.Entry(0)));
    EXPECT_FALSE(tracker.EntryData(games.Entry(0), PathColumn, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(tracker.EntryData(games.Entry(0), PathColumn, Qt::ToolTipRole).isValid());

    // The generic game picture until the icon has come; the title column shows none.
    const QImage generic = ImageOf(tracker.GenericGamePicture());
    EXPECT_EQ(ImageOf(tracker.EntryData(games.Entry(2), PathColumn, Qt::DecorationRole)), generic);
    EXPECT_FALSE(tracker.EntryData(games.Entry(2), TitleColumn, Qt::DecorationRole).isValid());
    ASSERT_TRUE(WaitFor([&] { return !tracker.GameIconOf("/games/own/").isNull(); }));
    const QImage own = ImageOf(tracker.EntryData(games.Entry(2), PathColumn, Qt::DecorationRole));
    EXPECT_EQ(QColor(own.pixel(8, 8)), QColor(Qt::red));
    // A game without an icon keeps the generic picture.
    tracker.EntryData(games.Entry(0), PathColumn, Qt::DecorationRole);
    ASSERT_TRUE(WaitFor([&] { return files->IconAsks("/games/plain/") == 1; }));
    QTest::qWait(20);
    EXPECT_EQ(ImageOf(tracker.EntryData(games.Entry(0), PathColumn, Qt::DecorationRole)), generic);
    EXPECT_EQ(files->IconAsks("/games/plain/"), 1);

    // Shown again while its marks hold, the folder is not checked again.
    files->SetMissing("/games/gone/", false);
    const int asked = files->PresenceAsks("/games/more150/");
    tracker.ShowFolder(nullptr);
    tracker.ShowFolder(games.folder);
    QTest::qWait(50);
    EXPECT_EQ(files->PresenceAsks("/games/more150/"), asked);
    EXPECT_EQ(tracker.PresenceOf("/games/gone/"), Presence::Missing);
    // Unless the mounts changed meanwhile (a drive plugged in): then it is, with the listings
    // kept by the checks dropped, and a project that came back is no longer grey.
    tracker.FileSystemsChanged();
    EXPECT_EQ(files->Forgets(), 1);
    tracker.ShowFolder(games.folder);
    ASSERT_TRUE(WaitFor([&] { return tracker.PresenceOf("/games/gone/") == Presence::Present; }));
    EXPECT_TRUE(WaitFor([&] { return files->PresenceAsks("/games/more150/") == asked + 1; }));
    // So it is once the marks no longer hold.
    files->SetMissing("/games/gone/");
    tracker.SetMarksValidFor(0ms);
    tracker.ShowFolder(games.folder);
    ASSERT_TRUE(WaitFor([&] { return tracker.PresenceOf("/games/gone/") == Presence::Missing; }));
    EXPECT_TRUE(WaitFor([&] { return files->PresenceAsks("/games/more150/") == asked + 2; }));
}

// A game whose files were gone had no icon to read; when they come back, the next check of
// its folder brings its icon, without a restart.
TEST(ProjectStatusTrackerTest, AGameWhoseFilesComeBackGetsItsIconAgain) {
    auto files = std::make_shared<FakeProjectFileService>();
    files->SetMissing("/games/back/");
    TrackedFolder games({"/games/back/"});
    ProjectStatusTracker tracker(files, nullptr);
    tracker.SetMarksValidFor(0ms);
    tracker.ShowFolder(games.folder);
    ASSERT_TRUE(WaitFor([&] { return tracker.PresenceOf("/games/back/") == Presence::Missing; }));
    // The row painted: its look (presence and icon) answers "gone", so no icon is read.
    const int asked = files->PresenceAsks("/games/back/");
    tracker.EntryData(games.Entry(0), PathColumn, Qt::DecorationRole);
    ASSERT_TRUE(WaitFor([&] { return files->PresenceAsks("/games/back/") > asked; }));
    QTest::qWait(50);
    EXPECT_EQ(files->IconAsks("/games/back/"), 0);
    EXPECT_TRUE(tracker.GameIconOf("/games/back/").isNull());

    files->SetMissing("/games/back/", false);
    files->SetIcon("/games/back/", Qt::blue);
    tracker.ShowFolder(games.folder);
    // The list paints its rows again as the answers come.
    ASSERT_TRUE(WaitFor([&] {
        tracker.EntryData(games.Entry(0), PathColumn, Qt::DecorationRole);
        return !tracker.GameIconOf("/games/back/").isNull();
    }));
    EXPECT_EQ(tracker.PresenceOf("/games/back/"), Presence::Present);
    const QImage icon = ImageOf(tracker.EntryData(games.Entry(0), PathColumn, Qt::DecorationRole));
    EXPECT_EQ(QColor(icon.pixel(8, 8)), QColor(Qt::blue));
}

TEST(ProjectStatusTrackerTest, PathsThatHangEndUnknownAndHoldUpNothingElse) {
    auto files = std::make_shared<FakeProjectFileService>();
    // More hung paths than threads, ahead of the others in the queue.
    std::vector<std::string> hung;
    for (int i = 0; i < ProjectProbes::kThreads + 1; ++i) {
        hung.push_back("/mnt/stalled/game" + std::to_string(i) + "/");
        files->Hang(hung.back());
    }
    std::vector<std::string> paths = hung;
    for (int i = 0; i < 20; ++i) {
        paths.push_back("/games/ok" + std::to_string(i) + "/");
    }
    files->SetMissing("/games/ok7/");
    TrackedFolder games(paths);
    ProjectStatusTracker tracker(files, nullptr);
    // Long enough that a look that does not hang never runs out of time on a busy machine.
    tracker.Probes().SetTimeout(200ms);

    QElapsedTimer window;
    window.start();
    tracker.ShowFolder(games.folder);
    for (int i = 0; i < 5; ++i) {
        tracker.EntryData(games.Entry(i), PathColumn, Qt::DecorationRole);
    }
    // The window's thread never waits for the file system.
    EXPECT_LT(window.elapsed(), 1000);

    ASSERT_TRUE(WaitFor([&] {
        return std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
            return tracker.PresenceOf(path) != Presence::NotAsked;
        });
    }));
    for (const std::string& path : hung) {
        EXPECT_EQ(tracker.PresenceOf(path), Presence::Unknown) << path;
    }
    EXPECT_EQ(tracker.PresenceOf("/games/ok19/"), Presence::Present);
    EXPECT_EQ(tracker.PresenceOf("/games/ok7/"), Presence::Missing);
    // Unknown is not gone: shown as any other, not selected for deletion.
    EXPECT_FALSE(tracker.IsMissing(games.Entry(0)));
    EXPECT_FALSE(tracker.EntryData(games.Entry(0), PathColumn, Qt::ForegroundRole).isValid());
    // A hung path holds one thread at most; one still queued when its time is out is
    // answered without a thread.
    EXPECT_GE(tracker.Probes().StuckThreads(), 1);
    EXPECT_LE(tracker.Probes().StuckThreads(), static_cast<int>(hung.size()));

    // When the mount comes back, its threads end; the next showing checks again what did not
    // answer, with the threads that are left, though the folder's marks still hold.
    files->ReleaseHungPaths();
    ASSERT_TRUE(WaitFor([&] { return tracker.Probes().StuckThreads() == 0; }));
    tracker.ShowFolder(games.folder);
    ASSERT_TRUE(WaitFor([&] { return tracker.PresenceOf(hung[0]) == Presence::Present; }));
}

// A folder of gone projects whose parent holds many folders: the parent is listed once for the
// whole folder, not once per gone project.
TEST(ProjectStatusTrackerTest, GoneProjectsAreMarkedWithListingsThatDoNotGrowWithThem) {
    std::map<int, int> listings;
    for (int count : {1000, 10000}) {
        auto files = std::make_shared<FakeFileLookups>();
        for (int i = 0; i < 10000; ++i) {
            files->Add("/games/folder" + std::to_string(i) + "/RPG_RT.lmt",
                       FileLookups::Kind::Other);
        }
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back("/games/gone" + std::to_string(i) + "/");
        }
        TrackedFolder games(paths);
        ProjectStatusTracker tracker(std::make_shared<LinuxProjectFileService>("", files), nullptr);
        tracker.Probes().Work().SetBackgroundShare(1.0, false);
        tracker.ShowFolder(games.folder);
        ASSERT_TRUE(
            WaitFor([&] { return tracker.PresenceOf(paths.back()) != Presence::NotAsked; }, 20s));
        for (const std::string& path : paths) {
            ASSERT_EQ(tracker.PresenceOf(path), Presence::Missing) << path;
        }
        listings[count] = files->listings;
    }
    // "/" and "/games", each once.
    EXPECT_EQ(listings[10000], listings[1000]);
    EXPECT_LE(listings[10000], 2);
}

// A drive mounted after its games were checked: the listings kept from that check would
// still say they are gone for a while; once told that the mounts changed, the list sees them.
TEST(ProjectStatusTrackerTest, GamesOfADriveMountedAfterTheirCheckAreSeenOnceTheMountsChanged) {
    auto files = std::make_shared<FakeFileLookups>();
    files->Add("/media/other", FileLookups::Kind::Folder);
    // Stored in another letter case than the drive has it: found through the listings.
    const std::string game = "/media/drive/Quest/";
    TrackedFolder games({game});
    ProjectStatusTracker tracker(std::make_shared<LinuxProjectFileService>("", files), nullptr);
    tracker.SetMarksValidFor(0ms);
    tracker.ShowFolder(games.folder);
    ASSERT_TRUE(WaitFor([&] { return tracker.PresenceOf(game) == Presence::Missing; }));

    files->Add("/media/drive/QUEST/RPG_RT.lmt", FileLookups::Kind::Other);
    tracker.ShowFolder(games.folder);
    QTest::qWait(100);
    EXPECT_EQ(tracker.PresenceOf(game), Presence::Missing); // the listing of /media kept
    tracker.FileSystemsChanged();
    tracker.ShowFolder(games.folder);
    EXPECT_TRUE(WaitFor([&] { return tracker.PresenceOf(game) == Presence::Present; }));
}

// The window with the real file service on project folders of the test's own.
class ProjectStatusWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* project : {"Hero", "Gone", "Quest", "Alone"}) {
            temp_.Project(project);
        }
        if (!kFixtures.empty()) {
            std::filesystem::copy_file(kFixtures + "/three-sizes-32.exe",
                                       temp_.Path("Hero/RPG_RT.exe"));
            std::filesystem::copy_file(kFixtures + "/no-icon-32.exe",
                                       temp_.Path("Quest/RPG_RT.exe"));
        }
        harness_ = std::make_unique<MainFormHarness>([this](MainFormHarness& h) {
            h.fakes->services.projectFiles =
                std::make_shared<LinuxProjectFileService>(temp_.Path("cache/"));
        });
        Folder* folder = harness_->Tree().Selected();
        harness_->SelectFolder(folder);
        for (const char* project : {"Hero", "Gone", "Quest", "Alone"}) {
            TCustomItem* entry = harness_->Rows().AppendListEntry();
            entry->SetField(0, temp_.Path(project) + "/");
            entry->SetField(1, project);
        }
        std::filesystem::remove_all(temp_.Path("Gone"));
        std::filesystem::remove(temp_.Path("Alone/RPG_RT.lmt"));
        harness_->form->show();
        harness_->SelectFolder(folder);
    }
    QVariant Data(int row, int column, int role) {
        return harness_->List().model()->data(harness_->List().model()->index(row, column), role);
    }
    ProjectStatusTracker& Status() { return *harness_->form->ProjectStatus(); }

    TempFolder temp_;
    std::unique_ptr<MainFormHarness> harness_;
};

TEST_F(ProjectStatusWindowTest, GoneProjectsAreGreyedAndSelectedForDeletionFromTheListOnly) {
    ASSERT_TRUE(WaitFor([&] {
        return Status().PresenceOf(temp_.Path("Alone/")) != Presence::NotAsked &&
               Status().PresenceOf(temp_.Path("Gone/")) != Presence::NotAsked;
    }));
    const QColor grey = QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
    for (int row : {1, 3}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Data(row, PathColumn, Qt::ForegroundRole).value<QColor>(), grey);
        EXPECT_EQ(Data(row, TitleColumn, Qt::ToolTipRole).toString(), kMissingTip);
    }
    for (int row : {0, 2}) {
        EXPECT_FALSE(Data(row, TitleColumn, Qt::ForegroundRole).isValid()) << row;
    }

    harness_->SelectRows({0, 2});
    TriggerAction(*harness_->form, "MainMenu_SelectMissing");
    EXPECT_EQ(harness_->Rows().SelectedRows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(harness_->Rows().FocusedRow(), 1);
    harness_->fakes->dialogs->messageAnswers.push_back(MessageResult::Yes);
    TriggerAction(*harness_->form, "MainMenu_Delete");
    EXPECT_EQ(harness_->Paths(),
              (std::vector<std::string>{temp_.Path("Hero/"), temp_.Path("Quest/")}));
    // From the list only: what was left of the project on disk is still there.
    EXPECT_TRUE(std::filesystem::exists(temp_.Path("Alone/")));

    // With none gone, nothing stays selected for a Delete to remove.
    harness_->SelectRows({0});
    TriggerAction(*harness_->form, "MainMenu_SelectMissing");
    EXPECT_TRUE(harness_->Rows().SelectedRows().empty());
}

TEST_F(ProjectStatusWindowTest, RowsShowTheirGamesIconOrTheGenericPicture) {
    if (kFixtures.empty()) {
        GTEST_SKIP() << "the test executables need mingw-w64 (scripts/install-deps.sh test)";
    }
    harness_->List().viewport()->repaint();
    ASSERT_TRUE(WaitFor([&] { return !Status().GameIconOf(temp_.Path("Hero/")).isNull(); }));
    QImageReader reader(QStringLiteral(VELMORA_EXE_ICON_SOURCES "/three-sizes.ico"));
    const QImage own = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(own.size(), QSize(16, 16));
    EXPECT_EQ(ImageOf(Data(0, PathColumn, Qt::DecorationRole)), own);
    const QImage generic = ImageOf(Status().GenericGamePicture());
    EXPECT_NE(generic, own);
    // No icon in the executable, no executable, no project: the generic picture.
    for (int row : {1, 2, 3}) {
        EXPECT_EQ(ImageOf(Data(row, PathColumn, Qt::DecorationRole)), generic) << row;
    }
}

TEST(ProjectStatusWindowHangTest, APathThatHangsDoesNotFreezeTheWindow) {
    auto files = std::make_shared<FakeProjectFileService>();
    files->Hang("/mnt/stalled/Hero/");
    MainFormHarness harness([&](MainFormHarness& h) { h.fakes->services.projectFiles = files; });
    harness.form->ProjectStatus()->Probes().SetTimeout(200ms);
    harness.form->show();
    QElapsedTimer window;
    window.start();
    harness.AddEntries({{"/mnt/stalled/Hero/", "Hero"}, {"/games/Quest/", "Quest"}});
    harness.SelectFolder(harness.Tree().Selected());
    harness.List().viewport()->repaint();
    EXPECT_LT(window.elapsed(), 1000);
    ProjectStatusTracker& status = *harness.form->ProjectStatus();
    ASSERT_TRUE(WaitFor([&] {
        return status.PresenceOf("/mnt/stalled/Hero/") == Presence::Unknown &&
               status.PresenceOf("/games/Quest/") == Presence::Present;
    }));
    auto* model = harness.List().model();
    EXPECT_FALSE(model->data(model->index(0, PathColumn), Qt::ForegroundRole).isValid());
    files->ReleaseHungPaths();
}
