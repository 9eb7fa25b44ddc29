#pragma once
// LaunchTarget, the project list's state when a launch command runs: whether any row is
// selected, and the focused row's project folder path.
#include <string>

namespace velmora {

struct LaunchTarget {
    bool anySelected = false;
    bool hasFocus = false;
    std::string focusedCaption; // the focused row's project folder path, CP932
};

} // namespace velmora
