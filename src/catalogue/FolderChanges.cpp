/*
 * Makes edits of the folder tree reversible: the public functions carry out an edit, or record one
 * just made, and return an object that can undo and redo it. These objects hold places (the row at
 * each level down to the folder) rather than Folder pointers, because putting back a removed
 * folder makes new Folder objects. A place only fits the tree as it was around that edit, so
 * changes have to be undone newest first and redone in their first order. Adding and removing
 * share one class, since the undo of one is the redo of the other.
 */
#include "catalogue/FolderChanges.h"

#include "catalogue/EntryChanges.h"

namespace velmora {
namespace {

// A folder and everything below it in tree order, each with its depth below the first, so that
// a tree of any depth is kept and rebuilt without recursion.
struct KeptFolder {
    int depth = 0;
    std::string name;
    int imageIndex = ClosedFolderPicture;
    int selectedIndex = OpenFolderPicture;
    bool expanded = false;
    std::vector<EntryFields> entries;
};

std::vector<KeptFolder> Keep(const FolderTree& tree, const Folder& top) {
    std::vector<KeptFolder> kept;
    const int topDepth = top.Depth();
    // In tree order a subtree is one unbroken run, so the first folder outside top, or the end of
    // the tree, ends the walk.
    for (const Folder* f = &top; f != nullptr && FolderTree::IsWithin(f, &top);
         f = tree.NextInTreeOrder(f)) {
        KeptFolder k{f->Depth() - topDepth, f->Name,     f->ImageIndex,
                     f->SelectedIndex,      f->Expanded, {}};
        if (TCustomItems* items = f->Items()) {
            k.entries.reserve(static_cast<size_t>(items->Count));
            for (TCustomItem* entry : items->InOrder()) {
                k.entries.push_back(FieldsOf(*entry));
            }
        }
        kept.push_back(std::move(k));
    }
    return kept;
}

// Needs the order Keep gives: the first folder at depth 0, each later one at most one level deeper
// than the one before it. Only the first is put at row; the others are appended to their parents,
// which gives back their order.
void Restore(FolderTree& tree, Folder* parent, int row, const std::vector<KeptFolder>& kept) {
    std::vector<Folder*> path; // path[d]: the folder last made at depth d
    for (const KeptFolder& k : kept) {
        Folder* made = nullptr;
        if (k.depth == 0) {
            made = tree.InsertFolder(parent, row, k.name);
        } else {
            // Cuts the path back to the parent. With depths 0, 1, 2, 1 the path holds three
            // folders before the last one; cut to length 1 it ends in the top one, which gets its
            // second child.
            path.resize(static_cast<size_t>(k.depth));
            made = tree.AppendFolder(path.back(), k.name);
        }
        // InsertFolder and AppendFolder make no entry list, and Items() is used just below.
        made->AttachNewItems();
        made->ImageIndex = k.imageIndex;
        made->SelectedIndex = k.selectedIndex;
        made->Expanded = k.expanded;
        std::vector<TCustomItem*> entries =
            made->Items()->InsertItems(-1, static_cast<int>(k.entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            SetFields(*entries[i], k.entries[i]);
        }
        // The path is now k.depth + 1 long, so a folder one level deeper finds this one at its
        // end.
        path.push_back(made);
    }
}

// The place must not be empty. For a top-level folder the result is, and Move takes that as the
// top level.
FolderPlace ParentPlace(FolderPlace place) {
    place.pop_back();
    return place;
}

// The removal of the folder at a place; the top folder is selected when nothing is left
// selected, as DeleteFolder does.
void RemoveAt(FolderTree& tree, const FolderPlace& place) {
    if (Folder* folder = FolderAtPlace(tree, place)) {
        DeleteFolder(tree, folder);
    }
}

// Nothing is captured again on removal: Put restores the folders as they were when this object was
// made, however often undo and redo alternate.
class FolderPutIn : public CatalogueChange {
public:
    FolderPutIn(FolderPlace place, std::vector<KeptFolder> kept, bool addedByChange)
        : place_(std::move(place)), kept_(std::move(kept)), added_(addedByChange) {}

    ChangeSite Undo(FolderTree& tree) override { return added_ ? Remove(tree) : Put(tree); }
    ChangeSite Redo(FolderTree& tree) override { return added_ ? Put(tree) : Remove(tree); }

private:
    ChangeSite Put(FolderTree& tree) {
        // The last number of a place is the row, the rest leads to the parent: {2, 0, 1} means row
        // 1 below the folder at {2, 0}.
        Restore(tree, FolderAtPlace(tree, ParentPlace(place_)), place_.back(), kept_);
        return {place_, {}};
    }
    ChangeSite Remove(FolderTree& tree) {
        RemoveAt(tree, place_);
        // The folder's own place no longer names it, so the parent's place is reported.
        return {ParentPlace(place_), {}};
    }

    FolderPlace place_;
    std::vector<KeptFolder> kept_;
    bool added_; // the change added the folder (else it removed it)
};

class FolderRenamed : public CatalogueChange {
public:
    FolderRenamed(FolderPlace place, std::string before, std::string after)
        : place_(std::move(place)), before_(std::move(before)), after_(std::move(after)) {}
    ChangeSite Undo(FolderTree& tree) override { return Name(tree, before_); }
    ChangeSite Redo(FolderTree& tree) override { return Name(tree, after_); }

private:
    ChangeSite Name(FolderTree& tree, const std::string& name) {
        if (Folder* folder = FolderAtPlace(tree, place_)) {
            tree.Rename(folder, name);
        }
        return {place_, {}};
    }

    FolderPlace place_;
    std::string before_;
    std::string after_;
};

class FolderMoved : public CatalogueChange {
public:
    FolderMoved(FolderPlace from, FolderPlace to) : from_(std::move(from)), to_(std::move(to)) {}
    ChangeSite Undo(FolderTree& tree) override { return Move(tree, to_, from_); }
    ChangeSite Redo(FolderTree& tree) override { return Move(tree, from_, to_); }

private:
    // The parent's place is looked up as if the folder were not there yet: that is how it was
    // taken (before the move from its old place, after the move at its new one).
    static ChangeSite Move(FolderTree& tree, const FolderPlace& at, const FolderPlace& to) {
        if (Folder* folder = FolderAtPlace(tree, at)) {
            // If A moves into its childless next sibling B, both top-level, to is {0, 0}, as B has
            // row 0 once A has left. On redo A is still at row 0, so a plain lookup of {0} would
            // find A itself.
            const FolderPlace parentPlace = ParentPlace(to);
            Folder* parent = FolderAtPlaceWithout(tree, parentPlace, folder);
            // A null parent means the top level only if the place is empty; otherwise the parent
            // was not found and the folder stays where it is.
            if (parent != nullptr || parentPlace.empty()) {
                tree.MoveFolder(folder, parent, to.back());
            }
        }
        return {to, {}};
    }

    FolderPlace from_;
    FolderPlace to_;
};

} // namespace

// To be called while the folder is new: its own fields are kept, but no children or entries.
std::unique_ptr<CatalogueChange> FolderAdded(const Folder& folder) {
    KeptFolder k{0, folder.Name, folder.ImageIndex, folder.SelectedIndex, folder.Expanded, {}};
    return std::make_unique<FolderPutIn>(PlaceOf(&folder), std::vector<KeptFolder>{k}, true);
}

std::unique_ptr<CatalogueChange> RenameFolder(FolderTree& tree, Folder& folder,
                                              const std::string& name) {
    if (folder.Name == name) {
        return nullptr;
    }
    std::string before = folder.Name;
    tree.Rename(&folder, name);
    return std::make_unique<FolderRenamed>(PlaceOf(&folder), std::move(before), name);
}

std::unique_ptr<CatalogueChange> DeleteFolderWithContents(FolderTree& tree, Folder& folder) {
    // Place and contents are taken first, because DeleteFolder destroys the folder that the
    // reference names.
    FolderPlace place = PlaceOf(&folder);
    std::vector<KeptFolder> kept = Keep(tree, folder);
    DeleteFolder(tree, &folder);
    return std::make_unique<FolderPutIn>(std::move(place), std::move(kept), false);
}

std::unique_ptr<CatalogueChange> MoveFolderTo(FolderTree& tree, Folder& folder, Folder* newParent,
                                              int row) {
    // Taken before the move; the place after it can be read from the same Folder, which MoveFolder
    // moves without making it anew.
    FolderPlace from = PlaceOf(&folder);
    if (!tree.MoveFolder(&folder, newParent, row)) {
        return nullptr;
    }
    return std::make_unique<FolderMoved>(std::move(from), PlaceOf(&folder));
}

} // namespace velmora
