// The filter's side of the catalogue: an entry keeps its folded texts until a field changes,
// and a folder's block of folded texts follows every change of the catalogue.
#include <gtest/gtest.h>

#include "catalogue/EntryFilter.h"
#include "catalogue/FoldedFolders.h"
#include "catalogue/FolderTree.h"

using namespace velmora;

namespace {

std::vector<std::string> ShownPaths(FoldedFolders& folded, const EntryFilter& filter,
                                    const FolderTree& tree) {
    std::vector<std::string> paths;
    for (const ShownEntry& shown : folded.Shown(filter, tree)) {
        paths.push_back(shown.entry->GetField(0));
    }
    return paths;
}

} // namespace

TEST(EntryFilter, AnEntryIsComparedFoldedAndAgainAfterAFieldChanges) {
    TCustomItem entry;
    entry.SetField(0, "/G/Hero/");
    entry.SetField(1, "\x83\x86\x83\x45\x83\x56\x83\x83"); // ユウシャ in CP932
    EXPECT_EQ(entry.FoldedPath(), "/g/hero/");
    EXPECT_EQ(entry.FoldedTitle(), "ユウシャ");
    entry.SetField(1, "Dragon");
    EXPECT_EQ(entry.FoldedTitle(), "dragon");
    EXPECT_EQ(entry.FoldedPath(), "/g/hero/");
    EXPECT_TRUE(EntryFilter("ドラゴン dragon", false).Matches(entry) == false);
    EXPECT_TRUE(EntryFilter("hero DRAGON", false).Matches(entry));
}

TEST(EntryFilter, FolderBlocksFollowEveryChangeOfTheCatalogue) {
    FolderTree tree;
    Folder* a = AddFolder(tree, nullptr, "a");
    Folder* b = AddFolder(tree, nullptr, "b");
    tree.SetSelected(a);
    auto add = [](Folder* folder, const char* path, const char* title) {
        TCustomItem* entry = folder->Items()->AddItem();
        entry->SetField(0, path);
        entry->SetField(1, title);
        return entry;
    };
    TCustomItem* first = add(a, "/a/1/", "hero");
    add(a, "/a/2/", "moon");
    add(b, "/b/1/", "HERO");
    FoldedFolders folded;
    const EntryFilter hero("hero", false);
    const EntryFilter everywhere("hero", true);
    EXPECT_EQ(ShownPaths(folded, hero, tree), std::vector<std::string>{"/a/1/"});
    EXPECT_EQ(ShownPaths(folded, everywhere, tree), (std::vector<std::string>{"/a/1/", "/b/1/"}));
    // A field changed, an entry added, entries removed, reordered, a list emptied.
    first->SetField(1, "sun");
    EXPECT_TRUE(ShownPaths(folded, hero, tree).empty());
    add(a, "/a/3/", "Hero 3");
    EXPECT_EQ(ShownPaths(folded, hero, tree), std::vector<std::string>{"/a/3/"});
    a->Items()->InsertItems(-1, 1)[0]->SetField(0, "/a/hero/");
    EXPECT_EQ(ShownPaths(folded, hero, tree), (std::vector<std::string>{"/a/hero/", "/a/3/"}));
    a->Items()->DeleteItems({0});
    EXPECT_EQ(ShownPaths(folded, hero, tree), std::vector<std::string>{"/a/3/"});
    a->Items()->StableSort(
        [](const TCustomItem& x, const TCustomItem& y) { return x.GetField(0) > y.GetField(0); });
    add(a, "/a/0/", "hero 0");
    EXPECT_EQ(ShownPaths(folded, hero, tree), (std::vector<std::string>{"/a/3/", "/a/0/"}));
    b->Items()->Clear();
    EXPECT_EQ(ShownPaths(folded, everywhere, tree), (std::vector<std::string>{"/a/3/", "/a/0/"}));
    // No words: every entry of the folders looked at.
    EXPECT_EQ(ShownPaths(folded, EntryFilter("", false), tree).size(), 4u);
    EXPECT_EQ(EntryFilter("x", true).CoveredCount(tree), 4);
}

TEST(EntryFilter, FolderBlocksFoldAgainOnlyTheEntriesThatChanged) {
    FolderTree tree;
    Folder* a = AddFolder(tree, nullptr, "a");
    tree.SetSelected(a);
    std::vector<TCustomItem*> entries;
    for (int i = 0; i < 100; ++i) {
        TCustomItem* entry = a->Items()->AddItem();
        entry->SetFields({"/g/" + std::to_string(i) + "/", i == 7 ? "Hero" : "moon"});
        entries.push_back(entry);
    }
    FoldedFolders folded;
    const EntryFilter hero("hero", false);
    EXPECT_EQ(ShownPaths(folded, hero, tree), std::vector<std::string>{"/g/7/"});
    EXPECT_EQ(folded.Folds(), 100u);
    EXPECT_EQ(ShownPaths(folded, EntryFilter("moon hero", false), tree).size(), 0u);
    EXPECT_EQ(folded.Folds(), 100u); // same catalogue: the block as it was
    // One field changed, one entry deleted and one added (it may take the deleted one's memory).
    entries[7]->SetField(1, "sun");
    entries[8]->SetField(1, "HERO");
    a->Items()->DeleteItems({50});
    a->Items()->AddItem()->SetFields({"/g/new/", "hero"});
    EXPECT_EQ(ShownPaths(folded, hero, tree), (std::vector<std::string>{"/g/8/", "/g/new/"}));
    EXPECT_EQ(folded.Folds(), 103u);
    // Given back, then made whole again.
    folded.Clear();
    EXPECT_EQ(ShownPaths(folded, hero, tree).size(), 2u);
    EXPECT_EQ(folded.Folds(), 203u);
}
