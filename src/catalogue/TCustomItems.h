#pragma once
// One folder's entries: a singly linked list that starts at Head, a record held inside the
// list whose Next is the first entry, and ends at Tail (Head itself while the list is empty).
//
// Access by position walks from the front; a cursor remembers the last position reached, so
// that asking for rows in order (as a list view does while painting or scrolling) costs one
// step per row instead of a walk from the front. Every change of the list resets the cursor.
#include <cstdint>
#include <functional>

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
    // Removes and destroys the entry at a zero-based index inside 0..Count-1.
    void DeleteItem(int index);
    // The entry at a zero-based index, Head for -1, nullptr for any other index.
    TCustomItem* GetItem(int index);
    // Destroys every entry; the list becomes empty.
    void Clear();
    // Reorders the entries by `before` (a strict weak order), keeping the order of equal ones.
    void StableSort(const std::function<bool(const TCustomItem&, const TCustomItem&)>& before);

    TCustomItem Head;
    TCustomItem* Tail;
    int32_t Count = 0;

private:
    void ResetCursor();

    int cursorIndex_ = -1;    // position of cursorItem_ (-1: Head)
    TCustomItem* cursorItem_; // last entry reached by GetItem
};

} // namespace velmora
