// Projects on a mount that never answers, listed first, hold only their own checks: once they
// have taken every thread the hung mount may give up, local projects still get their icons and
// the gone ones are greyed, the hung ones end unknown, and the window answers keys meanwhile.
#include <QElapsedTimer>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

#include "catalogue/ProjectOrder.h"
#include "catalogue/ui/ProjectStatusTracker.h"
#include "platform/LinuxMountTable.h"
#include "platform/LinuxProjectFileService.h"
#include "platform/PathWork.h"
#include "support/BlockingMount.h"
#include "support/LoopWatch.h"
#include "support/MainFormHarness.h"
#include "support/TempFolder.h"

using namespace velmora;
using velmora::testing::BlockingMount;
using velmora::testing::LoopWatch;
using velmora::testing::TempFolder;
using Presence = ProjectStatusTracker::Presence;
using namespace std::chrono_literals;

namespace {

const std::string kFixtures = VELMORA_EXE_ICON_FIXTURES;

} // namespace

TEST(ProjectStatusHungMountTest, TwentyHungProjectsListedFirstHoldNothingElse) {
    SKIP_WITHOUT_BLOCKING_MOUNT();
    TempFolder local;
    for (const char* project : {"Hero", "Quest", "Alone"}) {
        local.Project(project);
    }
    std::filesystem::remove(local.Path("Alone/RPG_RT.lmt"));
    if (!kFixtures.empty()) {
        std::filesystem::copy_file(kFixtures + "/three-sizes-32.exe",
                                   local.Path("Hero/RPG_RT.exe"));
    }
    BlockingMount mount({""}); // the whole mount, as a network drive gone away
    ASSERT_TRUE(mount.Mounted()) << mount.Error();

    MainFormHarness harness([&](MainFormHarness& h) {
        h.fakes->services.projectFiles =
            std::make_shared<LinuxProjectFileService>(local.Path("cache/"));
        h.fakes->services.pathWork =
            std::make_shared<PathWork>(std::make_shared<LinuxMountTable>());
    });
    ProjectStatusTracker& status = *harness.form->ProjectStatus();
    status.Probes().SetTimeout(300ms);
    harness.form->resize(800, 400);
    harness.form->show();
    Folder* folder = harness.Tree().Selected();
    harness.SelectFolder(folder);
    std::vector<std::string> hung;
    for (int i = 0; i < 20; ++i) {
        hung.push_back(mount.Path("game" + std::to_string(i)) + "/");
        TCustomItem* entry = harness.Rows().AppendListEntry();
        entry->SetField(0, hung.back());
        entry->SetField(1, "hung");
    }

    LoopWatch loop;
    harness.SelectFolder(folder);
    harness.List().setFocus();
    harness.List().viewport()->repaint();
    qint64 slowestKey = 0;
    int keys = 0;
    auto press = [&](Qt::Key key) {
        QElapsedTimer answered;
        answered.start();
        QTest::keyClick(&harness.List(), key);
        slowestKey = std::max(slowestKey, answered.elapsed());
        ++keys;
    };
    // Only hung rows in view: their checks take threads until no more may be given up.
    ASSERT_LT(harness.List().rowAt(harness.List().viewport()->height() - 1), 20);
    QElapsedTimer total;
    total.start();
    QElapsedTimer steady;
    steady.start();
    for (int stuck = 0; steady.elapsed() < 1500 && total.elapsed() < 15000;) {
        press(Qt::Key_Down);
        QTest::qWait(50);
        if (status.Probes().StuckThreads() != stuck) {
            stuck = status.Probes().StuckThreads();
            steady.restart();
        }
    }
    // Then local projects come into the list (as a search adds them), and the user goes there.
    const std::vector<std::string> locals = {local.Path("Hero/"), local.Path("Quest/"),
                                             local.Path("Gone/"), local.Path("Alone/")};
    for (const std::string& path : locals) {
        harness.Rows().AppendListEntry()->SetField(0, path);
    }
    press(Qt::Key_End);
    harness.List().viewport()->repaint();
    // Keys answered throughout, each within 200 ms, until every check has ended.
    auto ended = [&] {
        const auto known = [&](const std::string& path) {
            return status.PresenceOf(path) != Presence::NotAsked;
        };
        return std::all_of(hung.begin(), hung.end(), known) &&
               std::all_of(locals.begin(), locals.end(), known) &&
               (kFixtures.empty() || !status.GameIconOf(local.Path("Hero/")).isNull());
    };
    total.restart();
    while (!ended() && total.elapsed() < 10000) {
        press(keys % 2 == 0 ? Qt::Key_Up : Qt::Key_Down);
        QTest::qWait(50);
    }
    EXPECT_TRUE(ended()) << "after " << total.elapsed() << " ms";
    EXPECT_LT(slowestKey, 200);
    EXPECT_LT(loop.Longest(), 200);

    EXPECT_EQ(status.PresenceOf(local.Path("Hero/")), Presence::Present);
    EXPECT_EQ(status.PresenceOf(local.Path("Quest/")), Presence::Present);
    for (const char* gone : {"Gone/", "Alone/"}) {
        EXPECT_EQ(status.PresenceOf(local.Path(gone)), Presence::Missing) << gone;
    }
    const QColor grey = QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
    auto* model = harness.List().model();
    EXPECT_EQ(model->data(model->index(22, PathColumn), Qt::ForegroundRole).value<QColor>(), grey);
    for (const std::string& path : hung) {
        EXPECT_EQ(status.PresenceOf(path), Presence::Unknown) << path;
    }
    EXPECT_FALSE(model->data(model->index(0, PathColumn), Qt::ForegroundRole).isValid());
    EXPECT_LE(status.Probes().StuckThreads(), PathWork::kMaxThreadsPerMount);
}
