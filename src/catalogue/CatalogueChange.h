#pragma once
// A change of the catalogue that can be taken back and made again: the operations that change
// the catalogue for the user (entries removed, added, moved or sorted; folders added, renamed,
// removed or moved) return one, holding what they need to undo themselves.
//
// A change refers to folders by their place in the tree and to entries by their position in
// their folder, never by pointer: undoing a removal makes new entries and folders. It relies on
// the catalogue being exactly as it left it when it is undone, and as it found it when it is
// made again, which a history taking changes back in the reverse order guarantees.
#include <memory>
#include <vector>

#include "catalogue/FolderTree.h"

namespace velmora {

// The rows that lead from the top level down to a folder; empty for none.
using FolderPlace = std::vector<int>;

FolderPlace PlaceOf(const Folder* folder);
// The folder at a place, or nullptr when the tree has none there.
Folder* FolderAtPlace(const FolderTree& tree, const FolderPlace& place);
// The same as if `absent` and everything below it were not in the tree.
Folder* FolderAtPlaceWithout(const FolderTree& tree, const FolderPlace& place,
                             const Folder* absent);

// Entries of one folder by their positions, ascending.
struct EntryPositions {
    FolderPlace folder;
    std::vector<int> positions;
};

// What an undo or a redo touched, for the window to show: the folder it happened in and the
// entries it brought back or put in (to be selected).
struct ChangeSite {
    FolderPlace folder;
    std::vector<EntryPositions> entries;
};

class CatalogueChange {
public:
    virtual ~CatalogueChange() = default;
    virtual ChangeSite Undo(FolderTree& tree) = 0;
    virtual ChangeSite Redo(FolderTree& tree) = 0;
};

// Several changes made one after the other, taken back in the reverse order as one.
class ChangeSequence : public CatalogueChange {
public:
    // Changes that are null are passed over.
    void Add(std::unique_ptr<CatalogueChange> change);
    bool Empty() const { return changes_.empty(); }
    // The only change, or the sequence itself when it holds several; null when empty.
    static std::unique_ptr<CatalogueChange> Simplest(std::unique_ptr<ChangeSequence> sequence);

    // The site of the first change's undo, the site of the last change's redo.
    ChangeSite Undo(FolderTree& tree) override;
    ChangeSite Redo(FolderTree& tree) override;

private:
    std::vector<std::unique_ptr<CatalogueChange>> changes_;
};

} // namespace velmora
