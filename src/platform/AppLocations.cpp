#include "platform/AppLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {
namespace {

QString WithSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

bool IsWritableFolder(const QString& folder) {
    QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

} // namespace

AppLocations DetectAppLocations(const QString& programFolder, const QString& installedDataFolder) {
    AppLocations locations;
    locations.programFolder = WithSlash(QDir::cleanPath(programFolder));
    if (IsWritableFolder(locations.programFolder)) {
        locations.dataFolder = locations.programFolder;
    } else {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
            config = QDir::homePath() + QStringLiteral("/.config");
        }
        locations.dataFolder = WithSlash(config + QStringLiteral("/velmora"));
        QDir().mkpath(locations.dataFolder);
    }
    const QString name = QStringLiteral("Velmora.hlp");
    locations.helpFile = locations.programFolder + name;
    if (!QFileInfo::exists(locations.helpFile) && !installedDataFolder.isEmpty()) {
        QString installed = WithSlash(installedDataFolder) + name;
        if (QFileInfo::exists(installed)) {
            locations.helpFile = installed;
        }
    }
    return locations;
}

} // namespace velmora
