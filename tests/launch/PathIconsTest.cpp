// The pictures of the launcher bars' targets on the real desktop service: a Windows
// executable's own icon read from the file, a document's picture from the icon theme by its
// type, the web picture, and the fallbacks. The icon theme is one of the test's own, so that
// the desktop's theme decides nothing here.
#include "launch/ui/PathIcons.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <gtest/gtest.h>

#include "launch/FakeWinePrefix.h"
#include "launch/exe_icon/IcoImages.h"
#include "platform/DesktopServices.h"
#include "support/TempFolder.h"

using namespace velmora;
using velmora::testing::Argb;
using velmora::testing::IcoImage;

namespace {

const std::string kFixtures = VELMORA_EXE_ICON_FIXTURES;

QImage ImageOf(const QIcon& icon, int side) {
    return Argb(icon.pixmap(side, side).toImage());
}

class PathIconsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTheme_ = QIcon::themeName();
        savedPaths_ = QIcon::themeSearchPaths();
        // A theme with a text document, a folder and the generic document, each a swatch.
        const QString theme = QString::fromStdString(folder_.Path("icons/velmora-test"));
        QDir().mkpath(theme + QStringLiteral("/16x16/mimetypes"));
        QDir().mkpath(theme + QStringLiteral("/16x16/places"));
        QFile index(theme + QStringLiteral("/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=velmora-test\nDirectories=16x16/mimetypes,16x16/places\n"
                    "[16x16/mimetypes]\nSize=16\nType=Fixed\n"
                    "[16x16/places]\nSize=16\nType=Fixed\n");
        index.close();
        Swatch(theme + QStringLiteral("/16x16/mimetypes/text-plain.png"), Qt::green);
        Swatch(theme + QStringLiteral("/16x16/mimetypes/text-x-generic.png"), Qt::gray);
        Swatch(theme + QStringLiteral("/16x16/places/folder.png"), Qt::yellow);
        QIcon::setThemeSearchPaths({QString::fromStdString(folder_.Path("icons"))});
        QIcon::setThemeName(QStringLiteral("velmora-test"));
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(savedPaths_);
        QIcon::setThemeName(savedTheme_);
    }
    static void Swatch(const QString& path, Qt::GlobalColor colour) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path));
    }
    // A copy of a test executable under another name, cut to `size` bytes when given.
    std::string Executable(const std::string& fixture, const std::string& name,
                           std::size_t size = std::string::npos) {
        QFile in(QString::fromStdString(kFixtures + "/" + fixture + ".exe"));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << fixture;
        const std::string bytes = in.readAll().toStdString().substr(0, size);
        const std::string path = folder_.Path(name);
        EXPECT_TRUE(velmora::testing::WritePlainFile(path, bytes));
        return path;
    }
    QColor CentreOf(const QIcon& icon) { return QColor(ImageOf(icon, 16).pixel(8, 8)); }
    bool NeedsExecutables() {
        return kFixtures.empty(); // mingw-w64 was missing when the build was configured
    }

    velmora::testing::TempFolder folder_;
    FakeWinePrefix prefix_;
    QtIconService service_;
    PathIcons icons_{service_, std::make_shared<WineEnvironment>(prefix_.Prefix())};
    QString savedTheme_;
    QStringList savedPaths_;
};

} // namespace

TEST_F(PathIconsTest, AnExecutableShowsTheIconStoredInIt) {
    if (NeedsExecutables()) {
        GTEST_SKIP() << "the test executables need mingw-w64 (scripts/install-deps.sh test)";
    }
    // 16 x 16 among 16, 32 and 256: exactly the stored image, in any letter case of ".exe".
    for (const char* name : {"game.exe", "GAME2.EXE"}) {
        SCOPED_TRACE(name);
        const QIcon icon = icons_.IconOf(Executable("three-sizes-32", name));
        const QImage expected = IcoImage("three-sizes", 16);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(ImageOf(icon, 16), expected);
    }
    // Only a PNG-compressed 256 x 256 image: kept whole, and scaled down for the bar.
    const QIcon large = icons_.IconOf(Executable("png-only-64", "large.exe"));
    EXPECT_EQ(ImageOf(large, 256), IcoImage("png-only", 256));
    const QImage small = ImageOf(large, 16);
    EXPECT_EQ(small.size(), QSize(16, 16));
    // The tile's corner is clear and its middle the red dot of the drawing.
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);
    const QColor middle(small.pixel(8, 8));
    EXPECT_GT(middle.red(), 150);
    EXPECT_LT(middle.blue(), 100);

    // Reached through a DOS-form path in another letter case, as the Windows shell finds it.
    std::filesystem::create_directories(prefix_.DriveC() + "/Games");
    std::filesystem::copy_file(Executable("three-sizes-32", "copy.exe"),
                               prefix_.DriveC() + "/Games/Hero.exe");
    EXPECT_EQ(ImageOf(icons_.IconOf("c:\\games\\HERO.EXE"), 16), IcoImage("three-sizes", 16));
}

TEST_F(PathIconsTest, AnExecutableWithoutAWholeIconShowsTheGenericDocument) {
    if (NeedsExecutables()) {
        GTEST_SKIP() << "the test executables need mingw-w64 (scripts/install-deps.sh test)";
    }
    const std::string cases[] = {
        Executable("no-icon-32", "plain.exe"),
        Executable("three-sizes-32", "cut.exe", 1500),
        Executable("png-only-64", "cut-png.exe", 3000),
    };
    std::string text = folder_.Path("notes.EXE");
    ASSERT_TRUE(velmora::testing::WritePlainFile(text, "MZ but not an executable"));
    for (const std::string& path : {cases[0], cases[1], cases[2], text}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CentreOf(icons_.IconOf(path)), QColor(Qt::gray));
    }
}

TEST_F(PathIconsTest, OtherTargetsByWhatTheyAre) {
    folder_.File("readme.txt", "text");
    folder_.File("data.zzq", std::string("\x00\x01\x02\xff", 4));
    folder_.File("x.exe.lnk", std::string("L\0\0\0", 4));
    folder_.Folder("Games");
    struct Case {
        std::string path;
        QColor colour;
    };
    const std::vector<Case> cases = {
        {folder_.Path("readme.txt"), Qt::green},
        {folder_.Path("README.TXT"), Qt::green}, // found in its case on disk
        {folder_.Path("Games"), Qt::yellow},
        {folder_.Path("Games/"), Qt::yellow},
        // A type the theme has no picture for, and a shortcut, which is no executable.
        {folder_.Path("data.zzq"), Qt::gray},
        {folder_.Path("x.exe.lnk"), Qt::gray},
        {folder_.Path("missing.txt"), Qt::gray},
        {"https://example.com/", Qt::gray},
        {"D:\\nowhere\\app.exe", Qt::gray},
        {"", Qt::gray},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CentreOf(icons_.IconOf(c.path)), c.colour);
    }
    // This theme has no web picture: the program's own globe stands in.
    const QImage globe = ImageOf(QIcon(QStringLiteral(":/icons/web-address.svg")), 16);
    ASSERT_FALSE(globe.isNull());
    for (const char* web : {"http://example.com/", "HTTP://EXAMPLE.COM/"}) {
        EXPECT_EQ(ImageOf(icons_.IconOf(web), 16), globe) << web;
    }
}
