// Games and test plays with a native interpreter of the desktop: the argument vector, working
// folder and start through the real shell service, checked with a recording stand-in; a
// missing interpreter and the other failed starts; and the editor, which goes through Wine
// all the same.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include "fakes/FakeServices.h"
#include "launch/FakeWinePrefix.h"
#include "launch/IniEditorSettingsWriter.h"
#include "launch/RecordedStarts.h"
#include "launch/ui/ProjectLauncher.h"
#include "platform/LinuxShellService.h"
#include "support/LogRelay.h"

using namespace velmora;

using velmora::testing::WaitForRecord;
using velmora::testing::WriteFile;

namespace {

// Writes its working folder and arguments to <itself>.txt, one line each.
const char* kRecorder = R"sh(#!/bin/sh
out="$0.txt"
{
  printf 'pwd=%s\n' "$(pwd)"
  for a in "$@"; do printf 'arg=%s\n' "$a"; done
} > "$out.tmp" && mv "$out.tmp" "$out"
)sh";

// Runs games and test plays through a real shell service and judges them by the record a small
// script leaves beside itself, while messages to the user land in fake dialogs. A test changes the
// settings, calls the launcher, then waits for the record or inspects the dialogs. The launcher
// gets the settings through a callback, so a change made between two starts counts at the next
// one. The last test stands outside the fixture and keeps the fake shell, which shows by which
// kind of call a start went out.
class NativeRuntimeTest : public ::testing::Test {
protected:
    // The launcher member is already constructed when this body runs, so replacing the wine and
    // shell entries works only as long as the launcher looks them up in fakes.services at start
    // time.
    NativeRuntimeTest() : fakes(QString::fromStdString(prefix.Root())) {
        wine = std::make_shared<WineEnvironment>(prefix.Prefix());
        fakes.services.wine = wine;
        // The real shell service: what the interpreter receives is what a user's would.
        auto shell = std::make_unique<LinuxShellService>(wine);
        // Taken before the move below, which hands the object over and leaves the local pointer
        // empty.
        linuxShell = shell.get();
        shell->SetLogRelay(velmora::testing::kLogRelay);
        fakes.services.shell = std::move(shell);
        player = prefix.Root() + "/tools/player";
        WriteFile(player, kRecorder, true);
        settings.nativeRuntime = true;
        settings.nativeCommand = player;
    }

    // Declared ahead of fakes, whose constructor takes this prefix's root; members are initialised
    // in declaration order.
    FakeWinePrefix prefix;
    FakeServices fakes;
    std::shared_ptr<WineEnvironment> wine;
    LinuxShellService* linuxShell = nullptr;
    std::string player;
    IniEditorSettingsWriter writer;
    LaunchSettings settings;
    // Stays last because it is built from fakes.services and writer. The lambda returns a copy of
    // settings as they are when it is called.
    ProjectLauncher launcher{fakes.services, [this] { return settings; }, writer};
};

} // namespace

// Start size 0 adds --fullscreen and 1 adds --window; 2 and -1 add nothing, leaving the size to
// the interpreter. A test play puts --test-play before the size argument.
TEST_F(NativeRuntimeTest, ArgumentVectorsByStartSizeAndForATestPlay) {
    // Project folders with no RPG_RT.exe at all: the interpreter reads the project itself.
    const std::string hero = prefix.DriveC() + "/Games/Hero";
    const std::string japanese = prefix.DriveD() + "/ゲーム";
    QDir().mkpath(QString::fromStdString(hero));
    QDir().mkpath(QString::fromStdString(japanese));
    using Command = void (ProjectLauncher::*)(const LaunchTarget&);
    struct Case {
        const char* name;
        Command command;
        int startSize;
        // Differs from folder in encoding as well as form: the bytes 83 51 81 5b 83 80 are ゲーム,
        // while the expected folder is UTF-8.
        std::string caption; // CP932
        std::string folder;  // the host folder the interpreter gets
        std::string sizeArguments;
    };
    const std::vector<Case> cases = {
        {"full screen, DOS form", &ProjectLauncher::GameStart, 0, "C:\\Games\\Hero\\", hero,
         "arg=--fullscreen\n"},
        {"window, POSIX form", &ProjectLauncher::GameStart, 1, hero + "/", hero, "arg=--window\n"},
        // The letter case of a catalogue made on Windows, without the final separator.
        {"another size", &ProjectLauncher::GameStart, 2, "c:\\games\\HERO", hero, ""},
        {"a negative size", &ProjectLauncher::GameStart, -1, "D:\\\x83\x51\x81\x5b\x83\x80\\",
         japanese, ""},
        {"test play", &ProjectLauncher::TestPlay, 1, "C:\\Games\\Hero\\", hero,
         "arg=--test-play\narg=--window\n"},
        {"test play, full screen", &ProjectLauncher::TestPlay, 0,
         prefix.DriveD() + "/\x83\x51\x81\x5b\x83\x80", japanese,
         "arg=--test-play\narg=--fullscreen\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.startSize = c.startSize;
        (launcher.*c.command)({false, true, c.caption});
        // For the test play with size 1 the record reads pwd=<hero>, arg=--project-path,
        // arg=<hero>, arg=--test-play, arg=--window, one per line. The folder must come out twice
        // in host form without a final separator, whichever form the caption had.
        EXPECT_EQ(WaitForRecord(player + ".txt"), "pwd=" + c.folder + "\narg=--project-path\narg=" +
                                                      c.folder + "\n" + c.sizeArguments);
    }
    EXPECT_TRUE(fakes.dialogs->messages.empty());
}

TEST_F(NativeRuntimeTest, InterpreterFoundInPath) {
    const std::string hero = prefix.DriveC() + "/Games/Hero";
    QDir().mkpath(QString::fromStdString(hero));
    const QByteArray savedPath = qgetenv("PATH");
    // The tools folder goes in front, so its player wins over one installed on the machine; the
    // old value stays behind it for the commands the script itself uses.
    qputenv("PATH", QByteArray::fromStdString(prefix.Root() + "/tools:") + savedPath);
    settings.nativeCommand = "player";
    settings.startSize = 1;
    launcher.GameStart({true, true, "C:\\Games\\Hero\\"});
    // Restored before the wait, so the name has to be looked up before GameStart returns.
    qputenv("PATH", savedPath);
    // The script names its record after $0, so finding it here also shows that the bare name was
    // resolved to the full path; a relative $0 would have put the record in the project folder.
    EXPECT_EQ(WaitForRecord(player + ".txt"),
              "pwd=" + hero + "\narg=--project-path\narg=" + hero + "\narg=--window\n");
}

// A command holding spaces is tried as one existing path as well as split into words, which is why
// the unquoted "My Player" path still runs. An open quote or a relative path containing a slash is
// refused with a message, and nothing runs.
TEST_F(NativeRuntimeTest, CommandSettingSplitAsAShellSplitsWords) {
    const std::string hero = prefix.DriveC() + "/Games/Hero";
    QDir().mkpath(QString::fromStdString(hero));
    const std::string tools = prefix.Root() + "/tools";
    const std::string spaced = tools + "/My Player/player";
    WriteFile(spaced, kRecorder, true);
    // The empty command falls back to this name, found through the PATH set below.
    WriteFile(tools + "/easyrpg-player", kRecorder, true);
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(tools + ":") + savedPath);
    // These follow the user's own options, so "player --no-log-color" yields --no-log-color first
    // and --project-path second.
    const std::string project = "arg=--project-path\narg=" + hero + "\narg=--window\n";
    struct Case {
        const char* name;
        std::string command;  // CP932 as stored
        std::string recorder; // the stand-in that runs; empty: none, a message instead
        std::string options;  // what it gets before the project's arguments
    };
    const std::vector<Case> cases = {
        {"plain path", player, player, ""},
        {"path with spaces in quotes", "'" + spaced + "'", spaced, ""},
        {"stored path with spaces, unquoted", spaced, spaced, ""},
        {"options", player + " --no-log-color", player, "arg=--no-log-color\n"},
        {"option with a quoted value", player + " --font \"IPA \x83\x53\x83\x56\x83\x62\x83\x4e\"",
         player, "arg=--font\narg=IPA ゴシック\n"},
        {"trailing backslash", player + " x\\", player, "arg=x\\\n"},
        {"empty text: the default interpreter", "", tools + "/easyrpg-player", ""},
        {"open quote", player + " --title='a", "", ""},
        {"relative path", "tools/player --x", "", ""},
    };
    settings.startSize = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up across cases, and the checks below count those of one case.
        fakes.dialogs->messages.clear();
        settings.nativeCommand = c.command;
        launcher.GameStart({true, true, "C:\\Games\\Hero\\"});
        if (c.recorder.empty()) {
            ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
            // Only the ending is compared: it is what the open quote and the relative path have in
            // common.
            EXPECT_TRUE(fakes.dialogs->messages[0].text.endsWith(
                QStringLiteral("使えません。\n環境設定の「Wine・実行環境」で直してください。")))
                << fakes.dialogs->messages[0].text.toStdString();
            continue;
        }
        EXPECT_EQ(WaitForRecord(c.recorder + ".txt"), "pwd=" + hero + "\n" + c.options + project);
        EXPECT_TRUE(fakes.dialogs->messages.empty());
    }
    qputenv("PATH", savedPath);
    // A refused command that was started after all would write its record a moment later; the
    // pause gives it time to show.
    QThread::msleep(100);
    // player did run in earlier cases, so this also relies on WaitForRecord having taken those
    // records away.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(player + ".txt")));
}

// Three ways to have no interpreter: a bare name absent from PATH, an absolute path with nothing
// there, and a file without execute permission. The user gets the same text for each, with the
// command quoted as it was set.
TEST_F(NativeRuntimeTest, MissingInterpreterIsNamedAndNothingStarts) {
    QDir().mkpath(QString::fromStdString(prefix.DriveC() + "/Games/Hero"));
    const std::string notExecutable = prefix.Root() + "/tools/readme";
    // The last argument is what separates this file from the recorders, which are written with
    // true.
    WriteFile(notExecutable, "not a program", false);
    using Command = void (ProjectLauncher::*)(const LaunchTarget&);
    struct Case {
        std::string command;
        Command start;
        QString caption;
    };
    const std::vector<Case> cases = {
        {"velmora-no-such-player", &ProjectLauncher::GameStart, QStringLiteral("ゲーム実行")},
        {prefix.Root() + "/nowhere/player", &ProjectLauncher::TestPlay,
         QStringLiteral("テストプレー")},
        {notExecutable, &ProjectLauncher::GameStart, QStringLiteral("ゲーム実行")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        fakes.dialogs->messages.clear();
        settings.nativeCommand = c.command;
        (launcher.*c.start)({true, true, "C:\\Games\\Hero\\"});
        // Checked without waiting, so a missing program has to be reported before the start call
        // returns. ASSERT stops here when the list is empty, since the next line takes its first
        // element.
        ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
        const RecordedMessage& message = fakes.dialogs->messages[0];
        EXPECT_EQ(message.text,
                  QStringLiteral("ゲームを実行するプログラム「%1」が見つかりません。\n"
                                 "環境設定の「Wine・実行環境」で、インストールしたインタープリタの"
                                 "コマンドを確かめてください。")
                      .arg(QString::fromStdString(c.command)));
        // The caption tells which command failed: ゲーム実行 for a game, テストプレー for a test play.
        EXPECT_EQ(message.caption, c.caption);
        EXPECT_EQ(message.icon, MessageIcon::Error);
        EXPECT_EQ(message.buttons, MessageButtons::Ok);
    }
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(player + ".txt")));
}

TEST_F(NativeRuntimeTest, FailedStartsAreToldAsTheOtherStartsAre) {
    // The program is there but its working folder is not: a missing folder, not a program.
    LinuxShellService shell(wine);
    // player exists here, so the status can only come from the folder. Mixing the two up would
    // tell the user to look for an interpreter that is installed.
    EXPECT_EQ(shell.StartProgram(player, {"x"}, prefix.Root() + "/no/such/folder", {}, std::nullopt)
                  .status,
              StartResult::Status::FolderMissing);
    EXPECT_EQ(shell.StartProgram("", {}, "", {}, std::nullopt).status,
              StartResult::Status::CommandMissing);

    // A project that is not on this desktop, in either form: the folder is named.
    for (const std::string caption :
         {std::string("E:\\Games\\Hero\\"), prefix.DriveC() + "/Games/Gone/"}) {
        // Either path is shown as the catalogue holds it, final separator included, and is not
        // translated to the host form.
        SCOPED_TRACE(caption);
        fakes.dialogs->messages.clear();
        launcher.GameStart({true, true, caption});
        ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
        EXPECT_EQ(fakes.dialogs->messages[0].text,
                  QStringLiteral("フォルダ %1 が見つかりません。\n"
                                 "移動または削除されたか、そのドライブがありません。")
                      .arg(QString::fromStdString(caption)));
        EXPECT_EQ(fakes.dialogs->messages[0].caption, QStringLiteral("ゲーム実行"));
    }
    QThread::msleep(200);
    // The command is still player here, so a start in some other folder would have left this
    // record.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(player + ".txt")));

    // An interpreter that gives up at once is reported with what it said.
    const std::string hero = prefix.DriveC() + "/Games/Hero";
    QDir().mkpath(QString::fromStdString(hero));
    const std::string failing = prefix.Root() + "/tools/failing-player";
    // Starts properly and then fails, so the start call itself succeeds and the failure is known
    // only when the process ends.
    WriteFile(failing, "#!/bin/sh\necho 'no game here' >&2\nexit 3\n", true);
    settings.nativeCommand = failing;
    fakes.dialogs->messages.clear();
    launcher.TestPlay({true, true, "C:\\Games\\Hero\\"});
    // The message arrives after TestPlay has returned. qWaitFor keeps processing events for up to
    // 10 seconds, which msleep would not do.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fakes.dialogs->messages.empty(); }, 10000));
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    EXPECT_EQ(fakes.dialogs->messages[0].text,
              QString::fromStdString(failing) +
                  QStringLiteral(" は起動してすぐに終了しました（終了コード 3）。"));
    // The script's error output, without the newline that echo adds; the exit code 3 goes into the
    // text instead.
    EXPECT_EQ(fakes.dialogs->messages[0].lines, QStringLiteral("no game here"));
    EXPECT_EQ(fakes.dialogs->messages[0].caption, QStringLiteral("テストプレー"));
}

TEST(NativeRuntimeChoice, OnlyGamesAndTestPlaysLeaveWine) {
    FakeWinePrefix prefix;
    FakeServices fakes(QString::fromStdString(prefix.Root()));
    fakes.services.wine = std::make_shared<WineEnvironment>(prefix.Prefix());
    // The editor's folder comes from this value; RPG2000.exe is appended to it, giving the path
    // expected of the first entry in calls.
    fakes.registry->values["Software\\ASCII\\RPG2000\\ApplicationPath"] = {
        RegistryValue::Status::Text, "C:\\Tool\\RPG2000\\"};
    QDir().mkpath(QString::fromStdString(prefix.DriveC() + "/Tool/RPG2000"));
    IniEditorSettingsWriter writer;
    LaunchSettings settings;
    settings.nativeRuntime = true;
    // Nothing has to exist at this path, because the fake shell records the start instead of
    // running it.
    settings.nativeCommand = "/opt/player";
    settings.startSize = 1;
    ProjectLauncher launcher(
        fakes.services, [&] { return settings; }, writer);
    const LaunchTarget hero{true, true, "C:\\Games\\Hero\\"};
    launcher.GameStart(hero);
    launcher.TestPlay(hero);
    launcher.TukuruExecute(hero);
    launcher.OpenProjectFolder(hero);
    // programCalls holds the native starts and calls the others, so four commands must split two
    // and two, in the order they were given.
    ASSERT_EQ(fakes.shell->programCalls.size(), 2u);
    EXPECT_EQ(fakes.shell->programCalls[0].program, "/opt/player");
    // Index 2 because --project-path and the folder come first.
    EXPECT_EQ(fakes.shell->programCalls[1].arguments.at(2), "--test-play");
    // The editor and the folder go the way they always went.
    ASSERT_EQ(fakes.shell->calls.size(), 2u);
    EXPECT_EQ(fakes.shell->calls[0].file, "C:\\Tool\\RPG2000\\RPG2000.exe");
    EXPECT_EQ(fakes.shell->calls[1].file, "C:\\Games\\Hero\\");

    // Back to Wine: RPG_RT.exe again, the interpreter no more.
    settings.nativeRuntime = false;
    // The same launcher is used on purpose: the switch has to work without building a new one.
    // programCalls stays at 2 while calls grows from 2 to 3.
    launcher.GameStart(hero);
    EXPECT_EQ(fakes.shell->programCalls.size(), 2u);
    ASSERT_EQ(fakes.shell->calls.size(), 3u);
    EXPECT_EQ(fakes.shell->calls[2].file, "C:\\Games\\Hero\\RPG_RT.exe");
    // Start size 1 is the word Window here, where the interpreter would get --window.
    EXPECT_EQ(fakes.shell->calls[2].parameters, "GamePlay ShowTitle Window");
    EXPECT_TRUE(fakes.dialogs->messages.empty());
}
