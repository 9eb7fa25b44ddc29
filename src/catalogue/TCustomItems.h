#pragma once
// One folder's entries: a singly linked list that starts at Head, a record held inside the
// list whose Next is the first entry, and ends at Tail (Head itself while the list is empty).
//
// Beside the links the list keeps a row index: the entries of a leading run of positions, so
// that asking for any row (as a list view does while painting or scrolling, in either
// direction) costs one step once the run reaches it. A change keeps the run up to the first
// position it touches; the run grows again from there when a later row is asked for.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "catalogue/TCustomItem.h"

namespace velmora {

class TCustomItems {
public:
    TCustomItems();
    ~TCustomItems();
    TCustomItems(const TCustomItems&) = delete;
    TCustomItems& operator=(const TCustomItems&) = delete;

    // Appends a new entry with no fields after Tail.
    TCustomItem* AddItem();
    // Inserts a new entry with no fields directly after `after` (an entry of this list or Head).
    TCustomItem* InsertItem(TCustomItem* after);
    // Inserts `count` new entries with no fields directly after the entry at a zero-based
    // index (-1: at the front), in order; returns them. Nothing for an index outside -1..Count-1.
    std::vector<TCustomItem*> InsertItems(int index, int count);
    // Removes and destroys the entry at a zero-based index inside 0..Count-1.
    void DeleteItem(int index);
    // Removes and destroys the entries at these indexes (ascending, each once) in one walk;
    // indexes outside 0..Count-1 are passed over.
    void DeleteItems(const std::vector<int>& indexes);
    // The entry at a zero-based index, Head for -1, nullptr for any other index.
    TCustomItem* GetItem(int index);
    // Every entry in order, through the row index (completed first); valid until the next
    // change of the list.
    std::span<TCustomItem* const> InOrder();
    // Destroys every entry; the list becomes empty.
    void Clear();
    // Reorders the entries by `before` (a strict weak order), keeping the order of equal ones.
    void StableSort(const std::function<bool(const TCustomItem&, const TCustomItem&)>& before);
    // Links the entries anew in the given order: every entry of this list, each exactly once.
    void Reorder(const std::vector<TCustomItem*>& order);

    TCustomItem Head;
    TCustomItem* Tail;
    int32_t Count = 0;

private:
    // The row index is right for the positions before `position` and nothing after.
    void ForgetRowsFrom(int position);

    std::vector<TCustomItem*> rows_; // rows_[i] is the entry at position i, for a leading run
};

} // namespace velmora
