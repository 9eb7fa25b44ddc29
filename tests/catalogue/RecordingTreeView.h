#pragma once
// A folder-tree view that records the requests the tree makes of it, in order.
#include <string>
#include <vector>

#include "catalogue/Folder.h"
#include "catalogue/FolderTreeView.h"

namespace velmora::catalogue_test {

struct RecordingView : FolderTreeView {
    void ScrollIntoView(Folder* f) override { calls.push_back("scroll " + f->Name); }
    void Select(Folder* f) override { calls.push_back("select " + f->Name); }
    void StartEditing(Folder* f) override { calls.push_back("edit " + f->Name); }
    void Expand(Folder* f) override { calls.push_back("expand " + f->Name); }
    std::vector<std::string> calls;
};

} // namespace velmora::catalogue_test
