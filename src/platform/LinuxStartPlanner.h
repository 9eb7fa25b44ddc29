#pragma once
// What a start on the Linux desktop runs, worked out from the paths it names as the Windows
// shell would: Windows programs through Wine, folders, documents and web addresses through the
// desktop's opener, other executable files directly. It looks at those paths (they may hang),
// so it holds copies of the settings it needs and may run on any thread.
#include <optional>
#include <string>
#include <vector>

#include "platform/ShellService.h"
#include "platform/WineEnvironment.h"

namespace velmora {

class LinuxStartPlanner {
public:
    LinuxStartPlanner(WineEnvironment wine, std::string opener)
        : wine_(std::move(wine)), opener_(std::move(opener)) {}

    // file: CP932, DOS form (resolved through the drive links), POSIX form or a web address
    // (http:, https:, mailto:). parameters: a Windows parameter text, split into arguments as
    // a Windows program's C runtime splits it. workingFolder: CP932, DOS or POSIX form; empty
    // to inherit ours.
    StartPlan PlanFile(const std::string& file, const std::string& parameters,
                       const std::string& workingFolder,
                       const std::optional<WindowsStartOptions>& options) const;
    // folder: CP932, DOS or POSIX form; a relative text names no folder.
    StartPlan PlanFolder(const std::string& folder) const;
    // A program given with a '/' is taken as that path.
    StartPlan PlanProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder) const;

private:
    WineEnvironment wine_;
    std::string opener_;
};

} // namespace velmora
