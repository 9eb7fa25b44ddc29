#pragma once
// NativeRuntimeLauncher, the game and test-play start with an interpreter of the games that
// is installed on the desktop, in place of the project's RPG_RT.exe through Wine. The program
// is given the project's host folder (--project-path) and starts in it, detached, so the
// project needs no RPG_RT.exe. A program that is not there is named in a message.
#include <string>

#include "launch/LaunchCommands.h"

class QWidget;

namespace velmora {

struct Services;

class NativeRuntimeLauncher {
public:
    // services: shell and dialogs are used, and wine for a project path in DOS form.
    NativeRuntimeLauncher(Services& services, QWidget* owner = nullptr);

    // projectPath: the focused row's project folder path (CP932, DOS or POSIX form);
    // command: the interpreter (CP932; empty for the default).
    void Start(const std::string& projectPath, launchcommands::RuntimeMode mode, int startSize,
               const std::string& command);

private:
    Services& services_;
    QWidget* owner_;
};

} // namespace velmora
