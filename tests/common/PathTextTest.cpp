/*
 * Checks the splitting of path text in DOS and POSIX form, with plain string comparisons and no
 * folder on disk. One table gives each path together with the results expected of five functions,
 * so a change to one of them shows up beside the others. A second test covers how the two forms
 * are told apart and which paths count as absolute.
 */
#include "common/PathText.h"

#include <gtest/gtest.h>

using namespace velmora::pathtext;

namespace {

// 0x5C is also the backslash, so a search byte by byte would cut this name in two; the cases
// expect it to stay whole.
const std::string kHyo = "\x95\x5C"; // 表, second byte 0x5C

struct PathCase {
    std::string path;
    bool endsInSeparator;
    std::string withSeparator;
    // Everything up to and including the last separator: a path that ends in one is its own folder
    // part, and "D:", which has none, comes back whole.
    std::string folderPart;
    // Unlike folderPart, this leaves out the last name even when a separator follows it:
    // "C:\Games\Hero\" gives "C:\Games\" and "Hero". A root has no name to leave out, so "D:\"
    // gives itself and an empty name.
    std::string basePath;
    std::string folderName;
};

} // namespace

TEST(PathText, DosAndPosixForms) {
    const std::vector<PathCase> cases = {
        // DOS form
        {"C:\\Games\\Hero\\", true, "C:\\Games\\Hero\\", "C:\\Games\\Hero\\", "C:\\Games\\",
         "Hero"},
        {"C:\\Games\\Hero", false, "C:\\Games\\Hero\\", "C:\\Games\\", "C:\\Games\\", "Hero"},
        {"D:\\Hero\\", true, "D:\\Hero\\", "D:\\Hero\\", "D:\\", "Hero"},
        {"D:\\", true, "D:\\", "D:\\", "D:\\", ""},
        {"D:", false, "D:\\", "D:", "D:\\", ""},
        {"C:\\Games\\" + kHyo, false, "C:\\Games\\" + kHyo + "\\", "C:\\Games\\", "C:\\Games\\",
         kHyo},
        {"C:\\Games\\" + kHyo + "\\", true, "C:\\Games\\" + kHyo + "\\",
         "C:\\Games\\" + kHyo + "\\", "C:\\Games\\", kHyo},
        {"\\\\server\\share\\Hero\\", true, "\\\\server\\share\\Hero\\",
         "\\\\server\\share\\Hero\\", "\\\\server\\share\\", "Hero"},
        // POSIX twins
        {"/games/Hero/", true, "/games/Hero/", "/games/Hero/", "/games/", "Hero"},
        {"/games/Hero", false, "/games/Hero/", "/games/", "/games/", "Hero"},
        {"/Hero/", true, "/Hero/", "/Hero/", "/", "Hero"},
        {"/", true, "/", "/", "/", ""},
        {"/games/" + kHyo, false, "/games/" + kHyo + "/", "/games/", "/games/", kHyo},
        // A backslash is an ordinary character in POSIX form.
        {"/games/a\\b", false, "/games/a\\b/", "/games/", "/games/", "a\\b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(EndsInSeparator(c.path), c.endsInSeparator);
        EXPECT_EQ(WithTrailingSeparator(c.path), c.withSeparator);
        EXPECT_EQ(FolderPart(c.path), c.folderPart);
        auto split = SplitBaseAndName(c.path);
        EXPECT_EQ(split.basePath, c.basePath);
        EXPECT_EQ(split.folderName, c.folderName);
    }
}

TEST(PathText, TellsFormsApart) {
    EXPECT_TRUE(IsDosForm("C:\\"));
    EXPECT_TRUE(IsDosForm("z:"));
    EXPECT_TRUE(IsDosForm("\\\\server\\x"));
    EXPECT_FALSE(IsDosForm("/home"));
    EXPECT_FALSE(IsDosForm("1:\\"));
    EXPECT_TRUE(IsPosixForm("/home"));
    EXPECT_FALSE(IsPosixForm("C:\\"));
    EXPECT_FALSE(IsPosixForm(""));
    // Absolute: the same place from any current folder.
    for (const char* path : {"C:\\Tool\\", "d:\\", "\\\\server\\share\\", "/home/", "/"}) {
        EXPECT_TRUE(IsAbsolute(path)) << path;
    }
    // "C:Tools\" depends on the current folder of drive C, and "\Tools\" on the current drive, so
    // DOS form alone does not make a path absolute.
    for (const char* path : {"Tools\\RPG2000\\", "C:Tools\\", "C:", "\\Tools\\", "RPG2000/", ""}) {
        EXPECT_FALSE(IsAbsolute(path)) << path;
    }
    // A lead byte at the very end is not a character: the last byte counts as itself.
    EXPECT_EQ(LastSeparator("C:\\a\x95"), 2u);
}
