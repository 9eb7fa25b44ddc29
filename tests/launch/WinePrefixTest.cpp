// The Wine prefix chosen in the settings: where DOS paths resolve, which user.reg is read and
// what the started Windows programs are told all follow it, and back to Wine's own choice.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>

#include "launch/FakeWinePrefix.h"
#include "launch/RecordedStarts.h"
#include "platform/LinuxShellService.h"
#include "platform/WineRegistryService.h"

using namespace velmora;

using velmora::testing::WaitForRecord;
using velmora::testing::WriteFile;

namespace {

std::string UserReg(const std::string& editorFolder) {
    return "WINE REGISTRY Version 2\n\n[Software\\\\ASCII\\\\RPG2000] 1797730529\n"
           "\"ApplicationPath\"=\"" +
           editorFolder + "\"\n";
}

// A stand-in for wine: the prefix it was told and its first argument.
const char* kWineRecorder = R"sh(#!/bin/sh
{ printf 'WINEPREFIX=%s\n' "$WINEPREFIX"; printf 'arg=%s\n' "$1"; } > "$0.tmp" && mv "$0.tmp" "$0.txt"
)sh";

} // namespace

TEST(WinePrefixSetting, DrivesRegistryAndLaunchesFollowThePrefix) {
    FakeWinePrefix first;
    FakeWinePrefix second;
    WriteFile(first.Prefix() + "/user.reg", UserReg("C:\\\\First\\\\"));
    WriteFile(second.Prefix() + "/user.reg", UserReg("C:\\\\Second\\\\"));
    for (const FakeWinePrefix* p : {&first, &second}) {
        // The same DOS path exists in both prefixes, so only the host path it resolves to shows
        // which prefix was used.
        WriteFile(p->DriveC() + "/Games/Hero/RPG_RT.exe", "MZ");
    }
    const std::string wineCommand = first.Root() + "/tools/wine";
    WriteFile(wineCommand, kWineRecorder, true);

    // One environment is shared by the registry and the shell service. SetPrefix on it must reach
    // both without making them anew, which is what the loop below relies on.
    auto wine = std::make_shared<WineEnvironment>();
    wine->SetCommand(wineCommand);
    WineRegistryService registry(wine);
    LinuxShellService shell(wine);
    auto editorFolder = [&] {
        return registry.ReadCurrentUserValue("Software\\ASCII\\RPG2000", "ApplicationPath").text;
    };

    for (const FakeWinePrefix* p : {&first, &second}) {
        SCOPED_TRACE(p->Prefix());
        wine->SetPrefix(p->Prefix());
        EXPECT_EQ(wine->Prefix(), p->Prefix());
        EXPECT_TRUE(wine->PrefixOverridden());
        EXPECT_EQ(wine->HostPathOf("C:\\Games\\Hero\\"), p->DriveC() + "/Games/Hero/");
        EXPECT_EQ(wine->DosPathOf(p->DriveC() + "/Games"), "C:\\Games");
        EXPECT_EQ(editorFolder(), p == &first ? "C:\\First\\" : "C:\\Second\\");
        ASSERT_TRUE(shell.Execute("C:\\Games\\Hero\\RPG_RT.exe", "", ""));
        // The script writes $0.txt, so the record lies beside the command. It expects the host
        // path of the program, not the DOS path given to Execute. As the record names the prefix,
        // one left from the first pass could not satisfy the second.
        EXPECT_EQ(WaitForRecord(wineCommand + ".txt"), "WINEPREFIX=" + p->Prefix() +
                                                           "\narg=" + p->DriveC() +
                                                           "/Games/Hero/RPG_RT.exe\n");
    }
}

TEST(WinePrefixSetting, EmptyIsTheOwnChoiceAndTildeIsHome) {
    const QByteArray savedPrefix = qgetenv("WINEPREFIX");
    const QByteArray savedHome = qgetenv("HOME");
    // A fixed home makes the expected prefixes independent of the user who runs the test.
    qputenv("HOME", "/home/someone");
    WineEnvironment wine;
    struct Case {
        const char* setting;
        const char* environment; // WINEPREFIX, nullptr for none
        std::string prefix;
        bool overridden;
    };
    const std::vector<Case> cases = {
        {"", "/from/environment", "/from/environment", false},
        {"", nullptr, "/home/someone/.wine", false},
        {"~/.wine-rpg", "/from/environment", "/home/someone/.wine-rpg", true},
        {"~", nullptr, "/home/someone", true},
        {"/games/prefix", nullptr, "/games/prefix", true},
        {"~other/prefix", nullptr, "~other/prefix", true}, // another user's home is not ours
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        if (c.environment != nullptr) {
            qputenv("WINEPREFIX", c.environment);
        } else {
            qunsetenv("WINEPREFIX");
        }
        // The same object goes through the cases in turn, so each one also shows that the setting
        // before it leaves nothing behind. With "" the prefix comes from WINEPREFIX, or from HOME
        // plus /.wine without it; "~/.wine-rpg" wins over WINEPREFIX and becomes
        // /home/someone/.wine-rpg.
        wine.SetPrefix(c.setting);
        EXPECT_EQ(wine.Prefix(), c.prefix);
        EXPECT_EQ(wine.PrefixOverridden(), c.overridden);
    }
    // One made with a prefix of its own goes back to that one.
    WineEnvironment given("/given/prefix");
    given.SetPrefix("/games/prefix");
    given.SetPrefix("");
    EXPECT_EQ(given.Prefix(), "/given/prefix");
    EXPECT_TRUE(given.PrefixOverridden());
    qputenv("HOME", savedHome);
    // A null array means the variable was not set, which differs from set but empty, so it is
    // removed instead of being set to an empty text.
    if (savedPrefix.isNull()) {
        qunsetenv("WINEPREFIX");
    } else {
        qputenv("WINEPREFIX", savedPrefix);
    }
}
