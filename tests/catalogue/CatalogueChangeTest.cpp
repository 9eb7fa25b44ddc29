// The catalogue's operations that can be taken back: each done, undone and made again gives
// the bytes of the catalogue file as they were, on a small tree with entries of one, two and
// three fields; a whole history undone to its start and made again; the sites undo and redo
// report; the operations that change nothing.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "catalogue/CatalogueChange.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/EntryChanges.h"
#include "catalogue/FolderChanges.h"
#include "catalogue/ProjectOrder.h"

using namespace velmora;

namespace {

void Fill(Folder* folder, const std::vector<EntryFields>& entries) {
    for (const EntryFields& fields : entries) {
        SetFields(*folder->Items()->AddItem(), fields);
    }
}

// Velmora > RPG (five entries) > Sub (two), Velmora > Other (one); Last at the top level.
struct Catalogue {
    FolderTree tree;
    // These point into tree and do not own the folders. One can go stale when a folder is deleted
    // and made anew, so a longer run has to look them up again.
    Folder* top;
    Folder* rpg;
    Folder* sub;
    Folder* other;
    Folder* last;
    Catalogue() {
        top = AddFolder(tree, nullptr, "Velmora");
        top->ImageIndex = top->SelectedIndex = ApplicationPicture;
        rpg = AddFolder(tree, top, "RPG");
        sub = AddFolder(tree, rpg, "Sub");
        other = AddFolder(tree, top, "Other");
        last = AddFolder(tree, nullptr, "Last");
        // The rows stand as c, a, e, b, d, so that neither sort finds its work already done. The
        // positions in the cases below count from 0 in this order.
        Fill(rpg, {{"/g/c/", "Cee"},
                   {"/g/a/", "Ay", "extra"},
                   {"/g/e/"},
                   {"/g/b/", "Bee"},
                   {"/g/d/", "\x83\x68\x83\x89"}}); // ドラ
        Fill(sub, {{"/s/0/", "S0"}, {"/s/1/", "S1"}});
        Fill(other, {{"/o/0/", "O0"}});
        tree.SetSelected(rpg);
    }
    std::string Bytes() const { return CatalogueToBytes(tree).value_or("(too long)"); }
};

using Operation = std::function<std::unique_ptr<CatalogueChange>(Catalogue&)>;

struct Case {
    const char* name;
    // Makes its change on the catalogue at once and returns the record of it, so the first call a
    // test makes on the result is Undo. It returns nullptr when there was nothing to change.
    Operation operation;
};

std::unique_ptr<CatalogueChange> InsertTwoAfterSecond(Catalogue& c) {
    // In the history test two removals have already taken rows from this folder, so row 1 has to
    // be checked for.
    if (c.rpg->Items()->Count < 2) {
        return nullptr;
    }
    std::vector<TCustomItem*> made = c.rpg->Items()->InsertItems(1, 2);
    SetFields(*made[0], {"/new/1/", "N1"});
    SetFields(*made[1], {"/new/2/", "N2"});
    // The new entries go in after row 1 and so stand at rows 2 and 3: c, a, N1, N2, e, b, d.
    // EntriesAdded takes the first row and the count of entries already in place, so it comes
    // after the insertion.
    return EntriesAdded(*c.rpg, 2, 2);
}

// Those that empty or remove come last, so that a history of all of them has much to undo.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"entries removed from scattered rows",
         [](Catalogue& c) {
             // Rows that do not touch: removing a and b leaves c, e, d, and undo has to put them
             // back at 1 and 3, not side by side.
             return RemoveEntries({{c.rpg, {1, 3}}});
         }},
        {"entries removed from two folders",
         [](Catalogue& c) {
             return RemoveEntries({{c.rpg, {0, 4}}, {c.other, {0}}});
         }},
        {"entries pasted after a row", InsertTwoAfterSecond},
        {"entries added at the end",
         [](Catalogue& c) {
             // The second entry has no fields at all, and the third has an empty field before a
             // filled one, which must keep its place.
             return AppendEntries(*c.other, {{"/x/", "X"}, {}, {"/y/", "", "z"}});
         }},
        {"sorted by title, descending",
         [](Catalogue& c) { return SortFolderEntries(*c.rpg, TitleColumn, 4); }},
        {"sorted by path", [](Catalogue& c) { return SortFolderEntries(*c.rpg, PathColumn, 0); }},
        {"rows moved down within the folder",
         [](Catalogue& c) {
             // The target is a gap counted before the rows are taken out. Gap 4 lies before d, so
             // c, a, e, b, d becomes a, b, c, e, d.
             return MoveEntriesWithin(*c.rpg, {0, 2}, 4);
         }},
        {"a row moved to the end", [](Catalogue& c) { return MoveEntriesWithin(*c.rpg, {1}, 5); }},
        {"a row moved to the front",
         [](Catalogue& c) { return MoveEntriesWithin(*c.rpg, {3}, 0); }},
        {"a folder added",
         [](Catalogue& c) { return FolderAdded(*AddFolder(c.tree, c.sub, "\x90\x56")); }},
        {"a folder renamed", [](Catalogue& c) { return RenameFolder(c.tree, *c.sub, "Renamed"); }},
        {"a folder moved to the top level",
         [](Catalogue& c) { return MoveFolderTo(c.tree, *c.sub, nullptr, 2); }},
        {"a folder moved below a later sibling's child",
         [](Catalogue& c) { return MoveFolderTo(c.tree, *c.rpg, c.other, 0); }},
        {"a folder moved before its own parent",
         [](Catalogue& c) { return MoveFolderTo(c.tree, *c.sub, c.top, 0); }},
        {"a top-level folder moved into the top folder",
         [](Catalogue& c) { return MoveFolderTo(c.tree, *c.last, c.top, 1); }},
        {"a folder moved down among its siblings",
         [](Catalogue& c) { return MoveFolderTo(c.tree, *c.rpg, c.top, 1); }},
        {"a folder emptied", [](Catalogue& c) { return ClearEntries(*c.rpg); }},
        {"a search that emptied the folder first",
         [](Catalogue& c) {
             auto sequence = std::make_unique<ChangeSequence>();
             // In the history test the case before this one has emptied the folder, so
             // ClearEntries gives nullptr here and Add must accept it.
             sequence->Add(ClearEntries(*c.rpg));
             TCustomItem* found = c.rpg->Items()->AddItem();
             SetFields(*found, {"/found/", "Found"});
             // The folder was just cleared, so the found entry is row 0.
             sequence->Add(EntriesAdded(*c.rpg, 0, 1));
             return ChangeSequence::Simplest(std::move(sequence));
         }},
        {"a folder deleted with its subfolder and entries",
         [](Catalogue& c) { return DeleteFolderWithContents(c.tree, *c.rpg); }},
    };
    return cases;
}

} // namespace

TEST(CatalogueChange, EachOperationUndoneAndRedoneGivesTheSameFile) {
    for (const Case& c : Cases()) {
        // A fresh catalogue for each case, so that no operation depends on what an earlier one
        // left.
        Catalogue catalogue;
        const std::string before = catalogue.Bytes();
        std::unique_ptr<CatalogueChange> change = c.operation(catalogue);
        ASSERT_NE(change, nullptr) << c.name;
        const std::string after = catalogue.Bytes();
        // Without this an operation that returned a change but altered nothing would pass all the
        // comparisons below.
        EXPECT_NE(after, before) << c.name;
        change->Undo(catalogue.tree);
        EXPECT_EQ(catalogue.Bytes(), before) << c.name;
        change->Redo(catalogue.tree);
        EXPECT_EQ(catalogue.Bytes(), after) << c.name;
        // The second undo works on what Redo made, which need not be the same objects the
        // operation first touched.
        change->Undo(catalogue.tree);
        EXPECT_EQ(catalogue.Bytes(), before) << c.name;
    }
}

// Later changes work on folders and entries that earlier undos and redos made anew.
TEST(CatalogueChange, AWholeHistoryGoesBackToItsStartAndForwardAgain) {
    Catalogue catalogue;
    // Holds one more element than history: states[i] is the file before step i and states[i + 1]
    // the file after it, counting from 0. A skipped case must add to neither, or the two would
    // drift apart.
    std::vector<std::string> states{catalogue.Bytes()};
    std::vector<std::unique_ptr<CatalogueChange>> history;
    for (const Case& c : Cases()) {
        // The folders named in the fixture may have been replaced: find them by name.
        for (Folder* f : catalogue.tree.InTreeOrder()) {
            if (f->Name == "RPG") {
                catalogue.rpg = f;
            } else if (f->Name == "Sub" || f->Name == "Renamed") {
                catalogue.sub = f;
            } else if (f->Name == "Other") {
                catalogue.other = f;
            } else if (f->Name == "Last") {
                catalogue.last = f;
            } else if (f->Name == "Velmora") {
                catalogue.top = f;
            }
        }
        if (!catalogue.tree.Contains(catalogue.rpg)) {
            continue; // deleted by an earlier step
        }
        std::unique_ptr<CatalogueChange> change = c.operation(catalogue);
        if (change == nullptr) {
            continue; // nothing to change in this state
        }
        history.push_back(std::move(change));
        states.push_back(catalogue.Bytes());
        // Undone and redone at once, as a user trying the menu would.
        history.back()->Undo(catalogue.tree);
        history.back()->Redo(catalogue.tree);
        ASSERT_EQ(catalogue.Bytes(), states.back()) << c.name;
    }
    // Of the 19 cases up to three may find nothing to change in the state they meet; more than
    // that would make the history too thin a test.
    ASSERT_GE(history.size(), 16u);
    // Undo runs from the newest step back, since each change expects the state it left behind. The
    // index is unsigned, so the loop counts from size down to 1 and uses i - 1.
    for (size_t i = history.size(); i > 0; --i) {
        history[i - 1]->Undo(catalogue.tree);
        ASSERT_EQ(catalogue.Bytes(), states[i - 1]) << "undo of step " << i;
    }
    for (size_t i = 0; i < history.size(); ++i) {
        history[i]->Redo(catalogue.tree);
        ASSERT_EQ(catalogue.Bytes(), states[i + 1]) << "redo of step " << i + 1;
    }
}

TEST(CatalogueChange, UndoAndRedoTellWhereTheyHappened) {
    Catalogue c;
    // A place lists the index at each level from the top: {0, 0} is the first child of the first
    // top-level folder, and Sub below it is {0, 0, 0}.
    const FolderPlace rpg{0, 0};
    const FolderPlace other{0, 1};
    // The rows are given as 3, 1 on purpose: the site has to report them in ascending order.
    auto removal = RemoveEntries({{c.rpg, {3, 1}}, {c.other, {0}}});
    ChangeSite site = removal->Undo(c.tree);
    EXPECT_EQ(site.folder, rpg);
    ASSERT_EQ(site.entries.size(), 2u);
    EXPECT_EQ(site.entries[0].folder, rpg);
    EXPECT_EQ(site.entries[0].positions, (std::vector<int>{1, 3}));
    EXPECT_EQ(site.entries[1].folder, other);
    EXPECT_EQ(site.entries[1].positions, (std::vector<int>{0}));
    // After the redo the entries are gone again, so there are no rows to report.
    EXPECT_TRUE(removal->Redo(c.tree).entries.empty());

    // The redone removal left c, e, d. Moving the first two to gap 3, the end, gives d, c, e, so
    // redo reports rows 1 and 2 and undo reports 0 and 1.
    auto moved = MoveEntriesWithin(*c.rpg, {0, 1}, 3);
    site = moved->Undo(c.tree);
    ASSERT_EQ(site.entries.size(), 1u);
    EXPECT_EQ(site.entries[0].positions, (std::vector<int>{0, 1}));
    site = moved->Redo(c.tree);
    ASSERT_EQ(site.entries.size(), 1u);
    EXPECT_EQ(site.entries[0].positions, (std::vector<int>{1, 2}));

    auto deleted = DeleteFolderWithContents(c.tree, *c.sub);
    EXPECT_EQ(c.tree.Selected(), c.rpg);
    EXPECT_EQ(deleted->Undo(c.tree).folder, (FolderPlace{0, 0, 0}));
    // With Sub gone its own place no longer exists, so redo reports the parent's, while undo
    // reports the place Sub came back to.
    EXPECT_EQ(deleted->Redo(c.tree).folder, rpg);
}

TEST(CatalogueChange, OperationsThatChangeNothingGiveNoChange) {
    Catalogue c;
    const std::string before = c.Bytes();
    // Rows 7 and -1 lie outside the five entries, and the folder Last has none, so not even row 0
    // exists.
    EXPECT_EQ(RemoveEntries({{c.rpg, {7, -1}}, {c.last, {0}}}), nullptr);
    EXPECT_EQ(ClearEntries(*c.last), nullptr);
    EXPECT_EQ(EntriesAdded(*c.rpg, 4, 2), nullptr); // reaches past the last entry
    EXPECT_EQ(AppendEntries(*c.rpg, {}), nullptr);
    // Gap 1 is just before the rows being moved, so they would land where they are; the same goes
    // for the last row moved to gap 5.
    EXPECT_EQ(MoveEntriesWithin(*c.rpg, {1, 2}, 1), nullptr);
    EXPECT_EQ(MoveEntriesWithin(*c.rpg, {4}, 5), nullptr);
    EXPECT_EQ(RenameFolder(c.tree, *c.rpg, "RPG"), nullptr);
    EXPECT_EQ(MoveFolderTo(c.tree, *c.rpg, c.sub, 0), nullptr); // into itself
    EXPECT_EQ(MoveFolderTo(c.tree, *c.rpg, c.rpg, 0), nullptr);
    EXPECT_EQ(MoveFolderTo(c.tree, *c.rpg, c.top, 0), nullptr); // where it is
    EXPECT_EQ(c.Bytes(), before);
    // Comes after the comparison of bytes because this sort does change the tree.
    ASSERT_NE(SortFolderEntries(*c.rpg, PathColumn, 0), nullptr);
    EXPECT_EQ(SortFolderEntries(*c.rpg, PathColumn, 0), nullptr); // already in that order
}
