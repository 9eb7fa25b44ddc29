// The hung mount the tests of hung paths rely on: a blocked name holds the looks at it and
// nothing else, until it is released or the mount goes, also with looks still waiting in it.
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <thread>

#include "support/BlockingMount.h"

namespace velmora::testing {
namespace {

// A stat on a thread of its own, given up on by the test if it never returns.
class BackgroundStat {
public:
    explicit BackgroundStat(std::string path) : result_(std::make_shared<std::atomic<int>>(1)) {
        std::thread([path = std::move(path), result = result_] {
            struct stat info {};
            *result = ::stat(path.c_str(), &info) == 0 ? 0 : -errno;
        }).detach();
    }
    bool Returned() const { return *result_ != 1; }
    // 0, or the failure's -errno; 1 when it has not returned within the time.
    int WaitResult(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (!Returned() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return *result_;
    }

private:
    std::shared_ptr<std::atomic<int>> result_;
};

std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            names.insert(entry->d_name);
        }
        ::closedir(listing);
    }
    return names;
}

TEST(BlockingMount, HoldsTheBlockedNameOnlyUntilReleased) {
    SKIP_WITHOUT_BLOCKING_MOUNT();
    BlockingMount mount({"net/hung"});
    ASSERT_TRUE(mount.Mounted()) << mount.Error();
    mount.File("net/hung/game/RPG_RT.lmt");
    mount.File("ok/RPG_RT.lmt", "x");
    mount.Folder("hungry");

    BackgroundStat hung(mount.Path("net/hung/game/RPG_RT.lmt"));
    BackgroundStat name(mount.Path("net/hung")); // waits for the same look in the kernel
    ASSERT_TRUE(mount.WaitBlocked(1));
    // The rest of the mount answers meanwhile, the blocked name's folder included.
    struct stat info {};
    EXPECT_EQ(::stat(mount.Path("ok/RPG_RT.lmt").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 1);
    EXPECT_EQ(Listing(mount.Root()), (std::set<std::string>{".", "..", "hungry", "net", "ok"}));
    EXPECT_EQ(::stat(mount.Path("hungry").c_str(), &info), 0); // only the name itself blocks
    EXPECT_FALSE(hung.Returned());
    EXPECT_FALSE(name.Returned());

    mount.Release();
    EXPECT_EQ(hung.WaitResult(), 0);
    EXPECT_EQ(name.WaitResult(), 0);
    EXPECT_EQ(::stat(mount.Path("net/hung/game").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST(BlockingMount, GoesAwayWhileLooksWaitInIt) {
    SKIP_WITHOUT_BLOCKING_MOUNT();
    for (const char* blocked : {"", "deep/er"}) {
        SCOPED_TRACE(blocked);
        BlockingMount mount({blocked});
        ASSERT_TRUE(mount.Mounted()) << mount.Error();
        mount.Folder("deep"); // the folders above a blocked name answer as they are
        // The whole mount: even its root does not answer.
        BackgroundStat waiting(*blocked == '\0' ? mount.Root() : mount.Path("deep/er/x"));
        ASSERT_TRUE(mount.WaitBlocked(1));
        const std::string root = mount.Root();
        mount.Unmount();
        const int result = waiting.WaitResult();
        EXPECT_TRUE(result == -ENOTCONN || result == -ECONNABORTED) << result;
        EXPECT_FALSE(BlockingMount::MountedAt(root));
    }
}

} // namespace
} // namespace velmora::testing
