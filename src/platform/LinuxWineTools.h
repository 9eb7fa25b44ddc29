#pragma once
// WineTools on Linux: each tool is a process of its own, started with an argument vector in a
// process group of its own (so that a time-out or a stop ends it with whatever it started),
// under the prefix, command and locale of the environment given, with WINEDEBUG=-all. The
// registry files go through a folder of our own inside the prefix's C: drive.
#include "platform/WineTools.h"

namespace velmora {

class LinuxWineTools : public WineTools {
public:
    // The longest each kind of run may take before it is given up, in milliseconds.
    struct TimeLimits {
        int version = 20000;
        int makePrefix = 240000; // wineboot, then the registry files
        int registry = 60000;
        int probe = 90000;
        int program = 10000;
    };
    LinuxWineTools() = default;
    explicit LinuxWineTools(TimeLimits limits) : limits_(limits) {}

    ToolRun Version(const WineEnvironment& wine, std::stop_token stop) override;
    ToolRun MakePrefix(const WineEnvironment& wine, bool win32, std::stop_token stop) override;
    ToolRun ExportKey(const WineEnvironment& wine, const std::string& key,
                      std::stop_token stop) override;
    ToolRun Import(const WineEnvironment& wine, const std::string& text,
                   std::stop_token stop) override;
    ToolRun RunProbe(const WineEnvironment& wine, const std::string& probe,
                     const std::vector<std::string>& arguments, std::stop_token stop) override;
    ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       std::stop_token stop) override;

private:
    TimeLimits limits_;
};

} // namespace velmora
