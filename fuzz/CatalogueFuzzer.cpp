// Feeds any bytes to the catalogue reader. Whatever it takes must be a sound tree, and writing
// that tree and reading it again must give the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CatalogueFile.h"

namespace {

// Every folder with its depth, name and entries, in tree order.
std::vector<std::string> Describe(const velmora::FolderTree& tree) {
    std::vector<std::string> lines;
    for (velmora::Folder* folder : tree.InTreeOrder()) {
        if (folder->Items() == nullptr) {
            std::abort(); // a folder without its list
        }
        if (!velmora::CanStoreFolderName(folder->Name)) {
            std::abort(); // read, but could not be written back as it is
        }
        lines.push_back(std::to_string(folder->Depth()) + ":" + folder->Name);
        int count = 0;
        for (const velmora::TCustomItem* item = folder->Items()->Head.Next; item != nullptr;
             item = item->Next, ++count) {
            std::string entry = " ";
            for (std::string_view field : item->Fields) {
                if (!velmora::CanStoreField(field)) {
                    std::abort();
                }
                entry += "[" + std::string(field) + "]";
            }
            lines.push_back(entry);
        }
        if (count != folder->Items()->Count) {
            std::abort();
        }
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    velmora::FolderTree tree;
    velmora::CatalogueReadResult result = velmora::ReadCatalogueBytes(bytes, tree);
    if (result.status != velmora::CatalogueReadStatus::Read) {
        if (tree.FolderCount() != 0 || result.message.empty()) {
            std::abort(); // a rejected file must leave the (empty) tree alone and say why
        }
        return 0;
    }
    if (tree.FolderCount() > 0 && !tree.Contains(tree.Selected())) {
        std::abort();
    }
    std::vector<std::string> first = Describe(tree);
    auto written = velmora::CatalogueToBytes(tree);
    if (!written) {
        std::abort();
    }
    velmora::FolderTree again;
    if (velmora::ReadCatalogueBytes(*written, again).status != velmora::CatalogueReadStatus::Read ||
        Describe(again) != first) {
        std::abort();
    }
    // What the program writes, it writes the same way twice.
    if (velmora::CatalogueToBytes(again) != written) {
        std::abort();
    }
    return 0;
}
