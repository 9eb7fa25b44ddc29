/*
 * Runs two tables of cases over the rules that keep an archive's entries inside the folder they
 * unpack to. The first gives single names to CheckEntryPath and compares both the verdict and the
 * components it split the name into; a refused name is expected to give no components. The second
 * adds each case's links in order to a fresh ArchiveLinks, then asks it for the first link whose
 * target is refused.
 */
#include "archive/EntryPath.h"

#include <gtest/gtest.h>

#include "archive/ArchiveLinks.h"

using velmora::archive::ArchiveLinks;
using velmora::archive::CheckEntryPath;
using velmora::archive::EntryPathVerdict;

TEST(EntryPath, NamesInsideAndEachWayOut) {
    struct Case {
        const char* name;
        EntryPathVerdict verdict;
        std::vector<std::string> components;
    };
    // A ".." component is refused even where the path would end inside: a/b/../c comes to a/c and
    // is still ParentFolder. Dots within a longer name pass, as in a..b, while empty and "."
    // components are dropped.
    const std::vector<Case> cases = {
        {"勇者の物語/RPG_RT.lmt", EntryPathVerdict::Inside, {"勇者の物語", "RPG_RT.lmt"}},
        // Windows tools separate with '\'; a decoded name holds no half of a character.
        {"勇者\\Picture\\表示.png", EntryPathVerdict::Inside, {"勇者", "Picture", "表示.png"}},
        {"./a//b/", EntryPathVerdict::Inside, {"a", "b"}},
        {"a..b/..c", EntryPathVerdict::Inside, {"a..b", "..c"}},
        {"", EntryPathVerdict::Inside, {}},
        // 〜 is held in its one-way form, as the search holds it.
        {"夢〜物語/x", EntryPathVerdict::Inside, {"夢〜物語", "x"}},
        {"/etc/passwd", EntryPathVerdict::Absolute, {}},
        {"\\Windows\\win.ini", EntryPathVerdict::Absolute, {}},
        {"C:\\Games\\x", EntryPathVerdict::DriveLetter, {}},
        {"c:x", EntryPathVerdict::DriveLetter, {}},
        {"..", EntryPathVerdict::ParentFolder, {}},
        {"../x", EntryPathVerdict::ParentFolder, {}},
        {"a/../../x", EntryPathVerdict::ParentFolder, {}},
        {"a/b/../c", EntryPathVerdict::ParentFolder, {}},
        {"a\\..\\..\\x", EntryPathVerdict::ParentFolder, {}},
        {"게임/x", EntryPathVerdict::Unstorable, {}},
        {"a\nb", EntryPathVerdict::Unstorable, {}},
        {"¥100/x", EntryPathVerdict::Unstorable, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = CheckEntryPath(c.name);
        EXPECT_EQ(path.verdict, c.verdict);
        EXPECT_EQ(path.components, c.components);
    }
}

TEST(ArchiveLinks, TargetsFollowedThroughTheArchivesOwnLinks) {
    struct Link {
        std::vector<std::string> path;
        std::string target;
    };
    struct Case {
        const char* name;
        std::vector<Link> links;
        const char* leaving; // the first link refused; nullptr: none
    };
    // A target counts from the folder that holds the link: "../other" from sub/l comes to other,
    // but ".." from l is already outside. In the chain d is the folder itself, so d/d/d/x is just
    // x.
    const std::vector<Case> cases = {
        {"beside", {{{"l"}, "data/file"}}, nullptr},
        {"up and down again", {{{"sub", "l"}, "../other"}}, nullptr},
        {"to the folder itself", {{{"sub", "l"}, ".."}}, nullptr},
        {"parent of the folder", {{{"l"}, ".."}}, "l"},
        {"up with backslashes", {{{"sub", "l"}, "..\\..\\x"}}, "sub/l"},
        {"absolute", {{{"l"}, "/etc"}}, "l"},
        {"drive letter", {{{"l"}, "C:\\Windows"}}, "l"},
        {"empty", {{{"l"}, ""}}, "l"},
        // Each alone stays inside; together c leads to the folder's parent.
        {"through another link", {{{"a", "b"}, ".."}, {{"c"}, "a/b/.."}}, "c"},
        {"chain that stays", {{{"d"}, "."}, {{"e"}, "d/d/d/x"}}, nullptr},
        {"loop", {{{"a"}, "b"}, {{"b"}, "a"}}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveLinks links;
        for (const Link& link : c.links) {
            links.Add(link.path, link.target);
        }
        const auto leaving = links.FirstLeaving();
        if (c.leaving == nullptr) {
            // The streamed path is evaluated only when the check fails, and then there is a value
            // to read.
            EXPECT_FALSE(leaving.has_value()) << leaving->path;
        } else {
            ASSERT_TRUE(leaving.has_value());
            EXPECT_EQ(leaving->path, c.leaving);
        }
    }
}
