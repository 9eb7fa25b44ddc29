/*
 * Folds the typed query into words once, at construction, then tests entries or already folded
 * texts against them. The scope flag alone decides which folders are searched and counted; the
 * words play no part in either.
 */
#include "catalogue/EntryFilter.h"

#include "catalogue/FilterText.h"

namespace velmora {

EntryFilter::EntryFilter(std::string_view utf8Query, bool allFolders)
    : words_(FilterWords(utf8Query)), allFolders_(allFolders) {}

bool EntryFilter::Matches(const TCustomItem& entry) const {
    // Without words nothing is folded: the whole catalogue may be shown without a cost per entry.
    return words_.empty() || MatchesFilter(words_, entry.FoldedPath(), entry.FoldedTitle());
}

bool EntryFilter::Matches(std::string_view foldedPath, std::string_view foldedTitle) const {
    return MatchesFilter(words_, foldedPath, foldedTitle);
}

std::vector<Folder*> EntryFilter::Folders(const FolderTree& tree) const {
    if (allFolders_) {
        return tree.InTreeOrder();
    }
    // Without a selection the result is an empty list rather than one holding null.
    if (Folder* folder = tree.Selected()) {
        return {folder};
    }
    return {};
}

// Counts entries before the words are applied; no selection, or a folder without an item list,
// adds 0.
int EntryFilter::CoveredCount(const FolderTree& tree) const {
    auto count = [](const Folder* folder) {
        return folder != nullptr && folder->Items() != nullptr ? folder->Items()->Count : 0;
    };
    if (!allFolders_) {
        return count(tree.Selected());
    }
    int total = 0;
    for (const Folder* folder : tree.InTreeOrder()) {
        total += count(folder);
    }
    return total;
}

} // namespace velmora
