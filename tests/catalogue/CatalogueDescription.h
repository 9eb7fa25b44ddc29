#pragma once
// Test helper: a catalogue as readable lines, one per folder ("depth:name") followed by one per
// entry (" [field][field]"), checking on the way that every folder has its own entry list.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "catalogue/FolderTree.h"

namespace velmora::catalogue_test {

inline std::vector<std::string> DescribeCatalogue(const FolderTree& tree) {
    std::vector<std::string> lines;
    for (Folder* folder : tree.InTreeOrder()) {
        lines.push_back(std::to_string(folder->Depth()) + ":" + folder->Name);
        if (folder->Items() == nullptr) {
            ADD_FAILURE() << "folder without an entry list: " << folder->Name;
            continue;
        }
        int count = 0;
        for (const TCustomItem* item = folder->Items()->Head.Next; item != nullptr;
             item = item->Next, ++count) {
            std::string entry = " ";
            for (std::string_view field : item->Fields) {
                entry += "[" + std::string(field) + "]";
            }
            lines.push_back(entry);
        }
        EXPECT_EQ(count, folder->Items()->Count) << folder->Name;
    }
    return lines;
}

} // namespace velmora::catalogue_test
