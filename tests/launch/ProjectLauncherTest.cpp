/*
 * Drives the launcher's four commands (open the project folder, game start, test play, edit in the
 * maker) and checks what reaches the shell, the editor's ini keys and the user's message boxes.
 * Most tests use one fixture: a caption goes in through a LaunchTarget, the fakes record starts,
 * messages and registry reads, and the test compares those records. The recorders keep adding up,
 * so loops clear the ones they count at the start of each round. Two tests near the end swap the
 * fake shell for the real Linux one, with small scripts in place of wine and the file browser, and
 * have to wait for processes to act.
 */
#include "launch/ui/ProjectLauncher.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "fakes/FakeServices.h"
#include "launch/FakeWinePrefix.h"
#include "launch/RecordedStarts.h"
#include "platform/LinuxShellService.h"
#include "support/LogRelay.h"
#include "support/TestText.h"

using namespace velmora;
using velmora::testing::WriteFile;

namespace {

// The defaulted comparison lets a test compare a whole list of writes at once, which checks order,
// count and all four fields together.
struct WrittenKey {
    std::string file, section, key, value;
    bool operator==(const WrittenKey&) const = default;
};

// Stands in for the ini writer: it keeps accepted writes in memory and can be told to refuse one,
// so no ini file is touched.
class FakeEditorSettingsWriter : public EditorSettingsWriter {
public:
    bool WriteKey(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value) override {
        // The number of writes accepted so far serves as the index of the current one. With failAt
        // 1 the first call sees size 0 and is stored, and the second sees size 1 and is refused. A
        // refused write is not stored, so later calls fail too until the list is cleared. The
        // default -1 never matches a size.
        if (static_cast<int>(written.size()) == failAt) {
            return false;
        }
        written.push_back({file, section, key, value});
        return true;
    }
    std::vector<WrittenKey> written;
    int failAt = -1; // index of the write that fails
};

// Ends in a backslash, so a file name can follow it directly: the runtime becomes
// C:\Games\Hero\RPG_RT.exe.
const std::string kHero = "C:\\Games\\Hero\\";

class ProjectLauncherTest : public ::testing::Test {
protected:
    // The launcher gets its settings through a callback that reads the fixture's member, so a test
    // can change settings between two commands without building a new launcher. The Wine
    // environment is assigned only after the launcher exists, so the tests count on the launcher
    // seeing that later assignment.
    ProjectLauncherTest()
        : fakes(QString::fromStdString(prefix.Root())),
          launcher(
              fakes.services, [this] { return settings; }, writer) {
        fakes.services.wine = std::make_shared<WineEnvironment>(prefix.Prefix());
    }
    // Sets the registry value the launcher reads to find the editor. The folder is stored as
    // given, so callers choose its form, including the trailing separator and the relative forms
    // that must be refused.
    void InstallEditor(const std::string& folder) {
        fakes.registry->values["Software\\ASCII\\RPG2000\\ApplicationPath"] = {
            RegistryValue::Status::Text, folder};
    }
    // The row always has the focus here; only the selection varies. Tests that need a target
    // without focus build the LaunchTarget themselves.
    static LaunchTarget Focused(const std::string& caption, bool selected = true) {
        return {selected, true, caption};
    }

    // Declaration order matters: members are built from top to bottom, fakes needs the prefix's
    // root, and the launcher takes the services, settings and writer declared above it.
    // Destruction runs the other way, so the launcher goes first.
    FakeWinePrefix prefix;
    FakeServices fakes;
    FakeEditorSettingsWriter writer;
    LaunchSettings settings;
    ProjectLauncher launcher;
};

} // namespace

// Runs every command against every selection and focus state, 16 rounds in all. Without focus no
// command starts anything; with focus but no selection only the two that run the game do.
TEST_F(ProjectLauncherTest, PreconditionsOfTheFourCommands) {
    InstallEditor("C:\\Tool\\RPG2000\\");
    using Command = void (ProjectLauncher::*)(const LaunchTarget&);
    struct Case {
        const char* name;
        Command command;
        // Picks which of the two expectation columns in State applies to the command.
        bool needsSelection;
    };
    const std::vector<Case> commands = {
        {"OpenProjectFolder", &ProjectLauncher::OpenProjectFolder, true},
        {"GameStart", &ProjectLauncher::GameStart, false},
        {"TestPlay", &ProjectLauncher::TestPlay, false},
        {"TukuruExecute", &ProjectLauncher::TukuruExecute, true},
    };
    struct State {
        const char* name;
        LaunchTarget target;
        // Expected outcome for commands that need a selection, then for those that need only the
        // focus.
        bool runsWithSelection, runsWithoutSelection;
    };
    const std::vector<State> states = {
        {"selected and focused", {true, true, kHero}, true, true},
        // Ctrl-click cleared the focused row's selection and no other row is selected.
        {"focused, nothing selected", {false, true, kHero}, false, true},
        {"selected, no focus", {true, false, ""}, false, false},
        {"nothing", {false, false, ""}, false, false},
    };
    for (const auto& command : commands) {
        for (const auto& state : states) {
            SCOPED_TRACE(std::string(command.name) + ", " + state.name);
            // The message list is left alone on purpose: a command whose precondition is not met
            // stays silent, so it has to remain empty over all rounds.
            fakes.shell->calls.clear();
            writer.written.clear();
            (launcher.*command.command)(state.target);
            // For "focused, nothing selected", GameStart takes the second column, true, and one
            // start is expected; TukuruExecute takes the first, false, and none is.
            const bool runs =
                command.needsSelection ? state.runsWithSelection : state.runsWithoutSelection;
            EXPECT_EQ(fakes.shell->calls.size(), runs ? 1u : 0u);
            EXPECT_TRUE(fakes.dialogs->messages.empty());
            // A command that does not run must not have changed the editor's settings either, so
            // the ini keys are checked as well as the starts.
            if (!runs) {
                EXPECT_TRUE(writer.written.empty());
            }
        }
    }
}

// Fixes the exact file and parameters of each start. startSize 1 gives the Window word, 0 gives
// FullScreen, and 2 passes no parameters at all, not even GamePlay.
TEST_F(ProjectLauncherTest, RuntimeAndFolderStarts) {
    settings.startSize = 1;
    launcher.GameStart(Focused(kHero, false));
    settings.startSize = 0;
    launcher.TestPlay(Focused("/games/Hero"));
    settings.startSize = 2;
    // In CP932 the bytes 95 5C are one character whose second byte equals a backslash. The path
    // therefore does not end in a separator, and one has to be added before RPG_RT.exe; a check of
    // the last byte alone would leave it out.
    launcher.GameStart(Focused("C:\\Games\\\x95\x5c"));
    launcher.OpenProjectFolder(Focused("/games/Hero"));
    // An assertion that stops the test, since the loop below indexes the calls by position.
    ASSERT_EQ(fakes.shell->calls.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"C:\\Games\\Hero\\RPG_RT.exe", "GamePlay ShowTitle Window"},
        {"/games/Hero/RPG_RT.exe", "TestPlay ShowTitle FullScreen"},
        {"C:\\Games\\\x95\x5c\\RPG_RT.exe", ""},
        {"/games/Hero", ""},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fakes.shell->calls[i].file, expected[i].first);
        EXPECT_EQ(fakes.shell->calls[i].parameters, expected[i].second);
        EXPECT_EQ(fakes.shell->calls[i].workingFolder, "");
    }
    EXPECT_TRUE(fakes.dialogs->messages.empty());
}

// The editor takes its project from two ini keys, the parent folder with its trailing separator
// and the bare folder name, and is then started without parameters.
TEST_F(ProjectLauncherTest, EditorOpensTheProject) {
    InstallEditor("C:\\Tool\\RPG2000\\");
    // The ini file is addressed by its host path inside the prefix, while the start further down
    // keeps the DOS path from the registry.
    const std::string ini = prefix.DriveC() + "/Tool/RPG2000/RPG2000.ini";
    struct Case {
        std::string caption, basePath, folderName;
    };
    const std::vector<Case> cases = {
        {kHero, "C:\\Games\\", "Hero"},
        {"D:\\Hero\\", "D:\\", "Hero"},
        {"D:\\", "D:\\", ""},
        {"C:\\Games\\\x95\x5c", "C:\\Games\\", "\x95\x5c"},
        // A host path reaches the editor in the DOS form Wine gives it.
        {prefix.DriveC() + "/Games/Hero/", "C:\\Games\\", "Hero"},
        {"/usr/Hero/", "Z:\\usr\\", "Hero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        writer.written.clear();
        fakes.shell->calls.clear();
        launcher.TukuruExecute(Focused(c.caption));
        // Comparing the whole list also proves that exactly two keys are written, base path first.
        EXPECT_EQ(writer.written,
                  (std::vector<WrittenKey>{{ini, "RPG2000", "ProjectBasePath", c.basePath},
                                           {ini, "RPG2000", "OpenedProjectFolder", c.folderName}}));
        ASSERT_EQ(fakes.shell->calls.size(), 1u);
        EXPECT_EQ(fakes.shell->calls[0].file, "C:\\Tool\\RPG2000\\RPG2000.exe");
        EXPECT_EQ(fakes.shell->calls[0].parameters, "");
        EXPECT_EQ(fakes.shell->calls[0].workingFolder, "");
    }
    EXPECT_TRUE(fakes.dialogs->messages.empty());
}

// With useTrial set, both the ini and the program come from trialPath and carry the RPG2000T name.
// A normal editor is registered as well, so a launcher that ignored the setting would show a
// different path.
TEST_F(ProjectLauncherTest, TrialEditionInItsOwnFolder) {
    InstallEditor("C:\\Tool\\RPG2000\\");
    settings.useTrial = true;
    settings.trialPath = prefix.DriveD() + "/Trial/";
    launcher.TukuruExecute(Focused(kHero));
    ASSERT_EQ(writer.written.size(), 2u);
    // The trial folder is given as a host path here and goes into both file names unchanged.
    EXPECT_EQ(writer.written[0].file, prefix.DriveD() + "/Trial/RPG2000T.ini");
    ASSERT_EQ(fakes.shell->calls.size(), 1u);
    EXPECT_EQ(fakes.shell->calls[0].file, prefix.DriveD() + "/Trial/RPG2000T.exe");
    // Not even a look at the registry is expected when the trial edition is chosen.
    EXPECT_TRUE(fakes.registry->reads.empty());
}

// The second case shows that there is no fallback: with the trial chosen but no path set, a
// registered normal editor is not used, and the user gets the same message as with nothing
// installed.
TEST_F(ProjectLauncherTest, NoEditorMessage) {
    struct Case {
        const char* name;
        bool installed, useTrial;
    };
    for (const auto& c :
         {Case{"nothing installed", false, false}, Case{"trial with empty path", true, true}}) {
        SCOPED_TRACE(c.name);
        // Wipes the registry so that each round's outcome rests only on its own installed flag.
        fakes.registry->values.clear();
        fakes.dialogs->messages.clear();
        if (c.installed) {
            InstallEditor("C:\\Tool\\RPG2000\\");
        }
        settings.useTrial = c.useTrial;
        launcher.TukuruExecute(Focused(kHero));
        ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
        const auto& message = fakes.dialogs->messages[0];
        EXPECT_EQ(
            message.text,
            QStringLiteral("RPGツクール2000がインストールされていません。\n"
                           "体験版を使用される場合は「環境設定」でパスの設定を行ってください。"));
        EXPECT_EQ(message.caption, QStringLiteral("RPGツクールで編集"));
        EXPECT_EQ(message.icon, MessageIcon::Warning);
        EXPECT_EQ(message.buttons, MessageButtons::Ok);
        EXPECT_TRUE(writer.written.empty());
        EXPECT_TRUE(fakes.shell->calls.empty());
    }
}

// Covers errors met while preparing the editor start. Whatever goes wrong, one message appears and
// the editor is not started, so it never opens with settings that were only partly written.
TEST_F(ProjectLauncherTest, FailuresAreReportedAndStartNothing) {
    struct Case {
        const char* name;
        RegistryValue registry;
        int failAt;
        std::string caption;
        QString text;
        // How many keys were accepted before the failure. It is 0 for the drive without a link, as
        // that is found out before anything is written.
        std::size_t keysWritten;
    };
    const std::vector<Case> cases = {
        {"wrong registry type",
         {RegistryValue::Status::WrongType, ""},
         -1,
         kHero,
         QStringLiteral("レジストリの値 'ApplicationPath' のデータ型が正しくありません。"),
         0},
        {"first key unwritable",
         {RegistryValue::Status::Text, "C:\\Tool\\"},
         0,
         kHero,
         QStringLiteral("C:\\Tool\\RPG2000.ini に書き込めません。"),
         0},
        // A key written before the failure stays written.
        {"second key unwritable",
         {RegistryValue::Status::Text, "C:\\Tool\\"},
         1,
         kHero,
         QStringLiteral("C:\\Tool\\RPG2000.ini に書き込めません。"),
         1},
        {"editor on a drive without link",
         {RegistryValue::Status::Text, "E:\\Tool\\"},
         -1,
         kHero,
         QStringLiteral("E:\\Tool\\RPG2000.ini に書き込めません。そのドライブが Wine の"
                        "プレフィックスにありません。"),
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.registry->values["Software\\ASCII\\RPG2000\\ApplicationPath"] = c.registry;
        fakes.dialogs->messages.clear();
        fakes.shell->calls.clear();
        writer.written.clear();
        // failAt counts from an empty list, so it works as an index only because the writes were
        // cleared just above.
        writer.failAt = c.failAt;
        launcher.TukuruExecute(Focused(c.caption));
        ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
        EXPECT_EQ(fakes.dialogs->messages[0].text, c.text);
        // These errors carry the application's name as title and the error icon, unlike the
        // missing editor, which is a warning under the command's own title.
        EXPECT_EQ(fakes.dialogs->messages[0].caption, QStringLiteral("Velmora"));
        EXPECT_EQ(fakes.dialogs->messages[0].icon, MessageIcon::Error);
        EXPECT_EQ(writer.written.size(), c.keysWritten);
        EXPECT_TRUE(fakes.shell->calls.empty());
    }
}

TEST(ProjectLauncherNoZ, ProjectOutsideEveryDriveIsReported) {
    FakeWinePrefix prefix(false);
    FakeServices fakes(QString::fromStdString(prefix.Root()));
    fakes.services.wine = std::make_shared<WineEnvironment>(prefix.Prefix());
    fakes.registry->values["Software\\ASCII\\RPG2000\\ApplicationPath"] = {
        RegistryValue::Status::Text, "C:\\Tool\\"};
    FakeEditorSettingsWriter writer;
    ProjectLauncher launcher(
        fakes.services, [] { return LaunchSettings{}; }, writer);
    launcher.TukuruExecute({true, true, "/usr/Hero/"});
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    // The folder named is the parent, since that is the part that would go into ProjectBasePath.
    // Only the start of the text is compared.
    EXPECT_TRUE(fakes.dialogs->messages[0].text.startsWith(QStringLiteral("フォルダ /usr/ は、")));
    EXPECT_EQ(fakes.dialogs->messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(writer.written.empty());
    EXPECT_TRUE(fakes.shell->calls.empty());
}

TEST(ProjectLauncherNoWine, EditorCommandReportsTheMissingPrefix) {
    QTemporaryDir folder;
    FakeServices fakes(folder.path());
    fakes.registry->values["Software\\ASCII\\RPG2000\\ApplicationPath"] = {
        RegistryValue::Status::Text, "C:\\Tool\\"};
    FakeEditorSettingsWriter writer;
    ProjectLauncher launcher(
        fakes.services, [] { return LaunchSettings{}; }, writer);
    launcher.TukuruExecute({true, true, "C:\\Games\\Hero\\"});
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    EXPECT_EQ(fakes.dialogs->messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(writer.written.empty());
    EXPECT_TRUE(fakes.shell->calls.empty());
}

// The path is handed over as it stands, trailing slash included, together with the flag that
// limits the shell to folders. What the flag achieves with the real shell is shown by the last
// test.
TEST_F(ProjectLauncherTest, ProjectFolderCommandOpensOnlyAFolder) {
    launcher.OpenProjectFolder(Focused("/games/Hero/"));
    ASSERT_EQ(fakes.shell->calls.size(), 1u);
    EXPECT_TRUE(fakes.shell->calls[0].folderOnly);
    EXPECT_EQ(fakes.shell->calls[0].file, "/games/Hero/");
}

TEST_F(ProjectLauncherTest, RelativeEditorFolderIsRefused) {
    for (const std::string folder : {"Tools\\RPG2000\\", "C:Tools\\RPG2000\\", "RPG2000/"}) {
        for (const bool trial : {false, true}) {
            SCOPED_TRACE(folder + (trial ? " (trial)" : ""));
            // Only the messages are cleared: the write and start lists must stay empty through all
            // six rounds.
            fakes.dialogs->messages.clear();
            InstallEditor(folder);
            settings.useTrial = trial;
            settings.trialPath = folder;
            launcher.TukuruExecute(Focused(kHero));
            ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
            EXPECT_EQ(fakes.dialogs->messages[0].text,
                      QStringLiteral("RPGツクール2000のフォルダ %1 は、ドライブ名から始まる完全な"
                                     "パスではないため、使えません。")
                          .arg(QString::fromStdString(folder)));
            EXPECT_EQ(fakes.dialogs->messages[0].caption, QStringLiteral("RPGツクールで編集"));
            EXPECT_EQ(fakes.dialogs->messages[0].icon, MessageIcon::Warning);
            EXPECT_TRUE(writer.written.empty());
            EXPECT_TRUE(fakes.shell->calls.empty());
        }
    }
}

TEST_F(ProjectLauncherTest, RelativeProjectPathsAreRefusedByEveryCommand) {
    // A path in neither form was taken from Velmora's own working folder: "--help" reached the
    // native interpreter as "--project-path --help".
    InstallEditor("C:\\Tool\\RPG2000\\");
    using Command = void (ProjectLauncher::*)(const LaunchTarget&);
    // Each command is paired with its title, which is also the caption its warning must carry.
    const std::vector<std::pair<const char*, Command>> commands = {
        {"プロジェクトのフォルダを開く", &ProjectLauncher::OpenProjectFolder},
        {"ゲーム実行", &ProjectLauncher::GameStart},
        {"テストプレー", &ProjectLauncher::TestPlay},
        {"RPGツクールで編集", &ProjectLauncher::TukuruExecute},
    };
    // The check must come before the choice of runtime, so every path is tried with the native one
    // off and on.
    for (const bool native : {false, true}) {
        settings.nativeRuntime = native;
        for (const std::string path : {"--help", "sub/game/", "Games\\Hero\\", "Hero"}) {
            for (const auto& [caption, command] : commands) {
                SCOPED_TRACE(path + " " + caption + (native ? " (native)" : ""));
                // Clearing each round leaves exactly one message after the loops, which the final
                // count relies on.
                fakes.dialogs->messages.clear();
                (launcher.*command)(Focused(path));
                ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
                EXPECT_EQ(fakes.dialogs->messages[0].text,
                          QStringLiteral("プロジェクトのフォルダ %1 は、ドライブ名か / から始まる"
                                         "完全なパスではないため、使えません。")
                              .arg(QString::fromStdString(path)));
                EXPECT_EQ(fakes.dialogs->messages[0].caption, QString::fromUtf8(caption));
                EXPECT_EQ(fakes.dialogs->messages[0].icon, MessageIcon::Warning);
            }
        }
    }
    // Checked once after the loops, because none of the 32 refused commands may add a start of
    // either kind or a key.
    EXPECT_TRUE(fakes.shell->calls.empty());
    EXPECT_TRUE(fakes.shell->programCalls.empty());
    EXPECT_TRUE(writer.written.empty());
    // Both forms of a full path, and a DOS path relative to a drive's own folder, which the
    // drive link resolves, still start.
    settings.nativeRuntime = false;
    for (const std::string path : {"C:\\Games\\Hero\\", "/games/Hero/", "C:Games\\Hero\\"}) {
        launcher.GameStart(Focused(path));
    }
    EXPECT_EQ(fakes.shell->calls.size(), 3u);
    EXPECT_EQ(fakes.dialogs->messages.size(), 1u); // the last one refused above
}

// The fake shell returns a prepared result, and the launcher has to turn it into a text. A missing
// file is named in full, a missing folder by its path, and a missing command by the name the
// result carries, with different advice for wine than for the file browser.
TEST_F(ProjectLauncherTest, StartsThatFailAreTold) {
    using Status = StartResult::Status;
    InstallEditor("C:\\Tool\\RPG2000\\");
    using Command = void (ProjectLauncher::*)(const LaunchTarget&);
    struct Case {
        const char* name;
        Command command;
        StartResult result;
        QString caption, text;
    };
    const std::vector<Case> cases = {
        {"runtime missing",
         &ProjectLauncher::GameStart,
         {Status::FileMissing, {}},
         QStringLiteral("ゲーム実行"),
         QStringLiteral("C:\\Games\\Hero\\RPG_RT.exe が見つかりません。")},
        {"project moved",
         &ProjectLauncher::TestPlay,
         {Status::FolderMissing, {}},
         QStringLiteral("テストプレー"),
         QStringLiteral("フォルダ C:\\Games\\Hero\\ が見つかりません。\n"
                        "移動または削除されたか、そのドライブがありません。")},
        {"no wine",
         &ProjectLauncher::GameStart,
         {Status::CommandMissing, "wine"},
         QStringLiteral("ゲーム実行"),
         QStringLiteral("Windows のプログラムを起動するコマンド wine が見つかりません。\nWine が"
                        "インストールされているか、Velmora.ini の [Wine] の Command を確かめて"
                        "ください。")},
        {"editor missing",
         &ProjectLauncher::TukuruExecute,
         {Status::FileMissing, {}},
         QStringLiteral("RPGツクールで編集"),
         QStringLiteral("C:\\Tool\\RPG2000\\RPG2000.exe が見つかりません。")},
        {"no file browser",
         &ProjectLauncher::OpenProjectFolder,
         {Status::CommandMissing, "xdg-open"},
         QStringLiteral("プロジェクトのフォルダを開く"),
         QStringLiteral("フォルダを開くコマンド xdg-open が見つかりません。")},
        {"project folder gone",
         &ProjectLauncher::OpenProjectFolder,
         {Status::FolderMissing, {}},
         QStringLiteral("プロジェクトのフォルダを開く"),
         QStringLiteral("フォルダ C:\\Games\\Hero\\ が見つかりません。\n"
                        "移動または削除されたか、そのドライブがありません。")},
        {"refused by the system",
         &ProjectLauncher::GameStart,
         {Status::Failed, "Permission denied"},
         QStringLiteral("ゲーム実行"),
         QStringLiteral("C:\\Games\\Hero\\RPG_RT.exe を起動できません。\nPermission denied")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.dialogs->messages.clear();
        // Set before the command runs, so its start gets this outcome straight back.
        fakes.shell->result = c.result;
        (launcher.*c.command)(Focused(kHero));
        ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
        EXPECT_EQ(fakes.dialogs->messages[0].text, c.text);
        // A failed start is reported under the title of the command the user chose.
        EXPECT_EQ(fakes.dialogs->messages[0].caption, c.caption);
        EXPECT_EQ(fakes.dialogs->messages[0].icon, MessageIcon::Error);
        EXPECT_EQ(fakes.dialogs->messages[0].buttons, MessageButtons::Ok);
    }
}

// Each start leaves a callback with the shell for a program that ends too soon. The test calls
// these by hand, using the start's position as index, to check the report without running a
// process.
TEST_F(ProjectLauncherTest, EarlyEndIsToldWithWineReason) {
    launcher.GameStart(Focused(kHero));
    ASSERT_EQ(fakes.shell->earlyEndHandlers.size(), 1u);
    ASSERT_TRUE(fakes.shell->earlyEndHandlers[0]);
    // The start itself succeeded, so nothing may be shown until the callback runs.
    EXPECT_TRUE(fakes.dialogs->messages.empty());
    fakes.shell->earlyEndHandlers[0]({1, 0,
                                      "wine: could not load kernel32.dll, status c0000135\nsecond "
                                      "line",
                                      "\nwine: could not load kernel32.dll, status c0000135\n\n"
                                      "second line\n",
                                      "/home/u/.local/state/velmora/logs/Hero-1.log"});
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    const RecordedMessage& report = fakes.dialogs->messages[0];
    EXPECT_TRUE(report.report);
    EXPECT_EQ(report.text,
              QStringLiteral("C:\\Games\\Hero\\RPG_RT.exe は起動してすぐに終了しました（終了コード "
                             "1）。\n出力の記録: /home/u/.local/state/velmora/logs/Hero-1.log"));
    // The report shows the shortened lines, while the details keep the raw output with its blank
    // lines.
    EXPECT_EQ(report.lines,
              QStringLiteral("wine: could not load kernel32.dll, status c0000135\nsecond line"));
    EXPECT_EQ(report.details, QStringLiteral("\nwine: could not load kernel32.dll, status "
                                             "c0000135\n\nsecond line\n"));
    EXPECT_EQ(report.caption, QStringLiteral("ゲーム実行"));
    EXPECT_EQ(report.icon, MessageIcon::Error);
    // A path with "%1" in it is shown as it is.
    launcher.TestPlay(Focused("C:\\100%1\\"));
    // Exit code 0 with signal 11 selects the signal wording, and without a log path the line about
    // the record is left out. Chained QString::arg calls could replace the %1 that came in with
    // the path.
    fakes.shell->earlyEndHandlers[1]({0, 11, "", "", ""});
    ASSERT_EQ(fakes.dialogs->messages.size(), 2u);
    EXPECT_EQ(
        fakes.dialogs->messages[1].text,
        QStringLiteral("C:\\100%1\\RPG_RT.exe は起動してすぐに終了しました（シグナル 11）。"));
    EXPECT_TRUE(fakes.dialogs->messages[1].lines.isEmpty());
    // The file browser that could not open the folder.
    launcher.OpenProjectFolder(Focused(kHero));
    // For a folder, the message says that it could not be opened rather than that a program ended.
    fakes.shell->earlyEndHandlers[2]({3, 0, "xdg-open: no method available for opening",
                                      "xdg-open: no method available for opening\n", ""});
    ASSERT_EQ(fakes.dialogs->messages.size(), 3u);
    EXPECT_EQ(fakes.dialogs->messages[2].text,
              QStringLiteral("フォルダ C:\\Games\\Hero\\ を開けませんでした（終了コード 3）。"));
    EXPECT_EQ(fakes.dialogs->messages[2].lines,
              QStringLiteral("xdg-open: no method available for opening"));
    EXPECT_EQ(fakes.dialogs->messages[2].caption, QStringLiteral("プロジェクトのフォルダを開く"));
}

// A program can end after the launcher has been destroyed, while the shell still holds its
// callback. The inner scope brings about that order.
TEST(ProjectLauncherGone, LateReportAfterTheWindowIsDropped) {
    QTemporaryDir folder;
    FakeServices fakes(folder.path());
    FakeEditorSettingsWriter writer;
    {
        ProjectLauncher launcher(
            fakes.services, [] { return LaunchSettings{}; }, writer);
        launcher.GameStart({true, true, kHero});
    }
    ASSERT_EQ(fakes.shell->earlyEndHandlers.size(), 1u);
    // The callback must notice that its launcher is gone and do nothing; using the destroyed
    // object would be undefined behaviour.
    fakes.shell->earlyEndHandlers[0]({1, 0, "late"});
    EXPECT_TRUE(fakes.dialogs->messages.empty());
}

namespace {

// The commands through the real shell backend, with stand-ins for wine and the file browser
// that record what they were started with and, for wine, do what the case says.
class ProjectLauncherRealShellTest : public ::testing::Test {
protected:
    // Sets up the real shell completely before moving it into the services, because the local
    // pointer is empty after the move. Shell and services share one Wine environment, whose
    // command points to a script that each case writes for itself.
    ProjectLauncherRealShellTest() : fakes(QString::fromStdString(prefix.Root())) {
        tools = prefix.Root() + "/tools";
        QDir().mkpath(QString::fromStdString(tools));
        // Writes one argument per line. $0 is the script's own path, so the record appears as
        // opener.txt beside it, and the final rename keeps a waiting test from reading half a
        // record.
        WriteFile(tools + "/opener",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\"; mv \"$0.tmp\" \"$0.txt\"\n",
                  true);
        wine = std::make_shared<WineEnvironment>(prefix.Prefix());
        wine->SetCommand(tools + "/wine");
        auto shell = std::make_unique<LinuxShellService>(wine);
        shell->SetOpener(tools + "/opener");
        // The window in milliseconds within which an end counts as early. The waits in the tests
        // below are chosen to fit it.
        shell->SetEarlyEndWindow(2000);
        shell->SetLogRelay(velmora::testing::kLogRelay);
        fakes.services.shell = std::move(shell);
        fakes.services.wine = wine;
        launcher = std::make_unique<ProjectLauncher>(
            fakes.services,
            [] {
                return LaunchSettings{1, false, {}};
            },
            writer);
        project = prefix.DriveC() + "/Games/Hero/";
        QDir().mkpath(QString::fromStdString(project));
        savedError = ::dup(2); // what the stand-ins write is passed on to ours: kept quiet
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(null);
    }
    // Puts the saved stderr back, as the redirection applies to the whole process and would
    // otherwise silence the tests that run later.
    ~ProjectLauncherRealShellTest() override {
        ::dup2(savedError, 2);
        ::close(savedError);
    }
    static bool Exists(const std::string& path) {
        return QFile::exists(QString::fromStdString(path));
    }

    // The launcher is declared after the fakes and the writer it uses, so it is destroyed before
    // them.
    FakeWinePrefix prefix;
    FakeServices fakes;
    FakeEditorSettingsWriter writer;
    std::shared_ptr<WineEnvironment> wine;
    std::unique_ptr<ProjectLauncher> launcher;
    std::string tools, project;
    int savedError = -1;
};

} // namespace

// Walks through the ways a start can fail in practice, using real files and processes, and ends
// with a game that keeps running and must bring no message.
TEST_F(ProjectLauncherRealShellTest, EachFailedStartIsTold) {
    struct Case {
        const char* name;
        bool runtime;      // RPG_RT.exe is there
        bool projectThere; // the project folder is there
        std::string wine;  // the stand-in's script; empty: no command at all
        bool started;      // the stand-in was run
        QString text;      // empty: no message
        QString lines;     // of its output, in the report
    };
    const QString runtime = QString::fromStdString(project) + QStringLiteral("RPG_RT.exe");
    // In the error case the script prints its first argument, which the shell sets to the
    // runtime's path. The expected line therefore contains that full path, proving both the
    // argument and the capture of stderr.
    const std::vector<Case> cases = {
        {"runtime missing", false, true, "exit 0\n", false,
         runtime + QStringLiteral(" が見つかりません。")},
        {"project folder moved", false, false, "exit 0\n", false,
         QStringLiteral("フォルダ %1 が見つかりません。\n移動または削除されたか、そのドライブが"
                        "ありません。")
             .arg(QString::fromStdString(project))},
        {"no command for Windows programs", true, true, "", false,
         QStringLiteral("Windows のプログラムを起動するコマンド %1/wine が見つかりません。\nWine が"
                        "インストールされているか、Velmora.ini の [Wine] の Command を確かめて"
                        "ください。")
             .arg(QString::fromStdString(tools))},
        {"command ends at once with an error message", true, true,
         "echo \"wine: '$1' is a 32-bit program, and 32-bit support is missing\" >&2\nexit 1\n",
         true, runtime + QStringLiteral(" は起動してすぐに終了しました（終了コード 1）。"),
         QStringLiteral("wine: '") + runtime +
             QStringLiteral("' is a 32-bit program, and 32-bit support is missing")},
        {"game that starts", true, true, "sleep 3\n", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.dialogs->messages.clear();
        // Each round starts from nothing: the script, its record, the runtime and the project
        // folder all go, so that only what the case asks for is there.
        QFile::remove(QString::fromStdString(tools + "/wine"));
        QFile::remove(QString::fromStdString(tools + "/wine.txt"));
        QFile::remove(QString::fromStdString(project + "RPG_RT.exe"));
        QDir(QString::fromStdString(prefix.DriveC() + "/Games/Hero")).removeRecursively();
        if (c.projectThere) {
            QDir().mkpath(QString::fromStdString(project));
        }
        if (c.runtime) {
            // WriteFile also creates missing parent folders, so a case with the runtime present
            // must have the project folder present too. The content is never executed, as the wine
            // script only receives the path.
            WriteFile(project + "RPG_RT.exe", "MZ");
        }
        if (!c.wine.empty()) {
            // The script first leaves wine.txt beside itself as proof that it ran, then does what
            // the case says.
            WriteFile(tools + "/wine", "#!/bin/sh\ntouch \"$0.txt\"\n" + c.wine, true);
        }
        launcher->GameStart({true, true, velmora::testing::Cp932Text(project)});
        // A start that cannot begin is told at once; an early end once the shell has seen it.
        if (c.started && !c.text.isEmpty()) {
            // The end of a process reaches the launcher only through the event loop, so no message
            // can be expected before the wait below lets it run.
            EXPECT_TRUE(fakes.dialogs->messages.empty());
            (void)QTest::qWaitFor([&] { return !fakes.dialogs->messages.empty(); }, 5000);
        } else if (c.started) {
            // 2500 ms lies between the 2000 ms window and the 3 seconds the script sleeps, so the
            // window has closed while the game still runs.
            QTest::qWait(2500); // past the first seconds: nothing to tell
        }
        // Checks both directions: failures found beforehand must not have run wine at all.
        EXPECT_EQ(Exists(tools + "/wine.txt"), c.started);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(fakes.dialogs->messages.empty());
            continue;
        }
        ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
        EXPECT_EQ(fakes.dialogs->messages[0].text, c.text);
        EXPECT_EQ(fakes.dialogs->messages[0].lines, c.lines);
        EXPECT_EQ(fakes.dialogs->messages[0].caption, QStringLiteral("ゲーム実行"));
    }
}

TEST_F(ProjectLauncherRealShellTest, ProjectFolderThatIsAProgramIsNotRun) {
    // An entry whose "folder" is an executable file, as another program may offer it through
    // the clipboard.
    const std::string program = project + "setup";
    // If it were ever run, the script would leave setup.ran beside itself, which makes a wrong
    // start visible.
    WriteFile(program, "#!/bin/sh\ntouch \"$0.ran\"\n", true);
    launcher->OpenProjectFolder({true, true, velmora::testing::Cp932Text(program)});
    (void)QTest::qWaitFor([&] { return Exists(tools + "/opener.txt"); }, 5000);
    QFile record(QString::fromStdString(tools + "/opener.txt"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    // The file browser gets the folder that holds the program instead of the program. As the
    // record has one line per argument, this also shows that nothing else was passed.
    EXPECT_EQ(record.readAll().toStdString(), prefix.DriveC() + "/Games/Hero\n");
    // Gives a wrongly started program time to leave its mark; checked at once, the mark's absence
    // would prove little.
    QTest::qWait(200);
    EXPECT_FALSE(Exists(program + ".ran"));
    EXPECT_TRUE(fakes.dialogs->messages.empty());
}
