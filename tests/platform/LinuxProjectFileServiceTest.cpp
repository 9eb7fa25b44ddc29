// Project folders and game icons on the real file system: what counts as a project that is
// gone, names in another letter case and DOS-form paths found as the launch commands find
// them, and the icon of the game's own RPG_RT.exe (built by mingw-w64 from our own icons),
// none, or a damaged one, through the disk cache and nowhere else.
#include "platform/LinuxProjectFileService.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "launch/FakeWinePrefix.h"
#include "launch/exe_icon/IcoImages.h"
#include "support/TempFolder.h"
#include "support/TestText.h"

using namespace velmora;
using velmora::testing::Cp932Text;
using velmora::testing::IcoImage;
using velmora::testing::TempFolder;
using Presence = ProjectFileService::Presence;

namespace {

const std::string kFixtures = VELMORA_EXE_ICON_FIXTURES;

// The files of the cache folder, by name.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder, ignored)) {
        names.push_back(std::filesystem::relative(file.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(LinuxProjectFileServiceTest, AProjectIsGoneWhenItsFolderOrMarkerIs) {
    TempFolder temp;
    temp.Project("games/ok");
    temp.Folder("games/upper");
    temp.File("games/upper/RPG_RT.LMT");
    temp.Folder("games/nomarker");
    temp.File("games/nomarker/RPG_RT.ini", "[RPG_RT]\nGameTitle=x\n");
    temp.Folder("games/markerfolder/RPG_RT.lmt");
    temp.Project("games/removed");
    std::filesystem::remove_all(temp.Path("games/removed"));
    temp.File("games/afile", "");
    temp.Folder("games/勇者");
    temp.File("games/勇者/RPG_RT.lmt");
    temp.Folder("games/pipe");
    ASSERT_EQ(::mkfifo(temp.Path("games/pipe/RPG_RT.lmt").c_str(), 0600), 0);

    FakeWinePrefix prefix;
    std::filesystem::create_directories(prefix.DriveC() + "/Games/Hero");
    std::ofstream(prefix.DriveC() + "/Games/Hero/rpg_rt.lmt");
    WineEnvironment wine(prefix.Prefix());

    LinuxProjectFileService service("");
    const std::vector<std::pair<std::string, Presence>> cases = {
        {temp.Path("games/ok/"), Presence::Present},
        {temp.Path("games/ok"), Presence::Present},
        {temp.Path("games/upper/"), Presence::Present},
        {temp.Path("games/nomarker/"), Presence::Missing},
        {temp.Path("games/markerfolder/"), Presence::Missing},
        {temp.Path("games/removed/"), Presence::Missing},
        {temp.Path("games/afile/"), Presence::Missing},
        {temp.Path("games/never/"), Presence::Missing},
        {Cp932Text(temp.Path("games/勇者/")), Presence::Present},
        // A pipe is a file of that name; looking at it does not open it.
        {temp.Path("games/pipe/"), Presence::Present},
        {"C:\\Games\\Hero\\", Presence::Present},
        {"c:\\GAMES\\hero\\", Presence::Present},
        {"C:\\Games\\Gone\\", Presence::Missing},
        // A drive without a link does not exist.
        {"Q:\\Games\\Hero\\", Presence::Missing},
    };
    auto presences = std::async(std::launch::async, [&] {
        std::vector<Presence> found;
        for (const auto& [path, expected] : cases) {
            found.push_back(service.ProjectPresence(path, wine));
        }
        return found;
    });
    ASSERT_EQ(presences.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const std::vector<Presence> found = presences.get();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(found[i], cases[i].second) << cases[i].first;
    }
}

TEST(LinuxProjectFileServiceTest, TheGamesIconComesFromItsRuntimeThroughTheCache) {
    if (kFixtures.empty()) {
        GTEST_SKIP() << "the test executables need mingw-w64 (scripts/install-deps.sh test)";
    }
    TempFolder temp;
    const std::string cacheFolder = temp.Path("cache/velmora/icons");
    LinuxProjectFileService service(cacheFolder + "/");
    WineEnvironment wine(temp.Path("no-prefix"));
    std::string whole;
    {
        std::ifstream in(kFixtures + "/three-sizes-32.exe", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    temp.Project("own");
    temp.File("own/RPG_RT.exe", whole);
    temp.Project("upper");
    temp.File("upper/RPG_RT.EXE", whole);
    temp.Project("plain");
    std::filesystem::copy_file(kFixtures + "/no-icon-32.exe", temp.Path("plain/RPG_RT.exe"));
    temp.Project("damaged");
    temp.File("damaged/RPG_RT.exe", whole.substr(0, whole.size() / 2));
    temp.Project("none");

    const QImage expected = IcoImage("three-sizes", 16);
    ASSERT_FALSE(expected.isNull());
    for (const char* project : {"own/", "upper/"}) {
        SCOPED_TRACE(project);
        const QImage icon = service.GameIcon(temp.Path(project), wine, 16);
        EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    }
    // At a smaller size the picture is scaled down, never up.
    EXPECT_EQ(service.GameIcon(temp.Path("own/"), wine, 8).size(), QSize(8, 8));
    EXPECT_EQ(service.GameIcon(temp.Path("own/"), wine, 64).size(), QSize(16, 16));
    for (const char* project : {"plain/", "damaged/", "none/", "gone/"}) {
        SCOPED_TRACE(project);
        EXPECT_TRUE(service.GameIcon(temp.Path(project), wine, 16).isNull());
    }
    // One record per executable looked at, in the cache folder and nowhere else.
    EXPECT_EQ(FilesIn(cacheFolder).size(), 4u);
    std::vector<std::string> expectedTree = {"cache", "cache/velmora", "cache/velmora/icons"};
    for (const std::string& record : FilesIn(cacheFolder)) {
        expectedTree.push_back("cache/velmora/icons/" + record);
    }
    std::vector<std::string> tree;
    for (const std::string& file : FilesIn(temp.Root())) {
        if (file.rfind("cache", 0) == 0) {
            tree.push_back(file);
        }
    }
    std::sort(expectedTree.begin(), expectedTree.end());
    EXPECT_EQ(tree, expectedTree);
}
