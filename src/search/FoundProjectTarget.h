#pragma once
// Where found projects go: the folder selected in the catalogue. The project list implements it
// so that its rows follow the folder's entries, whatever of them a filter shows.
#include <string>
#include <vector>

#include "catalogue/TCustomItem.h"

namespace velmora {

class FoundProjectTarget {
public:
    virtual ~FoundProjectTarget() = default;
    // The entries already in the folder, all of them (the duplicate test looks at every one).
    virtual int ListedCount() = 0;
    // Field 0 (the project folder path, CP932) of the folder's entry at an index.
    virtual std::string ListedPath(int index) = 0;
    // `count` new entries with no fields at the end, in order, which the list takes in at once
    // rather than row by row (a filtered list once they are filled); none when no folder is
    // selected.
    virtual std::vector<TCustomItem*> AppendListEntries(int count) = 0;
    // The appended entries' fields are set: a list that shows only some entries may now test
    // them.
    virtual void EntriesFilled(const std::vector<TCustomItem*>& entries) { (void)entries; }
    // False when no folder is selected, so that there is nowhere to add to.
    virtual bool HasFolder() { return true; }
};

} // namespace velmora
