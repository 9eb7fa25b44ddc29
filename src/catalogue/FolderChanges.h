#pragma once
// The operations on the folder tree that the user can take back, each returning its
// CatalogueChange: a folder added, renamed, removed with everything below it, or moved.
#include <memory>
#include <string>

#include "catalogue/CatalogueChange.h"

namespace velmora {

// A folder just added with its entry list (AddFolder), named as it is now: its undo removes
// it again.
std::unique_ptr<CatalogueChange> FolderAdded(const Folder& folder);
// Gives a folder a new name. Null when the name stays the same.
std::unique_ptr<CatalogueChange> RenameFolder(FolderTree& tree, Folder& folder,
                                              const std::string& name);
// Removes a folder, everything below it and all their entries (DeleteFolder); its undo puts
// them back where they were, with their names, pictures and entries.
std::unique_ptr<CatalogueChange> DeleteFolderWithContents(FolderTree& tree, Folder& folder);
// Moves a folder with everything below it to a row among newParent's children (nullptr: the
// top level), the row counted without the folder (FolderTree::MoveFolder). Null when it does
// not move (into itself, or to where it is).
std::unique_ptr<CatalogueChange> MoveFolderTo(FolderTree& tree, Folder& folder, Folder* newParent,
                                              int row);

} // namespace velmora
