// The question before a game that needs the RTP where its runtime finds none: through the
// launch commands, with the prefix's registry files and the native places on disk. It comes
// exactly when it should (a table of RPG_RT.ini variants and registrations), at most once per
// game in a run, and its answer decides the start.
#include <QDir>
#include <gtest/gtest.h>

#include "fakes/FakeServices.h"
#include "launch/FakeWinePrefix.h"
#include "launch/IniEditorSettingsWriter.h"
#include "launch/RecordedStarts.h"
#include "launch/ui/ProjectLauncher.h"
#include "support/ScopedEnvironment.h"
#include "support/TestText.h"

namespace velmora {
namespace {

using velmora::testing::WriteFile;

// The declaration order is also the order of construction: fakes takes the root of prefix, and
// launcher takes fakes, settings and writer, so launcher has to stay last. It gets the settings
// through a function, which lets a test change them after the fixture is built.
class RuntimePackageQuestionTest : public ::testing::Test {
protected:
    RuntimePackageQuestionTest()
        : fakes(QString::fromStdString(prefix.Root())),
          launcher(
              fakes.services, [this] { return settings; }, writer) {
        fakes.services.wine = std::make_shared<WineEnvironment>(prefix.Prefix());
        // The real locator, not a fake: it reads the registry files and folders that Registry()
        // and the tests put on disk.
        fakes.services.runtimePackages = std::make_shared<LinuxRuntimePackageLocator>();
    }

    // A game on drive C: with its runtime and, unless empty, its RPG_RT.ini.
    std::string Game(const std::string& name, const std::string& ini) {
        // Written by its native path but returned as the Windows path a project has: Game("Hero",
        // ...) fills Games/Hero on drive C: and gives C:\Games\Hero\.
        const std::string folder = prefix.DriveC() + "/Games/" + name;
        WriteFile(folder + "/RPG_RT.exe", "MZ");
        if (!ini.empty()) {
            WriteFile(folder + "/RPG_RT.ini", ini);
        }
        return "C:\\Games\\" + name + "\\";
    }
    void Registry(const std::string& userValue, const std::string& machineValue) {
        auto file = [](const std::string& value) {
            std::string text = "WINE REGISTRY Version 2\n\n#arch=win32\n\n";
            if (!value.empty()) {
                text +=
                    "[Software\\\\ASCII\\\\RPG2000] 1\n\"RuntimePackagePath\"=\"" + value + "\"\n";
            }
            return text;
        };
        WriteFile(prefix.Prefix() + "/user.reg", file(userValue));
        WriteFile(prefix.Prefix() + "/system.reg", file(machineValue));
    }

    FakeWinePrefix prefix;
    FakeServices fakes;
    IniEditorSettingsWriter writer;
    LaunchSettings settings;
    ProjectLauncher launcher;
};

} // namespace

TEST_F(RuntimePackageQuestionTest, AskedExactlyWhenTheGameNeedsAnRtpThatIsNotFound) {
    // The folder that the two registrations expected to be found lead to.
    QDir().mkpath(QString::fromStdString(prefix.DriveC() + "/RTP"));
    struct Ini {
        const char* name;
        std::string text;
        bool needs;
    };
    // A readable FullPackageFlag=1, in whatever case, is what makes a game do without the RTP. A
    // flag of 0, a missing key, a damaged file and no file at all count as needing it. The damaged
    // text gets its NUL from a std::string, since one inside a literal would cut the text short.
    const Ini inis[] = {
        {"full", "[RPG_RT]\r\nFullPackageFlag=1\r\n", false},
        {"notfull", "[RPG_RT]\r\nFullPackageFlag=0\r\n", true},
        {"nokey", "[RPG_RT]\r\nGameTitle=Hero\r\n", true},
        {"case", "[rpg_rt]\r\nFULLPACKAGEFLAG=1\r\n", false},
        {"damaged", std::string(1, '\0') + "\xFF\x81[RPG_RT\nFullPackageFlag\x01", true},
        {"noini", "", true},
    };
    struct Registration {
        const char* name;
        std::string user;
        std::string machine;
        bool found;
    };
    // "machine" is written as c:\rtp, in lower case and without the closing backslash, and must
    // still find the RTP folder. In the third row both values are registered but neither leads to
    // a folder, which counts the same as no registration.
    const Registration registrations[] = {
        {"current user", "C:\\\\RTP\\\\", "", true},
        {"machine", "", "c:\\\\rtp", true},
        {"a missing folder", "C:\\\\Gone\\\\", "D:\\\\RTP\\\\", false},
        {"none", "", "", false},
    };
    // Numbers all 24 combinations: full1 to noini6 for the first registration, full7 onwards for
    // the next. The new folder also keeps an RPG_RT.ini from an earlier round out of the "noini"
    // game.
    int game = 0;
    for (const Registration& registration : registrations) {
        Registry(registration.user, registration.machine);
        for (const Ini& ini : inis) {
            SCOPED_TRACE(std::string(registration.name) + " / " + ini.name);
            // A game of its own each time: a game is asked about once in a run.
            const std::string project = Game(ini.name + std::to_string(++game), ini.text);
            fakes.dialogs->messages.clear();
            fakes.shell->calls.clear();
            // With Yes scripted the game starts whether or not the question comes, so one start is
            // expected in every combination.
            fakes.dialogs->messageAnswers = {MessageResult::Yes};
            launcher.GameStart({true, true, project});
            // For example, "nokey" with "none" asks, while "nokey" with "machine" and "full" with
            // "none" do not.
            const bool asked = ini.needs && !registration.found;
            EXPECT_EQ(fakes.dialogs->messages.size(), asked ? 1u : 0u);
            EXPECT_EQ(fakes.shell->calls.size(), 1u);
            fakes.dialogs->messageAnswers.clear();
        }
    }
}

TEST_F(RuntimePackageQuestionTest, TheQuestionSaysWhatIsMissingWhereAndDecidesTheStart) {
    Registry("C:\\\\Gone\\\\", "");
    const std::string hero = Game("Hero", "[RPG_RT]\r\nGameTitle=Hero\r\n");
    launcher.TestPlay({true, true, hero}); // no scripted answer: いいえ
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    const RecordedMessage& asked = fakes.dialogs->messages[0];
    // The caption names the command that was used, here the test play.
    EXPECT_EQ(asked.caption, QStringLiteral("テストプレー"));
    EXPECT_EQ(asked.icon, MessageIcon::Warning);
    EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
    // Each place is listed with its own reason: a registered folder that does not exist, or no
    // registration. The path is shown with single backslashes, not as it is escaped in the
    // registry file.
    EXPECT_EQ(asked.text,
              QStringLiteral(
                  "このゲームには RPGツクール2000 の RTP (ランタイムパッケージ) が必要ですが、"
                  "見つかりません。\nRTP がないと、ゲームは画像や音のファイルが見つからずに止まり"
                  "ます。\n\n探した場所 (Wine のプレフィックス %1 のレジストリ):\n"
                  "・HKEY_CURRENT_USER\\Software\\ASCII\\RPG2000 の RuntimePackagePath: "
                  "C:\\Gone\\ (フォルダがありません)\n"
                  "・HKEY_LOCAL_MACHINE\\Software\\ASCII\\RPG2000 の RuntimePackagePath: 登録なし\n"
                  "\nRTP のインストールのしかたは、ヘルプの「RTP のインストール」にあります。\n\n"
                  "このまま起動しますか？")
                  .arg(QString::fromStdString(prefix.Prefix())));
    EXPECT_TRUE(fakes.shell->calls.empty());

    // Asked once in the run: the next start of the same game goes ahead; another game asks.
    launcher.GameStart({true, true, hero});
    // Hero was refused above, yet it starts now: having been asked is what counts, not the answer,
    // and the test play and the game start share that memory.
    EXPECT_EQ(fakes.dialogs->messages.size(), 1u);
    EXPECT_EQ(fakes.shell->calls.size(), 1u);
    fakes.dialogs->messageAnswers = {MessageResult::Yes};
    launcher.GameStart({true, true, Game("Other", "")});
    // Other has no RPG_RT.ini, so it needs the RTP and brings the second question; the scripted
    // Yes lets it start.
    EXPECT_EQ(fakes.dialogs->messages.size(), 2u);
    EXPECT_EQ(fakes.shell->calls.size(), 2u);

    // A project without its runtime is the start's to tell: nothing is asked.
    QDir().mkpath(QString::fromStdString(prefix.DriveC() + "/Games/Empty"));
    launcher.GameStart({true, true, "C:\\Games\\Empty\\"});
    EXPECT_EQ(fakes.dialogs->messages.size(), 2u);
}

TEST_F(RuntimePackageQuestionTest, TheNativeInterpretersPlacesAreTold) {
    // This path is fixed and cannot be moved into the test's folder. With an RTP there, the
    // question expected below would not come.
    if (QFileInfo::exists(QStringLiteral("/usr/share/rtp/2000"))) {
        GTEST_SKIP() << "this desktop has an RTP in /usr/share/rtp/2000";
    }
    velmora::testing::ScopedEnvironment environment;
    // No value removes the variable, which the question reports as 設定なし.
    environment.Set("RPG2K_RTP_PATH", std::nullopt);
    environment.Set("XDG_DATA_HOME", prefix.Root() + "/data");
    settings.nativeRuntime = true;
    const std::string folder = prefix.Root() + "/native/";
    WriteFile(folder + "RPG_RT.ldb", "");
    launcher.GameStart({true, true, folder});
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    // The places are told in a fixed order: the variable, the data folder, then the system's
    // folder.
    EXPECT_TRUE(fakes.dialogs->messages[0].text.contains(
        QStringLiteral("探した場所 (ネイティブのインタープリタが RTP を探すところ):\n"
                       "・$RPG2K_RTP_PATH: 設定なし\n"
                       "・$XDG_DATA_HOME/rtp/2000: %1/data/rtp/2000 (フォルダがありません)\n"
                       "・/usr/share/rtp/2000 (フォルダがありません)\n")
            .arg(QString::fromStdString(prefix.Root()))))
        << fakes.dialogs->messages[0].text.toStdString();
    // Starts of the native interpreter are recorded in programCalls, not in calls. No answer was
    // scripted, so the question was answered with No and nothing ran.
    EXPECT_TRUE(fakes.shell->programCalls.empty());

    // Found in the data folder: the interpreter starts without a word.
    QDir().mkpath(QString::fromStdString(prefix.Root() + "/data/rtp/2000"));
    // A second project, because the first has already been asked about and would stay silent even
    // if the RTP were not found.
    const std::string second = prefix.Root() + "/native2/";
    WriteFile(second + "RPG_RT.ldb", "");
    launcher.GameStart({true, true, second});
    EXPECT_EQ(fakes.dialogs->messages.size(), 1u);
    EXPECT_EQ(fakes.shell->programCalls.size(), 1u);
}

} // namespace velmora
