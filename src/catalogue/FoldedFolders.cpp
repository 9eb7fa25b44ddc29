/*
 * Caches each folder's folded paths and titles in one string, with rows that locate each entry's
 * part, so that filtering again only searches text. A query with words goes from Shown through
 * AppendShown to BlockOf, which builds or refreshes the folder's block before it is searched. A
 * new catalogue revision marks the blocks stale, and each is rebuilt only when next asked for.
 */
#include "catalogue/FoldedFolders.h"

#include <string_view>

namespace velmora {

const FoldedFolders::Block& FoldedFolders::BlockOf(Folder& folder) {
    // The revision does not tell which folder changed, so every block becomes suspect; the entry
    // stamps then limit what is folded again.
    if (revision_ != CatalogueRevision()) {
        for (auto& [at, block] : blocks_) {
            block.stale = true;
        }
        revision_ = CatalogueRevision();
    }
    auto [it, made] = blocks_.try_emplace(&folder);
    Block& block = it->second;
    if (!made && !block.stale) {
        return block;
    }
    // The map below points into before.rows, so before must stay alive and unchanged until the
    // loop ends.
    Block before = std::move(block);
    block = Block();
    // The rows before by entry: an entry there with the same stamp has the same fields. An entry
    // made since at the place of one that has gone has a stamp of its own.
    std::unordered_map<const TCustomItem*, const Row*> kept;
    kept.reserve(before.rows.size());
    for (const Row& row : before.rows) {
        kept.emplace(row.entry, &row);
    }
    // Items() must not be null here; AppendShown checks it before calling.
    std::span<TCustomItem* const> entries = folder.Items()->InOrder();
    block.rows.reserve(entries.size());
    block.text.reserve(before.text.size());
    for (TCustomItem* entry : entries) {
        const uint32_t offset = static_cast<uint32_t>(block.text.size());
        auto found = kept.find(entry);
        if (found != kept.end() && found->second->stamp == entry->FieldsStamp()) {
            const Row& row = *found->second;
            // A title directly follows its path, so one append copies both. The offset is taken
            // anew, since entries ahead may have changed, moved or gone.
            block.text.append(before.text, row.offset, row.pathLength + row.titleLength);
            block.rows.push_back({entry, row.stamp, offset, row.pathLength, row.titleLength});
            continue;
        }
        const std::string path = entry->FoldedPath();
        const std::string title = entry->FoldedTitle();
        ++folds_;
        block.rows.push_back({entry, entry->FieldsStamp(), offset,
                              static_cast<uint32_t>(path.size()),
                              static_cast<uint32_t>(title.size())});
        block.text += path;
        block.text += title;
    }
    return block;
}

void FoldedFolders::Clear() {
    // Swapping with an empty map also gives back the bucket array, which clear() may keep.
    std::unordered_map<const Folder*, Block>().swap(blocks_);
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
        // Path and title are passed as separate views so that no word matches across their join:
        // path "ab" and title "cd" do not match "bc".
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
