/*
 * Runs tables of paths through four string functions: is it an .exe, does it begin with http:,
 * what is its folder part, and how does a file name join a folder. DOS and POSIX forms are mixed
 * in the tables, because the answer often depends on which form a path has. No file is made for
 * these paths, so the expected answers rest on their text.
 */
#include "launch/ToolBarTargets.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::toolbartargets;

namespace {

// Given as raw CP932 bytes: a scan that takes bytes singly would see a separator at 0x5C in the
// middle of the character.
const std::string kHyo = "\x95\x5C"; // 表, whose second byte is a backslash

} // namespace

TEST(ToolBarTargets, ExecutablesByTheExtensionOfTheFileName) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"C:\\Tools\\app.exe", true},
        {"C:\\Tools\\APP.EXE", true},
        {"C:\\Tools\\app.Exe", true},
        {"/opt/tools/app.exe", true},
        {"app.exe", true},
        {"C:\\Tools\\.exe", true},
        {"C:\\Tools\\" + kHyo + ".exe", true},
        // A shortcut to an executable is a document of its own kind.
        {"C:\\Desktop\\x.exe.lnk", false},
        // A dot in a folder's name is no extension of the file.
        {"C:\\dir.exe\\readme", false},
        {"/opt/dir.exe/readme", false},
        {"C:\\Tools\\app.exe ", false},
        {"C:\\Tools\\app.ex", false},
        {"C:\\Tools\\app", false},
        {"C:\\Tools\\", false},
        {"", false},
    };
    for (const auto& [path, executable] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(HasExeExtension(path), executable);
    }
}

TEST(ToolBarTargets, WebAddressesBeginWithHttpOnly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"http://example.com/", true},
        {"HTTP://EXAMPLE.COM/", true},
        {"Http:x", true},
        {"https://example.com/", false},
        {"http", false},
        {"ftp://example.com/", false},
        {" http://example.com/", false},
        {"C:\\http:", false},
        {"", false},
    };
    for (const auto& [path, web] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(BeginsWithHttp(path), web);
    }
}

// The folder part keeps its closing separator. In a POSIX path a backslash is an ordinary
// character, so "/opt/back\slash.exe" gives "/opt/".
TEST(ToolBarTargets, WorkingFolderIsThePathsFolderPartInItsOwnForm) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Tools\\app.exe", "C:\\Tools\\"},
        {"C:\\Games\\", "C:\\Games\\"},
        {"C:app.exe", "C:"},
        {"\\\\server\\share\\app.exe", "\\\\server\\share\\"},
        // The second byte of 表 is no separator.
        {"C:\\Games\\" + kHyo + "a.exe", "C:\\Games\\"},
        {"/opt/tools/app.exe", "/opt/tools/"},
        {"/home/user/Games/", "/home/user/Games/"},
        {"/opt/back\\slash.exe", "/opt/"},
        // Neither path form: no folder to start in ("http:" is none).
        {"http://example.com/page", ""},
        {"HTTPS://example.com/", ""},
        {"app.exe", ""},
        {"tools\\app.exe", ""},
        {"", ""},
    };
    for (const auto& [path, folder] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(WorkingFolderOf(path), folder);
    }
}

// The folder's form picks the separator. A folder ending in 表 ends in byte 0x5C and must still get
// one, or the result would be "C:\表pondrel.exe".
TEST(ToolBarTargets, FileInFolderTakesTheFoldersSeparatorOnce) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Kem", "C:\\Kem\\pondrel.exe"},
        {"C:\\Kem\\", "C:\\Kem\\pondrel.exe"},
        {"D:", "D:\\pondrel.exe"},
        {"C:\\" + kHyo, "C:\\" + kHyo + "\\pondrel.exe"},
        {"/opt/kem", "/opt/kem/pondrel.exe"},
        {"/opt/kem/", "/opt/kem/pondrel.exe"},
        {"/opt/" + kHyo, "/opt/" + kHyo + "/pondrel.exe"},
    };
    for (const auto& [folder, file] : cases) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(FileInFolder(folder, "pondrel.exe"), file);
    }
}
