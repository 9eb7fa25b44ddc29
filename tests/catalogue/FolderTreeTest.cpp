/*
 * Checks the folder tree's operations without a widget: a recording view stands in and logs the
 * scroll, select and edit requests as text. AddFolder selects each folder it creates, so later
 * steps start from the last one added unless a test selects another. Folders are compared in tree
 * order, parents before their children.
 */
#include "catalogue/FolderTree.h"

#include "RecordingTreeView.h"

#include <gtest/gtest.h>

using namespace velmora;
using velmora::catalogue_test::RecordingView;

namespace {

// One dash per level of depth lets a single comparison check both order and nesting: B1, two
// levels below the top, becomes "--B1".
std::vector<std::string> Names(const FolderTree& tree) {
    std::vector<std::string> names;
    for (Folder* f : tree.InTreeOrder()) {
        names.push_back(std::string(static_cast<size_t>(f->Depth()), '-') + f->Name);
    }
    return names;
}

} // namespace

TEST(FolderTree, AddFolderAsksTheViewAndCreatesAList) {
    FolderTree tree;
    RecordingView view;
    tree.SetView(&view);
    Folder* top = AddFolder(tree, nullptr, "Velmora");
    Folder* rpg = AddFolder(tree, top, "RPG");
    ASSERT_NE(rpg->Items(), nullptr);
    EXPECT_EQ(rpg->Items()->Count, 0);
    EXPECT_EQ(rpg->Parent(), top);
    EXPECT_EQ(top->Parent(), nullptr);
    EXPECT_EQ(tree.Selected(), rpg);
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"scroll Velmora", "select Velmora", "edit Velmora",
                                        "scroll RPG", "select RPG", "edit RPG"}));
    // RPG is still selected here, so the edit request must follow the folder passed in, not the
    // selection.
    EditFolderName(tree, top);
    EXPECT_EQ(view.calls.back(), "edit Velmora");
}

TEST(FolderTree, PreOrder) {
    FolderTree tree;
    Folder* a = AddFolder(tree, nullptr, "A");
    Folder* b = AddFolder(tree, a, "B");
    AddFolder(tree, b, "B1");
    AddFolder(tree, a, "C");
    AddFolder(tree, nullptr, "D");
    EXPECT_EQ(Names(tree), (std::vector<std::string>{"A", "-B", "--B1", "-C", "D"}));
    EXPECT_EQ(tree.FolderCount(), 5);
    EXPECT_EQ(tree.TreeOrderIndex(b), 1);
    // A is 0, B is 1 and B1 is 2, so C comes at 3; index 5 is one past the last folder and gives
    // null.
    EXPECT_EQ(tree.AtTreeOrderIndex(3)->Name, "C");
    EXPECT_EQ(tree.AtTreeOrderIndex(5), nullptr);
    EXPECT_EQ(tree.NextInTreeOrder(tree.AtTreeOrderIndex(2))->Name, "C");
    EXPECT_EQ(tree.NextInTreeOrder(tree.AtTreeOrderIndex(4)), nullptr);
}

TEST(FolderTree, DeleteFolderLeavesLaterSiblingsAndReselectsTop) {
    FolderTree tree;
    RecordingView view;
    Folder* top = AddFolder(tree, nullptr, "Velmora");
    Folder* rpg = AddFolder(tree, top, "RPG");
    Folder* inner = AddFolder(tree, rpg, "Inner");
    inner->Items()->AddItem()->SetField(0, "C:\\x\\");
    Folder* later = AddFolder(tree, top, "Later");
    later->Items()->AddItem()->SetField(0, "C:\\y\\");
    // Attached only after the folders exist, so the log holds no calls from building them.
    tree.SetView(&view);
    tree.SetSelected(inner);
    // The selected folder is inside the removed subtree, not its root, and the selection must
    // still move out to the top folder.
    DeleteFolder(tree, rpg);
    EXPECT_EQ(Names(tree), (std::vector<std::string>{"Velmora", "-Later"}));
    EXPECT_EQ(later->Items()->Count, 1);
    EXPECT_EQ(tree.Selected(), top);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"select Velmora"}));

    // Deleting a folder that is not selected keeps the selection.
    tree.SetSelected(later);
    Folder* other = AddFolder(tree, top, "Other");
    // Needed again because AddFolder has just moved the selection to Other.
    tree.SetSelected(later);
    DeleteFolder(tree, other);
    EXPECT_EQ(tree.Selected(), later);
}

TEST(FolderTree, ClearFoldersAndClearSelectedFolder) {
    FolderTree tree;
    Folder* top = AddFolder(tree, nullptr, "A");
    Folder* b = AddFolder(tree, top, "B");
    b->Items()->AddItem();
    b->Items()->AddItem();
    ClearSelectedFolder(tree);
    EXPECT_EQ(b->Items()->Count, 0);
    ClearFolders(tree);
    EXPECT_EQ(tree.FolderCount(), 0);
    EXPECT_EQ(tree.Selected(), nullptr);
    ClearSelectedFolder(tree); // nothing selected: nothing happens
}

TEST(FolderTree, VeryDeepTreeIsTornDownWithoutRecursion) {
    auto tree = std::make_unique<FolderTree>();
    Folder* parent = nullptr;
    for (int i = 0; i < 200000; ++i) {
        parent = tree->AppendFolder(parent, "x");
        parent->AttachNewItems();
    }
    EXPECT_EQ(parent->Depth(), 199999);
    // Destroys a chain 200000 levels deep, where one nested call per level could exhaust the
    // stack.
    tree.reset();
}
