#pragma once
// The environment check's facts, gathered on a worker thread: Wine's version, the prefix, the
// locale, what our Windows probe reports from inside the prefix (code page, each game face and
// the font that draws it, the RTP as the runtime sees it, MIDI), the RTP as each runtime finds
// it, and the native interpreter. Every Wine call has its time-out, and the work can be
// stopped; a prefix that is not there is never made by the check.
#include <functional>
#include <stop_token>
#include <string>
#include <sys/types.h>

#include "platform/FontCatalog.h"
#include "platform/RuntimePackageLocator.h"
#include "platform/WineEnvironment.h"
#include "platform/WineTools.h"
#include "wine/EnvironmentCheck.h"

namespace velmora {

// What the check is of: the Wine settings in effect, or those a page shows before its OK.
struct CheckRequest {
    WineEnvironment wine;
    std::string probePath; // host path of velmora-winprobe.exe; empty when it is not installed
    bool localeInstalled = false;
    std::string desktopLocale; // LANG of the desktop, for the rows' texts
    uid_t user = 0;
    bool nativeRuntimeInUse = false;
    std::string nativeCommand; // UTF-8, the setting's text (a command line of its own)
};

struct Services;

// The request for this Wine on this desktop: the probe from the program's locations, whether
// the locale is installed (asked now), the desktop's LANG and who we are.
CheckRequest MakeCheckRequest(Services& services, const WineEnvironment& wine,
                              bool nativeRuntimeInUse, std::string nativeCommand);

// tools and fonts: required; runtimePackages may be null (the RTP is then not looked for).
wine::EnvironmentFacts
GatherEnvironmentFacts(const CheckRequest& request, WineTools& tools, FontCatalog& fonts,
                       RuntimePackageLocator* runtimePackages,
                       const std::function<void(const std::string&)>& progress,
                       std::stop_token stop);

// How a tool's run went, for the rows (text: the first line of its output, or the lines that
// tell why it failed).
wine::RunOutcome OutcomeOf(const ToolRun& run);

} // namespace velmora
