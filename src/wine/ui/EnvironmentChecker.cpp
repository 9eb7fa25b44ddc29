/*
 * Collects what the environment check reports on, in two stages. MakeCheckRequest copies
 * everything needed from the services and the process environment into a plain request;
 * GatherEnvironmentFacts then works from that request and the tools it is handed. Tool runs pass
 * through OutcomeOf, which reduces them to a kind and a short text. A step that fails leaves its
 * facts at their defaults and the later independent steps still run, so the result may be partial.
 */
#include "wine/ui/EnvironmentChecker.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include "launch/LaunchCommands.h"
#include "platform/Services.h"
#include "wine/PrefixState.h"

namespace velmora {
namespace {

// Without a newline, find gives npos and substr takes the whole text. Trailing carriage returns go
// too, as Windows programs end their lines with them.
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

} // namespace

CheckRequest MakeCheckRequest(Services& services, const WineEnvironment& wine,
                              bool nativeRuntimeInUse, std::string nativeCommand) {
    CheckRequest request;
    request.wine = wine;
    request.probePath = services.locations.winProbe.toStdString();
    // An empty locale setting or an absent locale service counts as not installed.
    request.localeInstalled =
        !wine.Locale().empty() && services.locales && services.locales->IsInstalled(wine.Locale());
    request.desktopLocale = qEnvironmentVariable("LANG").toStdString();
    request.user = ::getuid();
    request.nativeRuntimeInUse = nativeRuntimeInUse;
    request.nativeCommand = std::move(nativeCommand);
    return request;
}

// A finished run succeeds only with exit code 0. The text then is the first output line; otherwise
// it is the telling lines, with error output put ahead of normal output.
wine::RunOutcome OutcomeOf(const ToolRun& run) {
    using Kind = wine::RunOutcome::Kind;
    wine::RunOutcome outcome;
    switch (run.status) {
    case ToolRun::Status::Finished:
        outcome.kind = run.exitCode == 0 ? Kind::Succeeded : Kind::Failed;
        outcome.exitCode = run.exitCode;
        outcome.text = run.exitCode == 0 ? FirstLine(run.output)
                                         : wine::TellingLines(run.errorOutput + run.output);
        break;
    case ToolRun::Status::CommandMissing:
        outcome.kind = Kind::Missing;
        break;
    case ToolRun::Status::TimedOut:
        outcome.kind = Kind::TimedOut;
        // For a time-out, detail carries the number of seconds as text; atoi gives 0 if it does
        // not begin with a number.
        outcome.seconds = std::atoi(run.detail.c_str());
        break;
    // A run that was stopped is reported as failed, with detail as the reason.
    case ToolRun::Status::Stopped:
    case ToolRun::Status::Failed:
        outcome.kind = Kind::Failed;
        outcome.text = run.detail;
        break;
    }
    return outcome;
}

wine::EnvironmentFacts
GatherEnvironmentFacts(const CheckRequest& request, WineTools& tools, FontCatalog& fonts,
                       RuntimePackageLocator* runtimePackages,
                       const std::function<void(const std::string&)>& progress,
                       std::stop_token stop) {
    // progress is called without a test, so it must hold a function. It is called on the thread
    // that runs this work.
    wine::EnvironmentFacts facts;
    facts.wineCommand = request.wine.Command();
    facts.prefix = request.wine.Prefix();
    facts.user = request.user;
    facts.locale = request.wine.Locale();
    facts.desktopLocale = request.desktopLocale;
    facts.localeInstalled = request.localeInstalled;
    facts.probePath = request.probePath;
    facts.nativeRuntimeInUse = request.nativeRuntimeInUse;

    progress("Wine を確かめています…");
    facts.wineVersion = OutcomeOf(tools.Version(request.wine, stop));
    facts.prefixFacts = wine::ReadPrefixFacts(request.wine.Prefix());

    progress("日本語のフォントを探しています…");
    for (const auto& family : fonts.JapaneseFamilies()) {
        // Each family is a list of names that must not be empty; its first name stands for it here
        // and is what the probe is asked about.
        facts.japaneseFamilies.push_back(family.front());
    }

    // The probe only in a prefix that is there and ours: Wine would make a missing one, and
    // refuses another user's.
    if (facts.wineVersion.kind == wine::RunOutcome::Kind::Succeeded && facts.prefixFacts.exists &&
        facts.prefixFacts.owner == request.user && !request.probePath.empty() &&
        !stop.stop_requested()) {
        progress("プレフィックスの中を確かめています…");
        const ToolRun probed =
            tools.RunProbe(request.wine, request.probePath, facts.japaneseFamilies, stop);
        facts.probeRun = OutcomeOf(probed);
        // Parsed even when the run failed, so that lines printed before a failure still count; the
        // report's complete flag tells whether the probe reached its end.
        facts.probe = wine::ParseProbeReport(probed.output);
    }

    if (runtimePackages != nullptr) {
        facts.wineRuntimePackage = runtimePackages->ForWine(request.wine);
        facts.nativeRuntimePackage = runtimePackages->ForNative();
    }

    // An empty setting means easyrpg-player. The callback lets the parser ask whether a path is an
    // existing file.
    const launchcommands::NativeCommand command = launchcommands::ParseNativeCommand(
        request.nativeCommand.empty() ? std::string("easyrpg-player") : request.nativeCommand,
        [](const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); });
    // With no words parsed, the setting's own text is kept for display and no program is looked
    // for.
    facts.nativeCommand = command.words.empty() ? request.nativeCommand : command.words.front();
    if (!command.words.empty()) {
        const QString program = QString::fromStdString(command.words.front());
        // A name with a slash is taken as a path and only tested for being executable; a bare name
        // is searched for in PATH, as a shell would do.
        const QString found = program.contains(QLatin1Char('/'))
                                  ? (QFileInfo(program).isExecutable() ? program : QString())
                                  : QStandardPaths::findExecutable(program);
        facts.nativePath = found.toStdString();
        // nativePath is set even when a stop has been asked for; only the version call is then
        // left out.
        if (!found.isEmpty() && !stop.stop_requested()) {
            progress("ネイティブのインタープリタを確かめています…");
            facts.nativeVersion =
                OutcomeOf(tools.RunProgram(facts.nativePath, {"--version"}, stop));
        }
    }
    return facts;
}

} // namespace velmora
