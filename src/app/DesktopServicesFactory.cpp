#include "app/DesktopServicesFactory.h"

#include "about/ui/HelpViewerService.h"
#include "platform/DesktopServices.h"
#include "platform/LinuxInstanceLock.h"
#include "platform/LinuxLocaleService.h"
#include "platform/LinuxShellService.h"
#include "platform/QtClipboardService.h"
#include "platform/QtDialogService.h"
#include "platform/WineRegistryService.h"

namespace velmora {

Services BuildDesktopServices(const QString& programFolder) {
    Services services;
    services.locations = DetectAppLocations(programFolder, QStringLiteral(VELMORA_INSTALL_DATADIR));
    services.instanceLock = std::make_unique<LinuxInstanceLock>("VELMORA_MUTEX");
    services.dialogs = std::make_unique<QtDialogService>();
    services.sound = std::make_unique<QtSoundService>();
    services.icons = std::make_unique<QtIconService>();
    services.help = std::make_unique<HelpViewerService>();
    services.clipboard = std::make_unique<QtClipboardService>();
    services.wine = std::make_shared<WineEnvironment>();
    services.shell = std::make_unique<LinuxShellService>(services.wine);
    services.registry = std::make_unique<WineRegistryService>(services.wine);
    services.locales = std::make_unique<LinuxLocaleService>();
    return services;
}

} // namespace velmora
