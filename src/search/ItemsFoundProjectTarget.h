#pragma once
// Found projects straight into a folder's entry list, for callers without a list view.
#include "catalogue/TCustomItems.h"
#include "search/FoundProjectTarget.h"

namespace velmora {

class ItemsFoundProjectTarget : public FoundProjectTarget {
public:
    explicit ItemsFoundProjectTarget(TCustomItems& items) : items_(items) {}

    int RowCount() override { return items_.Count; }
    std::string RowPath(int row) override {
        TCustomItem* item = items_.GetItem(row);
        return item != nullptr ? item->GetField(0) : std::string();
    }
    TCustomItem* AppendListEntry() override { return items_.AddItem(); }

private:
    TCustomItems& items_;
};

} // namespace velmora
