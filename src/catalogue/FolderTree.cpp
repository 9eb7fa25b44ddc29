/*
 * Keeps the folders as an owning tree under a hidden root, so that top-level folders are ordinary
 * children and a null parent in the calls stands for that root. Inserting, moving and removing
 * each note a catalogue change and set the edit between the observer's Begin and End calls, which
 * lets a view model follow. Walks and removal use loops, so the depth of the tree costs no call
 * stack. The free functions at the end join these edits with entry lists, the selection and
 * requests to the view.
 */
#include "catalogue/FolderTree.h"

#include <algorithm>

namespace velmora {

// Null does not tell a top-level folder from one that is in no tree.
Folder* Folder::Parent() const {
    // The hidden root has no parent of its own; its children are the top-level folders.
    if (parent_ == nullptr || parent_->parent_ == nullptr) {
        return nullptr;
    }
    return parent_;
}

int Folder::Row() const {
    if (parent_ == nullptr) {
        return -1;
    }
    // From the back: removing folders from the end (clearing, tearing down) then costs one step.
    const auto& siblings = parent_->children_;
    for (size_t i = siblings.size(); i > 0; --i) {
        if (siblings[i - 1].get() == this) {
            return static_cast<int>(i - 1);
        }
    }
    return -1;
}

int Folder::Depth() const {
    int depth = 0;
    for (const Folder* f = Parent(); f != nullptr; f = f->Parent()) {
        ++depth;
    }
    return depth;
}

FolderTree::FolderTree() = default;

FolderTree::~FolderTree() {
    // Removing folder by folder keeps the teardown of a very deep tree off the call stack.
    observer_ = nullptr;
    view_ = nullptr;
    // The observer is unset by now, so these removals are not announced.
    while (root_.ChildCount() > 0) {
        RemoveFolder(root_.Child(root_.ChildCount() - 1));
    }
}

int FolderTree::ChildCount(const Folder* parent) const {
    return parent == nullptr ? root_.ChildCount() : parent->ChildCount();
}

Folder* FolderTree::ChildAt(const Folder* parent, int row) const {
    const Folder& p = parent == nullptr ? root_ : *parent;
    if (row < 0 || row >= p.ChildCount()) {
        return nullptr;
    }
    return p.Child(row);
}

Folder* FolderTree::First() const {
    return root_.ChildCount() > 0 ? root_.Child(0) : nullptr;
}

Folder* FolderTree::NextInTreeOrder(const Folder* folder) const {
    if (folder == nullptr) {
        return nullptr;
    }
    if (folder->ChildCount() > 0) {
        return folder->Child(0);
    }
    // Up until a folder has a next sibling.
    const Folder* current = folder;
    // Climbs by parent_ and not by Parent(), so that the hidden root counts as a parent and the
    // last folder below one top-level folder leads on to the next top-level folder. At the root
    // parent_ is null and the walk ends.
    while (current != nullptr && current->parent_ != nullptr) {
        const Folder* parent = current->parent_;
        int row = current->Row();
        if (row + 1 < parent->ChildCount()) {
            return parent->Child(row + 1);
        }
        current = parent;
    }
    return nullptr;
}

std::vector<Folder*> FolderTree::InTreeOrder() const {
    std::vector<Folder*> result;
    // Iterative pre-order, so that a deep tree read from a file cannot exhaust the stack.
    std::vector<Folder*> stack;
    // Pushed last to first, so that the first child is popped first. For A with children B and C,
    // followed by D, the stack is D, A, then D, C, B, and the result A, B, C, D.
    for (int i = root_.ChildCount() - 1; i >= 0; --i) {
        stack.push_back(root_.Child(i));
    }
    while (!stack.empty()) {
        Folder* f = stack.back();
        stack.pop_back();
        result.push_back(f);
        for (int i = f->ChildCount() - 1; i >= 0; --i) {
            stack.push_back(f->Child(i));
        }
    }
    return result;
}

int FolderTree::FolderCount() const {
    return static_cast<int>(InTreeOrder().size());
}

int FolderTree::TreeOrderIndex(const Folder* folder) const {
    if (folder == nullptr) {
        return -1;
    }
    // Lists the complete tree on each call, and so does Contains. The folder is only compared with
    // the list, not read.
    auto order = InTreeOrder();
    auto it = std::find(order.begin(), order.end(), folder);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

Folder* FolderTree::AtTreeOrderIndex(int index) const {
    auto order = InTreeOrder();
    if (index < 0 || index >= static_cast<int>(order.size())) {
        return nullptr;
    }
    return order[static_cast<size_t>(index)];
}

Folder* FolderTree::AppendFolder(Folder* parent, const std::string& name) {
    return InsertFolder(parent, ChildCount(parent), name);
}

Folder* FolderTree::InsertFolder(Folder* parent, int row, const std::string& name) {
    Folder& p = parent == nullptr ? root_ : *parent;
    // Clamped before the observer hears of it, so that it is told the row really used: 9 among
    // three children becomes 3, the end.
    row = std::clamp(row, 0, p.ChildCount());
    NoteCatalogueChange();
    if (observer_ != nullptr) {
        observer_->BeginInsertFolder(parent, row);
    }
    auto folder = std::make_unique<Folder>();
    folder->Name = name;
    folder->parent_ = &p;
    // Stays valid when the vector grows, since that moves the owning pointers and not the folders.
    Folder* raw = folder.get();
    p.children_.insert(p.children_.begin() + row, std::move(folder));
    if (observer_ != nullptr) {
        observer_->EndInsertFolder();
    }
    return raw;
}

// A null folder is within nothing, which lets MoveFolder accept a null newParent as the top level.
bool FolderTree::IsWithin(const Folder* folder, const Folder* ancestor) {
    for (const Folder* f = folder; f != nullptr; f = f->Parent()) {
        if (f == ancestor) {
            return true;
        }
    }
    return false;
}

bool FolderTree::MoveFolder(Folder* folder, Folder* newParent, int row) {
    if (folder == nullptr || folder->parent_ == nullptr || IsWithin(newParent, folder)) {
        return false;
    }
    Folder& from = *folder->parent_;
    Folder& to = newParent == nullptr ? root_ : *newParent;
    const int fromRow = folder->Row();
    // The folder is no sibling of its own: among A, B, C, moving A leaves two, so rows 0 to 2 are
    // allowed. Row 1 gives B, A, C, and the observer is told 2, the position before C in the old
    // order.
    const int siblings = to.ChildCount() - (&from == &to ? 1 : 0);
    row = std::clamp(row, 0, siblings);
    if (&from == &to && row == fromRow) {
        return false;
    }
    NoteCatalogueChange();
    // Counted before the move, the destination row lies one further on when the folder
    // leaves from above it in the same parent.
    const int toRowBefore = (&from == &to && row > fromRow) ? row + 1 : row;
    if (observer_ != nullptr) {
        observer_->BeginMoveFolder(folder->Parent(), fromRow, newParent, toRowBefore);
    }
    // Taken out before it is put in, because row counts the places without the folder. Inserting
    // first could also shift fromRow within the same parent.
    std::unique_ptr<Folder> owned = std::move(from.children_[static_cast<size_t>(fromRow)]);
    from.children_.erase(from.children_.begin() + fromRow);
    owned->parent_ = &to;
    to.children_.insert(to.children_.begin() + row, std::move(owned));
    if (observer_ != nullptr) {
        observer_->EndMoveFolder();
    }
    return true;
}

void FolderTree::RemoveFolder(Folder* folder) {
    if (folder == nullptr || folder->parent_ == nullptr) {
        return;
    }
    // The selection never points into a removed subtree.
    for (const Folder* f = selected_; f != nullptr; f = f->Parent()) {
        if (f == folder) {
            selected_ = nullptr;
            break;
        }
    }
    // Parent and row are read while the folder still exists; it is destroyed below.
    Folder* parent = folder->parent_;
    int row = folder->Row();
    NoteCatalogueChange();
    if (observer_ != nullptr) {
        // Parent() gives null for the top level, as the observer expects, where the local parent
        // would be the hidden root.
        observer_->BeginRemoveFolder(folder->Parent(), row);
    }
    // Children first, deepest first, each with its entry list; done without recursion.
    std::unique_ptr<Folder> owned = std::move(parent->children_[static_cast<size_t>(row)]);
    parent->children_.erase(parent->children_.begin() + row);
    std::vector<std::unique_ptr<Folder>> pending;
    pending.push_back(std::move(owned));
    // pending is the chain from the removed folder down to the one being emptied. A folder is
    // destroyed only once it has no children left, so no Folder destructor sets off another.
    while (!pending.empty()) {
        Folder* top = pending.back().get();
        if (!top->children_.empty()) {
            pending.push_back(std::move(top->children_.back()));
            top->children_.pop_back();
            continue;
        }
        top->DestroyItems();
        pending.pop_back();
    }
    if (observer_ != nullptr) {
        observer_->EndRemoveFolder();
    }
}

// The folder must not be null. Giving the same name again still counts as a change and is
// announced.
void FolderTree::Rename(Folder* folder, const std::string& name) {
    folder->Name = name;
    NoteCatalogueChange();
    if (observer_ != nullptr) {
        observer_->FolderChanged(folder);
    }
}

Folder* AddFolder(FolderTree& tree, Folder* parent, const std::string& name) {
    Folder* folder = tree.AppendFolder(parent, name);
    // Attached before the view is asked for anything, so that it does not meet the new folder
    // without a list.
    folder->AttachNewItems();
    tree.SetSelected(folder);
    if (FolderTreeView* view = tree.View()) {
        view->ScrollIntoView(folder);
        view->Select(folder);
        view->StartEditing(folder);
    }
    return folder;
}

void EditFolderName(FolderTree& tree, Folder* folder) {
    if (folder == nullptr) {
        return;
    }
    if (FolderTreeView* view = tree.View()) {
        view->StartEditing(folder);
    }
}

void DeleteFolder(FolderTree& tree, Folder* folder) {
    if (folder == nullptr) {
        return;
    }
    tree.RemoveFolder(folder);
    // RemoveFolder clears the selection only if it lay in the removed part; a selection elsewhere
    // stays. In an emptied tree it remains null.
    if (tree.Selected() == nullptr && tree.First() != nullptr) {
        tree.SetSelected(tree.First());
        if (FolderTreeView* view = tree.View()) {
            view->Select(tree.First());
        }
    }
}

void ClearFolders(FolderTree& tree) {
    // All lists go before the first folder does, so an observer called during the removals below
    // finds Items() null.
    for (Folder* f : tree.InTreeOrder()) {
        f->DestroyItems();
    }
    while (tree.TopLevelCount() > 0) {
        tree.RemoveFolder(tree.TopLevel(tree.TopLevelCount() - 1));
    }
    tree.SetSelected(nullptr);
}

void ClearSelectedFolder(FolderTree& tree) {
    if (Folder* f = tree.Selected(); f != nullptr && f->Items() != nullptr) {
        f->Items()->Clear();
    }
}

} // namespace velmora
