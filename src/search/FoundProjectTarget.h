#pragma once
// Where found projects go: the rows of the folder selected in the catalogue. The project list
// implements it so that its row count stays equal to the folder's entry count.
#include <string>

#include "catalogue/TCustomItem.h"

namespace velmora {

class FoundProjectTarget {
public:
    virtual ~FoundProjectTarget() = default;
    virtual int RowCount() = 0;
    // Field 0 (the project folder path, CP932) of the entry shown in a row.
    virtual std::string RowPath(int row) = 0;
    // A new entry with no fields at the end, one more row; nullptr when no folder is selected.
    virtual TCustomItem* AppendListEntry() = 0;
    // False when no folder is selected, so that there is nowhere to add to.
    virtual bool HasFolder() { return true; }
};

} // namespace velmora
