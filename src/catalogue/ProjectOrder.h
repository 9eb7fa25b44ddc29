#pragma once
// The order of the project list's column sort: texts compared byte by byte with the ASCII
// letters a-z taken as A-Z, a shorter text that is a prefix of the other first. Column 0
// compares the paths, column 1 the titles as the list holds them (the title and CR LF).
#include <string>

#include "catalogue/TCustomItems.h"

namespace velmora {

// The project list's columns: the project folder path (field 0) and the game title (field 1).
enum ProjectListColumn : int {
    PathColumn = 0,
    TitleColumn = 1,
};

// <0, 0 or >0 as a sorts before, with or after b.
int CompareFoldingAscii(const std::string& a, const std::string& b);
// The comparison of two rows for a column; other columns compare equal. Reversed while the
// column's tag is not 0.
int CompareRows(const TCustomItem& a, const TCustomItem& b, int column, int tag);
// Sorts a folder's entries by a column (stable); the new order is the stored order.
void SortEntries(TCustomItems& items, int column, int tag);

} // namespace velmora
