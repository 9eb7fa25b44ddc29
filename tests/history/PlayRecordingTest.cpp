// Every start recorded as the process watcher tells it: native stand-ins that run for a known
// time and end with a given code, started through the real shell service and launch commands;
// and a game still running when the program closes.
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

#include "fakes/FakeServices.h"
#include "history/LibraryStore.h"
#include "history/ui/PlayHistory.h"
#include "history/ui/PlayRecorder.h"
#include "launch/FakeWinePrefix.h"
#include "launch/IniEditorSettingsWriter.h"
#include "launch/RecordedStarts.h"
#include "launch/ui/ProjectLauncher.h"
#include "platform/LinuxShellService.h"

using namespace velmora;
using velmora::testing::WriteFile;

namespace {

// Tells its process id, then runs for the seconds and ends with the code its files hold.
const char* kStandIn = R"sh(#!/bin/sh
echo $$ > "$0.pid.tmp" && mv "$0.pid.tmp" "$0.pid"
sleep "$(cat "$0.seconds")"
exit "$(cat "$0.code")"
)sh";

class PlayRecordingTest : public ::testing::Test {
protected:
    PlayRecordingTest() : fakes(QString::fromStdString(prefix.Root())) {
        fakes.services.wine = std::make_shared<WineEnvironment>(prefix.Prefix());
        Open();
        player = prefix.Root() + "/tools/player";
        WriteFile(player, kStandIn, true);
        settings.nativeRuntime = true;
        settings.nativeCommand = player;
        QDir().mkpath(QString::fromStdString(hero));
    }
    ~PlayRecordingTest() override {
        // Each stand-in leads a session of its own: its sleep goes with it.
        for (pid_t pid : left) {
            ::kill(-pid, SIGKILL);
        }
    }
    // A run of the program: its watcher and shell, its history and recorder.
    void Open() {
        processes = std::make_shared<LinuxProcessWatcher>();
        auto shell = std::make_unique<LinuxShellService>(fakes.services.wine, processes);
        shell->SetEarlyEndWindow(50);
        fakes.services.shell = std::move(shell);
        history = std::make_unique<PlayHistory>(QString::fromStdString(library));
        recorder = std::make_unique<PlayRecorder>(*history, *processes);
        launcher = std::make_unique<ProjectLauncher>(
            fakes.services, [this] { return settings; }, writer);
        history->Open();
        history->WaitForWrites();
    }
    // The run ends: what is still going goes on.
    void Close() {
        launcher.reset();
        recorder.reset();
        history.reset();
        fakes.services.shell.reset();
        processes.reset();
    }
    pid_t Run(void (ProjectLauncher::*command)(const LaunchTarget&), const char* seconds,
              int code) {
        QFile::remove(QString::fromStdString(player + ".pid"));
        WriteFile(player + ".seconds", seconds);
        WriteFile(player + ".code", std::to_string(code));
        ((*launcher).*command)({true, true, hero + "/"});
        pid_t pid = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QFile file(QString::fromStdString(player + ".pid"));
                return file.open(QIODevice::ReadOnly) && (pid = file.readAll().trimmed().toInt());
            },
            10000));
        return pid;
    }
    const PlayFigures* Figures() { return history->FiguresOf(hero + "/"); }
    std::vector<PlayRecord> Plays() {
        LibraryStore store;
        EXPECT_EQ(store.Open(library).status, LibraryOpenResult::Status::Opened);
        return store.Plays(hero + "/", 10);
    }

    FakeWinePrefix prefix;
    FakeServices fakes;
    const std::string hero = prefix.DriveC() + "/Games/Hero";
    const std::string library = prefix.Root() + "/data/library.db";
    std::string player;
    LaunchSettings settings;
    IniEditorSettingsWriter writer;
    std::shared_ptr<LinuxProcessWatcher> processes;
    std::unique_ptr<PlayHistory> history;
    std::unique_ptr<PlayRecorder> recorder;
    std::unique_ptr<ProjectLauncher> launcher;
    std::vector<pid_t> left;
};

TEST_F(PlayRecordingTest, EachStartIsRecordedWithItsKindRuntimeTimeAndExitStatus) {
    Run(&ProjectLauncher::GameStart, "0.4", 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Figures() && Figures()->playMs > 0; }, 10000));
    EXPECT_EQ(Figures()->plays, 1);
    EXPECT_GE(Figures()->playMs, 400);
    EXPECT_LT(Figures()->playMs, 8000); // however busy the machine, far below this
    const std::int64_t first = Figures()->playMs;

    Run(&ProjectLauncher::TestPlay, "0.2", 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Figures()->playMs > first; }, 10000));
    EXPECT_EQ(Figures()->plays, 2);
    EXPECT_GE(Figures()->playMs, first + 200);
    history->WaitForWrites();

    std::vector<PlayRecord> plays = Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].start.kind, PlayKind::TestPlay);
    EXPECT_EQ(plays[0].start.runtime, PlayRuntime::Native);
    ASSERT_TRUE(plays[0].end);
    EXPECT_EQ(plays[0].end->exitCode, 5);
    EXPECT_EQ(plays[0].end->endedMs - plays[0].start.startedMs, Figures()->playMs - first);
    EXPECT_EQ(plays[1].start.kind, PlayKind::Play);
    EXPECT_EQ(plays[1].end->exitCode, 0);
    EXPECT_EQ(Figures()->lastPlayedMs, plays[0].start.startedMs);
}

TEST_F(PlayRecordingTest, AGameStillRunningAtCloseCountsAsAPlayButNeverAsTimePlayed) {
    const pid_t running = Run(&ProjectLauncher::GameStart, "60", 0);
    ASSERT_GT(running, 0);
    left.push_back(running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Figures() != nullptr; }, 10000));
    Close();
    EXPECT_EQ(::kill(running, 0), 0) << "the game ended with the program";

    Open();
    ASSERT_NE(Figures(), nullptr);
    EXPECT_EQ(Figures()->plays, 1);
    EXPECT_EQ(Figures()->playMs, 0);
    // Its end, whenever it comes, is no one's to hear: this run did not start it.
    std::vector<PlayRecord> plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].state, PlayRecord::State::LeftOpen);
    EXPECT_FALSE(plays[0].end);
}

} // namespace

// The settings of a game changed twice before the library has written the first: what the next
// start sees is the latest choice at every moment, not the first write's answer coming late.
TEST_F(PlayRecordingTest, TheLatestSettingsHoldWhileEarlierWritesAreAnswered) {
    const std::string game = hero + "/";
    const GameSettings first{GameRuntimeChoice::Native, GameStartSizeChoice::Window};
    const GameSettings latest{GameRuntimeChoice::Wine, GameStartSizeChoice::FullScreen};
    history->SetSettings(game, first);
    history->SetSettings(game, latest);
    std::vector<GameSettings> seen;
    QObject::connect(history.get(), &PlayHistory::GameChanged,
                     [&](const QByteArray&) { seen.push_back(history->SettingsOf(game)); });
    history->WaitForWrites();
    ASSERT_FALSE(seen.empty());
    for (const GameSettings& settings : seen) {
        EXPECT_EQ(settings, latest);
    }
    Close();
    Open();
    EXPECT_EQ(history->SettingsOf(game), latest);
}
