#pragma once
// What the project list's filter box asks for: the words typed, each of which an entry's path
// or title must hold as FilterText folds them, and whether the filter looks at every folder of
// the catalogue or only at the selected one. Matches(entry) folds the entry's texts each time
// it is asked (one entry, as a search's new find); FoldedFolders keeps whole folders' folded
// texts for the list, and folds again only the entries that changed.
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/FolderTree.h"

namespace velmora {

// One row of a filtered list: an entry and the folder whose list holds it.
struct ShownEntry {
    Folder* folder = nullptr;
    TCustomItem* entry = nullptr;

    bool operator==(const ShownEntry&) const = default;
};

class EntryFilter {
public:
    // No words, the selected folder: every entry of it is shown, as without a filter.
    EntryFilter() = default;
    EntryFilter(std::string_view utf8Query, bool allFolders);

    // Shows the selected folder as it is: the list needs no rows of its own.
    bool IsEmpty() const { return words_.empty() && !allFolders_; }
    bool AllFolders() const { return allFolders_; }
    const std::vector<std::string>& Words() const { return words_; }

    bool Matches(const TCustomItem& entry) const;
    // Whether a folded path and title hold every word.
    bool Matches(std::string_view foldedPath, std::string_view foldedTitle) const;
    // The folders the filter looks at: the selected one, or every folder in tree order.
    std::vector<Folder*> Folders(const FolderTree& tree) const;
    // The entries the filter looks at: the selected folder's, or the whole catalogue's.
    int CoveredCount(const FolderTree& tree) const;

private:
    std::vector<std::string> words_;
    bool allFolders_ = false;
};

} // namespace velmora
