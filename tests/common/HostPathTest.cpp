#include "common/HostPath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/CodePage.h"
#include "support/DeepTree.h"
#include "support/TempFolder.h"
#include "support/TestText.h"

using namespace velmora;
using velmora::testing::Cp932Text;
using velmora::testing::TempFolder;

namespace {

// A name with one of the characters whose CP932 form reads back as another, and that form.
struct OneWay {
    std::string host;
    std::string stored;
};

// The seven that a host name may take, each between ASCII letters; ¥ and ‾ have no form.
const OneWay kOneWay[] = {
    {"x\u301Cy", "x\x81\x60y"}, {"x\u2014y", "x\x81\x5Cy"}, {"x\u2016y", "x\x81\x61y"},
    {"x\u2212y", "x\x81\x7Cy"}, {"x\u00A2y", "x\x81\x91y"}, {"x\u00A3y", "x\x81\x92y"},
    {"x\u00ACy", "x\x81\xCAy"},
};

} // namespace

// The same look through a folder's plain listing and through its index.
TEST(HostPath, MatchAmongAFoldersEntries) {
    const std::vector<std::string> names = {
        "夢〜物語", // its bytes read back as 夢～物語, which is not here
        "夢〜",
        "夢～", // the second is the plain decoding of the first's bytes
        "〜−",
        "～−", // both have the bytes of ～－, which is not here
        "rpg_rt.Exe",
        "RPG_RT.EXE", // two spellings in another letter case
        "a¥b",        "a‾b", "表",
    };
    const hostpath::FolderEntries entries(names);
    const hostpath::FolderIndex index(names);
    struct Case {
        std::string name;
        std::optional<std::string> entry;
    };
    const Case cases[] = {
        {Cp932Text("表"), "表"},
        {Cp932Text("夢～物語"), "夢〜物語"},
        {Cp932Text("夢～"), "夢～"},
        {Cp932Text("～－"), std::nullopt}, // two entries would share one stored path
        {"RPG_RT.exe", "RPG_RT.EXE"},      // the first in byte order
        {"rpg_rt.exe", "RPG_RT.EXE"},
        {"a\\b", std::nullopt}, // ¥ never stands for a backslash, nor ‾ for a tilde
        {"a~b", std::nullopt},
        {"missing", std::nullopt},
        {"\x81", std::nullopt}, // not CP932
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.name));
        EXPECT_EQ(entries.Match(c.name), c.entry);
        EXPECT_EQ(index.Match(c.name), c.entry);
    }
}

TEST(HostPath, StoredPathsFindTheirFolders) {
    TempFolder tree;
    const std::string root = tree.Root();
    for (const OneWay& name : kOneWay) {
        SCOPED_TRACE(name.host);
        tree.Folder(name.host + "/inner");
        const std::string cp932Root = Cp932Text(root);
        EXPECT_EQ(hostpath::HostPathOf(cp932Root + "/" + name.stored + "/inner/"),
                  root + "/" + name.host + "/inner/");
        EXPECT_EQ(hostpath::HostPathOf(cp932Root + "/" + name.stored), root + "/" + name.host);
        // The same below a drive's folder, with DOS separators.
        EXPECT_EQ(hostpath::HostPathBelow(root, "\\" + name.stored + "\\inner\\", true),
                  root + "/" + name.host + "/inner/");
        EXPECT_EQ(hostpath::CatalogueTextOf(root + "/" + name.host + "/inner/"),
                  cp932Root + "/" + name.stored + "/inner/");
    }
    // The plain decoding wins when it exists: 夢〜 is never reached through those bytes.
    tree.Folder("夢〜");
    tree.Folder("夢～");
    EXPECT_EQ(hostpath::HostPathOf(root + "/" + Cp932Text("夢～") + "/"), root + "/夢～/");
    EXPECT_EQ(hostpath::CatalogueTextOf(root + "/夢〜"), std::nullopt);
    EXPECT_EQ(hostpath::CatalogueTextOf(root + "/夢～"), root + "/" + Cp932Text("夢～"));
    // ¥ becomes a backslash: no stored text leads to such a folder.
    tree.Folder("a¥b");
    EXPECT_EQ(hostpath::HostPathOf(root + "/a\\b/"), root + "/a\\b/");
    EXPECT_EQ(hostpath::CatalogueTextOf(root + "/a¥b"), std::nullopt);
    // Letter case, as catalogues made on Windows spell it, and 表 whose second byte is '\'.
    tree.Folder("Games/表/HERO");
    EXPECT_EQ(hostpath::HostPathBelow(root, "\\games\\" + Cp932Text("表") + "\\hero", true),
              root + "/Games/表/HERO");
    // A host path as a settings file spells it: only ASCII letters are folded.
    tree.File("Games/表/HERO/RPG_RT.EXE");
    tree.Folder("Ｈｅｒｏ");
    EXPECT_EQ(hostpath::WithLetterCaseOnDisk(root + "/games/表/hero/rpg_rt.exe"),
              root + "/Games/表/HERO/RPG_RT.EXE");
    EXPECT_EQ(hostpath::WithLetterCaseOnDisk(root + "/games/表/"), root + "/Games/表/");
    EXPECT_EQ(hostpath::WithLetterCaseOnDisk(root + "/ｈｅｒｏ"), root + "/ｈｅｒｏ");
    EXPECT_EQ(hostpath::WithLetterCaseOnDisk(root + "/games/gone/x"), root + "/games/gone/x");
    // What is not there at all comes back as written, naming nothing.
    EXPECT_EQ(hostpath::HostPathOf(root + "/gone/" + Cp932Text("夢～物語")),
              root + "/gone/夢～物語");
    EXPECT_EQ(hostpath::HostPathOf(root + "/\x81"), std::nullopt);
}

TEST(HostPath, FoldersBeyondTheLengthOfOneCall) {
    TempFolder tree;
    velmora::testing::DeepTree deep(tree.Root(), std::string(200, 'd'), 30); // about 6 KB
    ASSERT_GT(deep.Deepest().size(), static_cast<size_t>(PATH_MAX));
    ASSERT_TRUE(deep.File(30, "mark"));
    int fd = hostpath::OpenFolder(deep.Deepest());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(faccessat(fd, "mark", F_OK, 0), 0);
    close(fd);
    EXPECT_LT(hostpath::OpenFolder(deep.Deepest() + "missing/"), 0);
}
