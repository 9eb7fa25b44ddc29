#include "search/FoundProjectAdder.h"

namespace velmora {

FoundProjectAdder::FoundProjectAdder(FoundProjectTarget& target, bool noDuplicates)
    : target_(target), noDuplicates_(noDuplicates) {
    if (!noDuplicates_) {
        return;
    }
    const int rows = target_.RowCount();
    listed_.Reserve(static_cast<size_t>(rows > 0 ? rows : 0));
    // In row order: the list's cursor makes that one step per row.
    for (int row = 0; row < rows; ++row) {
        listed_.Add(target_.RowPath(row));
    }
}

bool FoundProjectAdder::AddFoundProject(const std::string& path, const std::string& title) {
    if (noDuplicates_) {
        if (listed_.Contains(path)) {
            return false;
        }
        listed_.Add(path);
    }
    TCustomItem* entry = target_.AppendListEntry();
    if (entry == nullptr) {
        return false; // no folder to add to
    }
    entry->SetField(0, path);
    entry->SetField(1, title);
    return true;
}

} // namespace velmora
