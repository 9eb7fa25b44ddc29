#include "catalogue/EntryFilter.h"

#include <algorithm>

#include "catalogue/FilterText.h"

namespace velmora {

EntryFilter::EntryFilter(std::string_view utf8Query, bool allFolders)
    : words_(FilterWords(utf8Query)), allFolders_(allFolders) {}

bool EntryFilter::Matches(const TCustomItem& entry) const {
    // Without words nothing is folded: the whole catalogue may be shown without a cost per entry.
    return words_.empty() || MatchesFilter(words_, entry.FoldedPath(), entry.FoldedTitle());
}

void EntryFilter::AppendShown(Folder& folder, std::vector<ShownEntry>& shown) const {
    TCustomItems* items = folder.Items();
    if (items == nullptr) {
        return;
    }
    for (TCustomItem* entry : items->InOrder()) {
        if (Matches(*entry)) {
            shown.push_back({&folder, entry});
        }
    }
}

std::vector<ShownEntry> EntryFilter::Shown(const FolderTree& tree) const {
    std::vector<ShownEntry> shown;
    if (allFolders_) {
        for (Folder* folder : tree.InTreeOrder()) {
            AppendShown(*folder, shown);
        }
    } else if (Folder* folder = tree.Selected()) {
        AppendShown(*folder, shown);
    }
    return shown;
}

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

bool EntryFilter::Narrows(const EntryFilter& previous) const {
    if (allFolders_ != previous.allFolders_) {
        return false;
    }
    return std::all_of(previous.words_.begin(), previous.words_.end(), [this](const auto& old) {
        return std::any_of(words_.begin(), words_.end(), [&old](const std::string& word) {
            return word.find(old) != std::string::npos;
        });
    });
}

} // namespace velmora
