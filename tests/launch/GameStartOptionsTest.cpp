// What a game gets at its start under Wine beside its command line: no input method
// (XMODIFIERS empty) and a virtual desktop, from the Wine page's settings through the launch
// commands to the argument vector and environment a recording wine stand-in receives; the
// editor keeps the desktop's input method.
#include <QDir>
#include <gtest/gtest.h>

#include "about/ModalRunner.h"
#include "common/ui/Cp932LineEdit.h"
#include "fakes/FakeServices.h"
#include "launch/FakeWinePrefix.h"
#include "launch/IniEditorSettingsWriter.h"
#include "launch/RecordedStarts.h"
#include "launch/ui/ProjectLauncher.h"
#include "platform/LinuxShellService.h"
#include "settings/SettingsFile.h"
#include "settings/ui/TSettingForm.h"
#include "support/ScopedEnvironment.h"
#include "support/TestText.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

using namespace velmora;
using velmora::testing::WaitForRecord;
using velmora::testing::WriteFile;

namespace {

// Ends with its separator, as a project folder in DOS form. The first test hands it to the
// launcher over the recording fake shell, so no such folder has to be made on disk.
const std::string kHero = "C:\\Games\\Hero\\";

// Joins a launcher to fake services whose Wine prefix is a folder tree of the test's own. The
// launcher gets its settings through a function that returns the current `settings`, so a test can
// change that member between launches and keep the same launcher.
class GameStartOptionsTest : public ::testing::Test {
protected:
    GameStartOptionsTest()
        : fakes(QString::fromStdString(prefix.Root())),
          launcher(
              fakes.services, [this] { return settings; }, writer) {
        fakes.services.wine = std::make_shared<WineEnvironment>(prefix.Prefix());
        // The trailing backslash matters: the editor's file names are appended to this text
        // without a separator, which gives C:\Tool\RPG2000\RPG2000.exe below.
        fakes.registry->values["Software\\ASCII\\RPG2000\\ApplicationPath"] = {
            RegistryValue::Status::Text, "C:\\Tool\\RPG2000\\"};
        // Starting the editor writes its RPG2000.ini through the real writer, and that writer
        // fails when the folder is missing.
        QDir().mkpath(QString::fromStdString(prefix.DriveC() + "/Tool/RPG2000"));
    }

    // Must stay ahead of `fakes`, whose initialiser asks it for Root(): members are built in the
    // order they are declared.
    FakeWinePrefix prefix;
    FakeServices fakes;
    IniEditorSettingsWriter writer;
    LaunchSettings settings;
    // Declared last, so that what it is built from exists before it and is destroyed after it.
    ProjectLauncher launcher;
};

// Records its arguments and XMODIFIERS ("(unset)" when it has none).
const char* kRecorder = R"sh(#!/bin/sh
out="$(dirname "$0")/wine.txt"
{
  if [ "${XMODIFIERS+set}" = set ]; then printf 'XMODIFIERS=%s\n' "$XMODIFIERS"; else echo 'XMODIFIERS=(unset)'; fi
  for a in "$@"; do printf 'arg=%s\n' "$a"; done
} > "$out.tmp" && mv "$out.tmp" "$out"
)sh";

} // namespace

// Each case makes the same three starts. The two ways into the game carry the options worked out
// from the settings, and the editor's start carries none at all.
TEST_F(GameStartOptionsTest, GamesGetTheOptionsTheEditorDoesNot) {
    using Options = WindowsStartOptions;
    struct Case {
        const char* name;
        bool noInputMethod;
        bool virtualDesktop;
        std::string size;
        Options expected;
    };
    // Expected options are the environment entries, then the desktop size. A size that can be read
    // is passed on as typed, blanks and capital X included, while "big" gives way to 640x480. With
    // the desktop off the size stays empty, although 800x600 is set.
    const Case cases[] = {
        {"neither", false, false, "800x600", {}},
        {"no input method", true, false, "800x600", {{{"XMODIFIERS", ""}}, ""}},
        {"a desktop of the size set", false, true, " 800X600 ", {{}, " 800X600 "}},
        {"a size that is none: the game's own",
         true,
         true,
         "big",
         {{{"XMODIFIERS", ""}}, "640x480"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves calls 0, 1 and 2 of each round to the three starts below.
        fakes.shell->calls.clear();
        settings.noInputMethod = c.noInputMethod;
        settings.virtualDesktop = c.virtualDesktop;
        settings.desktopSize = c.size;
        launcher.GameStart({true, true, kHero});
        launcher.TestPlay({true, true, kHero});
        launcher.TukuruExecute({true, true, kHero});
        // Ends the test on a wrong count, since the checks below index into the list.
        ASSERT_EQ(fakes.shell->calls.size(), 3u);
        EXPECT_EQ(fakes.shell->calls[0].parameters, "GamePlay ShowTitle FullScreen");
        // Compares an optional with a plain value, so the options must be present even in the
        // "neither" case, where they are empty.
        EXPECT_EQ(fakes.shell->calls[0].windowsOptions, c.expected);
        EXPECT_EQ(fakes.shell->calls[1].parameters, "TestPlay ShowTitle FullScreen");
        EXPECT_EQ(fakes.shell->calls[1].windowsOptions, c.expected);
        EXPECT_EQ(fakes.shell->calls[2].file, "C:\\Tool\\RPG2000\\RPG2000.exe");
        EXPECT_FALSE(fakes.shell->calls[2].windowsOptions.has_value());
    }
}

// Uses the real shell service with a script in the place of wine. Three starts follow: one with
// both options, one with empty options and one through the plain Start.
TEST_F(GameStartOptionsTest, WineReceivesTheDesktopAndTheEnvironment) {
    const std::string tools = prefix.Root() + "/tools";
    WriteFile(tools + "/wine", kRecorder, true);
    // The folder has a Japanese name and a space in it, so the record also shows that the path
    // arrives as one argument.
    const std::string program = prefix.DriveC() + "/Games/勇者 の/RPG_RT.exe";
    WriteFile(program, "MZ");
    auto wine = std::make_shared<WineEnvironment>(prefix.Prefix());
    wine->SetCommand(tools + "/wine");
    LinuxShellService shell(wine);
    velmora::testing::ScopedEnvironment environment;
    // Gives the test's own environment a value. An empty XMODIFIERS in the record then comes from
    // the option, and the later starts show that the value is otherwise inherited.
    environment.Set("XMODIFIERS", "@im=ibus");
    // The same program as the one on disk, but in DOS form and in CP932 bytes, as the launch code
    // passes paths.
    const std::string file =
        "C:\\Games\\" + velmora::testing::Cp932Text("勇者 の") + "\\RPG_RT.exe";

    ASSERT_TRUE(shell
                    .StartWindowsProgram(file, "GamePlay ShowTitle Window",
                                         {{{"XMODIFIERS", ""}}, "640x480"}, {}, std::nullopt)
                    .Started());
    // Explorer hands the rest of its command line on as it is: the program in DOS form.
    EXPECT_EQ(WaitForRecord(tools + "/wine.txt"),
              "XMODIFIERS=\narg=explorer\narg=/desktop=Velmora-640x480,640x480\n"
              "arg=C:\\Games\\勇者 の\\RPG_RT.exe\narg=GamePlay\narg=ShowTitle\narg=Window\n");

    // Empty options add nothing: there is no explorer in front, the program goes to wine by its
    // host path, and XMODIFIERS is the inherited one.
    ASSERT_TRUE(shell.StartWindowsProgram(file, "TestPlay", {}, {}, std::nullopt).Started());
    EXPECT_EQ(WaitForRecord(tools + "/wine.txt"),
              "XMODIFIERS=@im=ibus\narg=" + program + "\narg=TestPlay\n");
    ASSERT_TRUE(shell.Start(file, "", "", {}, std::nullopt).Started());
    EXPECT_EQ(WaitForRecord(tools + "/wine.txt"), "XMODIFIERS=@im=ibus\narg=" + program + "\n");
}

// Follows the settings from their defaults through the dialog into the ini text. Both check boxes
// are turned over on the way, so a value that was not carried on would show.
TEST_F(GameStartOptionsTest, WinePageKeepsTheGameSettings) {
    stVelmoraParam param;
    // An empty ini file yields the defaults: no input method for games, no virtual desktop, and
    // 640x480 ready for when one is wanted.
    LoadSettings(param, IniFile::FromContent("Velmora.ini", ""));
    EXPECT_TRUE(param.Wine.NoGameInputMethod);
    EXPECT_FALSE(param.Wine.VirtualDesktop);
    EXPECT_EQ(param.Wine.VirtualDesktopSize, "640x480");

    TSettingForm form(fakes.services);
    bool confirmed = false;
    // EditSettings returns once the dialog is closed, so the second function has to do the
    // clicking and checking while the first is still waiting inside it.
    RunModal(
        [&] {
            confirmed = form.EditSettings(param);
            return 0;
        },
        [&] {
            form.PageControl->setCurrentWidget(form.TabSheet_Wine);
            EXPECT_TRUE(form.Chk_NoInputMethod->isChecked());
            EXPECT_FALSE(form.Ed_DesktopSize->isEnabled());
            form.Chk_NoInputMethod->click();
            form.Chk_VirtualDesktop->click();
            EXPECT_TRUE(form.Ed_DesktopSize->isEnabled());
            // A size that is none is refused, and the dialog stays to have it mended.
            form.Ed_DesktopSize->setText(QStringLiteral("800x"));
            // The refusal is recorded by the fake dialogs instead of being shown, so the click
            // returns and the text can be corrected.
            form.Bt_Ok->click();
            EXPECT_TRUE(form.isVisible());
            form.Ed_DesktopSize->setText(QStringLiteral("800x600"));
            form.Bt_Ok->click();
        });
    EXPECT_TRUE(confirmed);
    // One message for two clicks on OK: "800x" was refused and 800x600 was taken without a word.
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    EXPECT_EQ(fakes.dialogs->messages[0].text,
              QStringLiteral("仮想デスクトップの大きさ「800x」は、640x480 のように「幅x高さ」で入力"
                             "してください。"));
    EXPECT_FALSE(param.Wine.NoGameInputMethod);
    EXPECT_TRUE(param.Wine.VirtualDesktop);
    EXPECT_EQ(param.Wine.VirtualDesktopSize, "800x600");

    IniFile ini = IniFile::FromContent("Velmora.ini", "[Wine]\r\nCommand=wine\r\n");
    SaveSettings(param, ini);
    // Looks for the three keys as one run of text, so their order, the CRLF line ends and the 0
    // and 1 for the check boxes all count.
    EXPECT_NE(ini.Content().find("NoGameInputMethod=0\r\nVirtualDesktop=1\r\n"
                                 "VirtualDesktopSize=800x600\r\n"),
              std::string::npos)
        << ini.Content();
}
