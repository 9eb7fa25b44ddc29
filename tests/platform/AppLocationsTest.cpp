#include "platform/AppLocations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using velmora::DetectAppLocations;

namespace {

void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(AppLocations, HelpFileBesideTheProgramThenInTheInstallsDataFolder) {
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // Nothing anywhere: the place beside the program is named, so the help window can say so.
    auto none = DetectAppLocations(bin, root.filePath(QStringLiteral("configured")));
    EXPECT_EQ(none.helpFile, bin + QStringLiteral("/Velmora.hlp"));
    EXPECT_EQ(none.programFolder, bin + QStringLiteral("/"));
    // The folder the build was configured for.
    Touch(root.filePath(QStringLiteral("configured/Velmora.hlp")));
    EXPECT_EQ(DetectAppLocations(bin, root.filePath(QStringLiteral("configured"))).helpFile,
              root.filePath(QStringLiteral("configured/Velmora.hlp")));
    // An install moved to another prefix finds its own share folder first.
    Touch(root.filePath(QStringLiteral("share/velmora/Velmora.hlp")));
    EXPECT_EQ(DetectAppLocations(bin, root.filePath(QStringLiteral("configured"))).helpFile,
              root.filePath(QStringLiteral("share/velmora/Velmora.hlp")));
    // A portable copy keeps its help file beside itself.
    Touch(bin + QStringLiteral("/Velmora.hlp"));
    EXPECT_EQ(DetectAppLocations(bin, root.filePath(QStringLiteral("configured"))).helpFile,
              bin + QStringLiteral("/Velmora.hlp"));
    // A writable program folder holds the data files.
    EXPECT_EQ(DetectAppLocations(bin, QString()).dataFolder, bin + QStringLiteral("/"));
}
