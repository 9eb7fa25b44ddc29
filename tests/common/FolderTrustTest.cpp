// Which links the program's files are read and replaced through, and which folders it keeps
// files of its own in: nothing that another user could have made or changed is trusted.
#include "common/FolderTrust.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/AtomicFile.h"
#include "common/PrivateFolder.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

using velmora::FileReadStatus;
using velmora::testing::TempFolder;

namespace {

constexpr gid_t kGroupOfNobody = 54321; // no user and no group entry has it

std::string Content(const std::string& path) {
    std::string content;
    EXPECT_TRUE(velmora::ReadWholeFile(path, content)) << path;
    return content;
}

// The folder of a step of root's, or one of the test's own when there is none.
std::string Prepared(const TempFolder& own) {
    return velmora::testing::OtherUsersFolder().value_or(own.Root());
}

} // namespace

TEST(FolderTrust, LinksAreFollowedOnlyWhereNobodyElseCanHaveMadeThem) {
    RUN_AS_ORDINARY_USER([](const std::string& userTemp) {
        // A folder closed to others (root's) holding another user's link; a folder whose group
        // may write, of a group that is nobody's own.
        const std::string closed = userTemp + "/closed";
        ::mkdir(closed.c_str(), 0755);
        ::symlink((userTemp + "/own/target").c_str(), (closed + "/others.ini").c_str());
        ::lchown((closed + "/others.ini").c_str(), velmora::testing::kOtherUid,
                 velmora::testing::kOtherUid);
        const std::string group = userTemp + "/group";
        ::mkdir(group.c_str(), 0770);
        ::chown(group.c_str(), velmora::testing::kOrdinaryUid, kGroupOfNobody);
        ::chmod(group.c_str(), 0770);
        ::symlink((userTemp + "/own/target").c_str(), (group + "/group.ini").c_str());
        ::lchown((group + "/group.ini").c_str(), velmora::testing::kOrdinaryUid,
                 velmora::testing::kOrdinaryUid);
    });
    TempFolder temp("velmora-trust");
    const std::string root = Prepared(temp);
    const bool otherUser = velmora::testing::OtherUsersFolder().has_value();
    fs::create_directories(root + "/own");
    fs::create_directories(root + "/open");
    ::chmod((root + "/own").c_str(), 0755);
    ::chmod((root + "/open").c_str(), 0777);
    ASSERT_TRUE(velmora::testing::WritePlainFile(root + "/own/target", "mine"));
    fs::create_symlink(root + "/own/target", root + "/own/direct.ini");
    fs::create_symlink(root + "/own/target", root + "/open/open.ini");
    fs::create_symlink(root + "/open/open.ini", root + "/own/through-open.ini");
    fs::create_symlink("loop-b", root + "/own/loop-a");
    fs::create_symlink("loop-a", root + "/own/loop-b");

    struct Case {
        const char* name;
        const char* end; // where a read or a replace works; empty: nowhere (a loop)
        bool unsafe;
        bool needsOtherUser;
    } cases[] = {
        {"own/target", "own/target", false, false},
        {"own/direct.ini", "own/target", false, false},
        {"open/open.ini", "open/open.ini", true, false},
        {"own/through-open.ini", "open/open.ini", true, false},
        {"closed/others.ini", "closed/others.ini", true, true},
        {"group/group.ini", "group/group.ini", true, true},
        {"own/loop-a", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsOtherUser && !otherUser) {
            continue; // only root can make another user's link
        }
        const std::string path = root + "/" + c.name;
        const std::optional<velmora::SafeLinkEnd> end = velmora::FollowSafeLinks(path);
        if (c.end[0] == '\0') {
            EXPECT_EQ(end.has_value(), false);
            continue;
        }
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->path, root + "/" + c.end);
        EXPECT_EQ(end->unsafeLink, c.unsafe);
        std::string content;
        EXPECT_EQ(velmora::ReadUserFile(path, content),
                  c.unsafe ? FileReadStatus::Missing : FileReadStatus::Read);
        EXPECT_EQ(content, c.unsafe ? "" : "mine");
    }

    // A replace puts the file in the place of the first link it may not follow; what that
    // link led to stays as it was.
    for (const Case& c : cases) {
        if (!c.unsafe || (c.needsOtherUser && !otherUser)) {
            continue;
        }
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "closed/others.ini") {
            continue; // root's folder: the user may not replace anything there
        }
        ASSERT_TRUE(velmora::ReplaceFileAtomically(root + "/" + c.name, "[B_Setting]"));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root + "/" + c.end)));
        EXPECT_EQ(Content(root + "/" + c.end), "[B_Setting]");
        EXPECT_EQ(Content(root + "/own/target"), "mine");
    }
    // Unchanged: the chain through the open folder now ends at the file put there.
    EXPECT_TRUE(fs::is_symlink(root + "/own/through-open.ini"));
}

TEST(FolderTrust, APrivateFolderIsOnlyEverTheUsersOwn) {
    RUN_AS_ORDINARY_USER([](const std::string& userTemp) {
        const std::string others = userTemp + "/others";
        ::mkdir(others.c_str(), 0755);
        ::chown(others.c_str(), velmora::testing::kOtherUid, velmora::testing::kOtherUid);
    });
    TempFolder temp("velmora-private");
    const std::string root = Prepared(temp);
    temp.File("file");
    fs::create_directories(root + "/mine");
    fs::create_directories(root + "/open");
    ::chmod((root + "/mine").c_str(), 0755);
    ::chmod((root + "/open").c_str(), 0777);
    fs::create_directory_symlink(root + "/mine", root + "/link");

    using velmora::PrivateFolder;
    struct Case {
        std::string path;
        bool create;
        bool opens;
    } cases[] = {
        {root + "/mine", false, true},     {root + "/mine/", false, true},
        {root + "/missing", false, false}, {temp.Path("file"), true, false},
        {root + "/link", true, false},     {root + "/open", true, false},
        {root + "/others", true, false}, // another user's: only in a run that root prepared
    };
    const bool otherUser = velmora::testing::OtherUsersFolder().has_value();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.path == root + "/others" && !otherUser) {
            continue;
        }
        EXPECT_EQ(PrivateFolder::Open(c.path, c.create).has_value(), c.opens);
    }
    EXPECT_FALSE(fs::exists(root + "/missing"));

    // Made where missing, with its parents, 0700 whatever the umask.
    const mode_t mask = ::umask(0277); // no writing for the user either
    std::optional<PrivateFolder> made = PrivateFolder::Open(root + "/a/b/icons", true);
    ::umask(mask);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->Path(), root + "/a/b/icons");
    EXPECT_EQ(fs::status(root + "/a/b/icons").permissions(), fs::perms::owner_all);

    // Names are of the folder only; a link in it is neither read nor written through.
    EXPECT_FALSE(made->Replace("../escaped", "x"));
    EXPECT_FALSE(made->Replace("", "x"));
    EXPECT_FALSE(fs::exists(root + "/a/b/escaped"));
    fs::create_symlink(root + "/mine/target", root + "/a/b/icons/record");
    std::string content = "left over";
    EXPECT_EQ(made->Read("record", content), FileReadStatus::NotRegularFile);
    EXPECT_EQ(content, "");
    ASSERT_TRUE(made->Replace("record", "new"));
    EXPECT_FALSE(fs::exists(root + "/mine/target"));
    EXPECT_EQ(made->Read("record", content), FileReadStatus::Read);
    EXPECT_EQ(content, "new");
}
