/*
 * Creates the Linux, Qt and Wine backends and hands them to the caller in one Services object. The
 * locations are detected first, because the help text, the game log folder and the icon cache are
 * derived from them. Backends that depend on each other are given the same shared objects, so the
 * order of the lines matters wherever one takes another.
 */
#include "app/DesktopServicesFactory.h"

#include <QDir>
#include <QFileInfo>

#include "about/ui/HelpViewerService.h"
#include "platform/DesktopServices.h"
#include "platform/FontconfigCatalog.h"
#include "platform/LinuxDiskSpaceService.h"
#include "platform/LinuxInstanceLock.h"
#include "platform/LinuxLocaleService.h"
#include "platform/LinuxMountTable.h"
#include "platform/LinuxProjectFileService.h"
#include "platform/LinuxShellService.h"
#include "platform/LinuxTerminationSignals.h"
#include "platform/LinuxWineTools.h"
#include "platform/QtClipboardService.h"
#include "platform/QtDialogService.h"
#include "platform/WineRegistryService.h"

namespace velmora {

namespace {

// Where the files are, in the user's words, for the help window.
QString FilesNote(const AppLocations& locations) {
    // The portable case is tested first, and the note about a read-only program folder is added
    // only when the files are not used from there. With neither, the data folder alone is named.
    QString note = QStringLiteral("このコンピュータでは、カタログ (data.uxu) と設定 (Velmora.ini) "
                                  "は次のフォルダにあります:\n%1")
                       .arg(locations.dataFolder);
    if (locations.portable) {
        note +=
            QStringLiteral("\n(プログラムと同じフォルダです。ポータブル版として使っています。)");
    } else if (locations.portableFolderReadOnly) {
        note += QStringLiteral("\nプログラムのフォルダ %1 にあるファイルは、そのフォルダに"
                               "書き込めないため使っていません。")
                    .arg(locations.programFolder);
    }
    return note;
}

// The relay of the games' output: beside the program (the build tree), else where the
// install put it.
QString LogRelayProgram(const QString& programFolder) {
    const QString name = QStringLiteral("velmora-log-relay");
    const QString beside = QDir(programFolder).filePath(name);
    // The relay beside the program wins only if it can be executed; otherwise the install path is
    // returned without looking whether anything is there.
    if (QFileInfo(beside).isExecutable()) {
        return beside;
    }
    return QStringLiteral(VELMORA_INSTALL_LIBEXECDIR "/") + name;
}

} // namespace

Services BuildDesktopServices(const QString& programFolder) {
    Services services;
    services.locations = DetectAppLocations(programFolder, QStringLiteral(VELMORA_INSTALL_DATADIR));
    services.instanceLock = std::make_unique<LinuxInstanceLock>("VELMORA_MUTEX");
    services.dialogs = std::make_unique<QtDialogService>();
    services.sound = std::make_unique<QtSoundService>();
    services.icons = std::make_unique<QtIconService>();
    services.termination = std::make_unique<LinuxTerminationSignals>();
    // The note is composed once, here, from the locations detected above.
    services.help = std::make_unique<HelpViewerService>(FilesNote(services.locations));
    services.clipboard = std::make_unique<QtClipboardService>();
    services.wine = std::make_shared<WineEnvironment>();
    // Held under its own type as well, because the shell service below is built with the same
    // watcher that the rest of the program gets.
    auto processes = std::make_shared<LinuxProcessWatcher>();
    services.processes = processes;
    services.gameLogs =
        std::make_shared<GameLogFolder>(services.locations.GameLogsFolder().toStdString());
    // Kept in a local until both setters have run, since they are called on the concrete type;
    // after the move below, shell is null. The game logs must already exist by then.
    auto shell = std::make_unique<LinuxShellService>(services.wine, processes);
    shell->SetGameLogs(services.gameLogs);
    shell->SetLogRelay(LogRelayProgram(programFolder).toStdString());
    services.shell = std::move(shell);
    // Shares the shell's Wine environment, so both work on one object.
    services.registry = std::make_unique<WineRegistryService>(services.wine);
    services.locales = std::make_unique<LinuxLocaleService>();
    services.wineTools = std::make_shared<LinuxWineTools>();
    services.fonts = std::make_shared<FontconfigCatalog>();
    services.runtimePackages = std::make_shared<LinuxRuntimePackageLocator>();
    // The folder name is appended directly, so cacheFolder has to end in a slash.
    services.projectFiles = std::make_shared<LinuxProjectFileService>(
        (services.locations.cacheFolder + QStringLiteral("icons/")).toStdString());
    services.pathWork = std::make_shared<PathWork>(std::make_shared<LinuxMountTable>());
    services.mountChanges = std::make_unique<MountChangeWatch>();
    services.diskSpace = std::make_shared<LinuxDiskSpaceService>();
    return services;
}

} // namespace velmora
