#include "platform/AppLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <unistd.h>

namespace velmora {
namespace {

QString WithSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

bool IsWritableFolder(const QString& folder) {
    return QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

// A name that is there, a link that leads nowhere included (it still names the user's file).
bool IsThere(const QString& path) {
    QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The program's folder in one of the desktop's base folders: the variable's value when it is
// an absolute path, else the default below the home folder.
QString BaseFolder(const char* variable, const char* homeDefault) {
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = QDir::homePath() + QLatin1String(homeDefault);
    }
    return WithSlash(QDir::cleanPath(base + QStringLiteral("/velmora")));
}

// A file the program brings along (the help file, the Windows probe): beside the program
// first (a portable copy, the build tree); then the data folder of an install, found from the
// program's own place so that an install moved to another prefix still finds it; then the data
// folder the build was configured for. The first place when it is in none of them.
QString DataFile(const QString& programFolder, const QString& installedDataFolder,
                 const QString& name) {
    const QStringList candidates = {
        programFolder + name,
        QDir::cleanPath(programFolder + QStringLiteral("../share/velmora/") + name),
        installedDataFolder.isEmpty() ? QString() : WithSlash(installedDataFolder) + name,
    };
    for (const QString& candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return candidates.first();
}

} // namespace

AppLocations DetectAppLocations(const QString& programFolder, const QString& installedDataFolder) {
    AppLocations locations;
    locations.programFolder = WithSlash(QDir::cleanPath(programFolder));
    locations.configFolder = BaseFolder("XDG_CONFIG_HOME", "/.config");
    locations.cacheFolder = BaseFolder("XDG_CACHE_HOME", "/.cache");
    locations.stateFolder = BaseFolder("XDG_STATE_HOME", "/.local/state");
    const QString& beside = locations.programFolder;
    const bool hasData = IsThere(beside + AppLocations::CatalogueName()) ||
                         IsThere(beside + AppLocations::SettingsName());
    const bool wantsPortable = hasData || IsThere(beside + AppLocations::PortableMarkerName());
    if (wantsPortable && IsWritableFolder(beside)) {
        locations.portable = true;
        locations.dataFolder = beside;
    } else {
        locations.portableFolderReadOnly = hasData;
        locations.dataFolder = locations.configFolder;
        QDir().mkpath(locations.dataFolder);
    }
    locations.libraryFolder = locations.portable
                                  ? locations.dataFolder
                                  : BaseFolder("XDG_DATA_HOME", "/.local/share");
    locations.helpFile =
        DataFile(locations.programFolder, installedDataFolder, QStringLiteral("Velmora.hlp"));
    locations.winProbe =
        DataFile(locations.programFolder, installedDataFolder, AppLocations::WinProbeName());
    if (!QFileInfo::exists(locations.winProbe)) {
        locations.winProbe.clear();
    }
    return locations;
}

} // namespace velmora
