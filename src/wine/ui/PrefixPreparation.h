#pragma once
// Making a Wine prefix ready for the games, step by step, on a worker thread: the prefix is
// made first when it is not there; then each of the games' Japanese faces that has no font
// replacement yet gets the best installed Japanese font (fontconfig's answer), written
// through Wine's own registry tool. A face that has one keeps it, so a second run changes
// nothing. Each step says what it does, and a failure which step it was and why.
#include <functional>
#include <stop_token>
#include <string>

#include "platform/FontCatalog.h"
#include "platform/WineEnvironment.h"
#include "platform/WineTools.h"
#include "wine/FontReplacementPlan.h"

namespace velmora {

struct PreparationRequest {
    bool makeOnly = false; // only make the prefix when it is missing (the first start)
    bool win32 = false;    // a missing prefix is made as a 32-bit one
};

struct PreparationOutcome {
    bool succeeded = false;
    std::string failedStep; // UTF-8: which step failed
    std::string reason;     // UTF-8: why
    bool prefixMade = false;
    wine::FontReplacementPlan plan;
    bool replacementsWritten = false;
};

// The registry key the replacements live in, as the registry tool names it.
inline constexpr const char* kFontReplacementsKey =
    "HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements";

PreparationOutcome PreparePrefix(WineTools& tools, FontCatalog& fonts, const WineEnvironment& wine,
                                 const PreparationRequest& request,
                                 const std::function<void(const std::string&)>& progress,
                                 std::stop_token stop);

// Why a tool's run failed, in the user's words (UTF-8).
std::string ToolFailureText(const ToolRun& run);

} // namespace velmora
