#include "common/AtomicFile.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

using velmora::FileReadStatus;
using velmora::testing::TempFolder;

namespace {

std::string Content(const std::string& path) {
    std::string content;
    EXPECT_TRUE(velmora::ReadWholeFile(path, content)) << path;
    return content;
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A file last changed this long ago.
void Age(const std::string& path, std::chrono::seconds age) {
    auto when = std::chrono::system_clock::now() - age;
    auto since = when.time_since_epoch();
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec =
        std::chrono::duration_cast<std::chrono::seconds>(since).count();
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

} // namespace

TEST(AtomicFile, ReplacesAndKeepsOldFileOnFailure) {
    TempFolder temp("velmora-atomic");
    const fs::path& folder = temp.Path();
    std::string path = (folder / "data.uxu").string();
    ASSERT_TRUE(velmora::ReplaceFileAtomically(path, std::string("old\0bytes", 9)));
    EXPECT_EQ(Content(path), std::string("old\0bytes", 9));

    ASSERT_TRUE(velmora::ReplaceFileAtomically(path, "new"));
    EXPECT_EQ(Content(path), "new");

    // A path whose folder is missing fails and creates nothing.
    EXPECT_FALSE(velmora::ReplaceFileAtomically((folder / "missing" / "x").string(), "x"));
    // No temporary files are left behind.
    EXPECT_EQ(Names(folder), std::set<std::string>{"data.uxu"});
}

TEST(AtomicFile, ReadOnlyFolderKeepsTheOldFile) {
    RUN_AS_ORDINARY_USER();
    TempFolder temp("velmora-atomic");
    std::string path = temp.Path("data.uxu");
    ASSERT_TRUE(velmora::ReplaceFileAtomically(path, "new"));
    ::chmod(temp.Root().c_str(), 0500);
    EXPECT_FALSE(velmora::ReplaceFileAtomically(path, "lost"));
    EXPECT_FALSE(velmora::ReplaceFileKeepingBackup(path, "lost"));
    ::chmod(temp.Root().c_str(), 0700);
    EXPECT_EQ(Content(path), "new");
    EXPECT_EQ(Names(temp.Path()), std::set<std::string>{"data.uxu"});
}

TEST(AtomicFile, ReplacingAFolderFails) {
    TempFolder temp("velmora-atomic");
    const fs::path& folder = temp.Path();
    fs::create_directory(folder / "taken");
    EXPECT_FALSE(velmora::ReplaceFileAtomically((folder / "taken").string(), "x"));
    EXPECT_TRUE(fs::is_directory(folder / "taken"));
    std::string content;
    EXPECT_FALSE(velmora::ReadWholeFile((folder / "nothing").string(), content));
}

TEST(AtomicFile, OnlyRegularFilesOfBoundedSizeAreReadAndNothingWaits) {
    TempFolder temp("velmora-atomic");
    ASSERT_EQ(::mkfifo(temp.Path("fifo").c_str(), 0600), 0);
    ::symlink("/dev/zero", temp.Path("zero").c_str());
    ::symlink(temp.Path("fifo").c_str(), temp.Path("to-fifo").c_str());
    ::symlink(temp.Path("nowhere").c_str(), temp.Path("dangling").c_str());
    temp.Folder("folder");
    temp.File("small", "12345");
    // Sparse: as large as it claims without taking the room.
    ASSERT_EQ(::truncate((temp.File("huge"), temp.Path("huge")).c_str(), off_t{1} << 32), 0);
    ::alarm(20); // a read that waits would end the test program here instead of hanging it

    struct Case {
        const char* name;
        std::size_t limit;
        FileReadStatus status;
    } cases[] = {
        {"fifo", 100, FileReadStatus::NotRegularFile},
        {"to-fifo", 100, FileReadStatus::NotRegularFile},
        {"zero", 100, FileReadStatus::NotRegularFile},
        {"folder", 100, FileReadStatus::NotRegularFile},
        {"nothing", 100, FileReadStatus::Missing},
        {"dangling", 100, FileReadStatus::Missing},
        {"small/below", 100, FileReadStatus::Missing},
        {"small", 5, FileReadStatus::Read},
        {"small", 4, FileReadStatus::TooLarge},
        {"huge", velmora::kLargestFileRead, FileReadStatus::TooLarge},
    };
    for (const Case& c : cases) {
        std::string content = "left over";
        EXPECT_EQ(velmora::ReadRegularFile(temp.Path(c.name), content, c.limit), c.status)
            << c.name;
        EXPECT_EQ(content, c.status == FileReadStatus::Read ? "12345" : "") << c.name;
    }
    ::alarm(0);
}

TEST(AtomicFile, FileWithoutReadPermissionIsUnreadable) {
    RUN_AS_ORDINARY_USER();
    TempFolder temp("velmora-atomic");
    temp.File("locked", "secret");
    ::chmod(temp.Path("locked").c_str(), 0);
    std::string content;
    EXPECT_EQ(velmora::ReadRegularFile(temp.Path("locked"), content), FileReadStatus::Unreadable);
}

TEST(AtomicFile, LinkedFileIsReplacedWhereItLives) {
    TempFolder temp("velmora-atomic");
    temp.Folder("synced");
    temp.Folder("data");
    temp.File("synced/data.uxu", "old");
    ::chmod(temp.Path("synced/data.uxu").c_str(), 0640);
    // Relative, absolute and chained links, and one whose file does not exist yet.
    ::symlink("../synced/data.uxu", temp.Path("data/data.uxu").c_str());
    ::symlink(temp.Path("data/data.uxu").c_str(), temp.Path("data/chain.uxu").c_str());
    ::symlink("../synced/new.ini", temp.Path("data/Velmora.ini").c_str());

    ASSERT_TRUE(velmora::ReplaceFileAtomically(temp.Path("data/data.uxu"), "new"));
    EXPECT_TRUE(fs::is_symlink(temp.Path("data/data.uxu")));
    EXPECT_EQ(Content(temp.Path("synced/data.uxu")), "new");
    struct stat info {};
    ASSERT_EQ(::stat(temp.Path("synced/data.uxu").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    ASSERT_TRUE(velmora::ReplaceFileKeepingBackup(temp.Path("data/chain.uxu"), "newer"));
    EXPECT_TRUE(fs::is_symlink(temp.Path("data/chain.uxu")));
    EXPECT_EQ(Content(temp.Path("synced/data.uxu")), "newer");
    EXPECT_EQ(Content(temp.Path("synced/data.uxu.bak")), "new");

    ASSERT_TRUE(velmora::ReplaceFileAtomically(temp.Path("data/Velmora.ini"), "[B_Setting]"));
    EXPECT_TRUE(fs::is_symlink(temp.Path("data/Velmora.ini")));
    EXPECT_EQ(Content(temp.Path("synced/new.ini")), "[B_Setting]");
    // The temporaries went to the target's folder and none is left anywhere.
    EXPECT_EQ(Names(temp.Path() / "synced"),
              (std::set<std::string>{"data.uxu", "data.uxu.bak", "new.ini"}));
    EXPECT_EQ(Names(temp.Path() / "data"),
              (std::set<std::string>{"chain.uxu", "data.uxu", "Velmora.ini"}));

    // A loop of links is no file to replace: the links stay as they are.
    ::symlink("loop-b", temp.Path("data/loop-a").c_str());
    ::symlink("loop-a", temp.Path("data/loop-b").c_str());
    EXPECT_FALSE(velmora::ReplaceFileAtomically(temp.Path("data/loop-a"), "x"));
    EXPECT_TRUE(fs::is_symlink(temp.Path("data/loop-a")));
}

TEST(AtomicFile, BackupHoldsThePreviousContentOnly) {
    TempFolder temp("velmora-atomic");
    const std::string path = temp.Path("data.uxu");
    ASSERT_TRUE(velmora::ReplaceFileKeepingBackup(path, "first"));
    EXPECT_FALSE(fs::exists(path + ".bak")); // nothing before the first save
    ASSERT_TRUE(velmora::ReplaceFileKeepingBackup(path, "second"));
    EXPECT_EQ(Content(path + ".bak"), "first");
    ASSERT_TRUE(velmora::ReplaceFileKeepingBackup(path, "third"));
    EXPECT_EQ(Content(path), "third");
    EXPECT_EQ(Content(path + ".bak"), "second");
    // The backup is a file of its own, not a second name of the catalogue.
    ASSERT_TRUE(velmora::ReplaceFileAtomically(path, "fourth"));
    EXPECT_EQ(Content(path + ".bak"), "second");
    EXPECT_EQ(Names(temp.Path()), (std::set<std::string>{"data.uxu", "data.uxu.bak"}));
}

TEST(AtomicFile, FileRootLeftBehindIsSavedByTheUserWithItsBackup) {
    // One "sudo velmora" leaves a catalogue owned by root in the user's folder; the user's next
    // save must still replace it and keep its content as the backup (no hard link to another
    // user's file is allowed: the backup is a copy then).
    RUN_AS_ORDINARY_USER([](const std::string& userTemp) {
        velmora::testing::WritePlainFile(userTemp + "/data.uxu", "root's");
        ::chmod((userTemp + "/data.uxu").c_str(), 0644);
    });
    const std::optional<std::string> folder = velmora::testing::OtherUsersFolder();
    if (!folder) {
        GTEST_SKIP() << "another user must leave the file behind: root plays that user";
    }
    const std::string path = *folder + "/data.uxu";
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_NE(before.st_uid, ::geteuid());
    ASSERT_TRUE(velmora::ReplaceFileKeepingBackup(path, "mine"));
    EXPECT_EQ(Content(path), "mine");
    EXPECT_EQ(Content(path + ".bak"), "root's");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0644u);
}

TEST(AtomicFile, SaveKeepsTheOwnerAndGroup) {
    // Root (sudo velmora) saving a user's file leaves it the user's.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    TempFolder temp("velmora-atomic");
    const std::string path = temp.Path("Velmora.ini");
    temp.File("Velmora.ini", "old");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(velmora::ReplaceFileKeepingBackup(path, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((path + ".bak").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
}

TEST(AtomicFile, MoveAsideTakesAFreeNameAndLeavesLinksLeadingOn) {
    TempFolder temp("velmora-atomic");
    temp.File("data.uxu", "broken");
    temp.File("data.uxu.rejected", "earlier");
    EXPECT_EQ(velmora::MoveAside(temp.Path("data.uxu"), ".rejected"),
              temp.Path("data.uxu.rejected-2"));
    EXPECT_FALSE(fs::exists(temp.Path("data.uxu")));
    EXPECT_EQ(Content(temp.Path("data.uxu.rejected")), "earlier");
    EXPECT_EQ(Content(temp.Path("data.uxu.rejected-2")), "broken");

    // A link to a file: the file moves in its own folder and the link leads to the next save.
    temp.Folder("synced");
    temp.File("synced/Velmora.ini", "unreadable");
    ::symlink("synced/Velmora.ini", temp.Path("Velmora.ini").c_str());
    EXPECT_EQ(velmora::MoveAside(temp.Path("Velmora.ini"), ".rejected"),
              temp.Path("synced/Velmora.ini.rejected"));
    EXPECT_TRUE(fs::is_symlink(temp.Path("Velmora.ini")));
    ASSERT_TRUE(velmora::ReplaceFileAtomically(temp.Path("Velmora.ini"), "fresh"));
    EXPECT_EQ(Content(temp.Path("synced/Velmora.ini")), "fresh");

    // A link to anything else moves itself only: what it leads to is never touched.
    temp.Folder("elsewhere");
    ASSERT_EQ(::mkfifo(temp.Path("elsewhere/pipe").c_str(), 0600), 0);
    ::symlink(temp.Path("elsewhere/pipe").c_str(), temp.Path("pipe.ini").c_str());
    EXPECT_EQ(velmora::MoveAside(temp.Path("pipe.ini"), ".rejected"),
              temp.Path("pipe.ini.rejected"));
    EXPECT_TRUE(fs::is_symlink(temp.Path("pipe.ini.rejected")));
    EXPECT_EQ(Names(temp.Path() / "elsewhere"), std::set<std::string>{"pipe"});

    // A folder is never moved; nothing moves what is not there.
    temp.Folder("folder.uxu");
    EXPECT_EQ(velmora::MoveAside(temp.Path("folder.uxu"), ".rejected"), "");
    EXPECT_TRUE(fs::is_directory(temp.Path("folder.uxu")));
    EXPECT_EQ(velmora::MoveAside(temp.Path("missing"), ".rejected"), "");
}

TEST(AtomicFile, StaleTemporariesOfTheProgramAreRemoved) {
    RUN_AS_ORDINARY_USER([](const std::string& userTemp) {
        // Another user's file of the same pattern (root plays that user) is not ours to remove.
        velmora::testing::WritePlainFile(userTemp + "/data.uxu.tmp-R00tXy", "");
        Age(userTemp + "/data.uxu.tmp-R00tXy", std::chrono::hours(1));
    });
    // The run's own folder, where root left its file; else one of the test's own.
    TempFolder own("velmora-atomic");
    const fs::path folder = velmora::testing::OtherUsersFolder().value_or(own.Root());
    auto file = [&](const std::string& name, std::chrono::seconds age) {
        velmora::testing::WritePlainFile(folder / name, "x");
        Age(folder / name, age);
    };
    const auto hour = std::chrono::hours(1);
    file("data.uxu", hour);
    file("data.uxu.tmp-a1B2c3", hour);     // a kill during the save
    file("data.uxu.bak.tmp-Zz9Yy8", hour); // a kill during the backup
    file("Velmora.ini.tmp-000000", hour);  // another file's, asked for on its own
    file("data.uxu.tmp-abc", hour);        // not the program's pattern
    file("data.uxu.tmp-abcdef.old", hour);
    file("data.uxu.tmp-ab_def", hour);
    file("other.uxu.tmp-abcdef", hour);
    file("data.uxu.tmp-N3wer0", std::chrono::seconds(-60)); // newer than the lock's holder
    fs::create_directory(folder / "data.uxu.tmp-F0lder");
    ::symlink("data.uxu", (folder / "data.uxu.tmp-L1nked").c_str());
    Age(folder / "data.uxu.tmp-L1nked", hour);
    std::set<std::string> before = Names(folder);

    EXPECT_EQ(
        velmora::RemoveStaleTemporaries(folder / "data.uxu", std::chrono::system_clock::now()), 2);
    before.erase("data.uxu.tmp-a1B2c3");
    before.erase("data.uxu.bak.tmp-Zz9Yy8");
    EXPECT_EQ(Names(folder), before);
    EXPECT_EQ(
        velmora::RemoveStaleTemporaries(folder / "Velmora.ini", std::chrono::system_clock::now()),
        1);
}

TEST(AtomicFile, StaleTemporariesBesideALinksTargetAreRemovedToo) {
    TempFolder temp("velmora-atomic");
    temp.Folder("synced");
    temp.File("synced/real.uxu", "x");
    temp.File("synced/real.uxu.tmp-abcdef", "x");
    temp.File("data.uxu.tmp-ghijkl", "x");
    ::symlink("synced/real.uxu", temp.Path("data.uxu").c_str());
    EXPECT_EQ(
        velmora::RemoveStaleTemporaries(temp.Path("data.uxu"),
                                        std::chrono::system_clock::now() + std::chrono::seconds(1)),
        2);
    EXPECT_EQ(Names(temp.Path() / "synced"), std::set<std::string>{"real.uxu"});
}
