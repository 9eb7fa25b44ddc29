// The disk cache of the games' icons: a record is used only for the very file in the very
// state it was made of, a damaged one is none, and the executables themselves (built by
// mingw-w64 from our own icons, tests/launch/exe_icon) give their icon, none, or nothing.
#include "launch/GameIconCache.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

#include "common/AtomicFile.h"
#include "launch/ExeIconReader.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

using namespace velmora;
using velmora::testing::TempFolder;

namespace {

const std::string kFixtures = VELMORA_EXE_ICON_FIXTURES;

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
    std::string content;
    EXPECT_TRUE(ReadWholeFile(path, content)) << path;
    return content;
}

void SetModified(const std::string& path, std::int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A file last changed `seconds` from now.
void Age(const std::string& path, int seconds) {
    const std::int64_t when = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count() +
                              seconds;
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

const std::string kHero = "/games/hero/RPG_RT.exe";
const std::string kOther = "/games/other/RPG_RT.exe";
const FileStamp kStamp{10, 20};
const std::string kIco = std::string("\0\0\1\0", 4) + "icon bytes";

} // namespace

TEST(GameIconCacheTest, ARecordServesOnlyTheFileAndStateItWasMadeOf) {
    TempFolder temp;
    // The folder is made, with its parents, on the first store, and only by the user.
    GameIconCache cache(temp.Path("cache/velmora/icons"));
    const FileStamp stamp{1234, 1700000000123456789};
    const std::string ico = std::string("\0\0\1\0", 4) + "icon bytes";
    ASSERT_TRUE(cache.Store("/games/hero/RPG_RT.exe", stamp, ico));
    struct stat info {};
    ASSERT_EQ(::stat(temp.Path("cache/velmora/icons").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_EQ(cache.Find("/games/hero/RPG_RT.exe", stamp), ico);
    EXPECT_EQ(cache.Find("/games/hero/RPG_RT.exe", {1235, stamp.modifiedNs}), std::nullopt);
    EXPECT_EQ(cache.Find("/games/hero/RPG_RT.exe", {1234, stamp.modifiedNs + 1}), std::nullopt);
    EXPECT_EQ(cache.Find("/games/other/RPG_RT.exe", stamp), std::nullopt);
    // A record found under another file's name (two paths of one hash) is not that file's.
    std::filesystem::copy_file(cache.RecordPath("/games/hero/RPG_RT.exe"),
                               cache.RecordPath("/games/other/RPG_RT.exe"));
    EXPECT_EQ(cache.Find("/games/other/RPG_RT.exe", stamp), std::nullopt);

    // An executable without an icon is remembered as such, not as no record.
    ASSERT_TRUE(cache.Store("/games/plain/RPG_RT.exe", stamp, ""));
    EXPECT_EQ(cache.Find("/games/plain/RPG_RT.exe", stamp), std::string());
    // The records are all the cache wrote: no temporary file is left beside them.
    int files = 0;
    for (const auto& file : std::filesystem::directory_iterator(temp.Path("cache/velmora/icons"))) {
        EXPECT_EQ(file.path().extension(), ".icon") << file.path();
        ++files;
    }
    EXPECT_EQ(files, 3);
}

TEST(GameIconCacheTest, ADamagedRecordIsNone) {
    TempFolder temp;
    GameIconCache cache(temp.Root());
    const std::string exe = "/games/hero/RPG_RT.exe";
    const FileStamp stamp{10, 20};
    ASSERT_TRUE(cache.Store(exe, stamp, "ICO"));
    const std::string whole = Read(cache.RecordPath(exe));
    ASSERT_EQ(whole, "VelmoraIcon 1\n10\n20\n22\n" + exe + "ICO");
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"another kind of file", "VelmoraIcon 2\n10\n20\n22\n" + exe + "ICO"},
        {"cut in the header", "VelmoraIcon 1\n10\n2"},
        {"cut in the path", whole.substr(0, whole.size() - 10)},
        {"a path longer than the record", "VelmoraIcon 1\n10\n20\n99999\n" + exe},
        {"a length that is no number", "VelmoraIcon 1\n10\n20\n-22\n" + exe + "ICO"},
        {"a size that overflows", "VelmoraIcon 1\n99999999999999999999999\n20\n22\n" + exe},
        {"no size", "VelmoraIcon 1\n\n20\n22\n" + exe + "ICO"},
    };
    for (const auto& [what, record] : damaged) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(ReplaceFileAtomically(cache.RecordPath(exe), record));
        EXPECT_EQ(cache.Find(exe, stamp), std::nullopt);
    }
    // A pipe in the record's place is not waited on.
    std::filesystem::remove(cache.RecordPath(exe));
    ASSERT_EQ(::mkfifo(cache.RecordPath(exe).c_str(), 0600), 0);
    auto find = std::async(std::launch::async, [&] { return cache.Find(exe, stamp); });
    ASSERT_EQ(find.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(find.get(), std::nullopt);
}

class ExeIconThroughCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (kFixtures.empty()) {
            GTEST_SKIP() << "the test executables need mingw-w64 (scripts/install-deps.sh test)";
        }
    }
    TempFolder temp;
    GameIconCache cache{temp.Path("cache")};
};

TEST_F(ExeIconThroughCacheTest, ReadsTheExecutableOnceAndAgainWhenItChanges) {
    const std::string exe = temp.Path("Hero/RPG_RT.exe");
    temp.Folder("Hero");
    std::filesystem::copy_file(kFixtures + "/three-sizes-32.exe", exe);
    SetModified(exe, 1600000000);
    const std::string own = IcoFileBytes(*ReadExeSmallIconFile(exe));

    EXPECT_EQ(ExeIconThroughCache(exe, &cache), own);
    const std::string record = Read(cache.RecordPath(exe));
    ASSERT_EQ(record.substr(record.size() - own.size()), own);

    // Unchanged, the file is not read again: what the record says is what comes.
    ASSERT_TRUE(ReplaceFileAtomically(cache.RecordPath(exe),
                                      record.substr(0, record.size() - own.size()) + "RECORD"));
    EXPECT_EQ(ExeIconThroughCache(exe, &cache), "RECORD");

    // Another time stamp: read again, and the record follows.
    SetModified(exe, 1600000001);
    EXPECT_EQ(ExeIconThroughCache(exe, &cache), own);
    EXPECT_EQ(ExeIconThroughCache(exe, &cache), own);

    // Another file under the same time stamp, of another size: read again, no icon now.
    std::filesystem::copy_file(kFixtures + "/no-icon-32.exe", exe,
                               std::filesystem::copy_options::overwrite_existing);
    SetModified(exe, 1600000001);
    EXPECT_EQ(ExeIconThroughCache(exe, &cache), std::string());
    const std::string plain = Read(cache.RecordPath(exe));
    EXPECT_EQ(ExeIconThroughCache(exe, &cache), std::string());
    EXPECT_EQ(Read(cache.RecordPath(exe)), plain);
}

TEST_F(ExeIconThroughCacheTest, ExecutablesWithoutAnIconAndWhatIsNoExecutable) {
    const std::string whole = Read(kFixtures + "/three-sizes-32.exe");
    temp.File("own.exe", whole);
    temp.File("cut.exe", whole.substr(0, 1500));
    std::string scrambled = whole;
    for (std::size_t i = 0x80; i < scrambled.size(); i += 7) {
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    }
    temp.File("scrambled.exe", scrambled);
    std::filesystem::copy_file(kFixtures + "/no-icon-32.exe", temp.Path("plain.exe"));
    temp.Folder("folder.exe");
    ASSERT_EQ(::mkfifo(temp.Path("pipe.exe").c_str(), 0600), 0);

    EXPECT_FALSE(ExeIconThroughCache(temp.Path("own.exe"), &cache).value_or("").empty());
    for (const char* name : {"cut.exe", "scrambled.exe", "plain.exe"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ExeIconThroughCache(temp.Path(name), &cache), std::string());
    }
    auto odd = std::async(std::launch::async, [&] {
        return std::vector{ExeIconThroughCache(temp.Path("missing.exe"), &cache),
                           ExeIconThroughCache(temp.Path("folder.exe"), &cache),
                           ExeIconThroughCache(temp.Path("pipe.exe"), &cache)};
    });
    ASSERT_EQ(odd.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    for (const auto& icon : odd.get()) {
        EXPECT_EQ(icon, std::nullopt);
    }
    // Without a cache the icon is read all the same.
    EXPECT_EQ(ExeIconThroughCache(temp.Path("own.exe"), nullptr),
              ExeIconThroughCache(temp.Path("own.exe"), &cache));
}

TEST(GameIconCacheTest, ALinkInARecordsPlaceIsReplacedNeverFollowed) {
    // A link where a record goes, to a file of the user's own and to one that does not exist:
    // a store wrote the icon record into the file, or made the file the dangling link named.
    TempFolder temp;
    temp.File("precious.txt", "mine");
    GameIconCache cache(temp.Path("icons"));
    ASSERT_TRUE(cache.Store("/games/first/RPG_RT.exe", kStamp, kIco)); // makes the folder
    fs::create_symlink(temp.Path("precious.txt"), cache.RecordPath(kHero));
    fs::create_symlink(temp.Path("made-by-the-cache"), cache.RecordPath(kOther));

    EXPECT_EQ(cache.Find(kHero, kStamp), std::nullopt);
    EXPECT_TRUE(cache.Store(kHero, kStamp, kIco));
    EXPECT_TRUE(cache.Store(kOther, kStamp, kIco));
    EXPECT_EQ(Read(temp.Path("precious.txt")), "mine");
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.Path("made-by-the-cache"))));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cache.RecordPath(kHero))));
    EXPECT_EQ(cache.Find(kHero, kStamp), kIco);

    // A good record elsewhere, linked into a record's place, is not read through the link.
    fs::rename(cache.RecordPath(kOther), temp.Path("elsewhere.icon"));
    fs::create_symlink(temp.Path("elsewhere.icon"), cache.RecordPath(kOther));
    EXPECT_EQ(cache.Find(kOther, kStamp), std::nullopt);
}

TEST(GameIconCacheTest, AFolderOthersCanWriteToHoldsNoRecords) {
    TempFolder temp;
    temp.Folder("open");
    ::chmod(temp.Path("open").c_str(), 0777);
    GameIconCache cache(temp.Path("open"));
    EXPECT_FALSE(cache.Store(kHero, kStamp, kIco));
    EXPECT_EQ(cache.Find(kHero, kStamp), std::nullopt);
    EXPECT_TRUE(fs::is_empty(temp.Path("open")));
    // The icon still comes, from the executable, every time it is asked for.
    if (!kFixtures.empty()) {
        const std::string exe = temp.Path("RPG_RT.exe");
        fs::copy_file(kFixtures + "/three-sizes-32.exe", exe);
        EXPECT_FALSE(ExeIconThroughCache(exe, &cache).value_or("").empty());
        EXPECT_TRUE(fs::is_empty(temp.Path("open")));
    }
}

TEST(GameIconCacheTest, LinksAnotherUserPlantedInASharedFolderAreNeverFollowed) {
    // The icons folder placed in a folder everybody may write to: another user made the icons
    // folder there first and planted links in the records' places, to the victim's files.
    RUN_AS_ORDINARY_USER([](const std::string& userTemp) {
        const std::string icons = velmora::testing::SharedFolderOf(userTemp) + "/velmora/icons";
        const std::string home = fs::path(userTemp).parent_path().string() + "/home";
        GameIconCache names(icons);
        velmora::testing::AsOtherUser({"mkdir", "-p", "-m", "0777", icons});
        velmora::testing::AsOtherUser(
            {"ln", "-s", home + "/precious.txt", names.RecordPath(kHero)});
        velmora::testing::AsOtherUser(
            {"ln", "-s", home + "/made-by-the-user", names.RecordPath(kOther)});
    });
    const std::optional<std::string> shared = velmora::testing::SharedFolder();
    if (!shared) {
        GTEST_SKIP() << "another user must plant the links: run as root, which has uid "
                     << velmora::testing::kOtherUid << " do it";
    }
    const std::string home = std::getenv("HOME");
    ASSERT_TRUE(velmora::testing::WritePlainFile(home + "/precious.txt", "mine"));
    GameIconCache cache(*shared + "/velmora/icons");
    ASSERT_TRUE(fs::is_symlink(cache.RecordPath(kHero)));
    EXPECT_FALSE(cache.Store(kHero, kStamp, kIco));
    EXPECT_FALSE(cache.Store(kOther, kStamp, kIco));
    EXPECT_EQ(cache.Find(kHero, kStamp), std::nullopt);
    EXPECT_EQ(Read(home + "/precious.txt"), "mine");
    EXPECT_FALSE(fs::exists(fs::symlink_status(home + "/made-by-the-user")));
    // The planter's links are as they were: the cache stays out of that folder altogether.
    EXPECT_TRUE(fs::is_symlink(cache.RecordPath(kHero)));
    EXPECT_EQ(Names(*shared + "/velmora/icons").size(), 2u);
}

TEST(GameIconCacheTest, TemporariesOfKilledStoresGoWhenTheFolderIsFirstUsed) {
    TempFolder temp;
    temp.Folder("icons");
    ::chmod(temp.Path("icons").c_str(), 0700);
    GameIconCache names(temp.Path("icons"));
    const std::string record = fs::path(names.RecordPath(kHero)).filename().string();
    auto file = [&](const std::string& name, int age) {
        temp.File("icons/" + name, "half a record");
        Age(temp.Path("icons/" + name), age);
    };
    file(record + ".tmp-a1B2c3", -3600); // a kill during a store
    file("0000000000000000.icon.tmp-ZZ9yy8", -60);
    file(record + ".tmp-N3wer0", 3600); // newer than the cache: a store going on elsewhere
    file(record + ".tmp-abc", -3600);   // not a temporary of the cache
    file("notes.txt", -3600);
    fs::create_symlink(temp.Path("notes.txt"), temp.Path("icons/" + record + ".tmp-L1nked"));

    GameIconCache cache(temp.Path("icons"));
    EXPECT_EQ(cache.Find(kHero, kStamp), std::nullopt);
    EXPECT_EQ(Names(temp.Path("icons")),
              (std::set<std::string>{record + ".tmp-N3wer0", record + ".tmp-abc", "notes.txt",
                                     record + ".tmp-L1nked"}));
}
