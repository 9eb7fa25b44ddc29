#include "catalogue/FoldedFolders.h"

#include <string_view>

namespace velmora {

const FoldedFolders::Block& FoldedFolders::BlockOf(Folder& folder) {
    // Blocks of folders that have gone hold entries that have gone: none is kept past a change.
    if (revision_ != CatalogueRevision()) {
        blocks_.clear();
        revision_ = CatalogueRevision();
    }
    auto [it, made] = blocks_.try_emplace(&folder);
    Block& block = it->second;
    if (!made) {
        return block;
    }
    std::span<TCustomItem* const> entries = folder.Items()->InOrder();
    block.rows.reserve(entries.size());
    size_t bytes = 0;
    for (const TCustomItem* entry : entries) {
        bytes += entry->FoldedPath().size() + entry->FoldedTitle().size();
    }
    block.text.reserve(bytes);
    for (TCustomItem* entry : entries) {
        const std::string_view path = entry->FoldedPath();
        const std::string_view title = entry->FoldedTitle();
        block.rows.push_back({entry, static_cast<uint32_t>(block.text.size()),
                              static_cast<uint32_t>(path.size()),
                              static_cast<uint32_t>(title.size())});
        block.text += path;
        block.text += title;
    }
    return block;
}

void FoldedFolders::AppendShown(const EntryFilter& filter, Folder& folder,
                                std::vector<ShownEntry>& shown) {
    TCustomItems* items = folder.Items();
    if (items == nullptr) {
        return;
    }
    if (filter.Words().empty()) {
        // Every entry, and nothing to fold.
        for (TCustomItem* entry : items->InOrder()) {
            shown.push_back({&folder, entry});
        }
        return;
    }
    const Block& block = BlockOf(folder);
    const char* text = block.text.data();
    for (const Row& row : block.rows) {
        if (filter.Matches(std::string_view(text + row.offset, row.pathLength),
                           std::string_view(text + row.offset + row.pathLength, row.titleLength))) {
            shown.push_back({&folder, row.entry});
        }
    }
}

std::vector<ShownEntry> FoldedFolders::Shown(const EntryFilter& filter, const FolderTree& tree) {
    std::vector<ShownEntry> shown;
    for (Folder* folder : filter.Folders(tree)) {
        AppendShown(filter, *folder, shown);
    }
    return shown;
}

} // namespace velmora
