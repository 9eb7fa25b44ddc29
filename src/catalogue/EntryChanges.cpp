/*
 * Carries out edits on the entry lists of folders and returns for each an object that can undo and
 * redo it, or null when there is nothing to undo. A change holds no pointers to folders or
 * entries: it keeps the folder's place, positions and, where entries come or go, copies of their
 * fields, because an undone removal creates new entry objects. Positions are valid only for the
 * list as it stood right around the change, so changes must be undone in reverse order and redone
 * in the order they were made. Some functions make the edit themselves, while EntriesAdded and
 * EntriesReorderedSince record one the caller has already made.
 */
#include "catalogue/EntryChanges.h"

#include <algorithm>
#include <numeric>

#include "catalogue/ProjectOrder.h"

namespace velmora {
namespace {

// Looks the folder up anew on each Undo and Redo. Null means the place leads to no folder or the
// folder has no list, and the callers then leave the entries alone.
TCustomItems* ItemsAt(const FolderTree& tree, const FolderPlace& place) {
    Folder* folder = FolderAtPlace(tree, place);
    return folder != nullptr ? folder->Items() : nullptr;
}

// Puts entries with these fields at these positions (ascending) of a list, each where it
// stood: every run of following positions goes in as one block.
void InsertAtPositions(TCustomItems& items, const std::vector<int>& positions,
                       const std::vector<EntryFields>& fields) {
    // Ascending order is what makes the stored positions right: each run goes in once everything
    // before it is back. With a, d, e left after removing 1, 2 and 5 from a to f, the first run
    // goes in after position 0 and the second after position 4, which restores all six places. A
    // run starting at 0 passes -1 to InsertItems.
    size_t i = 0;
    while (i < positions.size()) {
        size_t end = i + 1;
        while (end < positions.size() && positions[end] == positions[end - 1] + 1) {
            ++end;
        }
        const int count = static_cast<int>(end - i);
        std::vector<TCustomItem*> made = items.InsertItems(positions[i] - 1, count);
        for (size_t k = 0; k < made.size(); ++k) {
            SetFields(*made[k], fields[i + k]);
        }
        i = end;
    }
}

// Run(3, 2) gives 3, 4. The count must not be negative, since it is converted to an unsigned size.
std::vector<int> Run(int first, int count) {
    std::vector<int> positions(static_cast<size_t>(count));
    std::iota(positions.begin(), positions.end(), first);
    return positions;
}

// Holds one group for each folder that lost entries. There must be at least one group, because
// Undo and Redo take the site's folder from the first; RemoveEntries and ClearEntries return null
// rather than build an empty change.
class EntriesRemoved : public CatalogueChange {
public:
    struct Group {
        FolderPlace folder;
        // Ascending and without duplicates, in step with `fields`: fields[k] belongs to the entry
        // that stood at positions[k].
        std::vector<int> positions;
        std::vector<EntryFields> fields;
    };
    explicit EntriesRemoved(std::vector<Group> groups) : groups_(std::move(groups)) {}

    ChangeSite Undo(FolderTree& tree) override {
        ChangeSite site;
        for (const Group& group : groups_) {
            if (TCustomItems* items = ItemsAt(tree, group.folder)) {
                InsertAtPositions(*items, group.positions, group.fields);
            }
            site.entries.push_back({group.folder, group.positions});
        }
        site.folder = groups_.front().folder;
        return site;
    }
    ChangeSite Redo(FolderTree& tree) override {
        for (const Group& group : groups_) {
            if (TCustomItems* items = ItemsAt(tree, group.folder)) {
                items->DeleteItems(group.positions);
            }
        }
        // The removed entries have no rows any more, so the site names the folder alone.
        return {groups_.front().folder, {}};
    }

private:
    std::vector<Group> groups_;
};

// Covers one unbroken block of entries starting at `first_`. Undo needs just the range, but Redo
// has to create the entries again, hence the stored fields.
class EntriesPutIn : public CatalogueChange {
public:
    EntriesPutIn(FolderPlace folder, int first, std::vector<EntryFields> fields)
        : folder_(std::move(folder)), first_(first), fields_(std::move(fields)) {}

    ChangeSite Undo(FolderTree& tree) override {
        if (TCustomItems* items = ItemsAt(tree, folder_)) {
            items->DeleteItems(Run(first_, Count()));
        }
        return {folder_, {}};
    }
    ChangeSite Redo(FolderTree& tree) override {
        const std::vector<int> positions = Run(first_, Count());
        if (TCustomItems* items = ItemsAt(tree, folder_)) {
            InsertAtPositions(*items, positions, fields_);
        }
        return {folder_, {{folder_, positions}}};
    }

private:
    int Count() const { return static_cast<int>(fields_.size()); }

    FolderPlace folder_;
    int first_;
    std::vector<EntryFields> fields_;
};

// Stores the reordering as a permutation, so it still applies when other undone and redone changes
// have replaced the entry objects. With order 2, 0, 1, Redo turns A B C into C A B, and Undo puts
// C back at 2, A at 0 and B at 1.
class EntriesReordered : public CatalogueChange {
public:
    // order[i]: the position before the change of the entry at position i after it.
    EntriesReordered(FolderPlace folder, std::vector<int> order, std::vector<int> movedBefore,
                     std::vector<int> movedAfter)
        : folder_(std::move(folder)), order_(std::move(order)),
          movedBefore_(std::move(movedBefore)), movedAfter_(std::move(movedAfter)) {}

    ChangeSite Undo(FolderTree& tree) override {
        if (TCustomItems* items = ItemsAt(tree, folder_); Fits(items)) {
            std::span<TCustomItem* const> now = items->InOrder();
            std::vector<TCustomItem*> before(now.size());
            for (size_t i = 0; i < order_.size(); ++i) {
                before[static_cast<size_t>(order_[i])] = now[i];
            }
            items->Reorder(before);
        }
        return Site(movedBefore_);
    }
    ChangeSite Redo(FolderTree& tree) override {
        if (TCustomItems* items = ItemsAt(tree, folder_); Fits(items)) {
            std::span<TCustomItem* const> now = items->InOrder();
            std::vector<TCustomItem*> after(now.size());
            for (size_t i = 0; i < order_.size(); ++i) {
                after[i] = now[static_cast<size_t>(order_[i])];
            }
            items->Reorder(after);
        }
        return Site(movedAfter_);
    }

private:
    // The permutation indexes straight into the list, so a list of another length would be read or
    // written out of bounds. When this fails, the order stays as it is and the site is still
    // returned.
    bool Fits(const TCustomItems* items) const {
        return items != nullptr && static_cast<size_t>(items->Count) == order_.size();
    }
    // Sorting passes no moved positions, and the site then names the folder without any entries.
    ChangeSite Site(const std::vector<int>& moved) const {
        ChangeSite site{folder_, {}};
        if (!moved.empty()) {
            site.entries.push_back({folder_, moved});
        }
        return site;
    }

    FolderPlace folder_;
    std::vector<int> order_;
    std::vector<int> movedBefore_;
    std::vector<int> movedAfter_;
};

// The change from the order `before` to the list's order now; null when it is the same.
std::unique_ptr<CatalogueChange> ReorderedFrom(const Folder& folder,
                                               const std::vector<TCustomItem*>& before,
                                               std::vector<int> movedBefore,
                                               std::vector<int> movedAfter) {
    // The folder must have a list, and `before` must hold the very entry objects that are in it
    // now, since each lookup below is used without a check.
    std::span<TCustomItem* const> now = folder.Items()->InOrder();
    if (std::equal(now.begin(), now.end(), before.begin(), before.end())) {
        return nullptr;
    }
    std::vector<std::pair<TCustomItem*, int>> positionOf;
    positionOf.reserve(before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        positionOf.emplace_back(before[i], static_cast<int>(i));
    }
    // Sorting by pointer lets each entry's old position be found by binary search instead of a
    // scan of the whole list.
    std::sort(positionOf.begin(), positionOf.end());
    std::vector<int> order;
    order.reserve(now.size());
    for (TCustomItem* entry : now) {
        // Positions start at 0, so the pair (entry, 0) sorts no later than the stored pair of that
        // entry, and lower_bound lands exactly on it.
        auto found =
            std::lower_bound(positionOf.begin(), positionOf.end(), std::make_pair(entry, 0));
        order.push_back(found->second);
    }
    return std::make_unique<EntriesReordered>(PlaceOf(&folder), std::move(order),
                                              std::move(movedBefore), std::move(movedAfter));
}

} // namespace

// Compares entry objects, not their fields, so `before` must be a copy of the list's pointers
// taken before the reordering. A different count gives null.
std::unique_ptr<CatalogueChange> EntriesReorderedSince(const Folder& folder,
                                                       const std::vector<TCustomItem*>& before) {
    if (folder.Items() == nullptr || static_cast<size_t>(folder.Items()->Count) != before.size()) {
        return nullptr;
    }
    return ReorderedFrom(folder, before, {}, {});
}

EntryFields FieldsOf(const TCustomItem& entry) {
    return entry.Fields;
}

void SetFields(TCustomItem& entry, const EntryFields& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        entry.SetField(static_cast<int>(i), fields[i]);
    }
}

std::unique_ptr<CatalogueChange>
RemoveEntries(const std::vector<std::pair<Folder*, std::vector<int>>>& removals) {
    std::vector<EntriesRemoved::Group> groups;
    for (const auto& [folder, wanted] : removals) {
        TCustomItems* items = folder != nullptr ? folder->Items() : nullptr;
        if (items == nullptr) {
            continue;
        }
        // Sorting and removing duplicates gives the ascending positions that undoing relies on: 4,
        // -1, 1, 1 in a list of five records 1 and 4, the negative one being dropped in the loop
        // below.
        std::vector<int> positions = wanted;
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        EntriesRemoved::Group group{PlaceOf(folder), {}, {}};
        for (int position : positions) {
            if (TCustomItem* entry = position >= 0 ? items->GetItem(position) : nullptr) {
                group.positions.push_back(position);
                group.fields.push_back(FieldsOf(*entry));
            }
        }
        if (group.positions.empty()) {
            continue;
        }
        // Comes after the loop because the fields have to be copied while the entries are still in
        // the list, and the positions refer to the list before any deletion.
        items->DeleteItems(group.positions);
        groups.push_back(std::move(group));
    }
    if (groups.empty()) {
        return nullptr;
    }
    return std::make_unique<EntriesRemoved>(std::move(groups));
}

std::unique_ptr<CatalogueChange> ClearEntries(Folder& folder) {
    TCustomItems* items = folder.Items();
    if (items == nullptr || items->Count == 0) {
        if (items != nullptr) {
            items->Clear();
        }
        return nullptr;
    }
    // The whole list becomes one group, with positions and fields both taken before Clear.
    EntriesRemoved::Group group{PlaceOf(&folder), Run(0, items->Count), {}};
    group.fields.reserve(static_cast<size_t>(items->Count));
    for (TCustomItem* entry : items->InOrder()) {
        group.fields.push_back(FieldsOf(*entry));
    }
    items->Clear();
    std::vector<EntriesRemoved::Group> groups;
    groups.push_back(std::move(group));
    return std::make_unique<EntriesRemoved>(std::move(groups));
}

// Leaves the list unchanged and copies the fields as they are now, so call it once the new entries
// are filled in. A range that is empty or not wholly inside the list gives null.
std::unique_ptr<CatalogueChange> EntriesAdded(const Folder& folder, int first, int count) {
    TCustomItems* items = folder.Items();
    if (items == nullptr || count <= 0 || first < 0 || first + count > items->Count) {
        return nullptr;
    }
    std::vector<EntryFields> fields;
    fields.reserve(static_cast<size_t>(count));
    for (int i = first; i < first + count; ++i) {
        fields.push_back(FieldsOf(*items->GetItem(i)));
    }
    return std::make_unique<EntriesPutIn>(PlaceOf(&folder), first, std::move(fields));
}

std::unique_ptr<CatalogueChange> AppendEntries(Folder& folder,
                                               const std::vector<EntryFields>& entries) {
    // A folder without a list passes 0 here, and InsertEntries then returns null.
    return InsertEntries(folder, folder.Items() != nullptr ? folder.Items()->Count : 0, entries);
}

std::unique_ptr<CatalogueChange> InsertEntries(Folder& folder, int before,
                                               const std::vector<EntryFields>& entries) {
    TCustomItems* items = folder.Items();
    if (items == nullptr || entries.empty()) {
        return nullptr;
    }
    // The clamped position is also the one recorded, so Undo deletes the rows that were really
    // filled. InsertItems is given the row ahead of the block, which is -1 for the top of the
    // list.
    const int first = std::clamp(before, 0, static_cast<int>(items->Count));
    std::vector<TCustomItem*> made =
        items->InsertItems(first - 1, static_cast<int>(entries.size()));
    for (size_t i = 0; i < made.size(); ++i) {
        SetFields(*made[i], entries[i]);
    }
    return std::make_unique<EntriesPutIn>(PlaceOf(&folder), first, entries);
}

std::unique_ptr<CatalogueChange> SortFolderEntries(Folder& folder, int column, int tag) {
    TCustomItems* items = folder.Items();
    if (items == nullptr) {
        return nullptr;
    }
    std::span<TCustomItem* const> now = items->InOrder();
    // The span is merely a view, so the old order is copied out before the sort rearranges the
    // list.
    const std::vector<TCustomItem*> before(now.begin(), now.end());
    SortEntries(*items, column, tag);
    return ReorderedFrom(folder, before, {}, {});
}

// `before` counts in the list as it stands before the move, and the moved entries keep their
// relative order. Moving 0 and 3 of A B C D E before 2 gives B A D C E, so the moved rows end up
// at 1 and 2.
std::unique_ptr<CatalogueChange> MoveEntriesWithin(Folder& folder,
                                                   const std::vector<int>& positions, int before) {
    TCustomItems* items = folder.Items();
    if (items == nullptr || positions.empty()) {
        return nullptr;
    }
    std::span<TCustomItem* const> now = items->InOrder();
    const std::vector<TCustomItem*> old(now.begin(), now.end());
    const int count = static_cast<int>(old.size());
    before = std::clamp(before, 0, count);
    std::vector<bool> moving(old.size(), false);
    std::vector<int> movedBefore;
    for (int position : positions) {
        // Positions outside the list and repeated ones are dropped, so each entry enters the new
        // order exactly once.
        if (position >= 0 && position < count && !moving[static_cast<size_t>(position)]) {
            moving[static_cast<size_t>(position)] = true;
            movedBefore.push_back(position);
        }
    }
    std::sort(movedBefore.begin(), movedBefore.end());
    std::vector<TCustomItem*> order;
    order.reserve(old.size());
    int firstMoved = -1;
    // Runs one step past the last entry so that a target equal to the count, the end of the list,
    // is reached as well.
    for (int i = 0; i <= count; ++i) {
        // The block goes in ahead of the entry at the target. If that entry is itself moving, it
        // is skipped below and the block simply takes its place.
        if (i == before) {
            firstMoved = static_cast<int>(order.size());
            for (int position : movedBefore) {
                order.push_back(old[static_cast<size_t>(position)]);
            }
        }
        if (i < count && !moving[static_cast<size_t>(i)]) {
            order.push_back(old[static_cast<size_t>(i)]);
        }
    }
    std::vector<int> movedAfter = Run(firstMoved, static_cast<int>(movedBefore.size()));
    // Dropping a block where it already stands, such as row 1 before row 1 or row 2, changes
    // nothing and leaves no change to undo. The same holds when no valid position was given.
    if (order == old) {
        return nullptr;
    }
    items->Reorder(order);
    // Must follow Reorder, because the permutation is worked out from the list's present order
    // against `old`.
    return ReorderedFrom(folder, old, std::move(movedBefore), std::move(movedAfter));
}

} // namespace velmora
