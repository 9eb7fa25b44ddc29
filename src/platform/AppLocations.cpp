#include "platform/AppLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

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
    // Beside the program first (a portable copy, the build tree); then the data folder of an
    // install, found from the program's own place so that an install moved to another prefix
    // still finds it; then the data folder the build was configured for.
    const QString name = QStringLiteral("Velmora.hlp");
    const QStringList candidates = {
        locations.programFolder + name,
        QDir::cleanPath(locations.programFolder + QStringLiteral("../share/velmora/") + name),
        installedDataFolder.isEmpty() ? QString() : WithSlash(installedDataFolder) + name,
    };
    locations.helpFile = candidates.first();
    for (const QString& candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo::exists(candidate)) {
            locations.helpFile = candidate;
            break;
        }
    }
    return locations;
}

} // namespace velmora
