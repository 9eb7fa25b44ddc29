/*
 * Builds a complete Services object for a test out of fakes, and answers icon requests with
 * one-colour swatches. Each fake is made under its own type, its address is kept in a typed
 * pointer, and ownership then moves into the matching slot of `services`. Those raw pointers are
 * therefore good only while the slots still hold the same objects. The process watcher and the
 * disk space service are held by shared pointers instead, and the shell fake is wired to the
 * watcher.
 */
#include "fakes/FakeServices.h"

#include <QPixmap>

namespace velmora {
namespace {

QIcon Swatch(Qt::GlobalColor colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

} // namespace

QIcon FakeIconService::ApplicationIcon() {
    return Swatch(Qt::red);
}
QIcon FakeIconService::ClosedFolderIcon() {
    return Swatch(Qt::yellow);
}
QIcon FakeIconService::OpenFolderIcon() {
    return Swatch(Qt::green);
}
QIcon FakeIconService::WebAddressIcon() {
    return Swatch(Qt::cyan);
}
QIcon FakeIconService::DocumentIcon(const FilePicture& read) {
    documentsAsked.push_back(read.hostPath);
    return Swatch(Qt::magenta);
}
// The path is recorded before the flag is looked at, so a test sees the request even when the
// answer is a null icon.
QIcon FakeIconService::ExecutableIcon(const FilePicture& read) {
    executablesAsked.push_back(read.hostPath);
    return executablesHaveIcons ? Swatch(Qt::blue) : QIcon();
}
QIcon FakeIconService::GenericDocumentIcon() {
    return Swatch(Qt::gray);
}

FakeServices::FakeServices(const QString& folder) {
    // File names are appended straight to these folders, so "/tmp/a" becomes "/tmp/a/" while
    // "/tmp/a/" stays as it is.
    QString withSlash = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    services.locations.programFolder = withSlash;
    services.locations.dataFolder = withSlash;
    services.locations.configFolder = withSlash;
    services.locations.portable = true;
    services.locations.helpFile = withSlash + QStringLiteral("Velmora.hlp");
    auto lock = std::make_unique<FakeInstanceLock>();
    // The address has to be taken before the move, which leaves the local pointer null. The fakes
    // below follow the same order.
    instanceLock = lock.get();
    services.instanceLock = std::move(lock);
    auto dialogService = std::make_unique<FakeDialogService>();
    dialogs = dialogService.get();
    services.dialogs = std::move(dialogService);
    auto soundService = std::make_unique<FakeSoundService>();
    sound = soundService.get();
    services.sound = std::move(soundService);
    auto iconService = std::make_unique<FakeIconService>();
    icons = iconService.get();
    services.icons = std::move(iconService);
    auto shellService = std::make_unique<FakeShellService>();
    shell = shellService.get();
    services.shell = std::move(shellService);
    auto clipboardService = std::make_unique<FakeClipboardService>();
    clipboard = clipboardService.get();
    services.clipboard = std::move(clipboardService);
    auto registryService = std::make_unique<FakeRegistryService>();
    registry = registryService.get();
    services.registry = std::move(registryService);
    auto helpService = std::make_unique<FakeHelpService>();
    help = helpService.get();
    services.help = std::move(helpService);
    auto localeService = std::make_unique<FakeLocaleService>();
    locales = localeService.get();
    locales->installed = {"ja_JP.UTF-8", "C.UTF-8"};
    services.locales = std::move(localeService);
    auto terminationRequests = std::make_unique<FakeTerminationRequests>();
    termination = terminationRequests.get();
    services.termination = std::move(terminationRequests);
    auto processWatcher = std::make_shared<FakeProcessWatcher>();
    processes = processWatcher.get();
    // This needs the shell fake made further up.
    shell->processes = processes;
    services.processes = std::move(processWatcher);
    diskSpace = std::make_shared<FakeDiskSpaceService>();
    // Copied, not moved: the test and `services` share ownership.
    services.diskSpace = diskSpace;
}

} // namespace velmora
