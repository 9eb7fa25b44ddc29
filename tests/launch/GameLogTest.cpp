// The games' output through the real shell service and the log relay, with recording stand-ins:
// what the report of a start that failed at once shows, one capped log per project with the
// previous run's kept, a flood that never reaches our own output nor holds up the game (also
// once we have gone), and a logs folder or log name that someone else could have prepared.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fakes/FakeServices.h"
#include "launch/FakeWinePrefix.h"
#include "launch/GameLogName.h"
#include "launch/IniEditorSettingsWriter.h"
#include "launch/RecordedStarts.h"
#include "launch/ui/ProjectLauncher.h"
#include "platform/LinuxShellService.h"
#include "support/LogRelay.h"
#include "support/MainFormHarness.h"
#include "support/Waiting.h"

using namespace velmora;
using velmora::testing::WaitUntil;
using velmora::testing::WriteFile;

namespace {

// A file that cannot be opened gives "(none)" rather than a failure, so a wait can poll for a log
// that is not there yet and tell it from an empty one.
std::string ReadAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return "(none)";
    }
    return file.readAll().toStdString();
}

// Our own standard output and error output into files of the test's for as long as it lives.
class CapturedOwnOutput {
public:
    // The descriptors themselves are redirected, not the C++ streams, so whatever a child process
    // writes to an inherited output is caught too. What gtest prints meanwhile also goes into
    // these files.
    explicit CapturedOwnOutput(const std::string& folder) {
        for (int fd : {1, 2}) {
            const std::string path = folder + "/own-" + std::to_string(fd);
            saved_[fd - 1] = ::dup(fd);
            const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(file, fd);
            ::close(file);
            paths_[fd - 1] = path;
        }
    }
    // Puts the saved descriptors back in place of the files and closes the spare copies; checks
    // made after this print to the real output again.
    ~CapturedOwnOutput() {
        for (int fd : {1, 2}) {
            ::dup2(saved_[fd - 1], fd);
            ::close(saved_[fd - 1]);
        }
    }
    std::size_t Bytes() const {
        return static_cast<std::size_t>(QFileInfo(QString::fromStdString(paths_[0])).size() +
                                        QFileInfo(QString::fromStdString(paths_[1])).size());
    }

private:
    int saved_[2]{};
    std::string paths_[2];
};

// Puts a real shell service, process watcher and log folder among the otherwise fake services. A
// test writes a shell script as tools/wine or tools/player, starts it through the launcher, then
// looks at the log files, the recorded dialogs and the runs collected in `ended`.
class GameLogTest : public ::testing::Test {
protected:
    GameLogTest() : fakes(QString::fromStdString(prefix.Root())) {
        tools = prefix.Root() + "/tools";
        logs = prefix.Root() + "/state/velmora/logs";
        wine = std::make_shared<WineEnvironment>(prefix.Prefix());
        wine->SetCommand(tools + "/wine");
        fakes.services.wine = wine;
        // Comes after wine is set, because the shell service is built with it.
        MakeShell(logs);
        hero = prefix.DriveC() + "/Games/Hero/";
        QDir().mkpath(QString::fromStdString(hero));
        settings.nativeRuntime = true;
        settings.nativeCommand = tools + "/player";
    }
    // Replaces watcher, log folder and shell together, since the new shell is given the other two,
    // and puts them among the services the launcher uses. Runs already collected in `ended` stay
    // there, and the new watcher adds to the same list.
    void MakeShell(const std::string& folder) {
        watcher = std::make_shared<LinuxProcessWatcher>();
        gameLogs = std::make_shared<GameLogFolder>(folder);
        auto shell = std::make_unique<LinuxShellService>(wine, watcher);
        shell->SetGameLogs(gameLogs);
        shell->SetLogRelay(velmora::testing::kLogRelay);
        shell->SetEarlyEndWindow(3000);
        fakes.services.shell = std::move(shell);
        fakes.services.processes = watcher;
        fakes.services.gameLogs = gameLogs;
        QObject::connect(watcher.get(), &ProcessWatcher::RunEnded,
                         [this](const RunEnd& end) { ended.push_back(end); });
    }
    std::string LogOf(const std::string& project) {
        return logs + "/" + gamelog::LogNameOf(project);
    }
    // Plays the project with the player stand-in doing `script`, until the run has ended and
    // its log is whole (the relay has gone).
    void Play(const std::string& project, const std::string& script) {
        WriteFile(tools + "/player", "#!/bin/sh\n" + script, true);
        // Counted before the start, so that earlier runs of the same test do not end the wait. The
        // wait is for the run's end; a test that compares log contents polls for them itself. A
        // failed ASSERT here leaves Play, not the test that called it.
        const std::size_t before = ended.size();
        launcher.GameStart({true, true, project});
        ASSERT_TRUE(WaitUntil([&] { return ended.size() > before; }));
    }

    // Declared first: the constructor of fakes takes its root, and the temporary folder has to
    // outlast the members that work in it.
    FakeWinePrefix prefix;
    FakeServices fakes;
    std::string tools, logs, hero;
    std::shared_ptr<WineEnvironment> wine;
    std::shared_ptr<LinuxProcessWatcher> watcher;
    std::shared_ptr<GameLogFolder> gameLogs;
    std::vector<RunEnd> ended;
    IniEditorSettingsWriter editorSettings;
    LaunchSettings settings;
    // Takes the settings through a function, so a test can switch between wine and the native
    // player from one start to the next.
    ProjectLauncher launcher{fakes.services, [this] { return settings; }, editorSettings};
};

} // namespace

TEST_F(GameLogTest, WhatTheReportOfAnEarlyFailureShows) {
    std::string debugLines;
    // The shell's printf turns \033 into a real escape character, so these lines reach the log
    // with colour codes that the report must not show.
    for (int i = 1; i <= 23; ++i) {
        debugLines +=
            "printf '\\033[1m\\033[37mDebug:\\033[0m step " + std::to_string(i) + "\\n'\n";
    }
    WriteFile(hero + "RPG_RT.exe", "MZ");
    struct Case {
        const char* name;
        bool wine; // RPG_RT.exe through the wine stand-in, else the native player
        std::string script;
        QString lines;
        bool details; // the whole text is there behind 詳細
    };
    const std::vector<Case> cases = {
        {"debug lines on the output, the reason last on the error output", false,
         debugLines + "printf '\\033[1m\\033[31mError:\\033[0m This is not a valid RPG2000 "
                      "database.\\n' >&2\nexit 1\n",
         QStringLiteral("Error: This is not a valid RPG2000 database.\nDebug: step 14\n"
                        "Debug: step 15\nDebug: step 16\nDebug: step 17\nDebug: step 18\n"
                        "Debug: step 19\nDebug: step 20\nDebug: step 21\nDebug: step 22\n"
                        "Debug: step 23"),
         true},
        {"4,000 lines", false,
         "i=0; while [ $i -lt 4000 ]; do echo \"line $i\"; i=$((i+1)); done\nexit 2\n",
         QStringLiteral("line 3990\nline 3991\nline 3992\nline 3993\nline 3994\nline 3995\n"
                        "line 3996\nline 3997\nline 3998\nline 3999"),
         true},
        {"Wine's err: lines", true,
         "echo '0024:fixme:heap:RtlSetHeapInformation stub' >&2\n"
         "echo '0024:err:module:import_dll Library MSVCR100.dll not found' >&2\n"
         "echo '0024:err:module:LdrInitializeThunk Importing dlls failed, status c0000135' >&2\n"
         "echo '0024:fixme:ntdll:stub' >&2\nexit 3\n",
         QStringLiteral("0024:err:module:import_dll Library MSVCR100.dll not found\n"
                        "0024:err:module:LdrInitializeThunk Importing dlls failed, status "
                        "c0000135\n0024:fixme:heap:RtlSetHeapInformation stub\n"
                        "0024:fixme:ntdll:stub"),
         true},
        {"nothing at all", false, "exit 1\n", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the wait below would end at once on the previous case's report, and at(0)
        // would be that report.
        fakes.dialogs->messages.clear();
        settings.nativeRuntime = !c.wine;
        WriteFile(tools + (c.wine ? "/wine" : "/player"), "#!/bin/sh\n" + c.script, true);
        launcher.GameStart({true, true, hero});
        ASSERT_TRUE(WaitUntil([&] { return !fakes.dialogs->messages.empty(); }, 10000));
        const RecordedMessage& report = fakes.dialogs->messages.at(0);
        EXPECT_TRUE(report.report);
        EXPECT_TRUE(report.text.endsWith(QStringLiteral("\n出力の記録: ") +
                                         QString::fromStdString(LogOf(hero))))
            << report.text.toStdString();
        EXPECT_EQ(report.lines, c.lines);
        // A run that wrote nothing must offer no details, rather than an empty box behind the
        // button.
        EXPECT_EQ(!report.details.isEmpty(), c.details);
        EXPECT_FALSE(report.details.contains(QChar(0x1b)));
        // The report comes from the log, which holds the output as the program wrote it.
        EXPECT_TRUE(report.details.toStdString().size() <= 4096);
        // The two texts are not equal as a whole: the details lack the escape characters and stay
        // within 4096 bytes, while the 4,000 lines alone make 38,890. So just their last five
        // bytes are compared; the two size checks keep size() - 5 from wrapping round.
        if (c.details) {
            const std::string log = ReadAll(LogOf(hero));
            const std::string details = report.details.toStdString();
            ASSERT_GE(log.size(), 5u);
            ASSERT_GE(details.size(), 5u);
            EXPECT_EQ(log.substr(log.size() - 5), details.substr(details.size() - 5));
        }
    }
}

TEST_F(GameLogTest, EachProjectHasItsLogAndThePreviousRunIsKept) {
    const std::string other = prefix.DriveD() + "/Other/";
    QDir().mkpath(QString::fromStdString(other));
    Play(hero, "echo first run\n");
    Play(other, "echo other project >&2\n");
    Play(hero, "echo second run; echo on the error output >&2\n");
    // Both outputs of a run share one log, in the order in which the script wrote to them.
    const std::string second = "second run\non the error output\n";
    // Each log is written by its own relay, which may end after the game.
    EXPECT_TRUE(WaitUntil([&] {
        return ReadAll(LogOf(hero)) == second && ReadAll(LogOf(other)) == "other project\n";
    }));
    // Compared once more after the wait, so that a failure prints the log's text and not merely
    // false.
    EXPECT_EQ(ReadAll(LogOf(hero)), second);
    EXPECT_EQ(ReadAll(LogOf(hero) + ".1"), "first run\n");
    EXPECT_EQ(ReadAll(LogOf(other)), "other project\n");
    EXPECT_EQ(gameLogs->LastLogOf(hero), LogOf(hero));
    EXPECT_EQ(gameLogs->LastLogOf(prefix.DriveD() + "/Never/"), std::nullopt);
    EXPECT_TRUE(fakes.dialogs->messages.empty()); // all ended well
    // The folder and the logs are the user's alone.
    EXPECT_EQ(QFileInfo(QString::fromStdString(logs)).permissions() & 0x0077, 0);
    struct stat info {};
    ASSERT_EQ(::stat(LogOf(hero).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // No temporaries left beside them.
    EXPECT_EQ(QDir(QString::fromStdString(logs)).entryList(QDir::Files).size(), 3);
}

TEST_F(GameLogTest, FloodStopsAtTheCapAndNeverReachesUsNorHoldsUpTheGame) {
    // 26,214,400 bytes for each output, 52,428,800 together, far beyond the 1,048,576 that a log
    // keeps.
    constexpr std::size_t kHalf = 25u << 20; // 50 MB in all, on both outputs
    // The script writes this under a .tmp name and renames it, so once it exists it is complete.
    // It holds the exit status of each head, the last command of its pipeline, which is not 0 if a
    // write failed.
    const std::string status = tools + "/status";
    // As fast as it can; then tells whether every write went through.
    const std::string flood = "yes 'Error: This is not a valid RPG2000 database.' | head -c " +
                              std::to_string(kHalf) + "\nout=$?\nyes 'Debug: again' | head -c " +
                              std::to_string(kHalf) + " >&2\nerr=$?\necho \"$out $err\" > \"" +
                              status + ".tmp\"; mv \"" + status + ".tmp\" \"" + status + "\"\n";
    for (const bool goFirst : {false, true}) {
        SCOPED_TRACE(goFirst ? "we go first" : "we stay");
        // The file of the first pass would otherwise end the second pass's wait before its game
        // had written anything.
        QFile::remove(QString::fromStdString(status));
        if (goFirst) {
            MakeShell(logs);
        }
        WriteFile(tools + "/player", "#!/bin/sh\n" + flood, true);
        qint64 longestPause = 0;
        {
            // Lives in a block of its own, so that the real outputs are back before the checks
            // that follow it.
            CapturedOwnOutput own(prefix.Root());
            QElapsedTimer sinceTick;
            sinceTick.start();
            QTimer tick;
            // Each tick records the time since the one before. Ticks are due every 10 ms, so a
            // much longer gap means that the event loop was held up, as it would be if the flood
            // were handled here.
            QObject::connect(&tick, &QTimer::timeout,
                             [&] { longestPause = std::max(longestPause, sinceTick.restart()); });
            tick.start(10);
            launcher.GameStart({true, true, hero});
            // Shell and watcher are dropped while the game is still writing. The watcher is held
            // by the services and by the fixture, so both references go; the flood must still be
            // taken in to its end.
            if (goFirst) {
                fakes.services.shell.reset();
                fakes.services.processes.reset();
                watcher.reset();
            }
            EXPECT_TRUE(
                WaitUntil([&] { return QFile::exists(QString::fromStdString(status)); }, 60000));
            EXPECT_EQ(own.Bytes(), 0u);
        }
        EXPECT_EQ(ReadAll(status), "0 0\n");
        EXPECT_LT(longestPause, 500);
        // The relay has the last word once the pipe is closed.
        const std::string last = "--- 出力が 1048576 バイトを超えたため、残りの " +
                                 std::to_string(2 * kHalf - (1u << 20)) +
                                 " バイトは記録していません ---\n";
        ASSERT_TRUE(WaitUntil([&] { return ReadAll(LogOf(hero)).size() > (1u << 20); }));
        const std::string log = ReadAll(LogOf(hero));
        // The 1 is a line break before the closing line, because the cap falls inside a line:
        // 23,301 lines of 45 bytes make 1,048,545, and 31 bytes of the next one still fit. The
        // closing line counts the other 51,380,224 bytes.
        EXPECT_EQ(log.size(), (1u << 20) + 1 + last.size());
        EXPECT_EQ(log.substr(log.size() - last.size()), last);
        EXPECT_EQ(log.substr(0, 45), "Error: This is not a valid RPG2000 database.\n");
    }
}

TEST_F(GameLogTest, LogsNeverGoWhereSomeoneElseCouldHavePreparedThem) {
    // A planted link under the log's name is moved aside with the last run, never written to.
    const std::string precious = prefix.Root() + "/precious.txt";
    WriteFile(precious, "mine");
    QDir().mkpath(QString::fromStdString(logs));
    // Set explicitly, as mkpath leaves the mode to the umask; the folder has to be acceptable here
    // so that the planted link is the one thing tested.
    ASSERT_EQ(::chmod(logs.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(precious.c_str(), LogOf(hero).c_str()), 0);
    Play(hero, "echo game output\n");
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(LogOf(hero)) == "game output\n"; }));
    // The wait above would also succeed if the output had gone through the link, since reading
    // follows it too. This check and the next one tell the two apart.
    EXPECT_EQ(ReadAll(precious), "mine");
    EXPECT_FALSE(QFileInfo(QString::fromStdString(LogOf(hero))).isSymLink());

    // A logs folder that others may write to is not used: the report still has the output.
    const std::string open = prefix.Root() + "/open/logs";
    QDir().mkpath(QString::fromStdString(open));
    // chmod is not subject to the umask, so the folder really is writable by everyone.
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    MakeShell(open);
    fakes.dialogs->messages.clear();
    Play(hero, "echo 'fatal: no database' >&2\nexit 1\n");
    // The end of the run, which Play waits for, and the report are separate events, so the report
    // has its own wait.
    ASSERT_TRUE(WaitUntil([&] { return !fakes.dialogs->messages.empty(); }));
    EXPECT_EQ(fakes.dialogs->messages[0].lines, QStringLiteral("fatal: no database"));
    EXPECT_FALSE(fakes.dialogs->messages[0].text.contains(QStringLiteral("出力の記録")));
    EXPECT_TRUE(QDir(QString::fromStdString(open)).isEmpty());
    EXPECT_EQ(gameLogs->LastLogOf(hero), std::nullopt);
}

TEST_F(GameLogTest, TheLastLogOpensFromTheListPopup) {
    WriteFile(tools + "/opener",
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\"; mv \"$0.tmp\" \"$0.txt\"\n", true);
    // Done while the fixture still owns the shell, which moves into the harness below; after that
    // the fixture's own launcher has no shell to start with.
    static_cast<LinuxShellService*>(fakes.services.shell.get())->SetOpener(tools + "/opener");
    MainFormHarness h([&](MainFormHarness& harness) {
        harness.fakes->services.shell = std::move(fakes.services.shell);
        harness.fakes->services.gameLogs = gameLogs;
    });
    // Row 0 is a project whose log is written by hand further down, row 1 one that has never been
    // played.
    h.AddEntries({{hero.c_str(), "Hero"}, {"/games/Never/", "Never"}});
    h.SelectRows({1});
    h.SetFocusedRow(1);
    TriggerAction(*h.form, "ListPop_OpenGameLog");
    ASSERT_EQ(h.fakes->dialogs->messages.size(), 1u);
    EXPECT_EQ(
        h.fakes->dialogs->messages[0].text,
        QStringLiteral("/games/Never/ のゲームのログはまだありません。\nゲーム実行、"
                       "テストプレー、RPGツクールで編集の出力が、起動するたびに記録されます。"));
    EXPECT_EQ(h.fakes->dialogs->messages[0].icon, MessageIcon::Information);

    // No game has to run for this: a file under the project's log name in the logs folder is
    // enough to be found.
    WriteFile(LogOf(hero), "what the game said\n");
    h.SelectRows({0});
    h.SetFocusedRow(0);
    TriggerAction(*h.form, "ListPop_OpenGameLog");
    EXPECT_EQ(velmora::testing::WaitForRecord(tools + "/opener.txt"), LogOf(hero) + "\n");
    // Still the one message from the row without a log; opening a log that exists shows none.
    EXPECT_EQ(h.fakes->dialogs->messages.size(), 1u);
}
