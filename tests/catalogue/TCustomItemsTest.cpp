#include "catalogue/TCustomItems.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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
    // The row index must never hand out a stale entry.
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

// Fields are kept inside the entry while short and in an allocation of their own otherwise; every
// shape reads back as written, also when a change moves them from one to the other.
TEST(TCustomItem, FieldsOfEveryShapeReadBackAsWritten) {
    const std::string longPath = "/" + std::string(300, 'p') + "/";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {""},
        {"/g/a/", "Title"},
        {std::string(41, 'x'), ""},   // the most that stays inside: 2 + 41 + 1 bytes
        {std::string(42, 'x'), ""},   // one more byte
        {std::string(255, 'x'), "t"}, // the longest field with a one-byte length
        {std::string(256, 'x'), "t"}, // longer
        {longPath, "\x83\x68\x83\x89\x83\x53\x83\x93", "", "x"},
        std::vector<std::string>(127, "f"), // the most fields a count byte holds
        std::vector<std::string>(128, ""),
    };
    for (const std::vector<std::string>& fields : cases) {
        TCustomItem item;
        std::vector<std::string_view> views(fields.begin(), fields.end());
        item.SetFields(views);
        EXPECT_EQ(item.Fields, fields) << fields.size() << " fields";
        EXPECT_EQ(std::vector<std::string>(item.Fields), fields);
        // Field by field into an entry that had other fields: the same result.
        TCustomItem built;
        built.SetFields({longPath, "old"});
        for (std::size_t i = 0; i < fields.size(); ++i) {
            built.SetField(static_cast<int>(i), fields[i]);
        }
        std::vector<std::string> expected = fields;
        if (expected.size() < 2) {
            expected.resize(2);
            expected[0] = fields.empty() ? longPath : fields[0];
            expected[1] = "old";
        }
        EXPECT_EQ(built.Fields, expected) << fields.size() << " fields";
    }
    // A field set from the entry's own text, inside and outside.
    TCustomItem item;
    item.SetFields({"/g/a/", "t"});
    item.SetField(1, item.Field(0));
    item.SetField(2, item.Field(1).substr(1));
    EXPECT_EQ(item.Fields, (std::vector<std::string>{"/g/a/", "/g/a/", "g/a/"}));
    item.SetField(0, longPath);
    item.SetField(1, item.Field(0));
    EXPECT_EQ(item.Fields, (std::vector<std::string>{longPath, longPath, "g/a/"}));
    item.SetFields({"a", "b"});
    EXPECT_EQ(item.Fields, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(item.Field(-1), "");
    EXPECT_EQ(item.Field(2), "");
}

TEST(TCustomItems, BulkInsertAndDelete) {
    TCustomItems list;
    // Into an empty list, at the front: also the tail.
    std::vector<TCustomItem*> added = list.InsertItems(-1, 2);
    ASSERT_EQ(added.size(), 2u);
    added[0]->SetField(0, "a");
    added[1]->SetField(0, "d");
    EXPECT_EQ(list.Tail, added[1]);
    // In the middle, in order.
    added = list.InsertItems(0, 2);
    added[0]->SetField(0, "b");
    added[1]->SetField(0, "c");
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    // After the last entry: the tail moves.
    list.InsertItems(3, 1)[0]->SetField(0, "e");
    EXPECT_EQ(list.Tail->GetField(0), "e");
    EXPECT_TRUE(list.InsertItems(5, 1).empty()); // no entry at that index
    EXPECT_TRUE(list.InsertItems(-2, 1).empty());
    EXPECT_EQ(list.Count, 5);

    // Scattered, the first and the last included; indexes past the end are passed over.
    list.DeleteItems({0, 2, 4, 9});
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(list.Tail->GetField(0), "d");
    list.DeleteItems({});
    list.DeleteItems({0, 1});
    EXPECT_EQ(Walk(list), std::vector<std::string>{});
    EXPECT_EQ(list.Tail, &list.Head);
    Fill(list, {"x"});
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"x"}));
}

// Every operation, in a long random sequence, against a plain vector: any row asked for, in
// any direction, must be the entry at that position, whatever changed before.
TEST(TCustomItems, RowsStayRightThroughEveryKindOfChange) {
    TCustomItems list;
    std::vector<TCustomItem*> model;
    unsigned seed = 12345;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return bound == 0 ? 0u : (seed >> 8) % bound;
    };
    int name = 0;
    for (int step = 0; step < 4000; ++step) {
        const int count = static_cast<int>(model.size());
        switch (next(8)) {
        case 0:
            model.push_back(list.AddItem());
            break;
        case 1: {
            int after = static_cast<int>(next(count + 1)) - 1;
            TCustomItem* item = list.InsertItem(list.GetItem(after));
            model.insert(model.begin() + (after + 1), item);
            break;
        }
        case 2: {
            int after = static_cast<int>(next(count + 1)) - 1;
            std::vector<TCustomItem*> added =
                list.InsertItems(after, 1 + static_cast<int>(next(5)));
            model.insert(model.begin() + (after + 1), added.begin(), added.end());
            break;
        }
        case 3:
            if (count > 0) {
                int index = static_cast<int>(next(count));
                list.DeleteItem(index);
                model.erase(model.begin() + index);
            }
            break;
        case 4: {
            std::vector<int> indexes;
            for (int i = 0; i < count; ++i) {
                if (next(4) == 0) {
                    indexes.push_back(i);
                }
            }
            list.DeleteItems(indexes);
            for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
                model.erase(model.begin() + *it);
            }
            break;
        }
        case 5: {
            // A reversal of a random part stands for any new order.
            std::vector<TCustomItem*> order = model;
            size_t a = next(count + 1), b = next(count + 1);
            std::reverse(order.begin() + std::min(a, b), order.begin() + std::max(a, b));
            list.Reorder(order);
            model = order;
            break;
        }
        case 6:
            if (next(40) == 0) {
                list.Clear();
                model.clear();
            }
            break;
        default:
            break; // only look
        }
        for (TCustomItem* item : model) {
            if (item->Fields.empty()) {
                item->SetField(0, std::to_string(name++));
            }
        }
        ASSERT_EQ(list.Count, static_cast<int>(model.size())) << "step " << step;
        ASSERT_EQ(list.Tail, model.empty() ? &list.Head : model.back()) << "step " << step;
        // A few rows from the back, then a few anywhere.
        const int size = static_cast<int>(model.size());
        for (int i = size - 1; i >= 0 && i >= size - 3; --i) {
            ASSERT_EQ(list.GetItem(i), model[static_cast<size_t>(i)]) << "step " << step;
        }
        for (int probe = 0; probe < 3 && size > 0; ++probe) {
            int i = static_cast<int>(next(size));
            ASSERT_EQ(list.GetItem(i), model[static_cast<size_t>(i)]) << "step " << step;
        }
        ASSERT_EQ(list.GetItem(size), nullptr);
    }
    std::vector<std::string> expected;
    for (TCustomItem* item : model) {
        expected.push_back(item->GetField(0));
    }
    EXPECT_EQ(Walk(list), expected);
}
