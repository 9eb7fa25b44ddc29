#pragma once
// Appends found projects to the target's rows, skipping, when asked to, a folder that is
// already listed there (including those added earlier in the same search). The listed paths
// are gathered once when the search starts and kept up to date as entries are added, so a
// folder with tens of thousands of entries does not slow the search down.
#include <string>

#include "search/FoldedPathSet.h"
#include "search/FoundProjectTarget.h"

namespace velmora {

class FoundProjectAdder {
public:
    FoundProjectAdder(FoundProjectTarget& target, bool noDuplicates);

    // path: the project folder (CP932, ending in a separator); title: its game title.
    // True when an entry was appended.
    bool AddFoundProject(const std::string& path, const std::string& title);

private:
    FoundProjectTarget& target_;
    bool noDuplicates_;
    FoldedPathSet listed_;
};

} // namespace velmora
