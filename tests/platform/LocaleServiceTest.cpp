// The locale check of the desktop: every locale `locale -a` lists is installed, names that
// are no locale of this machine are not, and the check leaves our own locale alone.
#include "platform/LinuxLocaleService.h"

#include <QProcess>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

using namespace velmora;

TEST(LinuxLocaleService, AgreesWithTheListOfInstalledLocales) {
    LinuxLocaleService locales;
    QProcess list;
    list.start(QStringLiteral("locale"), {QStringLiteral("-a")});
    ASSERT_TRUE(list.waitForFinished(10000));
    const QStringList names = QString::fromLocal8Bit(list.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        EXPECT_TRUE(locales.IsInstalled(name.toStdString())) << name.toStdString();
    }
    // The spelling the settings use for the code set is the same locale as `locale -a`'s.
    if (names.contains(QStringLiteral("ja_JP.utf8"))) {
        EXPECT_TRUE(locales.IsInstalled("ja_JP.UTF-8"));
    }

    const std::string ours = std::setlocale(LC_ALL, nullptr);
    for (const char* missing :
         {"xx_XX.UTF-8", "ja_JP.NO-SUCH-SET", "", "./ja_JP.UTF-8", "/usr/lib/locale/C.utf8"}) {
        EXPECT_FALSE(locales.IsInstalled(missing)) << missing;
    }
    EXPECT_TRUE(locales.IsInstalled("C"));
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), ours);
}
