#include "catalogue/TCustomItems.h"

#include <gtest/gtest.h>

using velmora::TCustomItem;
using velmora::TCustomItems;

namespace {

// Follows Next from Head and checks the invariants: Count entries, ending at Tail.
std::vector<std::string> Walk(TCustomItems& list) {
    std::vector<std::string> fields;
    TCustomItem* last = &list.Head;
    for (TCustomItem* i = list.Head.Next; i != nullptr; i = i->Next) {
        fields.push_back(i->GetField(0));
        last = i;
    }
    EXPECT_EQ(static_cast<int>(fields.size()), list.Count);
    EXPECT_EQ(last, list.Tail);
    EXPECT_EQ(list.Tail->Next, nullptr);
    return fields;
}

void Fill(TCustomItems& list, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        list.AddItem()->SetField(0, n);
    }
}

} // namespace

TEST(TCustomItems, EmptyList) {
    TCustomItems list;
    EXPECT_EQ(list.Count, 0);
    EXPECT_EQ(list.Tail, &list.Head);
    EXPECT_EQ(list.GetItem(-1), &list.Head);
    EXPECT_EQ(list.GetItem(0), nullptr);
    EXPECT_EQ(list.GetItem(-2), nullptr);
    TCustomItem* first = list.AddItem();
    EXPECT_EQ(list.Head.Next, first);
    EXPECT_EQ(list.Tail, first);
    EXPECT_TRUE(first->Fields.empty());
    EXPECT_EQ(list.GetItem(1), nullptr); // Count
}

TEST(TCustomItems, InsertItemMovesTailOnlyAtTheEnd) {
    TCustomItems list;
    list.InsertItem(&list.Head)->SetField(0, "a"); // empty list: also the tail
    EXPECT_EQ(list.Tail->GetField(0), "a");
    list.InsertItem(list.Tail)->SetField(0, "c");
    EXPECT_EQ(list.Tail->GetField(0), "c");
    list.InsertItem(&list.Head)->SetField(0, "front");
    EXPECT_EQ(list.Tail->GetField(0), "c");
    list.InsertItem(list.GetItem(1))->SetField(0, "b");
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"front", "a", "b", "c"}));
}

TEST(TCustomItems, DeleteItemKeepsTheInvariants) {
    TCustomItems list;
    Fill(list, {"a", "b", "c", "d"});
    list.DeleteItem(3); // last: the previous entry becomes Tail
    EXPECT_EQ(list.Tail->GetField(0), "c");
    list.DeleteItem(0);
    list.DeleteItem(1);
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"b"}));
    list.DeleteItem(0); // the only entry: back to an empty list that appends correctly
    EXPECT_EQ(list.Tail, &list.Head);
    EXPECT_EQ(list.Head.Next, nullptr);
    Fill(list, {"x"});
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"x"}));
}

TEST(TCustomItems, ClearTwiceThenAppend) {
    TCustomItems list;
    Fill(list, {"a", "b"});
    list.Clear();
    list.Clear();
    EXPECT_EQ(list.Count, 0);
    EXPECT_EQ(list.Tail, &list.Head);
    Fill(list, {"c"});
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"c"}));
}

TEST(TCustomItems, GetItemAfterChangesAndOutOfOrder) {
    // The position cursor must never hand out a stale entry.
    TCustomItems list;
    Fill(list, {"0", "1", "2", "3", "4"});
    EXPECT_EQ(list.GetItem(3)->GetField(0), "3");
    EXPECT_EQ(list.GetItem(1)->GetField(0), "1"); // backwards
    EXPECT_EQ(list.GetItem(4)->GetField(0), "4");
    list.DeleteItem(2);
    EXPECT_EQ(list.GetItem(2)->GetField(0), "3");
    list.InsertItem(list.GetItem(0))->SetField(0, "new");
    EXPECT_EQ(list.GetItem(1)->GetField(0), "new");
    EXPECT_EQ(list.GetItem(4)->GetField(0), "4");
    list.Clear();
    EXPECT_EQ(list.GetItem(0), nullptr);
    Fill(list, {"z"});
    EXPECT_EQ(list.GetItem(0)->GetField(0), "z");
    for (int i = 0; i < list.Count; ++i) {
        EXPECT_NE(list.GetItem(i), nullptr);
    }
}

TEST(TCustomItem, Fields) {
    TCustomItem item;
    item.SetField(3, "v");
    EXPECT_EQ(item.Fields, (std::vector<std::string>{"", "", "", "v"}));
    TCustomItem two;
    two.SetField(1, "title"); // field 0 stays empty
    EXPECT_EQ(two.Fields.size(), 2u);
    EXPECT_EQ(two.GetField(0), "");
    EXPECT_EQ(two.GetField(1), "title");
    EXPECT_EQ(two.GetField(5), "");
    two.SetField(0, "path");
    EXPECT_EQ(two.Fields.size(), 2u);
}
