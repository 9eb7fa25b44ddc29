#pragma once
// Found projects straight into a folder's entry list, for callers without a list view.
#include "catalogue/TCustomItems.h"
#include "search/FoundProjectTarget.h"

namespace velmora {

class ItemsFoundProjectTarget : public FoundProjectTarget {
public:
    explicit ItemsFoundProjectTarget(TCustomItems& items) : items_(items) {}

    int ListedCount() override { return items_.Count; }
    std::string ListedPath(int index) override {
        TCustomItem* item = items_.GetItem(index);
        return item != nullptr ? item->GetField(0) : std::string();
    }
    std::vector<TCustomItem*> AppendListEntries(int count) override {
        std::vector<TCustomItem*> added;
        for (int i = 0; i < count; ++i) {
            added.push_back(items_.AddItem());
        }
        return added;
    }

private:
    TCustomItems& items_;
};

} // namespace velmora
