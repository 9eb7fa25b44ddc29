#include "catalogue/TCustomItems.h"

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

} // namespace velmora
