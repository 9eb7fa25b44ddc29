/*
 * Checks the order SortEntries gives a list of path and title entries for a column and a tag. Each
 * table row goes through one helper, which fills a fresh list, sorts it in place and reads it back
 * by index, so no row sees another's order. The second value of most rows numbers the entries,
 * which shows where equal keys ended up.
 */
#include "catalogue/ProjectOrder.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace velmora;

namespace {

using Entry = std::pair<std::string, std::string>; // path, title

std::vector<Entry> Sorted(const std::vector<Entry>& entries, int column, int tag) {
    TCustomItems items;
    for (const auto& [path, title] : entries) {
        TCustomItem* item = items.AddItem();
        item->SetField(0, path);
        item->SetField(1, title);
    }
    // Sorts the list itself, so the result has to be read back from the same items.
    SortEntries(items, column, tag);
    std::vector<Entry> result;
    for (int i = 0; i < items.Count; ++i) {
        result.emplace_back(items.GetItem(i)->GetField(0), items.GetItem(i)->GetField(1));
    }
    // Tail has to follow the sort and name the item that is now last. Count - 1 needs at least one
    // entry, which every row of the table supplies.
    EXPECT_EQ(items.Tail, items.GetItem(items.Count - 1));
    return result;
}

TEST(ProjectOrder, ColumnSortOrder) {
    struct Case {
        const char* name;
        int column;
        // With tag 2, /a/ 1, /b/ 2, /A/ 3 becomes 2, 1, 3. Turning the ascending result 1, 3, 2
        // around would give 2, 3, 1 and swap the equal paths.
        int tag;
        std::vector<Entry> in, out;
    } cases[] = {
        {"ASCII case folded, equal ones keep their order",
         PathColumn,
         0,
         {{"/g/b/", "1"}, {"/G/A/", "2"}, {"/g/a/", "3"}},
         {{"/G/A/", "2"}, {"/g/a/", "3"}, {"/g/b/", "1"}}},
        {"reversed while the tag is not 0, equal ones still in their order",
         PathColumn,
         2,
         {{"/a/", "1"}, {"/b/", "2"}, {"/A/", "3"}},
         {{"/b/", "2"}, {"/a/", "1"}, {"/A/", "3"}}},
        {"a shorter prefix first; bytes above 0x7F after ASCII",
         PathColumn,
         0,
         {{"/ab/", ""}, {"/\x95\x5c/", ""}, {"/a/", ""}, {"/a", ""}},
         {{"/a", ""}, {"/a/", ""}, {"/ab/", ""}, {"/\x95\x5c/", ""}}},
        // ッ is 0x83 0x61 and ア 0x83 0x41: folding the second byte would make them equal.
        {"the second byte of a double-byte character is not folded",
         PathColumn,
         0,
         {{"\x83\x61", "1"}, {"\x83\x41", "2"}, {"a\x83\x61", "3"}, {"A\x83\x41", "4"}},
         {{"A\x83\x41", "4"}, {"a\x83\x61", "3"}, {"\x83\x41", "2"}, {"\x83\x61", "1"}}},
        // The title column holds the title followed by CR LF: "a" compares as "a\r\n", which
        // sorts after "a\x01\r\n" though "a" is a prefix of "a\x01".
        {"titles compare with their line end",
         TitleColumn,
         0,
         {{"1", "a"}, {"2", "a\x01"}, {"3", "a\x0e"}, {"4", ""}},
         {{"4", ""}, {"2", "a\x01"}, {"1", "a"}, {"3", "a\x0e"}}},
        {"any other column leaves the order as it is",
         2,
         0,
         {{"/b/", "1"}, {"/a/", "2"}},
         {{"/b/", "1"}, {"/a/", "2"}}},
    };
    for (const Case& c : cases) {
        // A mismatch is not fatal: the name tells which row failed, and the remaining rows still
        // run.
        EXPECT_EQ(Sorted(c.in, c.column, c.tag), c.out) << c.name;
    }
}

} // namespace
