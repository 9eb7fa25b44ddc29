// The watcher of started processes: the launch commands' starts through the real shell service,
// told from their start to their end; many runs at once on the event loop without a thread
// for any; runs never ended by us, also once the watcher has gone.
#include "platform/LinuxProcessWatcher.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "fakes/FakeServices.h"
#include "launch/FakeWinePrefix.h"
#include "launch/IniEditorSettingsWriter.h"
#include "launch/RecordedStarts.h"
#include "launch/ui/ProjectLauncher.h"
#include "platform/LinuxShellService.h"
#include "support/Waiting.h"

using namespace velmora;
using velmora::testing::WaitUntil;
using velmora::testing::WriteFile;

namespace {

int ThreadCount() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

// The signals as a test sees them.
struct RecordedRuns {
    explicit RecordedRuns(ProcessWatcher& watcher) {
        QObject::connect(&watcher, &ProcessWatcher::RunBegan,
                         [this, &watcher](const RunStart& start) {
                             began.push_back(start);
                             runningAtBegin.push_back(watcher.IsRunning(start.run.project));
                         });
        QObject::connect(&watcher, &ProcessWatcher::RunEnded, [this, &watcher](const RunEnd& end) {
            ended.push_back(end);
            runningAtEnd.push_back(watcher.IsRunning(end.start.run.project));
        });
    }
    std::vector<RunStart> began;
    std::vector<RunEnd> ended;
    std::vector<bool> runningAtBegin, runningAtEnd;
};

class ProcessWatcherTest : public ::testing::Test {
protected:
    ProcessWatcherTest() : fakes(QString::fromStdString(prefix.Root())) {
        wine = std::make_shared<WineEnvironment>(prefix.Prefix());
        tools = prefix.Root() + "/tools";
        wine->SetCommand(tools + "/wine");
        fakes.services.wine = wine;
        watcher = std::make_shared<LinuxProcessWatcher>();
        auto linuxShell = std::make_unique<LinuxShellService>(wine, watcher);
        linuxShell->SetEarlyEndWindow(200);
        linuxShell->SetOpener("/bin/true");
        shell = linuxShell.get();
        fakes.services.shell = std::move(linuxShell);
        fakes.services.processes = watcher;
    }
    // A stand-in that waits for the file `release` beside itself (or ends at once when told
    // nothing), then does what the script says.
    void StandIn(const std::string& path, const std::string& script) {
        WriteFile(path,
                  "#!/bin/sh\nwhile [ ! -e \"" + tools + "/release\" ]; do sleep 0.02; done\n" +
                      script,
                  true);
    }
    void Release() { WriteFile(tools + "/release", ""); }

    FakeWinePrefix prefix;
    FakeServices fakes;
    std::shared_ptr<WineEnvironment> wine;
    std::shared_ptr<LinuxProcessWatcher> watcher;
    LinuxShellService* shell = nullptr;
    std::string tools;
    IniEditorSettingsWriter editorSettings;
    LaunchSettings settings;
    ProjectLauncher launcher{fakes.services, [this] { return settings; }, editorSettings};
};

} // namespace

TEST_F(ProcessWatcherTest, EveryStartOfAProjectIsToldFromItsStartToItsEnd) {
    const std::string hero = "C:\\Games\\Hero\\";
    const std::string other = prefix.DriveD() + "/Other/";
    WriteFile(prefix.DriveC() + "/Games/Hero/RPG_RT.exe", "MZ");
    QDir().mkpath(QString::fromStdString(prefix.DriveD() + "/Other"));
    WriteFile(prefix.DriveC() + "/Tool/RPG2000/RPG2000.exe", "MZ");
    fakes.registry->values["Software\\ASCII\\RPG2000\\ApplicationPath"] = {
        RegistryValue::Status::Text, "C:\\Tool\\RPG2000\\"};
    // The wine stand-in ends as its first argument says: RPG_RT.exe with status 0 after the
    // early-end window, RPG2000.exe by SIGTERM.
    StandIn(tools + "/wine", "sleep 0.4\ncase \"$1\" in *RPG2000.exe) kill -TERM $$;; esac\n"
                             "exit 0\n");
    StandIn(tools + "/player", "exit 3\n");
    settings.nativeCommand = tools + "/player";

    RecordedRuns runs(*watcher);
    const auto before = std::chrono::system_clock::now();
    launcher.GameStart({false, true, hero});
    settings.nativeRuntime = true;
    launcher.TestPlay({true, true, other});
    launcher.TukuruExecute({true, true, hero});
    launcher.OpenProjectFolder({true, true, hero}); // no run: the file browser is not a project's
    const auto after = std::chrono::system_clock::now();

    struct Expected {
        std::string project;
        RunKind kind;
        RunRuntime runtime;
        int exitCode, signal;
    };
    const std::vector<Expected> expected = {
        {hero, RunKind::Play, RunRuntime::Wine, 0, 0},
        {other, RunKind::TestPlay, RunRuntime::Native, 3, 0},
        {hero, RunKind::Editor, RunRuntime::Wine, 0, SIGTERM},
    };
    ASSERT_EQ(runs.began.size(), expected.size());
    ASSERT_EQ(watcher->Running().size(), expected.size());
    EXPECT_TRUE(watcher->IsRunning(hero));
    EXPECT_TRUE(watcher->IsRunning(other));
    EXPECT_FALSE(watcher->IsRunning("C:\\Games\\Hero")); // the catalogue's bytes, exactly
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const RunStart& start = runs.began[i];
        EXPECT_EQ(start.run.project, expected[i].project);
        EXPECT_EQ(start.run.kind, expected[i].kind);
        EXPECT_EQ(start.run.runtime, expected[i].runtime);
        EXPECT_GE(start.startTime, before);
        EXPECT_LE(start.startTime, after);
        EXPECT_TRUE(runs.runningAtBegin[i]);
        EXPECT_EQ(watcher->Running()[i].id, start.id);
    }
    EXPECT_NE(runs.began[0].id, runs.began[2].id);

    QTest::qWait(300); // past the early-end window: a run is watched to its end all the same
    EXPECT_TRUE(runs.ended.empty());
    const auto released = std::chrono::system_clock::now();
    Release();
    ASSERT_TRUE(WaitUntil([&] { return runs.ended.size() == expected.size(); }));
    EXPECT_TRUE(watcher->Running().empty());
    for (const RunEnd& end : runs.ended) {
        const auto it = std::find_if(runs.began.begin(), runs.began.end(),
                                     [&](const RunStart& s) { return s.id == end.start.id; });
        ASSERT_NE(it, runs.began.end());
        const Expected& want = expected[static_cast<std::size_t>(it - runs.began.begin())];
        SCOPED_TRACE(end.start.id);
        EXPECT_EQ(end.start.run.project, want.project);
        EXPECT_EQ(end.start.startTime, it->startTime);
        EXPECT_TRUE(end.statusKnown);
        EXPECT_EQ(end.exitCode, want.exitCode);
        EXPECT_EQ(end.signal, want.signal);
        EXPECT_GE(end.endTime, released);
        EXPECT_GE(end.duration, std::chrono::milliseconds(300));
    }
    // Hero's play and its editor end apart: Hero is no longer running once both have.
    EXPECT_FALSE(runs.runningAtEnd.back());
}

TEST_F(ProcessWatcherTest, ManyRunsWithoutAThreadForAnyAndNeverEndedByUs) {
    QDir().mkpath(QString::fromStdString(prefix.DriveD() + "/Games/0"));
    // Each tells, once released, that it ran to its own end.
    StandIn(tools + "/player", "touch \"$2.done\"\n");
    settings.nativeRuntime = true;
    settings.nativeCommand = tools + "/player";
    RecordedRuns runs(*watcher);
    launcher.GameStart({true, true, prefix.DriveD() + "/Games/0/"}); // threads made once
    const int threads = ThreadCount();
    constexpr int kRuns = 20;
    for (int i = 1; i < kRuns; ++i) {
        const std::string project = prefix.DriveD() + "/Games/" + std::to_string(i);
        QDir().mkpath(QString::fromStdString(project));
        launcher.GameStart({true, true, project + "/"});
    }
    ASSERT_EQ(runs.began.size(), static_cast<std::size_t>(kRuns));
    QTest::qWait(300); // every early-end window over, each run still going
    EXPECT_EQ(watcher->Running().size(), static_cast<std::size_t>(kRuns));
    EXPECT_EQ(ThreadCount(), threads);

    // We go first: no run is told an end, none is ended.
    fakes.services.shell.reset();
    fakes.services.processes.reset();
    watcher.reset();
    Release();
    for (int i = 0; i < kRuns; ++i) {
        const QString done =
            QString::fromStdString(prefix.DriveD() + "/Games/" + std::to_string(i) + ".done");
        EXPECT_TRUE(WaitUntil([&] { return QFile::exists(done); }, 10000)) << i;
    }
    EXPECT_TRUE(runs.ended.empty());
}
