#pragma once
// Where the program's files live: the program folder, the folder of data.uxu and
// Velmora.ini (the program folder when writable, else $XDG_CONFIG_HOME/velmora) and the help
// file (beside the program, or in the installed data folder).
#include <QString>

namespace velmora {

struct AppLocations {
    QString programFolder; // ends in '/'
    QString dataFolder;    // ends in '/'
    QString helpFile;      // full path of Velmora.hlp

    QString CatalogueFile() const { return dataFolder + QStringLiteral("data.uxu"); }
    QString SettingsFile() const { return dataFolder + QStringLiteral("Velmora.ini"); }
};

// programFolder: the folder of the running executable. installedDataFolder: where an
// installed copy keeps its help file.
AppLocations DetectAppLocations(const QString& programFolder, const QString& installedDataFolder);

} // namespace velmora
