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

QIcon FakeIconService::ApplicationIcon() { return Swatch(Qt::red); }
QIcon FakeIconService::ClosedFolderIcon() { return Swatch(Qt::yellow); }
QIcon FakeIconService::OpenFolderIcon() { return Swatch(Qt::green); }

FakeServices::FakeServices(const QString& folder) {
    QString withSlash = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    services.locations.programFolder = withSlash;
    services.locations.dataFolder = withSlash;
    services.locations.helpFile = withSlash + QStringLiteral("Velmora.hlp");
    auto lock = std::make_unique<FakeInstanceLock>();
    instanceLock = lock.get();
    services.instanceLock = std::move(lock);
    auto dialogService = std::make_unique<FakeDialogService>();
    dialogs = dialogService.get();
    services.dialogs = std::move(dialogService);
    auto soundService = std::make_unique<FakeSoundService>();
    sound = soundService.get();
    services.sound = std::move(soundService);
    services.icons = std::make_unique<FakeIconService>();
}

} // namespace velmora
