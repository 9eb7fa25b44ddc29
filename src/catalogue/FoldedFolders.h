#pragma once
// The folded paths and titles of folders' entries side by side in one block per folder, kept
// for the project list's filter. A keystroke then reads each folder's block from end to end
// instead of visiting 100,000 entries scattered through memory. A block is made when the filter
// first looks at a folder and holds while CatalogueRevision stays the same; after any change of
// the catalogue it is made anew, taking the folded texts of the entries whose fields did not
// change from the block before (so only entries that changed are folded again). The entries
// themselves keep nothing folded; Clear gives the blocks back when the filter is cleared.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/EntryFilter.h"

namespace velmora {

class FoldedFolders {
public:
    // The entries of a folder that the filter shows, in the folder's order, appended to
    // `shown`.
    void AppendShown(const EntryFilter& filter, Folder& folder, std::vector<ShownEntry>& shown);
    // The entries the filter shows: the selected folder's, or every folder's in tree order.
    std::vector<ShownEntry> Shown(const EntryFilter& filter, const FolderTree& tree);
    // Forgets every block.
    void Clear();
    // How many entries' texts were folded since this was made (tests).
    std::size_t Folds() const { return folds_; }

private:
    struct Row {
        TCustomItem* entry;
        uint32_t stamp;  // the entry's FieldsStamp when folded
        uint32_t offset; // of the folded path in the block's text; the title follows it
        uint32_t pathLength;
        uint32_t titleLength;
    };
    struct Block {
        std::vector<Row> rows;
        std::string text;
        bool stale = false; // the catalogue changed since it was made
    };

    const Block& BlockOf(Folder& folder);

    std::unordered_map<const Folder*, Block> blocks_;
    uint64_t revision_ = 0;
    std::size_t folds_ = 0;
};

} // namespace velmora
