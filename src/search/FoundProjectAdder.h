#pragma once
// Appends found projects to the target's rows, skipping, when asked to, a folder that is
// already listed there (including those added earlier in the same search). The listed paths
// are gathered once when the search starts and kept up to date as entries are added, so a
// folder with tens of thousands of entries does not slow the search down. Projects handed
// over together are appended together, so the list takes them in with one change. A project
// whose path or title is beyond its limit (FieldLimits.h) is not added, and is kept to be named.
#include <string>
#include <vector>

#include "search/FoldedPathSet.h"
#include "search/FoundProjectTarget.h"

namespace velmora {

// A found project as the catalogue keeps it: its folder (CP932, ending in a separator) and
// its game title.
struct TitledProject {
    std::string path;
    std::string title;
};

class FoundProjectAdder {
public:
    FoundProjectAdder(FoundProjectTarget& target, bool noDuplicates);

    // True when an entry was appended.
    bool AddFoundProject(const std::string& path, const std::string& title);
    // In the given order; returns how many entries were appended.
    int AddFoundProjects(const std::vector<TitledProject>& projects);

    // The projects left out for a field beyond its limit: the first kOverLongKept of them, each
    // field cut to one byte past its limit (enough to name it), and how many there were.
    static constexpr std::size_t kOverLongKept = 10;
    const std::vector<TitledProject>& OverLong() const { return overLong_; }
    int OverLongCount() const { return overLongCount_; }

private:
    FoundProjectTarget& target_;
    bool noDuplicates_;
    FoldedPathSet listed_;
    std::vector<TitledProject> overLong_;
    int overLongCount_ = 0;
};

} // namespace velmora
