#include "catalogue/TCustomItems.h"

#include <algorithm>
#include <vector>

namespace velmora {

TCustomItems::TCustomItems() : Tail(&Head), cursorItem_(&Head) {}

TCustomItems::~TCustomItems() {
    Clear();
}

void TCustomItems::ResetCursor() {
    cursorIndex_ = -1;
    cursorItem_ = &Head;
}

TCustomItem* TCustomItems::AddItem() {
    auto* item = new TCustomItem;
    Tail->Next = item;
    Tail = item;
    ++Count;
    ResetCursor();
    return item;
}

TCustomItem* TCustomItems::InsertItem(TCustomItem* after) {
    auto* item = new TCustomItem;
    item->Next = after->Next;
    after->Next = item;
    ++Count;
    if (after == Tail) {
        Tail = item;
    }
    ResetCursor();
    return item;
}

void TCustomItems::DeleteItem(int index) {
    if (index < 0 || index >= Count) {
        return;
    }
    TCustomItem* previous = GetItem(index - 1);
    TCustomItem* removed = previous->Next;
    previous->Next = removed->Next;
    delete removed;
    if (previous->Next == nullptr) {
        Tail = previous;
    }
    --Count;
    ResetCursor();
}

TCustomItem* TCustomItems::GetItem(int index) {
    if (index == -1) {
        return &Head;
    }
    if (index < 0 || index >= Count) {
        return nullptr;
    }
    // Walk on from the cursor when it stands at or before the wanted row, else from the front.
    if (cursorIndex_ > index) {
        ResetCursor();
    }
    while (cursorIndex_ < index) {
        cursorItem_ = cursorItem_->Next;
        ++cursorIndex_;
    }
    return cursorItem_;
}

void TCustomItems::Clear() {
    TCustomItem* item = Head.Next;
    while (item != nullptr) {
        TCustomItem* next = item->Next;
        delete item;
        item = next;
    }
    Head.Next = nullptr;
    Tail = &Head;
    Count = 0;
    ResetCursor();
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
    TCustomItem* previous = &Head;
    for (TCustomItem* item : entries) {
        previous->Next = item;
        previous = item;
    }
    previous->Next = nullptr;
    Tail = previous;
    ResetCursor();
}

} // namespace velmora
