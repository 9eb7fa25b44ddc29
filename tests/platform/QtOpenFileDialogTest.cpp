// The open-file dialog of the Qt dialogs service: the Windows-style filters as Qt name filters
// that take every letter case, and a real QFileDialog set up from a request, looked at in a
// folder of the test's as the user would see it.
#include "platform/QtOpenFileDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "about/ModalRunner.h"
#include "platform/QtDialogService.h"

using namespace velmora;

namespace {

const char* const kProgramFilter = "アプリケーション(*.exe)|*.exe|すべてのファイル(*.*)|*.*";

std::string Text(const QStringList& list) {
    return list.join(QLatin1Char('|')).toStdString();
}

// The names the dialog's list shows in the folder it is in, sorted. The folder is read and
// filtered on the model's own time: waits until they are `expected` or a few seconds passed.
std::string Shown(QFileDialog& dialog, const std::string& expected) {
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (view == nullptr) {
        ADD_FAILURE() << "the dialog has no list";
        return {};
    }
    auto names = [view] {
        QStringList shown;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            shown << view->model()->index(row, 0, view->rootIndex()).data().toString();
        }
        shown.sort();
        return Text(shown);
    };
    (void)QTest::qWaitFor([&] { return names() == expected; }, 5000);
    return names();
}

} // namespace

TEST(QtOpenFileDialogTest, WindowsFiltersBecomeNameFiltersOfEveryLetterCase) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {kProgramFilter,
         {QStringLiteral("アプリケーション(*.exe) (*.[eE][xX][eE])"),
          QStringLiteral("すべてのファイル(*.*) (*)")}},
        {"pondrel.exe|pondrel.exe|すべてのファイル(*.*)|*.*",
         {QStringLiteral("pondrel.exe ([pP][oO][nN][dD][rR][eE][lL].[eE][xX][eE])"),
          QStringLiteral("すべてのファイル(*.*) (*)")}},
        // Several patterns in one pair; a description without its pattern is left out.
        {"画像|*.bmp; *.PNG|説明だけ", {QStringLiteral("画像 (*.[bB][mM][pP] *.[pP][nN][gG])")}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(Text(QtNameFilters(QString::fromUtf8(c.filter))), Text(c.expected));
    }

    // Matched with case, as a desktop's own dialog may match them, the patterns still take
    // the names in any case and nothing else.
    struct Match {
        const char* pattern;
        std::vector<const char*> taken;
        std::vector<const char*> refused;
    };
    const Match matches[] = {
        {"*.exe", {"a.exe", "GAME.EXE", "Setup.Exe", ".exe"}, {"a.exe.lnk", "a.ex", "exe"}},
        {"pondrel.exe",
         {"pondrel.exe", "PONDREL.EXE", "Pondrel.Exe"},
         {"pondrel.exe.bak", "xpondrel.exe", "pondrelXexe2"}},
        {"*.*", {"readme.txt", "noext", "a.b.c"}, {}},
    };
    for (const Match& m : matches) {
        SCOPED_TRACE(m.pattern);
        const QRegularExpression rx = QRegularExpression::fromWildcard(
            CaseBlindPattern(QLatin1String(m.pattern)), Qt::CaseSensitive);
        for (const char* name : m.taken) {
            EXPECT_TRUE(rx.match(QLatin1String(name)).hasMatch()) << name;
        }
        for (const char* name : m.refused) {
            EXPECT_FALSE(rx.match(QLatin1String(name)).hasMatch()) << name;
        }
    }
}

TEST(QtOpenFileDialogTest, RealDialogShowsWhatTheRequestAsksFor) {
    QTemporaryDir folder;
    for (const char* name : {"PONDREL.EXE", "Game.Exe", "pondrel.exe.bak", "readme.txt", "noext"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));

    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        PrepareOpenFileDialog(dialog, {QString(), QStringLiteral("*.exe"),
                                       QString::fromUtf8(kProgramFilter), folder.path()});
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        // The user sees the descriptions alone.
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->count(), 2);
        EXPECT_EQ(types->itemText(0), QStringLiteral("アプリケーション(*.exe)"));
        EXPECT_EQ(types->itemText(1), QStringLiteral("すべてのファイル(*.*)"));
        // A pattern is not put in the name box: the filter already shows what it would.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QString());
        dialog.show();
        const std::string programs = "Game.Exe|PONDREL.EXE|sub";
        EXPECT_EQ(Shown(dialog, programs), programs);
        // Every file, also those without a dot in their names.
        dialog.selectNameFilter(dialog.nameFilters().at(1));
        const std::string all = "Game.Exe|PONDREL.EXE|noext|pondrel.exe.bak|readme.txt|sub";
        EXPECT_EQ(Shown(dialog, all), all);
    }
    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        PrepareOpenFileDialog(dialog,
                              {QStringLiteral("ツールの場所"), QStringLiteral("pondrel.exe"),
                               QStringLiteral("pondrel.exe|pondrel.exe|すべてのファイル(*.*)|*.*"),
                               folder.path()});
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ツールの場所"));
        dialog.show();
        const std::string pondrel = "PONDREL.EXE|sub";
        EXPECT_EQ(Shown(dialog, pondrel), pondrel);
        // The offered name in the letter case the file has there.
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                  QStringLiteral("PONDREL.EXE"));
        EXPECT_EQ(Text(dialog.selectedFiles()),
                  Text({folder.filePath(QStringLiteral("PONDREL.EXE"))}));
    }
}

TEST(QtOpenFileDialogTest, ServiceGivesTheChosenFileOrNothingWhenCancelled) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("Tool.EXE")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QtDialogService service;
    const OpenFileRequest request{QString(), QStringLiteral("tool.exe"),
                                  QStringLiteral("tool.exe|tool.exe"), folder.path()};
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        std::optional<QString> chosen;
        RunModal(
            [&] {
                chosen = service.ChooseOpenFile(nullptr, request);
                return 0;
            },
            [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                // As the user does: Enter on the offered name, or Escape.
                QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")),
                                accept ? Qt::Key_Return : Qt::Key_Escape);
            });
        if (accept) {
            ASSERT_TRUE(chosen.has_value());
            EXPECT_EQ(*chosen, folder.filePath(QStringLiteral("Tool.EXE")));
        } else {
            EXPECT_FALSE(chosen.has_value());
        }
    }
}
