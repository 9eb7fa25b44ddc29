#include "platform/LinuxInstanceLock.h"

#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/OrdinaryUser.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

using velmora::LinuxInstanceLock;
using velmora::testing::ScopedEnvironment;
using velmora::testing::TempFolder;

namespace {

constexpr const char* kName = "VELMORA_MUTEX";

struct Owner {
    uid_t uid = 0;
    mode_t mode = 0;
};

Owner OwnerOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return {info.st_uid, info.st_mode & 07777};
}

std::string UserFolderIn(const std::string& temp) {
    return temp + "/velmora-" + std::to_string(::geteuid());
}

// The environment of a desktop without XDG_RUNTIME_DIR, with the temp and cache folders given.
void WithoutRuntimeFolder(ScopedEnvironment& environment, const std::string& temp,
                          const std::string& cache) {
    environment.Set("XDG_RUNTIME_DIR", std::nullopt);
    environment.Set("TMPDIR", temp);
    environment.Set("XDG_CACHE_HOME", cache);
}

} // namespace

TEST(LinuxInstanceLock, OneHolderAndASecondInstanceCallsItToTheFront) {
    TempFolder temp("velmora-lock");
    ScopedEnvironment environment;
    temp.Folder("runtime");
    ::chmod(temp.Path("runtime").c_str(), 0700);
    environment.Set("XDG_RUNTIME_DIR", temp.Path("runtime"));

    LinuxInstanceLock first(kName);
    EXPECT_EQ(first.FolderPath(), temp.Path("runtime"));
    EXPECT_FALSE(first.HeldByAnotherInstance());
    ASSERT_TRUE(first.Acquire());
    std::vector<QStringList> calls;
    first.ListenForFrontRequests([&calls](const QStringList& paths) { calls.push_back(paths); });

    LinuxInstanceLock second(kName);
    EXPECT_TRUE(second.HeldByAnotherInstance());
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(second.AskHolderToComeToFront({}));
    ASSERT_TRUE(QTest::qWaitFor([&calls] { return calls.size() == 1; }, 5000));
    EXPECT_TRUE(calls[0].isEmpty());
    // Paths travel whole, in their order: spaces, a newline and Japanese in a name, and
    // enough of them to take more than one read.
    QStringList paths = {QStringLiteral("/tmp/a folder/ゲーム"), QStringLiteral("/tmp/two\nlines")};
    for (int i = 0; i < 2000; ++i) {
        paths << QStringLiteral("/home/user/games/project %1/").arg(i);
    }
    EXPECT_TRUE(second.AskHolderToComeToFront(paths));
    ASSERT_TRUE(QTest::qWaitFor([&calls] { return calls.size() == 2; }, 5000));
    EXPECT_EQ(calls[1], paths);

    // Once the first has gone, the next start holds the lock, and nobody answers a call.
    first.Release();
    EXPECT_FALSE(fs::exists(first.SocketPath()));
    LinuxInstanceLock third(kName);
    EXPECT_FALSE(third.HeldByAnotherInstance());
    EXPECT_TRUE(third.Acquire());
    EXPECT_FALSE(LinuxInstanceLock(kName).AskHolderToComeToFront({}));
}

TEST(LinuxInstanceLock, WithoutARuntimeFolderAPrivateFolderOfTheUsersOwnIsMade) {
    TempFolder temp("velmora-lock");
    ScopedEnvironment environment;
    WithoutRuntimeFolder(environment, temp.Root(), temp.Path("cache"));
    const std::string folder = UserFolderIn(temp.Root());
    {
        LinuxInstanceLock lock(kName);
        ASSERT_TRUE(lock.Acquire());
        EXPECT_EQ(lock.FolderPath(), folder);
        EXPECT_EQ(lock.LockFilePath(), folder + "/VELMORA_MUTEX.lock");
        Owner owner = OwnerOf(folder);
        EXPECT_EQ(owner.uid, ::geteuid());
        EXPECT_EQ(owner.mode, 0700u);
        EXPECT_EQ(OwnerOf(lock.LockFilePath()).mode, 0600u);
        EXPECT_TRUE(LinuxInstanceLock(kName).HeldByAnotherInstance());
    }
    // A runtime folder that others can enter is not used either.
    temp.Folder("open-runtime");
    ::chmod(temp.Path("open-runtime").c_str(), 0755);
    environment.Set("XDG_RUNTIME_DIR", temp.Path("open-runtime"));
    EXPECT_EQ(LinuxInstanceLock(kName).FolderPath(), folder);
    EXPECT_TRUE(fs::is_empty(temp.Path("open-runtime")));
}

TEST(LinuxInstanceLock, FolderAnotherUserMadeFirstIsNotUsed) {
    // Another local user makes the lock's folder (and the lock file of the former name in the
    // temp folder) before the user, open to everyone, and holds the locks in it.
    int heldInFolder = -1;
    int heldInTemp = -1;
    const bool ranAsUser = velmora::testing::RunAsOrdinaryUser([&](const std::string& userTemp) {
        const std::string folder =
            userTemp + "/velmora-" + std::to_string(velmora::testing::kOrdinaryUid);
        ::mkdir(folder.c_str(), 0777);
        ::chmod(folder.c_str(), 0777);
        heldInFolder = ::open((folder + "/VELMORA_MUTEX.lock").c_str(), O_RDWR | O_CREAT, 0666);
        ::fchmod(heldInFolder, 0666);
        ::flock(heldInFolder, LOCK_EX);
        const std::string former =
            userTemp + "/VELMORA_MUTEX-" + std::to_string(velmora::testing::kOrdinaryUid) + ".lock";
        heldInTemp = ::open(former.c_str(), O_RDWR | O_CREAT, 0666);
        ::fchmod(heldInTemp, 0666);
        ::flock(heldInTemp, LOCK_EX);
    });
    for (int fd : {heldInFolder, heldInTemp}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    if (ranAsUser) {
        return;
    }
    const std::optional<std::string> temp = velmora::testing::OtherUsersFolder();
    if (!temp) {
        GTEST_SKIP() << "another user must make the folder first: root plays that user";
    }
    const std::string taken = UserFolderIn(*temp);
    ASSERT_NE(OwnerOf(taken).uid, ::geteuid());
    ScopedEnvironment environment;
    WithoutRuntimeFolder(environment, *temp, *temp + "/cache");

    LinuxInstanceLock lock(kName);
    EXPECT_FALSE(lock.HeldByAnotherInstance()); // the user is not told 既に起動しています
    EXPECT_TRUE(lock.Acquire());
    EXPECT_EQ(lock.FolderPath(), *temp + "/cache/velmora");
    EXPECT_EQ(OwnerOf(lock.FolderPath()).mode, 0700u);
    EXPECT_TRUE(LinuxInstanceLock(kName).HeldByAnotherInstance());
}

TEST(LinuxInstanceLock, PlantedLinksAreNeverFollowed) {
    // A link in place of the folder, to a folder the planter chose (root plays another user
    // when it can; else the user plants it, which must be refused just the same).
    RUN_AS_ORDINARY_USER([](const std::string& userTemp) {
        const std::string chosen = userTemp + "/chosen";
        ::mkdir(chosen.c_str(), 0777);
        ::chmod(chosen.c_str(), 0777);
        const std::string uid = std::to_string(velmora::testing::kOrdinaryUid);
        ::symlink(chosen.c_str(), (userTemp + "/velmora-" + uid).c_str());
        // Where the lock file was before: a link that would make the user create a file.
        ::symlink((chosen + "/made-by-the-user").c_str(),
                  (userTemp + "/VELMORA_MUTEX-" + uid + ".lock").c_str());
    });
    TempFolder own("velmora-lock");
    const std::string temp = velmora::testing::OtherUsersFolder().value_or(own.Root());
    const std::string planted = UserFolderIn(temp);
    if (!fs::is_symlink(planted)) {
        fs::create_directory(temp + "/chosen");
        fs::create_directory_symlink(temp + "/chosen", planted);
        fs::create_symlink(temp + "/chosen/made-by-the-user",
                           temp + "/VELMORA_MUTEX-" + std::to_string(::geteuid()) + ".lock");
    }
    ScopedEnvironment environment;
    WithoutRuntimeFolder(environment, temp, temp + "/cache");
    {
        LinuxInstanceLock lock(kName);
        EXPECT_TRUE(lock.Acquire());
        EXPECT_EQ(lock.FolderPath(), temp + "/cache/velmora");
        EXPECT_TRUE(fs::is_symlink(planted));
        EXPECT_TRUE(fs::is_empty(temp + "/chosen")); // nothing was made where the link leads
    }

    // A link in place of the lock file inside a private folder: opened without following.
    TempFolder second("velmora-lock");
    WithoutRuntimeFolder(environment, second.Root(), second.Path("cache"));
    const std::string folder = UserFolderIn(second.Root());
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    second.Folder("elsewhere");
    fs::create_symlink(second.Path("elsewhere/target"), folder + "/VELMORA_MUTEX.lock");
    LinuxInstanceLock lock(kName);
    EXPECT_TRUE(lock.Acquire());
    EXPECT_NE(lock.FolderPath(), folder);
    EXPECT_FALSE(fs::exists(second.Path("elsewhere/target")));
}
