#pragma once
// The search part of the settings record as the search options dialog edits it: the start
// folder (CP932), append to the selected folder, skip projects already listed there.
#include <string>

namespace velmora {

struct SearchOptions {
    std::string Fpath;
    bool Insert = true;
    bool DupChk = false;
};

} // namespace velmora
