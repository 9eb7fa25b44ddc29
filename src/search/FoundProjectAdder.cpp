/*
 * Each batch passes two filters, field limits and then, if wanted, duplicates, before the target
 * is asked for exactly as many entries as remain. Those are filled in order, then announced. The
 * set of folded paths carries over from one call to the next.
 */
#include "search/FoundProjectAdder.h"

#include "catalogue/FieldLimits.h"

namespace velmora {

FoundProjectAdder::FoundProjectAdder(FoundProjectTarget& target, bool noDuplicates)
    : target_(target), noDuplicates_(noDuplicates) {
    if (!noDuplicates_) {
        return;
    }
    const int rows = target_.ListedCount();
    // A negative count cast to size_t would become an enormous reservation.
    listed_.Reserve(static_cast<size_t>(rows > 0 ? rows : 0));
    for (int row = 0; row < rows; ++row) {
        listed_.Add(target_.ListedPath(row));
    }
}

bool FoundProjectAdder::AddFoundProject(const std::string& path, const std::string& title) {
    return AddFoundProjects({TitledProject{path, title}}) == 1;
}

int FoundProjectAdder::AddFoundProjects(const std::vector<TitledProject>& projects) {
    std::vector<const TitledProject*> accepted;
    accepted.reserve(projects.size());
    for (const TitledProject& project : projects) {
        // Tested before the duplicate check, so an over-long path never enters listed_ and is
        // counted again each time it turns up.
        if (!WithinFieldLimits(project.path, project.title)) {
            if (overLong_.size() < kOverLongKept) {
                overLong_.push_back({project.path.substr(0, kLongestPath + 1),
                                     project.title.substr(0, kLongestTitle + 1)});
            }
            ++overLongCount_;
            continue;
        }
        if (noDuplicates_) {
            if (listed_.Contains(project.path)) {
                continue;
            }
            // Recorded at once, so of "A/" and "a/" in one batch only the first is accepted.
            listed_.Add(project.path);
        }
        accepted.push_back(&project);
    }
    if (accepted.empty()) {
        return 0;
    }
    // Empty when no folder is selected: nothing is added then.
    std::vector<TCustomItem*> entries =
        target_.AppendListEntries(static_cast<int>(accepted.size()));
    for (size_t i = 0; i < entries.size() && i < accepted.size(); ++i) {
        entries[i]->SetField(0, accepted[i]->path);
        entries[i]->SetField(1, accepted[i]->title);
    }
    // Must follow the SetField calls, since a filtering list tests the fields here.
    target_.EntriesFilled(entries);
    return static_cast<int>(entries.size());
}

} // namespace velmora
