// Pasted private clipboard blocks come from whatever program owns the clipboard. What the
// paste takes from them must survive the catalogue file and a copy, exactly.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CatalogueFile.h"
#include "catalogue/ClipboardText.h"

namespace {

std::vector<velmora::PastedEntry> EntriesOf(const velmora::TCustomItems& items) {
    std::vector<velmora::PastedEntry> entries;
    for (const velmora::TCustomItem* item = items.Head.Next; item != nullptr; item = item->Next) {
        entries.push_back({item->GetField(0), item->GetField(1)});
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view block(reinterpret_cast<const char*>(data), size);
    std::vector<velmora::PastedEntry> entries = velmora::ParseItemDataBlock(block);
    if (!velmora::CanTransferEntries(entries)) {
        return 0; // the paste refuses the block and stores nothing
    }
    // What the paste stores: one entry per line, two fields each.
    velmora::FolderTree tree;
    velmora::Folder* folder = velmora::AddFolder(tree, nullptr, "F");
    for (const velmora::PastedEntry& entry : entries) {
        velmora::TCustomItem* item = folder->Items()->AddItem();
        item->SetField(0, entry.path);
        item->SetField(1, entry.title);
    }
    // Through the catalogue file: an entry with two empty fields is stored as 0x1C 0x1D and
    // comes back, so every pasted entry does.
    std::optional<std::string> bytes = velmora::CatalogueToBytes(tree);
    velmora::FolderTree reread;
    if (!bytes ||
        velmora::ReadCatalogueBytes(*bytes, reread).status != velmora::CatalogueReadStatus::Read ||
        reread.First() == nullptr || EntriesOf(*reread.First()->Items()) != entries) {
        __builtin_trap();
    }
    // Copied again and pasted: the same entries.
    std::vector<const velmora::TCustomItem*> rows;
    for (const velmora::TCustomItem* item = reread.First()->Items()->Head.Next; item != nullptr;
         item = item->Next) {
        rows.push_back(item);
    }
    if (!velmora::CanTransferEntries(rows)) {
        __builtin_trap();
    }
    std::string copied = velmora::BuildItemDataBlock(rows);
    if (copied.empty() || copied.back() != '\0' || velmora::ParseItemDataBlock(copied) != entries) {
        __builtin_trap();
    }
    return 0;
}
