#pragma once
// A folder of the catalogue tree: its name, its pictures, its children and its entry list.
#include <memory>
#include <string>
#include <vector>

#include "catalogue/TCustomItems.h"

namespace velmora {

class FolderTree;

// The pictures of the folder tree, by their index in its picture list (stored with each folder).
enum FolderPicture : int {
    ApplicationPicture = 0, // the top folder
    ClosedFolderPicture = 1,
    OpenFolderPicture = 2,
};

class Folder {
public:
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string Name; // CP932
    int ImageIndex = ClosedFolderPicture;
    int SelectedIndex = OpenFolderPicture;
    bool Expanded = false;

    // The parent folder; nullptr for a top-level folder.
    Folder* Parent() const;
    const std::vector<std::unique_ptr<Folder>>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Folder* Child(int row) const { return children_[static_cast<size_t>(row)].get(); }
    // Position among its parent's children (or among the top-level folders).
    int Row() const;
    // 0 for a top-level folder, one more for each level below.
    int Depth() const;

    // The folder's entries; nullptr only between creation and the attaching of its list.
    TCustomItems* Items() const { return items_.get(); }
    void AttachNewItems() { items_ = std::make_unique<TCustomItems>(); }
    void DestroyItems() { items_.reset(); }

private:
    friend class FolderTree;

    Folder* parent_ = nullptr; // the tree's hidden root for top-level folders
    std::vector<std::unique_ptr<Folder>> children_;
    std::unique_ptr<TCustomItems> items_;
};

} // namespace velmora
