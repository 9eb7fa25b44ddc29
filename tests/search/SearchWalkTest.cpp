#include "search/SearchWalk.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

using velmora::FoundProject;
using velmora::SearchEnd;
using velmora::SearchWalk;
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

TEST(SearchWalk, FolderLinksAreEnteredOncePerRealFolder) {
    TempFolder tree;
    tree.Project("a");
    tree.Link("a/up", "..");     // back to the start folder
    tree.Link("a/self", ".");    // a folder inside itself
    tree.Link("link_to_a", "a"); // a second way to the same folder
    tree.Project("b");
    tree.Link("b/to_outside", tree.Path("outside")); // a link out of the walk is followed
    tree.Project("outside");
    tree.Link("dangling", tree.Path("nowhere"));
    for (int helpers : {0, 3}) {
        WalkResult result = Walk(tree, helpers);
        EXPECT_EQ(result.end, SearchEnd::Completed);
        EXPECT_EQ(result.found, (std::vector<std::string>{"a/", "b/to_outside/", "b/"})) << helpers;
    }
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
    walk.resolveDosPath = [&](const std::string& dos) {
        return dos == "C:\\Games" ? tree.Root() : std::string();
    };
    EXPECT_EQ(walk.HostStartFolder("C:\\Games"), tree.Root());
    EXPECT_EQ(walk.HostStartFolder("D:\\Other"), std::nullopt);
    EXPECT_EQ(walk.HostStartFolder("/home/\x83\x51"), "/home/\xe3\x82\xb2");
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

} // namespace
