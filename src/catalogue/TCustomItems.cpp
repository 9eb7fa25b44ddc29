/*
 * Keeps a linked list of entries and, beside it, rows_, a vector of the entries at the leading
 * positions, so that a row can be found without walking the links. GetItem extends rows_ on
 * demand; a change of the list cuts it back to the positions that still hold, or leaves it
 * complete where the new order is known. The list owns its entries: they are created here and
 * destroyed by the delete methods and Clear. Links, Tail, Count and rows_ must agree again before
 * a method returns, since the next call relies on them together.
 */
#include "catalogue/TCustomItems.h"

#include <algorithm>

namespace velmora {

// Tail starts at Head, so the first AddItem can write Tail->Next without a case for the empty
// list.
TCustomItems::TCustomItems() : Tail(&Head) {
    NoteCatalogueChange(); // a new list may stand where a removed one was
}

TCustomItems::~TCustomItems() {
    Clear();
}

// Shortens the run and never extends it: with 10 rows known, position 4 keeps rows 0 to 3, and
// position 12 changes nothing.
void TCustomItems::ForgetRowsFrom(int position) {
    if (position < static_cast<int>(rows_.size())) {
        rows_.resize(static_cast<size_t>(position > 0 ? position : 0));
    }
}

TCustomItem* TCustomItems::AddItem() {
    NoteCatalogueChange();
    auto* item = new TCustomItem;
    Tail->Next = item;
    Tail = item;
    // A complete index grows with the list, so a search's appends keep every row one step away.
    if (static_cast<int>(rows_.size()) == Count) {
        rows_.push_back(item);
    }
    ++Count;
    return item;
}

TCustomItem* TCustomItems::InsertItem(TCustomItem* after) {
    // Covers the empty list too, where Tail is Head. AddItem moves Tail, which the code below does
    // not do.
    if (after == Tail) {
        return AddItem();
    }
    NoteCatalogueChange();
    auto* item = new TCustomItem;
    item->Next = after->Next;
    after->Next = item;
    ++Count;
    // The position of `after` is not known here; only Head's is.
    ForgetRowsFrom(0);
    return item;
}

std::vector<TCustomItem*> TCustomItems::InsertItems(int index, int count) {
    std::vector<TCustomItem*> inserted;
    // For -1 this is Head, so the front needs no case of its own. The call also fills the run
    // through index, and those rows stay known after the insertion.
    TCustomItem* previous = GetItem(index);
    if (previous == nullptr || count <= 0) {
        return inserted;
    }
    NoteCatalogueChange();
    inserted.reserve(static_cast<size_t>(count));
    TCustomItem* following = previous->Next;
    for (int i = 0; i < count; ++i) {
        auto* item = new TCustomItem;
        previous->Next = item;
        previous = item;
        inserted.push_back(item);
    }
    previous->Next = following;
    if (following == nullptr) {
        Tail = previous;
    }
    Count += count;
    ForgetRowsFrom(index + 1);
    return inserted;
}

void TCustomItems::DeleteItem(int index) {
    if (index < 0 || index >= Count) {
        return;
    }
    NoteCatalogueChange();
    TCustomItem* previous = GetItem(index - 1);
    TCustomItem* removed = previous->Next;
    previous->Next = removed->Next;
    delete removed;
    if (previous->Next == nullptr) {
        Tail = previous;
    }
    --Count;
    ForgetRowsFrom(index);
}

void TCustomItems::DeleteItems(const std::vector<int>& indexes) {
    // Leading negative indexes are skipped. As the indexes ascend, a first usable one past the end
    // means there is nothing to remove, and no change is counted.
    auto first = std::find_if(indexes.begin(), indexes.end(), [](int i) { return i >= 0; });
    if (first == indexes.end() || *first >= Count) {
        return;
    }
    NoteCatalogueChange();
    const int firstIndex = *first;
    // One walk from the entry before the first removed one; `position` is the original
    // position of previous->Next.
    TCustomItem* previous = GetItem(firstIndex - 1);
    int position = firstIndex;
    int removedCount = 0;
    // With 5 entries and indexes 1 and 3, previous starts at entry 0 and position at 1. Entry 1
    // goes and position becomes 2; one step then puts previous on old entry 2, and old entry 3
    // goes.
    for (auto it = first; it != indexes.end(); ++it) {
        const int wanted = *it;
        if (wanted >= Count) { // Count is still the number before the walk
            break;
        }
        if (wanted < position) {
            continue; // repeated or out of order: already behind the walk
        }
        while (position < wanted) {
            previous = previous->Next;
            ++position;
        }
        TCustomItem* removed = previous->Next;
        previous->Next = removed->Next;
        delete removed;
        ++position;
        ++removedCount;
    }
    if (previous->Next == nullptr) {
        Tail = previous;
    }
    Count -= removedCount;
    ForgetRowsFrom(firstIndex);
}

TCustomItem* TCustomItems::GetItem(int index) {
    if (index == -1) {
        return &Head;
    }
    if (index < 0 || index >= Count) {
        return nullptr;
    }
    // Extend the index from its last known entry up to the wanted row.
    if (index >= static_cast<int>(rows_.size())) {
        rows_.reserve(static_cast<size_t>(Count));
        TCustomItem* item = rows_.empty() ? Head.Next : rows_.back()->Next;
        // With rows 0 to 4 known, asking for row 7 appends three entries. The check against Count
        // keeps item from being null when it is appended.
        while (static_cast<int>(rows_.size()) <= index) {
            rows_.push_back(item);
            item = item->Next;
        }
    }
    return rows_[static_cast<size_t>(index)];
}

std::span<TCustomItem* const> TCustomItems::InOrder() {
    if (Count == 0) {
        return {};
    }
    GetItem(Count - 1);
    return std::span<TCustomItem* const>(rows_.data(), static_cast<size_t>(Count));
}

void TCustomItems::Clear() {
    NoteCatalogueChange();
    TCustomItem* item = Head.Next;
    while (item != nullptr) {
        // Next has to be read before the entry that holds it is destroyed.
        TCustomItem* next = item->Next;
        delete item;
        item = next;
    }
    Head.Next = nullptr;
    Tail = &Head;
    Count = 0;
    rows_.clear();
    rows_.shrink_to_fit();
}

void TCustomItems::StableSort(
    const std::function<bool(const TCustomItem&, const TCustomItem&)>& before) {
    std::vector<TCustomItem*> entries;
    entries.reserve(static_cast<size_t>(Count));
    for (TCustomItem* item = Head.Next; item != nullptr; item = item->Next) {
        entries.push_back(item);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const TCustomItem* a, const TCustomItem* b) { return before(*a, *b); });
    Reorder(entries);
}

// Count stays as it is and the old links are not consulted. An entry left out would be lost
// without being destroyed, and one given twice would cut off those between its two places.
void TCustomItems::Reorder(const std::vector<TCustomItem*>& order) {
    NoteCatalogueChange();
    TCustomItem* previous = &Head;
    for (TCustomItem* item : order) {
        previous->Next = item;
        previous = item;
    }
    previous->Next = nullptr;
    Tail = previous;
    // The new order is the index itself.
    rows_ = order;
}

} // namespace velmora
