#pragma once
// The four launch commands of the project list: open the project's folder, play the game,
// test-play it, open it in the RPG Maker 2000 editor. Owned by the main window, which hands
// in the list's state at each call; every start goes to the shell service, which returns at
// once. A start that cannot begin is told at once; one that ends within its first seconds
// with a failure status is told when the shell reports it, while the window goes on.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "launch/EditorSettingsWriter.h"
#include "launch/LaunchCommands.h"
#include "launch/LaunchTarget.h"
#include "platform/Services.h"

class QWidget;

namespace velmora {

class RuntimePackageQuestion;

// The settings the commands read, taken anew at each call.
struct LaunchSettings {
    int startSize = 0;
    bool useTrial = false;
    std::string trialPath; // CP932
    // Games and test plays with an interpreter of the desktop instead of RPG_RT.exe.
    bool nativeRuntime = false;
    std::string nativeCommand; // CP932; empty for the default
    // What RPG_RT.exe gets under Wine: no input method (XMODIFIERS empty), so that the keys
    // reach the game; a virtual desktop of this size ("640x480") when virtualDesktop is on.
    bool noInputMethod = false;
    bool virtualDesktop = false;
    std::string desktopSize;
};

class ProjectLauncher {
public:
    // services: shell, dialogs and registry are used, and wine for the editor (without it the
    // editor command reports an error). owner: the window message boxes belong to.
    ProjectLauncher(Services& services, std::function<LaunchSettings()> settings,
                    EditorSettingsWriter& editorSettings, QWidget* owner = nullptr);
    ~ProjectLauncher();

    // A game's own settings (its runtime, its start size) over the preferences, for its plays
    // and test plays: given the project's path as the catalogue stores it.
    using GameSettingsHook = std::function<void(const std::string& project, LaunchSettings&)>;
    void SetGameSettings(GameSettingsHook hook) { gameSettings_ = std::move(hook); }

    void OpenProjectFolder(const LaunchTarget& target);
    void GameStart(const LaunchTarget& target);
    void TestPlay(const LaunchTarget& target);
    void TukuruExecute(const LaunchTarget& target);
    // Opens the focused project's last game log (its last run's output) in the desktop's
    // program for it; tells when the project has none yet.
    void OpenGameLog(const LaunchTarget& target);

    // What a start opens, for its reports: a folder in the file browser, a Windows program
    // through Wine, or an interpreter of the games installed on the desktop.
    enum class StartKind { Folder, WindowsProgram, NativeRuntime, Document };

private:
    void ShowError(const std::string& cp932Text);
    LaunchSettings GameSettingsOf(const LaunchTarget& target) const;
    // What a start is, for its reports: the command's caption, the program (or folder) and the
    // folder that holds it, as the catalogue writes them (CP932).
    struct StartTarget {
        const char* caption; // UTF-8
        std::string program;
        std::string folder;
        StartKind kind;
        // A start of the project, which the process watcher tells until it ends; none for the
        // folder.
        std::optional<ProjectRun> run;
    };
    EarlyEndHandler EarlyEndReport(const StartTarget& target);
    void ReportStart(const StartTarget& target, const StartResult& result);
    // options: for RPG_RT.exe (a game or test play); none for the editor.
    void StartAndReport(const StartTarget& target, const std::string& parameters,
                        const std::optional<WindowsStartOptions>& options = std::nullopt);
    // The start planned where its paths may be looked at (they may not answer), then launched
    // here. where: the path (CP932) whose mount the planning waits on, and which is named if it
    // does not answer.
    void PlanAndStart(const StartTarget& target, StartPlanner planner, const std::string& where);
    void ShowNotAnswering(const StartTarget& target, const std::string& path);
    std::shared_ptr<const WineEnvironment> WineSnapshot() const;
    // Makes a missing prefix before a Windows program's start; false when that failed (told).
    bool PrefixReadyFor(const StartTarget& target);
    void ShowNativeCommandProblem(const StartTarget& start,
                                  const launchcommands::NativeCommand& command);
    // The game or test play with the native interpreter: given the project's host folder
    // (--project-path) and started in it, so the project needs no RPG_RT.exe.
    void StartNativeRuntime(const LaunchTarget& target, launchcommands::RuntimeMode mode,
                            const LaunchSettings& settings);

    Services& services_;
    std::function<LaunchSettings()> settings_;
    GameSettingsHook gameSettings_;
    EditorSettingsWriter& editorSettings_;
    QWidget* owner_;
    // A report that arrives after we are gone is dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Asks before a game that needs the RTP where none is found; once per game in a run.
    std::unique_ptr<RuntimePackageQuestion> runtimePackage_;
};

} // namespace velmora
