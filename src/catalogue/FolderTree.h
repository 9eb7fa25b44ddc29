#pragma once
// The catalogue's folder tree: folders in order under a hidden root, one selected folder, and
// the operations that create, rename, empty and remove folders with their entry lists.
#include <functional>
#include <string>
#include <vector>

#include "catalogue/Folder.h"
#include "catalogue/FolderTreeView.h"

namespace velmora {

class FolderTree {
public:
    FolderTree();
    ~FolderTree();
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    void SetView(FolderTreeView* view) { view_ = view; }
    FolderTreeView* View() const { return view_; }
    void SetObserver(FolderTreeObserver* observer) { observer_ = observer; }

    int TopLevelCount() const { return root_.ChildCount(); }
    Folder* TopLevel(int row) const { return root_.Child(row); }
    // Children of a folder, or the top-level folders for nullptr.
    int ChildCount(const Folder* parent) const;
    Folder* ChildAt(const Folder* parent, int row) const;

    // The first folder of the tree (the top folder), or nullptr when the tree is empty.
    Folder* First() const;
    // Pre-order successor, or nullptr after the last folder.
    Folder* NextInTreeOrder(const Folder* folder) const;
    std::vector<Folder*> InTreeOrder() const;
    int FolderCount() const;
    // Whether `folder` is `ancestor` or lies below it.
    static bool IsWithin(const Folder* folder, const Folder* ancestor);
    // Position in tree order, or -1 when the folder is not in the tree (or nullptr).
    int TreeOrderIndex(const Folder* folder) const;
    Folder* AtTreeOrderIndex(int index) const;

    // Adds a folder as the last child of parent (a last top-level folder for nullptr), without
    // an entry list and without any request to the view.
    Folder* AppendFolder(Folder* parent, const std::string& name);
    // The same at a row among parent's children (clamped to 0..ChildCount).
    Folder* InsertFolder(Folder* parent, int row, const std::string& name);
    // Moves a folder with everything below it to a row among newParent's children (nullptr:
    // the top level), the row counted without the folder itself. False, and nothing moved,
    // for a folder that would land inside itself or where it already is.
    bool MoveFolder(Folder* folder, Folder* newParent, int row);
    // Removes a folder with its whole subtree, destroying their entry lists.
    void RemoveFolder(Folder* folder);
    void Rename(Folder* folder, const std::string& name);

    Folder* Selected() const { return selected_; }
    // Records the selection; the view is told through Select() by the callers that need it.
    void SetSelected(Folder* folder) { selected_ = folder; }

    bool Contains(const Folder* folder) const { return TreeOrderIndex(folder) >= 0; }

private:
    Folder root_;
    Folder* selected_ = nullptr;
    FolderTreeView* view_ = nullptr;
    FolderTreeObserver* observer_ = nullptr;
};

// Adds a folder named `name` as the last child of `parent` (a new last top-level folder for
// nullptr) with a new, empty entry list; asks the view to scroll it into view, select it and
// start editing its name.
Folder* AddFolder(FolderTree& tree, Folder* parent, const std::string& name);
// Asks the view to start editing the folder's name.
void EditFolderName(FolderTree& tree, Folder* folder);
// Removes the folder, its descendants and all their entries; selects the top folder when no
// folder is selected afterwards.
void DeleteFolder(FolderTree& tree, Folder* folder);
// Removes every folder with its entries.
void ClearFolders(FolderTree& tree);
// Empties the selected folder's entry list. Keeping a list view in step is the caller's job.
void ClearSelectedFolder(FolderTree& tree);

} // namespace velmora
