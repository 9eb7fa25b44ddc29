// The disk cache of the games' icons: a record is used only for the very file in the very
// state it was made of, a damaged one is none, and the executables themselves (built by
// mingw-w64 from our own icons, tests/launch/exe_icon) give their icon, none, or nothing.
#include "launch/GameIconCache.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/AtomicFile.h"
#include "launch/ExeIconReader.h"
#include "support/TempFolder.h"

using namespace velmora;
using velmora::testing::TempFolder;

namespace {

const std::string kFixtures = VELMORA_EXE_ICON_FIXTURES;

std::string Read(const std::string& path) {
    std::string content;
    EXPECT_TRUE(ReadWholeFile(path, content)) << path;
    return content;
}

void SetModified(const std::string& path, std::int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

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
