#include "catalogue/ProjectOrder.h"

namespace velmora {
namespace {

unsigned char Fold(char c) {
    auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

std::string SortText(const TCustomItem& item, int column) {
    return column == PathColumn ? item.GetField(0) : item.GetField(1) + "\r\n";
}

} // namespace

int CompareFoldingAscii(const std::string& a, const std::string& b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = Fold(a[i]);
        unsigned char y = Fold(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

int CompareRows(const TCustomItem& a, const TCustomItem& b, int column, int tag) {
    if (column != PathColumn && column != TitleColumn) {
        return 0;
    }
    int result = CompareFoldingAscii(SortText(a, column), SortText(b, column));
    return tag != 0 ? -result : result;
}

void SortEntries(TCustomItems& items, int column, int tag) {
    items.StableSort([column, tag](const TCustomItem& a, const TCustomItem& b) {
        return CompareRows(a, b, column, tag) < 0;
    });
}

} // namespace velmora
