#pragma once
// Where the program's files live. data.uxu and Velmora.ini live in $XDG_CONFIG_HOME/velmora
// (by default ~/.config/velmora), as the desktop's programs keep theirs; beside the program
// (a portable copy) only when its folder holds the marker file portable.txt or already holds a
// data.uxu or Velmora.ini (a copy brought over from Windows), and that folder can be written.
// A build folder is thus never where a user's catalogue lives by accident. The help file
// and the Windows probe of the environment check live beside the program, or in the installed
// data folder.
#include <QString>

namespace velmora {

struct AppLocations {
    QString programFolder; // ends in '/'
    QString dataFolder;    // ends in '/'
    QString configFolder;  // $XDG_CONFIG_HOME/velmora/, whether or not it is the data folder
    // $XDG_CACHE_HOME/velmora/ (by default ~/.cache/velmora/): what can be made again, such as
    // the games' icons; made by whoever first writes there.
    QString cacheFolder;
    // $XDG_STATE_HOME/velmora/ (by default ~/.local/state/velmora/): what the program keeps of
    // its runs, such as the games' logs (in logs/); made by whoever first writes there.
    QString stateFolder;
    QString GameLogsFolder() const { return stateFolder + QStringLiteral("logs/"); }
    // $XDG_DATA_HOME/velmora/ (by default ~/.local/share/velmora/), or the data folder of a
    // portable copy: what grows with use, such as the play history; made when first written.
    QString libraryFolder;
    QString helpFile; // full path of Velmora.hlp
    // Full path of the Windows probe of the environment check, found as the help file is;
    // empty when it is in none of those places.
    QString winProbe;
    // The data files live beside the program.
    bool portable = false;
    // The program's folder holds a data.uxu or Velmora.ini, but cannot be written: the files
    // live in the config folder instead, and the user must be told.
    bool portableFolderReadOnly = false;

    QString CatalogueFile() const { return dataFolder + CatalogueName(); }
    QString SettingsFile() const { return dataFolder + SettingsName(); }
    // The play history; empty for none (a run whose places were not found).
    QString LibraryFile() const {
        return libraryFolder.isEmpty() ? QString() : libraryFolder + LibraryName();
    }
    static QString LibraryName() { return QStringLiteral("library.db"); }
    static QString CatalogueName() { return QStringLiteral("data.uxu"); }
    static QString SettingsName() { return QStringLiteral("Velmora.ini"); }
    static QString PortableMarkerName() { return QStringLiteral("portable.txt"); }
    static QString WinProbeName() { return QStringLiteral("velmora-winprobe.exe"); }
};

// programFolder: the folder of the running executable. installedDataFolder: where an
// installed copy keeps its help file. The config folder is made when it is the data folder.
AppLocations DetectAppLocations(const QString& programFolder, const QString& installedDataFolder);

} // namespace velmora
