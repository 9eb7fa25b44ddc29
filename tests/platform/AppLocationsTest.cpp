/*
 * Checks which folders and files DetectAppLocations settles on for a given program folder and
 * configured data folder. Each case builds a small tree under a temporary root, points the XDG
 * variables, and HOME where a fallback is tested, into that tree, and compares the paths in the
 * result. Detection reads the disk and the environment again at each call, so a case can change
 * one of them and call again to see the next rule apply. The environment has to be set before the
 * first call, since the config folder can be made during it.
 */
#include "platform/AppLocations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/OrdinaryUser.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

using velmora::AppLocations;
using velmora::DetectAppLocations;
using velmora::testing::ScopedEnvironment;
using velmora::testing::TempFolder;

namespace {

// Leaves an empty file at the path. The parent folders are made first because QFile creates the
// file but not the folders above it. A failed ASSERT_TRUE returns from this helper only; the
// calling test is marked failed and goes on.
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Files are added from the lowest rank to the highest and none is removed, so each step also shows
// that the new place wins over those already filled: the configured folder, then share/velmora
// beside bin, then bin itself.
TEST(AppLocations, HelpFileBesideTheProgramThenInTheInstallsDataFolder) {
    QTemporaryDir root;
    ScopedEnvironment environment;
    // Detection makes the config folder; without this it would be made in the real home of whoever
    // runs the test.
    environment.Set("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toStdString());
    const QString bin = root.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // Nothing anywhere: the place beside the program is named, so the help window can say so.
    auto none = DetectAppLocations(bin, root.filePath(QStringLiteral("configured")));
    EXPECT_EQ(none.helpFile, bin + QStringLiteral("/Velmora.hlp"));
    // The folder goes in without a trailing slash and comes out with one, so a file name can be
    // appended directly.
    EXPECT_EQ(none.programFolder, bin + QStringLiteral("/"));
    // The folder the build was configured for.
    Touch(root.filePath(QStringLiteral("configured/Velmora.hlp")));
    EXPECT_EQ(DetectAppLocations(bin, root.filePath(QStringLiteral("configured"))).helpFile,
              root.filePath(QStringLiteral("configured/Velmora.hlp")));
    // An install moved to another prefix finds its own share folder first.
    Touch(root.filePath(QStringLiteral("share/velmora/Velmora.hlp")));
    // The share folder is found from bin alone: with bin at root/bin it is root/share/velmora, and
    // it wins although the configured file still exists.
    EXPECT_EQ(DetectAppLocations(bin, root.filePath(QStringLiteral("configured"))).helpFile,
              root.filePath(QStringLiteral("share/velmora/Velmora.hlp")));
    // A portable copy keeps its help file beside itself.
    Touch(bin + QStringLiteral("/Velmora.hlp"));
    EXPECT_EQ(DetectAppLocations(bin, root.filePath(QStringLiteral("configured"))).helpFile,
              bin + QStringLiteral("/Velmora.hlp"));
}

TEST(AppLocations, TheWindowsProbeIsFoundWhereTheHelpFileIsAndIsNoneWhenNowhere) {
    QTemporaryDir root;
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toStdString());
    const QString bin = root.filePath(QStringLiteral("bin"));
    const QString configured = root.filePath(QStringLiteral("configured"));
    QDir().mkpath(bin);
    // Unlike the help file, which is given a path even when it is missing, the probe is an empty
    // string when no place has it.
    EXPECT_EQ(DetectAppLocations(bin, configured).winProbe, QString());
    // An install: share/velmora beside the program's bin, or the folder configured.
    for (const QString& place : {configured + QStringLiteral("/velmora-winprobe.exe"),
                                 root.filePath(QStringLiteral("share/velmora/velmora-winprobe.exe")),
                                 bin + QStringLiteral("/velmora-winprobe.exe")}) {
        Touch(place); // each found before the ones touched earlier: the build tree's last
        EXPECT_EQ(DetectAppLocations(bin, configured).winProbe, place);
    }
}

// A writable program folder is not enough to be portable: one of three known files must lie in it.
// The data folder then moves beside the program, while configFolder stays where it was.
TEST(AppLocations, FilesLiveInTheConfigFolderUnlessTheProgramsFolderIsAPortableCopy) {
    TempFolder root("velmora-locations");
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", root.Path("config"));
    const QString config = Q(root.Path("config/velmora/"));
    struct Case {
        const char* what;
        const char* present; // the file beside the program, or none
        bool portable;
    } cases[] = {
        {"a writable folder, as a build folder is", nullptr, false},
        {"the marker", "portable.txt", true},
        {"a catalogue brought over from Windows", "data.uxu", true},
        {"settings brought over from Windows", "Velmora.ini", true},
        {"something else", "Velmora.hlp", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a folder of its own, bin1 to bin5, so a file made for one cannot make the
        // next one portable. The first, bin1, stays empty and is used again at the end.
        const std::string bin = "bin" + std::to_string(++n);
        root.Folder(bin);
        if (c.present != nullptr) {
            root.File(bin + "/" + c.present);
        }
        AppLocations found = DetectAppLocations(Q(root.Path(bin)), QString());
        EXPECT_EQ(found.portable, c.portable) << c.what;
        EXPECT_EQ(found.dataFolder, c.portable ? Q(root.Path(bin + "/")) : config) << c.what;
        EXPECT_EQ(found.configFolder, config) << c.what;
        EXPECT_FALSE(found.portableFolderReadOnly) << c.what;
    }
    // The config folder is made for the files to go into.
    EXPECT_TRUE(std::filesystem::is_directory(root.Path("config/velmora")));
    // A link beside the program that leads to a synced catalogue counts, even while it leads
    // nowhere.
    root.Folder("linked");
    // The target under synced is never made. A check that follows links would report no file here,
    // so the link itself has to count.
    std::filesystem::create_symlink(root.Path("synced/data.uxu"), root.Path("linked/data.uxu"));
    EXPECT_TRUE(DetectAppLocations(Q(root.Path("linked")), QString()).portable);
    // Without XDG_CONFIG_HOME (or with a relative one) it is ~/.config/velmora.
    environment.Set("XDG_CONFIG_HOME", std::string("relative/config"));
    // HOME is moved too, because the relative value is ignored and the fallback is built from
    // HOME.
    environment.Set("HOME", root.Path("home"));
    EXPECT_EQ(DetectAppLocations(Q(root.Path("bin1")), QString()).dataFolder,
              Q(root.Path("home/.config/velmora/")));
}

TEST(AppLocations, TheCacheFolderIsTheDesktopsWhateverThePortableCopySays) {
    TempFolder root("velmora-locations");
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", root.Path("config"));
    environment.Set("HOME", root.Path("home"));
    root.File("bin/portable.txt");
    environment.Set("XDG_CACHE_HOME", root.Path("cache"));
    AppLocations found = DetectAppLocations(Q(root.Path("bin")), QString());
    EXPECT_TRUE(found.portable);
    EXPECT_EQ(found.cacheFolder, Q(root.Path("cache/velmora/")));
    // Nothing is made there before something is kept there.
    EXPECT_FALSE(std::filesystem::exists(root.Path("cache")));
    // An empty value and a relative one both count as unset, so both lead to .cache under HOME.
    for (const std::string unset : {"", "relative/cache"}) {
        environment.Set("XDG_CACHE_HOME", unset);
        EXPECT_EQ(DetectAppLocations(Q(root.Path("bin")), QString()).cacheFolder,
                  Q(root.Path("home/.cache/velmora/")))
            << unset;
    }
}

TEST(AppLocations, ReadOnlyPortableFolderLeavesTheFilesInTheConfigFolderAndSaysSo) {
    // Root may write to a folder whatever its mode bits say, so the 0555 below holds only for an
    // ordinary user.
    RUN_AS_ORDINARY_USER();
    TempFolder root("velmora-locations");
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", root.Path("config"));
    root.File("installed/data.uxu", "UxU");
    root.File("marked/portable.txt");
    // The mode is changed after the files are made, since nothing can be added afterwards. 0555
    // still lets the folder be entered and listed, so detection can see the files but not write
    // beside them.
    for (const char* folder : {"installed", "marked"}) {
        ::chmod(root.Path(folder).c_str(), 0555);
    }
    AppLocations installed = DetectAppLocations(Q(root.Path("installed")), QString());
    EXPECT_FALSE(installed.portable);
    // The flag is set because a catalogue lies in the folder and is not the one that will be used;
    // dataFolder points to the config folder instead.
    EXPECT_TRUE(installed.portableFolderReadOnly);
    EXPECT_EQ(installed.dataFolder, Q(root.Path("config/velmora/")));
    // Only a marker: there is nothing to tell about.
    AppLocations marked = DetectAppLocations(Q(root.Path("marked")), QString());
    EXPECT_FALSE(marked.portable);
    EXPECT_FALSE(marked.portableFolderReadOnly);
}

// Three places in turn: XDG_DATA_HOME when it is absolute, .local/share under HOME when it is
// relative, and the data folder itself for a portable copy, even though XDG_DATA_HOME and HOME are
// still set.
TEST(AppLocations, ThePlayHistoryLivesInTheDataHomeOrBesideAPortableCopysCatalogue) {
    TempFolder root("velmora-locations");
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", root.Path("config"));
    environment.Set("HOME", root.Path("home"));
    environment.Set("XDG_DATA_HOME", root.Path("data"));
    root.Folder("installed");
    AppLocations installed = DetectAppLocations(Q(root.Path("installed")), QString());
    EXPECT_EQ(installed.LibraryFile(), Q(root.Path("data/velmora/library.db")));
    // Made by the history itself, for the user alone, when it first writes.
    EXPECT_FALSE(std::filesystem::exists(root.Path("data")));
    environment.Set("XDG_DATA_HOME", std::string("relative/data"));
    EXPECT_EQ(DetectAppLocations(Q(root.Path("installed")), QString()).LibraryFile(),
              Q(root.Path("home/.local/share/velmora/library.db")));
    root.File("portable/portable.txt");
    AppLocations portable = DetectAppLocations(Q(root.Path("portable")), QString());
    // The second check below pins dataFolder to the portable folder; without it this comparison
    // would hold for whatever folder dataFolder named.
    EXPECT_EQ(portable.LibraryFile(), portable.dataFolder + QStringLiteral("library.db"));
    EXPECT_EQ(portable.dataFolder, Q(root.Path("portable/")));
}
