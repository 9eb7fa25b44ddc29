#pragma once
// The order of the project list's column sort: texts compared byte by byte with the ASCII
// letters a-z of single-byte characters taken as A-Z (the bytes of a double-byte character
// as they are), a shorter text that is a prefix of the other first. Column 0
// compares the paths, column 1 the titles as the list holds them (the title and CR LF).
#include <string>

#include "catalogue/TCustomItems.h"

namespace velmora {

// The project list's columns: the project folder path (field 0) and the game title (field 1).
enum ProjectListColumn : int {
    PathColumn = 0,
    TitleColumn = 1,
    // While the filter looks at every folder: the folder that holds the entry. Never sorted.
    FolderColumn = 2,
};

// The text a row is sorted by in a column, folded: compared as plain bytes, these keys give
// the order above. Empty for other columns, which compare equal.
std::string SortKey(const TCustomItem& item, int column);
// Sorts a folder's entries by a column (stable), reversed while the column's tag is not 0;
// the new order is the stored order. Each entry's key is made once.
void SortEntries(TCustomItems& items, int column, int tag);

} // namespace velmora
