/*
 * Checks the decision whether a game needs the runtime package, and the search for that package in
 * Wine's registry and in the places of a native interpreter. Registry text, environment and
 * folders come in as strings and callables, so neither a prefix nor a disk is needed. A search
 * lists its places in order even if they hold nothing, and Found gives the first usable one or
 * null. The callables see the test's containers by reference, so a change there shows in the next
 * search.
 */
#include "wine/RuntimePackage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace velmora::wine;

TEST(RuntimePackage, WhichGamesNeedIt) {
    struct Case {
        const char* name;
        std::string ini;
        bool needs;
    };
    // The package is spared only when FullPackageFlag reads as 1 in the RPG_RT section; 0, 2, a
    // missing key and an empty text all need it. The damaged text is joined from pieces because
    // zero bytes inside a plain literal would end it early.
    const Case cases[] = {
        {"full package", "[RPG_RT]\r\nGameTitle=Hero\r\nFullPackageFlag=1\r\n", false},
        {"not full", "[RPG_RT]\r\nFullPackageFlag=0\r\n", true},
        {"no key", "[RPG_RT]\r\nGameTitle=Hero\r\n", true},
        {"no file", "", true},
        {"other letter case", "[rpg_rt]\nfullpackageflag=1\n", false},
        {"read as a number", "[RPG_RT]\r\nFullPackageFlag = 1 ; full\r\n", false},
        {"in another section", "[Other]\r\nFullPackageFlag=1\r\n", true},
        {"another number", "[RPG_RT]\r\nFullPackageFlag=2\r\n", true},
        {"damaged", "\x89PNG\r\n\x1A\n" + std::string(2, '\0') + "[RPG_RT\x81]\xFF=\x01", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NeedsRuntimePackage(c.ini), c.needs);
    }
}

TEST(RuntimePackage, TheWineRuntimeLooksInTheCurrentUsersRegistryThenTheMachines) {
    const std::string user = "WINE REGISTRY Version 2\n\n[Software\\\\ASCII\\\\RPG2000] 1\n"
                             "\"RuntimePackagePath\"=\"C:\\\\RTP\\\\User\\\\\"\n";
    // A machine registry marked win64 gives three places, the last under Wow6432Node; the one
    // marked win32 further down gives two.
    const std::string machine = "WINE REGISTRY Version 2\n\n#arch=win64\n\n"
                                "[Software\\\\ASCII\\\\RPG2000] 1\n"
                                "\"RuntimePackagePath\"=\"C:\\\\RTP\\\\Machine\\\\\"\n\n"
                                "[Software\\\\Wow6432Node\\\\ASCII\\\\RPG2000] 1\n"
                                "\"RuntimePackagePath\"=\"C:\\\\RTP\\\\Wow\\\\\"\n";
    std::map<std::string, std::string> folders;
    // Answers which host folder a DOS path leads to. A nullopt makes a registered place unusable,
    // but its value is still reported.
    auto hostFolderOf = [&](const std::string& dos) -> std::optional<std::string> {
        auto it = folders.find(dos);
        return it == folders.end() ? std::nullopt : std::optional<std::string>(it->second);
    };

    RuntimePackageSearch none = FindWineRuntimePackage(user, machine, hostFolderOf);
    ASSERT_EQ(none.places.size(), 3u);
    EXPECT_EQ(none.Found(), nullptr);
    EXPECT_EQ(none.places[0].where, "HKEY_CURRENT_USER\\Software\\ASCII\\RPG2000");
    EXPECT_EQ(none.places[0].value, "C:\\RTP\\User\\");
    EXPECT_EQ(none.places[2].where, "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\ASCII\\RPG2000");

    // The two places before this one have registered paths without a folder, so the search has to
    // go on past them.
    folders["C:\\RTP\\Wow\\"] = "/p/drive_c/RTP/Wow";
    ASSERT_NE(FindWineRuntimePackage(user, machine, hostFolderOf).Found(), nullptr);
    EXPECT_EQ(FindWineRuntimePackage(user, machine, hostFolderOf).Found()->value, "C:\\RTP\\Wow\\");
    // Now two places are usable, and the user's wins because it comes first.
    folders["C:\\RTP\\User\\"] = "/p/drive_c/RTP/User";
    EXPECT_EQ(FindWineRuntimePackage(user, machine, hostFolderOf).Found()->value,
              "C:\\RTP\\User\\");

    // A 32-bit prefix has no separate view; nothing registered anywhere.
    const RuntimePackageSearch empty = FindWineRuntimePackage("", "#arch=win32\n", hostFolderOf);
    ASSERT_EQ(empty.places.size(), 2u);
    EXPECT_EQ(empty.places[1].value, "");
    EXPECT_EQ(empty.Found(), nullptr);
}

TEST(RuntimePackage, TheNativeInterpretersPlaces) {
    std::map<std::string, std::string> environment = {{"HOME", "/home/u"}};
    std::vector<std::string> existing;
    auto variable = [&](const char* name) -> std::optional<std::string> {
        auto it = environment.find(name);
        return it == environment.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    auto isFolder = [&](const std::string& path) {
        return std::find(existing.begin(), existing.end(), path) != existing.end();
    };
    RuntimePackageSearch search = FindNativeRuntimePackage(variable, isFolder);
    ASSERT_EQ(search.places.size(), 3u);
    // The first place is the variable RPG2K_RTP_PATH; it is listed with an empty value while
    // unset.
    EXPECT_EQ(search.places[0].value, "");
    EXPECT_EQ(search.places[1].value, "/home/u/.local/share/rtp/2000");
    EXPECT_EQ(search.places[2].value, "/usr/share/rtp/2000");
    EXPECT_EQ(search.Found(), nullptr);

    environment["XDG_DATA_HOME"] = "relative/data"; // not a base folder: the default stands
    existing = {"/home/u/.local/share/rtp/2000"};
    ASSERT_NE(FindNativeRuntimePackage(variable, isFolder).Found(), nullptr);
    environment["XDG_DATA_HOME"] = "/data";
    environment["RPG2K_RTP_PATH"] = "/opt/rtp";
    // Both the folder from the variable and the one below XDG_DATA_HOME exist, so the result shows
    // which is asked first.
    existing = {"/opt/rtp", "/data/rtp/2000"};
    EXPECT_EQ(FindNativeRuntimePackage(variable, isFolder).Found()->where, "$RPG2K_RTP_PATH");
}
