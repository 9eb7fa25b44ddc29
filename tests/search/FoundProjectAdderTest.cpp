/*
 * Checks how found projects get into the catalogue list: which paths count as the same, what
 * happens to over-long fields, and how a batch arrives. The tests join a TCustomItems list, a
 * target that writes to it and a FoundProjectAdder on top, then read the list back. Entries meant
 * to be listed beforehand go in before the adder is made. Field 0 holds the path and field 1 the
 * title, both as bytes. The last test puts the folder walk and the title reader in front of the
 * same chain.
 */
#include "search/FoundProjectAdder.h"

#include <gtest/gtest.h>

#include "catalogue/TCustomItems.h"
#include "search/FoldedPathSet.h"
#include "search/ItemsFoundProjectTarget.h"
#include "search/ProjectTitle.h"
#include "search/SearchWalk.h"
#include "support/TempFolder.h"

using velmora::FoldedPathSet;
using velmora::FoundProject;
using velmora::FoundProjectAdder;
using velmora::ItemsFoundProjectTarget;
using velmora::TCustomItem;
using velmora::TCustomItems;
using velmora::testing::TempFolder;

namespace {

// Gives the paths in list order, so comparing the result checks the order of the entries as well
// as their presence.
std::vector<std::string> Paths(TCustomItems& items) {
    std::vector<std::string> paths;
    for (int i = 0; i < items.Count; ++i) {
        paths.push_back(items.GetItem(i)->GetField(0));
    }
    return paths;
}

// Folding makes a comparison key: a to z become upper case, but the second byte of a double-byte
// character is copied as it is. In 0x95 0x5C 'x' the 0x5C belongs to the character, so folding
// resumes at the x. After 0xB1, a whole character in itself, the z is folded.
TEST(FoldedPathSet, FoldsOnlySingleByteAsciiLetters) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"/games/Hero/", "/GAMES/HERO/"},
        {"C:\\Games\\hero\\", "C:\\GAMES\\HERO\\"},
        {"/g/\x83\x61/", "/G/\x83\x61/"}, // ダ-like character: trail 'a' stays
        {"/\x95\x5cx/", "/\x95\x5cX/"},   // 表 then a letter
        {"\xb1z", "\xb1Z"},               // half-width katakana is one byte
        {"end\x83", "END\x83"},           // a lead byte cut off at the end
        {"\xe0\x7a", "\xe0\x7a"},         // lead byte 0xE0 keeps its trail
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldedPathSet::Fold(c.in), c.out) << c.in;
    }
}

// Both the path already listed and the one added first fold to the same key as their later
// spellings, so those are refused; the list keeps the spelling that came first.
TEST(FoundProjectAdder, DuplicatesDifferingInAsciiCaseAreSkipped) {
    TCustomItems items;
    items.AddItem()->SetField(0, "/games/Hero/");
    ItemsFoundProjectTarget target(items);
    FoundProjectAdder adder(target, true);
    EXPECT_FALSE(adder.AddFoundProject("/GAMES/hero/", "t"));
    EXPECT_TRUE(adder.AddFoundProject("/games/new/", "n"));
    EXPECT_FALSE(adder.AddFoundProject("/Games/NEW/", "n")); // added earlier in this search
    // The trail bytes 0x61 and 0x41 belong to different characters.
    EXPECT_TRUE(adder.AddFoundProject("/g/\x83\x61/", "a"));
    // Upper-casing byte by byte would turn 0x61 into 0x41 and make this path equal to the one
    // before, losing a real project.
    EXPECT_TRUE(adder.AddFoundProject("/g/\x83\x41/", "A"));
    EXPECT_EQ(Paths(items), (std::vector<std::string>{"/games/Hero/", "/games/new/", "/g/\x83\x61/",
                                                      "/g/\x83\x41/"}));
    // Index 0 is the entry listed beforehand, so the first project added stands at 1.
    EXPECT_EQ(items.GetItem(1)->GetField(1), "n");
}

TEST(FoundProjectAdder, WithoutTheOptionEverythingIsAdded) {
    TCustomItems items;
    items.AddItem()->SetField(0, "/games/Hero/");
    ItemsFoundProjectTarget target(items);
    FoundProjectAdder adder(target, false);
    EXPECT_TRUE(adder.AddFoundProject("/games/Hero/", "t"));
    EXPECT_TRUE(adder.AddFoundProject("/games/Hero/", "t"));
    EXPECT_EQ(items.Count, 3);
}

TEST(FoundProjectAdder, FieldsBeyondTheirLimitsAreLeftOutAndKeptToBeNamed) {
    TCustomItems items;
    ItemsFoundProjectTarget target(items);
    FoundProjectAdder adder(target, true);
    // 1 + 4094 + 1 = 4096 bytes, the longest path taken here, paired below with the longest title,
    // 1024 bytes. The next path has 4098 bytes.
    const std::string limitPath = "/" + std::string(4094, 'p') + "/";
    std::vector<velmora::TitledProject> found = {
        {limitPath, std::string(1024, 't')},
        {limitPath + "x/", "t"},
        {"/g/long/", std::string(5 << 20, 't')},
    };
    // Each of these titles is a single byte over the limit.
    for (int i = 0; i < 12; ++i) {
        found.push_back({"/g/" + std::to_string(i) + "/", std::string(1025, 't')});
    }
    EXPECT_EQ(adder.AddFoundProjects(found), 1);
    EXPECT_EQ(Paths(items), std::vector<std::string>{limitPath});
    // One long path, one 5 MiB title and the twelve from the loop make 14; with the one added,
    // that accounts for all 15.
    EXPECT_EQ(adder.OverLongCount(), 14);
    // The count goes on past the entries kept, whose number is bounded. An assert, because the
    // lines below index into them.
    ASSERT_EQ(adder.OverLong().size(), FoundProjectAdder::kOverLongKept);
    // Kept fields are cut one byte past their limit: this path to 4097 bytes, the title below to
    // 1025. They still show as too long, yet a huge title is not held in memory.
    EXPECT_EQ(adder.OverLong()[0].path, limitPath + "x");
    EXPECT_EQ(adder.OverLong()[1].path, "/g/long/");
    EXPECT_EQ(adder.OverLong()[1].title.size(), 1025u);
    // A project left out is not listed: found again within its limits, it is added.
    EXPECT_TRUE(adder.AddFoundProject("/g/long/", "short"));
}

// Counts how the entries arrive: a batch of found projects must reach the list as one change.
class CountingTarget : public ItemsFoundProjectTarget {
public:
    using ItemsFoundProjectTarget::ItemsFoundProjectTarget;
    // Notes the size asked for, then lets the real target append, so the list can be checked too.
    std::vector<TCustomItem*> AppendListEntries(int count) override {
        appends.push_back(count);
        return ItemsFoundProjectTarget::AppendListEntries(count);
    }
    std::vector<int> appends;
};

// Duplicates are sorted out before the target is asked for room: five projects come in, two are
// dropped, and one request for three entries goes out.
TEST(FoundProjectAdder, ABatchIsAppendedInOrderAsOneChange) {
    TCustomItems items;
    items.AddItem()->SetField(0, "/games/Hero/");
    CountingTarget target(items);
    FoundProjectAdder adder(target, true);
    EXPECT_EQ(adder.AddFoundProjects({{"/g/1/", "one"},
                                      {"/GAMES/HERO/", "listed before"},
                                      {"/g/2/", "two"},
                                      {"/G/1/", "earlier in this batch"},
                                      {"/g/3/", "three"}}),
              3);
    // The adder remembers paths from one batch to the next.
    EXPECT_EQ(adder.AddFoundProjects({{"/g/2/", "earlier batch"}}), 0);
    EXPECT_EQ(adder.AddFoundProjects({}), 0);
    EXPECT_EQ(target.appends, std::vector<int>{3}); // nothing asked for without entries
    EXPECT_EQ(Paths(items), (std::vector<std::string>{"/games/Hero/", "/g/1/", "/g/2/", "/g/3/"}));
    EXPECT_EQ(items.GetItem(3)->GetField(1), "three");
}

// The whole search as the worker runs it: walk, title, add.
void Search(const TempFolder& tree, TCustomItems& items, bool noDuplicates) {
    // Target and adder are new for each search, so a second search can know the earlier projects
    // from the list alone.
    ItemsFoundProjectTarget target(items);
    FoundProjectAdder adder(target, noDuplicates);
    velmora::SearchWalk walk;
    // The handler must be set before Run, which calls it for each project found. The title is read
    // through hostPath, while path is what gets listed and compared.
    walk.onFound = [&](const FoundProject& project) {
        adder.AddFoundProject(project.path, velmora::ReadProjectTitle(project.hostPath));
    };
    walk.Run(tree.Root());
}

TEST(FoundProjectAdder, SearchingTheSameTreeTwiceAddsNothingTheSecondTime) {
    TempFolder tree;
    tree.Project("a", "GameTitle=A\r\n");
    tree.Project("b");
    tree.Project("c", "[RPG_RT]\r\n");
    TCustomItems items;
    // The three folders cover the three outcomes for a title: one given, no settings file, and a
    // file without a title line.
    Search(tree, items, true);
    ASSERT_EQ(items.Count, 3);
    EXPECT_EQ(items.GetItem(0)->GetField(1), "A");
    EXPECT_EQ(items.GetItem(1)->GetField(1), velmora::kNoSettingsFileText);
    EXPECT_EQ(items.GetItem(2)->GetField(1), velmora::kNoTitleText);
    Search(tree, items, true);
    EXPECT_EQ(items.Count, 3);
    // Without the option the same three projects are added again, 3 + 3 = 6.
    Search(tree, items, false);
    EXPECT_EQ(items.Count, 6);
}

} // namespace
