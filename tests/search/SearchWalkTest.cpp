#include "search/SearchWalk.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/HostPath.h"
#include "search/ProjectTitle.h"
#include "support/DeepTree.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"
#include "support/TestText.h"

using velmora::FoundProject;
using velmora::SearchEnd;
using velmora::SearchWalk;
using velmora::testing::Cp932Text;
using velmora::testing::TempFolder;

namespace {

struct WalkResult {
    SearchEnd end;
    std::vector<std::string> found; // relative to the tree's root ("" for the root itself)
    int skipped;
};

WalkResult Walk(const TempFolder& tree, int helpers, const std::string& start = std::string()) {
    SearchWalk walk;
    walk.helperThreads = helpers;
    WalkResult result{};
    const std::string prefix = tree.Root() + "/";
    walk.onFound = [&](const FoundProject& project) {
        EXPECT_EQ(project.path, project.hostPath); // the fixtures' names are ASCII
        EXPECT_EQ(project.hostPath.rfind(prefix, 0), 0u) << project.hostPath;
        result.found.push_back(project.hostPath.substr(prefix.size()));
    };
    result.end = walk.Run(start.empty() ? tree.Root() : start);
    result.skipped = walk.SkippedNames();
    return result;
}

class SearchWalkOrder : public ::testing::TestWithParam<int> {};

TEST_P(SearchWalkOrder, DepthFirstSortedFolderAfterItsContents) {
    TempFolder tree;
    tree.Project("");
    tree.Project("alpha");
    tree.Project("alpha/inner");
    tree.Project("alpha/inner/deeper");
    tree.Project("Beta");
    tree.Project("ALPHA2");
    tree.Project("_under");
    tree.Project(".hidden");
    tree.Project("gamma/zz");
    tree.Folder("gamma/RPG_RT.lmt"); // a folder of the marker's name marks nothing
    tree.Folder("empty");
    tree.File("plain.txt");
    // Upper-case folding puts '_' (0x5F) after the letters and '.' before them.
    const std::vector<std::string> expected = {
        ".hidden/", "alpha/inner/deeper/", "alpha/inner/", "alpha/", "ALPHA2/",
        "Beta/",    "gamma/zz/",           "_under/",      "",
    };
    for (int round = 0; round < 3; ++round) {
        WalkResult result = Walk(tree, GetParam());
        EXPECT_EQ(result.end, SearchEnd::Completed);
        EXPECT_EQ(result.found, expected);
        EXPECT_EQ(result.skipped, 0);
    }
}

// Without read-ahead and with it: the same entries in the same order.
INSTANTIATE_TEST_SUITE_P(Helpers, SearchWalkOrder, ::testing::Values(0, 1, 3));

TEST(SearchWalk, NamesEqualApartFromCaseKeepAFixedOrder) {
    TempFolder tree;
    tree.Project("abc");
    tree.Project("ABC");
    tree.Project("Abd");
    EXPECT_EQ(Walk(tree, 2).found, (std::vector<std::string>{"ABC/", "abc/", "Abd/"}));
}

TEST(SearchWalk, MarkerInAnyLetterCase) {
    // A game copied from Windows may carry its marker as "RPG_RT.LMT".
    TempFolder tree;
    tree.File("upper/RPG_RT.LMT");
    tree.File("lower/rpg_rt.lmt");
    tree.File("near/RPG_RT.lmt.bak");
    tree.Folder("dir/rpg_rt.LMT"); // still no folder marks a project
    EXPECT_EQ(Walk(tree, 0).found, (std::vector<std::string>{"lower/", "upper/"}));
}

TEST(SearchWalk, StartFolderThatCannotBeWalkedEndsAtOnce) {
    RUN_AS_ORDINARY_USER();
    TempFolder tree;
    tree.File("file", "x");
    tree.Project("locked/inside");
    for (const std::string& start : {tree.Path("missing"), tree.Path("file")}) {
        WalkResult result = Walk(tree, 2, start);
        EXPECT_EQ(result.end, SearchEnd::StartFolderUnusable) << start;
        EXPECT_TRUE(result.found.empty()) << start;
    }
    SearchWalk walk;
    EXPECT_EQ(walk.Run(""), SearchEnd::StartFolderUnusable);
    chmod(tree.Path("locked").c_str(), 0);
    WalkResult result = Walk(tree, 2, tree.Path("locked"));
    EXPECT_EQ(result.end, SearchEnd::StartFolderUnusable);
    EXPECT_TRUE(result.found.empty());
}

TEST(SearchWalk, SubFolderWithoutAccessIsSkipped) {
    RUN_AS_ORDINARY_USER();
    TempFolder tree;
    tree.Project("a");
    tree.Project("b/hidden");
    tree.Project("c");
    chmod(tree.Path("b").c_str(), 0);
    WalkResult result = Walk(tree, 2);
    EXPECT_EQ(result.end, SearchEnd::Completed);
    EXPECT_EQ(result.found, (std::vector<std::string>{"a/", "c/"}));
}

// As find does: links below the start folder are not followed, so a link to "/" or a cycle
// never leads the walk out of its tree or round in circles.
TEST(SearchWalk, LinksBelowTheStartFolderAreNotFollowed) {
    TempFolder outside;
    outside.Project("elsewhere");
    TempFolder tree;
    tree.Project("a");
    tree.Link("a/up", "..");     // back to the start folder
    tree.Link("a/self", ".");    // a folder inside itself
    tree.Link("link_to_a", "a"); // a second way to the same folder
    tree.Link("root", "/");      // the whole disk, and /proc through it
    tree.Folder("cycle/one/two");
    tree.Link("cycle/one/two/again", tree.Path("cycle"));
    tree.Project("b");
    tree.Link("b/to_outside", outside.Path("elsewhere"));
    tree.Link("dangling", tree.Path("nowhere"));
    // A link in place of the marker file still marks its folder; one to a folder does not.
    tree.File("m/marker.real");
    std::filesystem::create_symlink("marker.real", tree.Path("m/RPG_RT.lmt"));
    tree.Folder("n/real");
    tree.Link("n/RPG_RT.lmt", "real");
    for (int helpers : {0, 3}) {
        SCOPED_TRACE(helpers);
        SearchWalk walk;
        walk.helperThreads = helpers;
        std::vector<std::string> found;
        walk.onFound = [&](const FoundProject& project) {
            found.push_back(project.hostPath.substr(tree.Root().size() + 1));
        };
        EXPECT_EQ(walk.Run(tree.Root()), SearchEnd::Completed);
        EXPECT_EQ(found, (std::vector<std::string>{"a/", "b/", "m/"}));
        // a, b, cycle, cycle/one, cycle/one/two, m, n, n/real: nothing through a link.
        EXPECT_EQ(walk.FoldersEntered(), 8);
        EXPECT_EQ(walk.SkippedNames(), 0);
    }
}

TEST(SearchWalk, StartFolderMayBeALink) {
    TempFolder tree;
    tree.Project("real/p");
    tree.Link("start", "real");
    tree.Link("again", "start");
    for (const std::string& start : {std::string("start"), std::string("again")}) {
        SCOPED_TRACE(start);
        SearchWalk walk;
        std::vector<FoundProject> found;
        walk.onFound = [&](const FoundProject& project) { found.push_back(project); };
        EXPECT_EQ(walk.Run(tree.Path(start)), SearchEnd::Completed);
        ASSERT_EQ(found.size(), 1u);
        // The paths keep the folder the user chose.
        EXPECT_EQ(found[0].hostPath, tree.Path(start + "/p/"));
        EXPECT_EQ(found[0].path, tree.Path(start + "/p/"));
    }
}

TEST(SearchWalk, KernelFileSystemsAreNeverEntered) {
    for (const char* start : {"/proc", "/proc/self", "/sys", "/sys/fs", "/dev", "/dev/pts"}) {
        SCOPED_TRACE(start);
        SearchWalk walk;
        int found = 0;
        walk.onFound = [&](const FoundProject&) { ++found; };
        EXPECT_EQ(walk.Run(start), SearchEnd::StartFolderUnusable);
        EXPECT_EQ(found, 0);
        EXPECT_EQ(walk.FoldersEntered(), 0);
    }
}

// Below the start folder: /proc, /sys and /dev bound into the tree, in a mount namespace of a
// child process of our own so that nothing outside it changes.
TEST(SearchWalk, KernelFileSystemsBelowTheStartFolderAreNeverEntered) {
    TempFolder tree;
    tree.Project("a/p");
    for (const char* name : {"proc", "sys", "dev"}) {
        tree.Folder(std::string("a/") + name);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        auto write = [](const char* file, const std::string& text) {
            int fd = open(file, O_WRONLY | O_CLOEXEC);
            bool ok = fd >= 0 &&
                      ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (fd >= 0) {
                close(fd);
            }
            return ok;
        };
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !write("/proc/self/setgroups", "deny") ||
            !write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            _exit(77);
        }
        for (const char* name : {"proc", "sys", "dev"}) {
            const std::string target = tree.Path(std::string("a/") + name);
            if (mount((std::string("/") + name).c_str(), target.c_str(), nullptr, MS_BIND | MS_REC,
                      nullptr) != 0) {
                _exit(77);
            }
        }
        SearchWalk walk;
        std::vector<std::string> found;
        walk.onFound = [&](const FoundProject& project) { found.push_back(project.hostPath); };
        const bool ok = walk.Run(tree.Root()) == SearchEnd::Completed &&
                        found == std::vector<std::string>{tree.Path("a/p/")} &&
                        walk.FoldersEntered() == 2;
        if (!ok) {
            fprintf(stderr, "found %zu projects, entered %d folders\n", found.size(),
                    walk.FoldersEntered());
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "this system gives no user and mount namespace to bind them into";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SearchWalk, NamesTheCodePageCannotHoldAreSkippedAndCounted) {
    TempFolder tree;
    tree.Project("\xed\x95\x9c\xea\xb8\x80");             // Hangul
    tree.Project("emoji\xf0\x9f\x98\x80/below");          // emoji, with a project below it
    tree.Project(std::string("bad\xff\xfe"));             // not UTF-8 at all
    tree.Project("\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0"); // ゲーム
    SearchWalk walk;
    std::vector<FoundProject> found;
    walk.onFound = [&](const FoundProject& project) { found.push_back(project); };
    ASSERT_EQ(walk.Run(tree.Root()), SearchEnd::Completed);
    EXPECT_EQ(walk.SkippedNames(), 3);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].hostPath, tree.Path("\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0/"));
    EXPECT_EQ(found[0].path, tree.Root() + "/\x83\x51\x81\x5b\x83\x80/"); // CP932 ゲーム
}

// Bytes that would break the entry holding the path: the catalogue file's separators, and line
// ends, which would split the entry's line on the clipboard.
TEST(SearchWalk, NamesWithBytesOfTheCatalogueStructureAreSkippedAndCounted) {
    TempFolder tree;
    for (const char* name : {"a\x1C"
                             "b",
                             "a\x1D", "\x1E", "line\nend", "car\rriage"}) {
        tree.Project(std::string(name) + "/below");
    }
    tree.Project("tab\tand\x0B"); // other control bytes are stored as they are
    SearchWalk walk;
    std::vector<std::string> found;
    walk.onFound = [&](const FoundProject& project) { found.push_back(project.path); };
    ASSERT_EQ(walk.Run(tree.Root()), SearchEnd::Completed);
    EXPECT_EQ(found, std::vector<std::string>{tree.Path("tab\tand\x0B/")});
    EXPECT_EQ(walk.SkippedNames(), 5);
    // A start folder with such a name is not searched at all, and said so.
    SearchWalk fromThere;
    EXPECT_EQ(fromThere.Run(tree.Path("line\nend")), SearchEnd::StartFolderUnusable);
    EXPECT_EQ(fromThere.SkippedNames(), 1);
}

// A name that CP932 holds only in its one-way form is stored in that form when the stored path
// finds this folder again; ¥ and ‾ would turn into ASCII, and a name whose bytes another entry
// of the folder has would find that entry.
TEST(SearchWalk, OneWayNamesAreStoredWhenTheyLeadBack) {
    struct Case {
        std::string host;
        std::optional<std::string> stored;
    };
    const Case cases[] = {
        {"x\u301Cy", "x\x81\x60y"}, {"x\u2014y", "x\x81\x5Cy"}, {"x\u2016y", "x\x81\x61y"},
        {"x\u2212y", "x\x81\x7Cy"}, {"x\u00A2y", "x\x81\x91y"}, {"x\u00A3y", "x\x81\x92y"},
        {"x\u00ACy", "x\x81\xCAy"}, {"x\u00A5y", std::nullopt}, {"x\u203Ey", std::nullopt},
    };
    TempFolder tree;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        tree.Project(c.host);
        if (c.stored) {
            expected.push_back(tree.Root() + "/" + *c.stored + "/");
        }
    }
    // Collisions: the plain decoding of the bytes is there as a folder, or as a file.
    tree.Project("夢〜");
    tree.Project("夢～");
    tree.Project("旅〜");
    tree.File("旅～");
    SearchWalk walk;
    std::vector<FoundProject> found;
    walk.onFound = [&](const FoundProject& project) { found.push_back(project); };
    ASSERT_EQ(walk.Run(tree.Root()), SearchEnd::Completed);
    expected.push_back(tree.Root() + "/" + Cp932Text("夢～") + "/");
    std::vector<std::string> paths;
    for (const FoundProject& project : found) {
        paths.push_back(project.path);
        // Every stored path finds the folder it was found in.
        EXPECT_EQ(velmora::hostpath::HostPathOf(project.path), project.hostPath);
    }
    std::sort(paths.begin(), paths.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(walk.SkippedNames(), 4); // ¥, ‾, 夢〜, 旅〜

    // A start folder of such a name is searched under that form too.
    SearchWalk fromThere;
    std::vector<FoundProject> inside;
    fromThere.onFound = [&](const FoundProject& project) { inside.push_back(project); };
    ASSERT_EQ(fromThere.Run(tree.Path("x\u301Cy")), SearchEnd::Completed);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].path, tree.Root() + "/x\x81\x60y/");
    EXPECT_EQ(fromThere.Run(tree.Path("夢〜")), SearchEnd::StartFolderUnusable);
}

TEST(SearchWalk, StartFolderForms) {
    TempFolder tree;
    tree.Project("p");
    // Repeated and trailing slashes do not reach the found paths.
    std::string messy = tree.Root();
    messy.insert(messy.find('/', 1), "/");
    EXPECT_EQ(Walk(tree, 1, messy + "//").found, std::vector<std::string>{"p/"});

    // Relative to the process's current folder, which the walk itself leaves alone.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(tree.Root()).parent_path());
    SearchWalk relative;
    std::vector<std::string> found;
    relative.onFound = [&](const FoundProject& project) { found.push_back(project.path); };
    relative.Run(std::filesystem::path(tree.Root()).filename().string());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(tree.Root()).parent_path());
    std::filesystem::current_path(before);
    EXPECT_EQ(found, std::vector<std::string>{tree.Path("p/")});

    // DOS form only through the drive mapping.
    SearchWalk walk;
    EXPECT_EQ(walk.HostStartFolder("C:\\Games"), std::nullopt);
    EXPECT_EQ(walk.HostStartFolder(""), std::nullopt);
    // The mapping gives a host path, which is taken as it is (ゲーム in UTF-8 here).
    walk.resolveDosPath = [&](const std::string& dos) {
        return dos == "C:\\Games" ? tree.Root() + "/\xe3\x82\xb2" : std::string();
    };
    EXPECT_EQ(walk.HostStartFolder("C:\\Games"), tree.Root() + "/\xe3\x82\xb2");
    EXPECT_EQ(walk.HostStartFolder("D:\\Other"), std::nullopt);
    EXPECT_EQ(walk.HostStartFolder("/home/\x83\x51"), "/home/\xe3\x82\xb2");
    // A stored text finds its folder as the launch commands do.
    tree.Folder("\u301C");
    EXPECT_EQ(walk.HostStartFolder(tree.Root() + "/\x81\x60"), tree.Path("\u301C"));
}

// A tree with one project in each of `count` folders.
void ManyProjects(const TempFolder& tree, int count) {
    for (int i = 0; i < count; ++i) {
        tree.Project("p" + std::to_string(100 + i));
    }
}

TEST(SearchWalk, PauseHoldsTheWalkUntilResumed) {
    TempFolder tree;
    ManyProjects(tree, 20);
    SearchWalk walk;
    std::mutex mutex;
    std::vector<std::string> found;
    std::promise<void> first;
    walk.onFound = [&](const FoundProject& project) {
        std::lock_guard<std::mutex> lock(mutex);
        found.push_back(project.path);
        if (found.size() == 1) {
            walk.Pause(); // as the dialog's button would, during an add
            first.set_value();
        }
    };
    const std::string cwdBefore = std::filesystem::current_path();
    auto end = std::async(std::launch::async, [&] { return walk.Run(tree.Root()); });
    first.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(found.size(), 1u);
    }
    EXPECT_EQ(end.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    walk.Resume();
    EXPECT_EQ(end.get(), SearchEnd::Completed);
    EXPECT_EQ(found.size(), 20u);
    EXPECT_EQ(walk.CurrentFolder(), tree.Path("p119/"));
    EXPECT_EQ(std::filesystem::current_path(), cwdBefore);
}

TEST(SearchWalk, TerminateWhilePausedEndsWithoutFurtherProjects) {
    TempFolder tree;
    ManyProjects(tree, 20);
    SearchWalk walk;
    std::atomic<int> found{0};
    std::promise<void> third;
    walk.onFound = [&](const FoundProject&) {
        if (++found == 3) {
            walk.Pause();
            third.set_value();
        }
    };
    auto end = std::async(std::launch::async, [&] { return walk.Run(tree.Root()); });
    third.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    walk.RequestTerminate();
    walk.Resume();
    EXPECT_EQ(end.get(), SearchEnd::Terminated);
    EXPECT_EQ(found.load(), 3);
}

TEST(SearchWalk, TerminateRequestedBeforeTheFirstFolderFindsNothing) {
    TempFolder tree;
    tree.Project("");
    tree.Project("a");
    SearchWalk walk;
    int found = 0;
    walk.onFound = [&](const FoundProject&) { ++found; };
    walk.RequestTerminate();
    EXPECT_EQ(walk.Run(tree.Root()), SearchEnd::Terminated);
    EXPECT_EQ(found, 0);
}

// Lowers the soft limit of open files for a test's span, as a desktop's 1024 is lowered to
// something a small tree can reach.
class OpenFileLimit {
public:
    explicit OpenFileLimit(rlim_t soft) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        struct rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        ok_ = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
    bool Ok() const { return ok_; }

private:
    struct rlimit saved_ {};
    bool ok_ = false;
};

// Many folders listed ahead, each holding sub-folders still to be walked: more than the
// limit allows open at once.
TEST(SearchWalk, ManyFoldersUnderALowLimitOfOpenFiles) {
    TempFolder tree;
    constexpr int kProjects = 120;
    for (int i = 0; i < kProjects; ++i) {
        const std::string project = "p" + std::to_string(100 + i);
        tree.Project(project);
        for (int sub = 0; sub < 13; ++sub) {
            tree.Folder(project + "/s" + std::to_string(10 + sub));
        }
    }
    OpenFileLimit limit(64);
    ASSERT_TRUE(limit.Ok());
    for (int helpers : {0, 3}) {
        SCOPED_TRACE(helpers);
        WalkResult result = Walk(tree, helpers);
        EXPECT_EQ(result.end, SearchEnd::Completed);
        EXPECT_EQ(result.found.size(), static_cast<size_t>(kProjects));
    }
    SearchWalk walk;
    walk.Run(tree.Root());
    EXPECT_EQ(walk.FoldersEntered(), kProjects * 14);
    EXPECT_EQ(walk.FoldersNotSearched(), 0);
}

// A comb: a spine of folders, each with a project beside the next spine folder, which is
// walked first, so every spine folder still has a sub-folder to open while everything below
// it is walked. The deepest paths are far beyond what the system takes in one call, and the
// title file is read there too.
TEST(SearchWalk, DeepTreeUnderALowLimitOfOpenFiles) {
    TempFolder tree;
    constexpr int kDepth = 600;
    velmora::testing::DeepTree spine(tree.Root(), "a-spine-folder-name", kDepth);
    spine.AtEveryLevel([](int fd, int) {
        mkdirat(fd, "tooth", 0755);
        int tooth = openat(fd, "tooth", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (const char* name : {"RPG_RT.lmt", "RPG_RT.ini"}) {
            int file = openat(tooth, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (std::string(name) == "RPG_RT.ini") {
                ASSERT_EQ(write(file, "GameTitle=T\r\n", 13), 13);
            }
            close(file);
        }
        close(tooth);
    });
    ASSERT_GT(spine.Deepest().size(), 2u * PATH_MAX);
    OpenFileLimit limit(64);
    ASSERT_TRUE(limit.Ok());
    for (int helpers : {0, 3}) {
        SCOPED_TRACE(helpers);
        SearchWalk walk;
        walk.helperThreads = helpers;
        std::vector<std::string> found;
        int titled = 0;
        walk.onFound = [&](const FoundProject& project) {
            found.push_back(project.hostPath);
            titled += velmora::ReadProjectTitle(project.hostPath) == "T" ? 1 : 0;
        };
        EXPECT_EQ(walk.Run(tree.Root()), SearchEnd::Completed);
        ASSERT_EQ(found.size(), static_cast<size_t>(kDepth));
        EXPECT_EQ(found.front(), spine.Deepest() + "tooth/"); // the deepest is found first
        EXPECT_EQ(found.back(), spine.Level(1) + "tooth/");
        EXPECT_EQ(titled, kDepth);
        EXPECT_EQ(walk.FoldersNotSearched(), 0);
    }
}

// When descriptors run out all the same (something else holds them), a folder is not taken
// for one without access: it is tried again, and at the end the walk says how many it could
// not search.
TEST(SearchWalk, FoldersThatCouldNotBeOpenedForWantOfDescriptorsAreCounted) {
    TempFolder tree;
    tree.Project("");
    ManyProjects(tree, 3);
    for (int helpers : {0, 2}) {
        SCOPED_TRACE(helpers);
        SearchWalk walk;
        walk.helperThreads = helpers;
        std::vector<std::string> found;
        walk.onFound = [&](const FoundProject& project) { found.push_back(project.hostPath); };
        SearchEnd end;
        {
            OpenFileLimit limit(32);
            ASSERT_TRUE(limit.Ok());
            std::vector<int> held;
            for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
                held.push_back(fd);
            }
            ASSERT_FALSE(held.empty());
            close(held.back()); // room for the start folder alone
            held.pop_back();
            end = walk.Run(tree.Root());
            for (int fd : held) {
                close(fd);
            }
        }
        EXPECT_EQ(end, SearchEnd::Completed);
        EXPECT_EQ(found, std::vector<std::string>{tree.Root() + "/"});
        EXPECT_EQ(walk.FoldersNotSearched(), 3);
        EXPECT_EQ(walk.SkippedNames(), 0);
    }
}

} // namespace
