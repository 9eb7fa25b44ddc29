#include "catalogue/ProjectOrder.h"

#include <algorithm>
#include <vector>

#include "common/AsciiCase.h"

namespace velmora {
std::string SortKey(const TCustomItem& item, int column) {
    if (column != PathColumn && column != TitleColumn) {
        return std::string();
    }
    const std::string_view text = item.Field(column == PathColumn ? 0 : 1);
    // Only single-byte letters fold: the second byte of a double-byte character often lies in
    // the letter range (ド is 0x83 0x68), and folding it would sort ド-ホ among ァ-ダ.
    std::string key = asciicase::UpperCp932(text);
    key.reserve(text.size() + 2);
    if (column == TitleColumn) {
        key += "\r\n"; // the title column holds the title with its line end
    }
    return key;
}

void SortEntries(TCustomItems& items, int column, int tag) {
    struct Keyed {
        std::string key;
        TCustomItem* item;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(items.Count));
    for (TCustomItem* item = items.Head.Next; item != nullptr; item = item->Next) {
        keyed.push_back({SortKey(*item, column), item});
    }
    // std::string compares its bytes as unsigned char, a shorter prefix first.
    if (tag != 0) {
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const Keyed& a, const Keyed& b) { return b.key < a.key; });
    } else {
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    }
    std::vector<TCustomItem*> order;
    order.reserve(keyed.size());
    for (const Keyed& k : keyed) {
        order.push_back(k.item);
    }
    items.Reorder(order);
}

} // namespace velmora
