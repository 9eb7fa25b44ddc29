#include "catalogue/ProjectOrder.h"

#include "common/AsciiCase.h"

namespace velmora {
namespace {

std::string SortText(const TCustomItem& item, int column) {
    return column == PathColumn ? item.GetField(0) : item.GetField(1) + "\r\n";
}

} // namespace

int CompareFoldingAscii(const std::string& a, const std::string& b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Every byte folds, the second of a double-byte character too: the order is the
        // list's own and never decides whether two names are the same.
        auto x = static_cast<unsigned char>(asciicase::Upper(a[i]));
        auto y = static_cast<unsigned char>(asciicase::Upper(b[i]));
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
