#pragma once
// The four launch commands of the project list: open the project's folder, play the game,
// test-play it, open it in the RPG Maker 2000 editor. Owned by the main window, which hands
// in the list's state at each call; every start goes to the shell service, which returns at
// once, and nothing started is waited for or reported on.
#include <functional>
#include <string>

#include "launch/EditorSettingsWriter.h"
#include "launch/LaunchTarget.h"
#include "launch/ui/NativeRuntimeLauncher.h"
#include "platform/Services.h"

class QWidget;

namespace velmora {

// The settings the commands read, taken anew at each call.
struct LaunchSettings {
    int startSize = 0;
    bool useTrial = false;
    std::string trialPath; // CP932
    // Games and test plays with an interpreter of the desktop instead of RPG_RT.exe.
    bool nativeRuntime = false;
    std::string nativeCommand; // CP932
};

class ProjectLauncher {
public:
    // services: shell, dialogs and registry are used, and wine for the editor (without it the
    // editor command reports an error). owner: the window message boxes belong to.
    ProjectLauncher(Services& services, std::function<LaunchSettings()> settings,
                    EditorSettingsWriter& editorSettings, QWidget* owner = nullptr);

    void OpenProjectFolder(const LaunchTarget& target);
    void GameStart(const LaunchTarget& target);
    void TestPlay(const LaunchTarget& target);
    void TukuruExecute(const LaunchTarget& target);

private:
    void ShowError(const std::string& cp932Text);

    Services& services_;
    std::function<LaunchSettings()> settings_;
    EditorSettingsWriter& editorSettings_;
    QWidget* owner_;
    NativeRuntimeLauncher native_;
};

} // namespace velmora
