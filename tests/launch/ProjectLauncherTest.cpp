#include "launch/ui/ProjectLauncher.h"

#include <gtest/gtest.h>

#include "fakes/FakeServices.h"
#include "launch/FakeWinePrefix.h"

using namespace velmora;

namespace {

struct WrittenKey {
    std::string file, section, key, value;
    bool operator==(const WrittenKey&) const = default;
};

class FakeEditorSettingsWriter : public EditorSettingsWriter {
public:
    bool WriteKey(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value) override {
        if (static_cast<int>(written.size()) == failAt) {
            return false;
        }
        written.push_back({file, section, key, value});
        return true;
    }
    std::vector<WrittenKey> written;
    int failAt = -1; // index of the write that fails
};

const std::string kHero = "C:\\Games\\Hero\\";

class ProjectLauncherTest : public ::testing::Test {
protected:
    ProjectLauncherTest()
        : fakes(QString::fromStdString(prefix.Root())),
          launcher(
              fakes.services, [this] { return settings; }, writer) {
        fakes.services.wine = std::make_shared<WineEnvironment>(prefix.Prefix());
    }
    void InstallEditor(const std::string& folder) {
        fakes.registry->values["Software\\ASCII\\RPG2000\\ApplicationPath"] = {
            RegistryValue::Status::Text, folder};
    }
    static LaunchTarget Focused(const std::string& caption, bool selected = true) {
        return {selected, true, caption};
    }

    FakeWinePrefix prefix;
    FakeServices fakes;
    FakeEditorSettingsWriter writer;
    LaunchSettings settings;
    ProjectLauncher launcher;
};

} // namespace

TEST_F(ProjectLauncherTest, PreconditionsOfTheFourCommands) {
    InstallEditor("C:\\Tool\\RPG2000\\");
    using Command = void (ProjectLauncher::*)(const LaunchTarget&);
    struct Case {
        const char* name;
        Command command;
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
            fakes.shell->calls.clear();
            writer.written.clear();
            (launcher.*command.command)(state.target);
            const bool runs =
                command.needsSelection ? state.runsWithSelection : state.runsWithoutSelection;
            EXPECT_EQ(fakes.shell->calls.size(), runs ? 1u : 0u);
            EXPECT_TRUE(fakes.dialogs->messages.empty());
            if (!runs) {
                EXPECT_TRUE(writer.written.empty());
            }
        }
    }
}

TEST_F(ProjectLauncherTest, RuntimeAndFolderStarts) {
    settings.startSize = 1;
    launcher.GameStart(Focused(kHero, false));
    settings.startSize = 0;
    launcher.TestPlay(Focused("/games/Hero"));
    settings.startSize = 2;
    launcher.GameStart(Focused("C:\\Games\\\x95\x5c"));
    launcher.OpenProjectFolder(Focused("/games/Hero"));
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

TEST_F(ProjectLauncherTest, EditorOpensTheProject) {
    InstallEditor("C:\\Tool\\RPG2000\\");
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

TEST_F(ProjectLauncherTest, TrialEditionInItsOwnFolder) {
    InstallEditor("C:\\Tool\\RPG2000\\");
    settings.useTrial = true;
    settings.trialPath = prefix.DriveD() + "/Trial/";
    launcher.TukuruExecute(Focused(kHero));
    ASSERT_EQ(writer.written.size(), 2u);
    EXPECT_EQ(writer.written[0].file, prefix.DriveD() + "/Trial/RPG2000T.ini");
    ASSERT_EQ(fakes.shell->calls.size(), 1u);
    EXPECT_EQ(fakes.shell->calls[0].file, prefix.DriveD() + "/Trial/RPG2000T.exe");
    EXPECT_TRUE(fakes.registry->reads.empty());
}

TEST_F(ProjectLauncherTest, NoEditorMessage) {
    struct Case {
        const char* name;
        bool installed, useTrial;
    };
    for (const auto& c :
         {Case{"nothing installed", false, false}, Case{"trial with empty path", true, true}}) {
        SCOPED_TRACE(c.name);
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

TEST_F(ProjectLauncherTest, FailuresAreReportedAndStartNothing) {
    struct Case {
        const char* name;
        RegistryValue registry;
        int failAt;
        std::string caption;
        QString text;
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
        writer.failAt = c.failAt;
        launcher.TukuruExecute(Focused(c.caption));
        ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
        EXPECT_EQ(fakes.dialogs->messages[0].text, c.text);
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
