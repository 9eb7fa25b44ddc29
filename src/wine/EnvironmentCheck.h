#pragma once
// 環境チェック: what a game will see on this desktop, as a table of rows, each with its state
// (OK / 注意 / NG), what was found and what to do. Worked out from facts gathered elsewhere
// (Wine's answers, the probe's report, the prefix, fontconfig, the RTP places). The rows'
// texts are UTF-8: they hold host paths and font names, and go only to the screen.
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "wine/PrefixState.h"
#include "wine/ProbeReport.h"
#include "wine/RuntimePackage.h"

namespace velmora::wine {

enum class CheckState { Ok, Caution, Failed };

// "OK", "注意", "NG".
std::string_view CheckStateText(CheckState state);

struct CheckRow {
    std::string item;
    CheckState state = CheckState::Ok;
    std::string found;
    std::string advice; // empty when there is nothing to do
};

// How one program that the check ran went.
struct RunOutcome {
    enum class Kind {
        NotRun,    // there was nothing to run it in (no Wine, no prefix, no probe)
        Succeeded, // it ended with status 0
        Missing,   // the program is not there
        TimedOut,  // it did not answer within its time and was given up
        Failed,    // it ended with another status, or could not start
    };
    Kind kind = Kind::NotRun;
    std::string text; // what it said: the answer, or the lines that tell why it failed
    int seconds = 0;  // the time it was given, when it timed out
    int exitCode = 0;
};

struct EnvironmentFacts {
    std::string wineCommand;
    RunOutcome wineVersion; // text: the version line

    std::string prefix; // host path
    PrefixFacts prefixFacts;
    uid_t user = 0; // who runs the check

    std::string locale; // empty: the desktop's own
    std::string desktopLocale;
    bool localeInstalled = false;

    std::string probePath; // empty when the probe is not installed
    RunOutcome probeRun;
    ProbeReport probe;
    // The first family name of each installed Japanese font, as the probe was also asked
    // about them: the face whose "あ" has the same pixels is the font that draws it.
    std::vector<std::string> japaneseFamilies;

    RuntimePackageSearch wineRuntimePackage;

    bool nativeRuntimeInUse = false;
    std::string nativeCommand;
    std::string nativePath; // where it was found on PATH; empty when it was not
    RunOutcome nativeVersion;
    RuntimePackageSearch nativeRuntimePackage;
};

std::vector<CheckRow> EnvironmentCheckRows(const EnvironmentFacts& facts);

// The lines of a program's output that tell why it failed: its last lines, the ones naming an
// error first ("err:", "error", "failed", any case), control characters removed.
std::string TellingLines(std::string_view output, int lines = 4);

} // namespace velmora::wine
