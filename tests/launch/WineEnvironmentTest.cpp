/*
 * Translates paths between DOS and host form against a fake prefix with its own drive folders, and
 * checks where the prefix comes from when none is given. The two directions differ in encoding:
 * HostPathOf takes CP932 and returns UTF-8, while DosPathOf takes and returns CP932. A path that
 * has no counterpart gives nullopt in both.
 */
#include "platform/WineEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

#include "launch/FakeWinePrefix.h"

using namespace velmora;

namespace {

const std::string kGameCp932 = "\x83\x51\x81\x5b\x83\x80"; // ゲーム
const std::string kHyoCp932 = "\x95\x5c";                  // 表

std::string Backslashed(std::string path) {
    for (char& c : path) {
        // Replacing byte by byte cannot split a CP932 character, since the second byte of a pair
        // is 0x40 or higher and '/' is 0x2f.
        c = c == '/' ? '\\' : c;
    }
    return path;
}

} // namespace

TEST(WineEnvironment, DosPathsToHostPaths) {
    FakeWinePrefix prefix;
    WineEnvironment wine(prefix.Prefix());
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"C:\\Games\\Hero\\", prefix.DriveC() + "/Games/Hero/"},
        {"c:\\Games\\Hero", prefix.DriveC() + "/Games/Hero"},
        {"C:\\", prefix.DriveC() + "/"},
        {"C:", prefix.DriveC()},
        {"D:\\Hero\\RPG_RT.exe", prefix.DriveD() + "/Hero/RPG_RT.exe"},
        {"Z:\\usr\\share\\", "/usr/share/"},
        {"Z:\\", "/"},
        // 表's second byte is no separator; the host path is UTF-8.
        {"C:\\" + kGameCp932 + "\\" + kHyoCp932 + "\\", prefix.DriveC() + "/ゲーム/表/"},
        {"E:\\Hero\\", std::nullopt},
        {"\\\\server\\share\\Hero\\", std::nullopt},
        {"/games/Hero/", std::nullopt},
        {"C:\\\x81", std::nullopt},
    };
    for (const auto& [dos, host] : cases) {
        SCOPED_TRACE(dos);
        EXPECT_EQ(wine.HostPathOf(dos), host);
    }
}

TEST(WineEnvironment, HostPathsToDosForm) {
    FakeWinePrefix prefix;
    WineEnvironment wine(prefix.Prefix());
    // A drive matches only at a folder boundary: the D: target followed by "x/Hero" is a different
    // folder, so that path falls back to Z:. The bare target of C: gains a backslash and becomes
    // C:\, as a drive's root needs one.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        // Inside drive_c both C: and Z: hold the path; the longer target wins.
        {prefix.DriveC() + "/Games/Hero/", "C:\\Games\\Hero\\"},
        {prefix.DriveC(), "C:\\"},
        {prefix.Prefix() + "/dosdevices/c:/Games", "C:\\Games"},
        {prefix.DriveD() + "/Hero", "D:\\Hero"},
        {prefix.DriveD() + "x/Hero", "Z:" + Backslashed(prefix.DriveD()) + "x\\Hero"},
        {"/usr/share/", "Z:\\usr\\share\\"},
        {"/", "Z:\\"},
        {prefix.DriveC() + "/" + kGameCp932 + "/" + kHyoCp932 + "/",
         "C:\\" + kGameCp932 + "\\" + kHyoCp932 + "\\"},
        {"relative/Hero", std::nullopt},
        {"C:\\Games", std::nullopt},
    };
    for (const auto& [posix, dos] : cases) {
        SCOPED_TRACE(posix);
        EXPECT_EQ(wine.DosPathOf(posix), dos);
    }
    // Without z: a path outside every drive has no DOS form.
    FakeWinePrefix noZ(false);
    WineEnvironment wineNoZ(noZ.Prefix());
    EXPECT_EQ(wineNoZ.DosPathOf("/usr/share/"), std::nullopt);
    EXPECT_EQ(wineNoZ.DosPathOf(noZ.DriveC() + "/Games/"), "C:\\Games\\");
}

TEST(WineEnvironment, PrefixFromTheEnvironment) {
    const char* saved = std::getenv("WINEPREFIX");
    // Copied at once, because the pointer from getenv may no longer be valid after the setenv
    // below.
    const std::string savedValue = saved ? saved : "";
    setenv("WINEPREFIX", "/somewhere/prefix", 1);
    EXPECT_EQ(WineEnvironment().Prefix(), "/somewhere/prefix");
    // A prefix taken from WINEPREFIX does not count as overridden; one passed to the constructor
    // does.
    EXPECT_FALSE(WineEnvironment().PrefixOverridden());
    unsetenv("WINEPREFIX");
    EXPECT_EQ(WineEnvironment().Prefix(), std::string(std::getenv("HOME")) + "/.wine");
    EXPECT_EQ(WineEnvironment("/given").Prefix(), "/given");
    EXPECT_TRUE(WineEnvironment("/given").PrefixOverridden());
    // If the variable was not set before, the unsetenv above has already restored that state.
    if (saved) {
        setenv("WINEPREFIX", savedValue.c_str(), 1);
    }
    WineEnvironment wine;
    EXPECT_EQ(wine.Command(), "wine");
    EXPECT_EQ(wine.Locale(), "ja_JP.UTF-8");
}
