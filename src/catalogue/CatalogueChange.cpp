/*
 * Addresses folders by their rows from the top level down, and groups several catalogue changes
 * into one that is undone and redone as a unit. Places stay meaningful when folders are deleted
 * and made anew, as long as the tree has the same shape.
 */
#include "catalogue/CatalogueChange.h"

#include <algorithm>

namespace velmora {

// The climb collects rows from the bottom up, hence the reversal: the third child of the first
// top-level folder gives {0, 2}.
FolderPlace PlaceOf(const Folder* folder) {
    FolderPlace place;
    for (const Folder* f = folder; f != nullptr; f = f->Parent()) {
        place.push_back(f->Row());
    }
    std::reverse(place.begin(), place.end());
    return place;
}

Folder* FolderAtPlace(const FolderTree& tree, const FolderPlace& place) {
    return FolderAtPlaceWithout(tree, place, nullptr);
}

Folder* FolderAtPlaceWithout(const FolderTree& tree, const FolderPlace& place,
                             const Folder* absent) {
    Folder* folder = nullptr;
    for (int wanted : place) {
        int row = 0;
        Folder* found = nullptr;
        for (int i = 0; i < tree.ChildCount(folder); ++i) {
            Folder* child = tree.ChildAt(folder, i);
            if (child == absent) {
                continue;
            }
            // `row` counts only the children that are not absent: with A, B, C and B absent, row 1
            // is C.
            if (row == wanted) {
                found = child;
                break;
            }
            ++row;
        }
        if (found == nullptr) {
            return nullptr;
        }
        folder = found;
    }
    return folder;
}

void ChangeSequence::Add(std::unique_ptr<CatalogueChange> change) {
    if (change) {
        changes_.push_back(std::move(change));
    }
}

// Takes the sequence over; a single change is moved out and its wrapper destroyed.
std::unique_ptr<CatalogueChange>
ChangeSequence::Simplest(std::unique_ptr<ChangeSequence> sequence) {
    if (!sequence || sequence->changes_.empty()) {
        return nullptr;
    }
    if (sequence->changes_.size() == 1) {
        return std::move(sequence->changes_.front());
    }
    return sequence;
}

ChangeSite ChangeSequence::Undo(FolderTree& tree) {
    ChangeSite site;
    // Each change expects the tree as it left it, so the last one goes first.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        site = (*it)->Undo(tree);
    }
    return site;
}

ChangeSite ChangeSequence::Redo(FolderTree& tree) {
    ChangeSite site;
    for (auto& change : changes_) {
        site = change->Redo(tree);
    }
    return site;
}

} // namespace velmora
