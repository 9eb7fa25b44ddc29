#pragma once
// Running Wine's own tools and our Windows probe in a prefix, for the prefix's preparation and
// the environment check: each run is bounded by a time-out and can be stopped, and all of it
// runs on a worker thread, never the window's (making a prefix takes 10 to 60 seconds). The
// environment is a copy taken when the work began, so that the settings may change meanwhile.
#include <stop_token>
#include <string>
#include <vector>

#include "platform/WineEnvironment.h"

namespace velmora {

// How one run of a tool went.
struct ToolRun {
    enum class Status {
        Finished,       // it ended by itself: see exitCode
        CommandMissing, // the program is not there (detail names it)
        TimedOut,       // it did not end within its time (detail: the seconds) and was ended
        Stopped,        // the caller stopped it
        Failed,         // it could not be started or ended by a signal; detail says why
    };
    Status status = Status::Failed;
    int exitCode = -1;
    std::string output;      // its standard output (UTF-8 for the registry export's text)
    std::string errorOutput; // its error output, as it wrote it (capped)
    std::string detail;      // UTF-8

    bool Succeeded() const { return status == Status::Finished && exitCode == 0; }
};

class WineTools {
public:
    virtual ~WineTools() = default;

    // "<wine> --version": the version in output.
    virtual ToolRun Version(const WineEnvironment& wine, std::stop_token stop) = 0;
    // Makes the prefix ("wineboot --init"; a 32-bit one with win32) and waits until Wine has
    // written its registry files. Neither Mono nor Gecko is installed: the games need neither.
    virtual ToolRun MakePrefix(const WineEnvironment& wine, bool win32, std::stop_token stop) = 0;
    // "reg export" of a key (full name, "HKEY_CURRENT_USER\Software\Wine\Fonts") with its
    // subkeys: the exported file's text, in UTF-8, in output.
    virtual ToolRun ExportKey(const WineEnvironment& wine, const std::string& key,
                              std::stop_token stop) = 0;
    // "reg import" of a registry file's text (UTF-8), so that the registry is changed by Wine
    // itself, never beside a running wineserver.
    virtual ToolRun Import(const WineEnvironment& wine, const std::string& text,
                           std::stop_token stop) = 0;
    // Our Windows probe (host path) with these arguments (UTF-8): its report in output.
    virtual ToolRun RunProbe(const WineEnvironment& wine, const std::string& probe,
                             const std::vector<std::string>& arguments, std::stop_token stop) = 0;
    // A program of the desktop itself (the native interpreter asked for its version): program
    // is a path or a name looked up in PATH.
    virtual ToolRun RunProgram(const std::string& program,
                               const std::vector<std::string>& arguments, std::stop_token stop) = 0;
};

} // namespace velmora
