#pragma once
// Every service the program takes from its surroundings, built once by the program entry (the
// Linux backends) or by a test (fakes), and handed to the windows through their constructors.
#include <memory>

#include "platform/AppLocations.h"
#include "platform/ClipboardService.h"
#include "platform/DialogService.h"
#include "platform/DiskSpaceService.h"
#include "platform/FontCatalog.h"
#include "platform/GameLogFolder.h"
#include "platform/HelpService.h"
#include "platform/IconService.h"
#include "platform/InstanceLock.h"
#include "platform/LocaleService.h"
#include "platform/MountChangeWatch.h"
#include "platform/PathWork.h"
#include "platform/ProcessWatcher.h"
#include "platform/ProjectFileService.h"
#include "platform/RegistryService.h"
#include "platform/RuntimePackageLocator.h"
#include "platform/ShellService.h"
#include "platform/SoundService.h"
#include "platform/TerminationRequests.h"
#include "platform/WineEnvironment.h"
#include "platform/WineTools.h"

namespace velmora {

struct Services {
    AppLocations locations;
    std::unique_ptr<InstanceLock> instanceLock;
    std::unique_ptr<DialogService> dialogs;
    std::unique_ptr<ClipboardService> clipboard;
    std::unique_ptr<ShellService> shell;
    std::unique_ptr<RegistryService> registry;
    std::unique_ptr<HelpService> help;
    std::unique_ptr<SoundService> sound;
    std::unique_ptr<IconService> icons;
    std::unique_ptr<LocaleService> locales;
    std::unique_ptr<TerminationRequests> termination;
    // Shared with the worker threads that ask it: one that a hung mount holds may outlive the
    // window. None: the project list shows no game icons and checks no folders.
    std::shared_ptr<ProjectFileService> projectFiles;
    // The threads that touch users' paths for the window, queued per mount with a time-out.
    // None: the windows make work of their own, with every path in one queue.
    std::shared_ptr<PathWork> pathWork;
    // Tells when the mounts changed, so the project list checks its folder again. None: the
    // list's marks are renewed only when they grow old.
    std::unique_ptr<MountChangeWatch> mountChanges;
    // Shared with the shell and registry backends; configured from the settings once read.
    std::shared_ptr<WineEnvironment> wine;
    // Wine's own tools and the desktop's fonts, for preparing a prefix and the environment
    // check; shared with the worker threads that run them. None: neither is offered.
    std::shared_ptr<WineTools> wineTools;
    std::shared_ptr<FontCatalog> fonts;
    // Where the runtimes find the RTP. None: a game that needs it is started without asking.
    std::shared_ptr<RuntimePackageLocator> runtimePackages;
    // The runs of projects going now, as the shell's starts of them tell it; shared with the
    // shell backend, which hands it every start.
    std::shared_ptr<ProcessWatcher> processes;
    // The games' logs, which the shell backend writes; none: no log is kept or offered.
    std::shared_ptr<GameLogFolder> gameLogs;
    // Shared with the threads that unpack archives. None: the free room is not checked
    // before unpacking (a full disk still stops the unpack cleanly).
    std::shared_ptr<DiskSpaceService> diskSpace;
};

} // namespace velmora
