/*
 * Builds a real TMainForm over fake services in a temporary folder and checks its life from the
 * first start to the close. The form does its start-up work in its constructor: it asks the
 * instance lock, then reads the catalogue file or falls back to the default tree. Tests therefore
 * prepare the folder and the fakes first, construct the form after that, and read what the fakes
 * recorded. Closing the form writes the catalogue back, which the tests compare byte for byte with
 * the stored default tree.
 */
#include "app/TMainForm.h"
#include "catalogue/ui/CatalogueTreeView.h"
#include "catalogue/ui/ProjectListController.h"

#include <QAction>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

#include "fakes/FakeServices.h"
#include "support/Actions.h"

using namespace velmora;

namespace {

// A file that cannot be opened gives an empty array, not a failure of its own. The contents
// compared with it below are not empty, so a missing file still fails the comparison.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return f.readAll();
}

// The default tree "Velmora" > "RPG" as the catalogue file stores it.
const QByteArray kDefaultCatalogue = QByteArray::fromHex("55785508" // "UxU" 08
                                                         "0f000000"
                                                         "56656c6d6f72610a0d"
                                                         "0b5250470a0d" // T=15: Velmora, TAB RPG
                                                         "02000000"
                                                         "1e1e"); // E=2

// Does not build the form, so that a test can first place a catalogue file or mark the lock as
// held. Members are destroyed in reverse order, so the fakes go before the folder they were given;
// a test's local form goes before both.
struct MainFormFixture : ::testing::Test {
    QTemporaryDir folder;
    std::unique_ptr<FakeServices> fakes;
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        fakes = std::make_unique<FakeServices>(folder.path());
    }
    QString CataloguePath() const { return folder.filePath(QStringLiteral("data.uxu")); }
};

// Flattens one menu level into a single string, so that order, captions, keys and separators are
// compared at once. A separator becomes "-", a submenu ends in ">" and is not entered, and a
// shortcut follows in brackets: an item with F9 ends in " [F9]".
QString TextOf(const QList<QAction*>& actions) {
    QStringList parts;
    for (QAction* a : actions) {
        if (a->isSeparator()) {
            parts << QStringLiteral("-");
        } else if (a->menu() != nullptr) {
            parts << a->text() + QStringLiteral(">");
        } else {
            // toString() without an argument gives Qt's portable key names, so the expected text
            // does not change with the platform or the language.
            parts << a->text() + (a->shortcut().isEmpty()
                                      ? QString()
                                      : QStringLiteral(" [") + a->shortcut().toString() +
                                            QStringLiteral("]"));
        }
    }
    return parts.join(QStringLiteral("|"));
}

} // namespace

// The folder is empty here, so nothing is read and the form has to set up the two folders and the
// selection itself.
TEST_F(MainFormFixture, FirstStartShowsTheDefaultTree) {
    TMainForm form(fakes->services);
    EXPECT_FALSE(form.IsSecondInstance());
    EXPECT_EQ(fakes->instanceLock->acquireCount, 1);
    EXPECT_TRUE(fakes->dialogs->messages.empty());
    FolderTree& tree = form.Tree();
    ASSERT_EQ(tree.FolderCount(), 2);
    Folder* top = tree.First();
    EXPECT_EQ(top->Name, "Velmora");
    EXPECT_EQ(top->ImageIndex, 0);
    EXPECT_EQ(top->SelectedIndex, 0);
    ASSERT_NE(tree.Selected(), nullptr);
    EXPECT_EQ(tree.Selected()->Name, "RPG");
    EXPECT_EQ(tree.Selected()->ImageIndex, 1);
    EXPECT_EQ(tree.Selected()->SelectedIndex, 2);
    auto* view = form.findChild<CatalogueTreeView*>(QStringLiteral("TreeView"));
    ASSERT_NE(view, nullptr);
    // The view knows only model indexes, so each Folder pointer is turned into one through IndexOf
    // before the view is asked about it.
    EXPECT_TRUE(view->isExpanded(view->Model().IndexOf(top)));
    EXPECT_EQ(view->currentIndex(), view->Model().IndexOf(tree.Selected()));
    // The pictures: the program's icon for the top folder, the open folder for the selected.
    // The fakes draw the program's icon red, the closed folder yellow, the open folder green.
    auto colour = [&](Folder* f) {
        // Asks the model for the picture as the view would, and samples pixel (8, 8), the middle
        // of a 16 by 16 icon. RPG has picture 1 for its normal state and 2 for its selected state,
        // so green for it also shows that the selection decides which one is used.
        QIcon icon =
            qvariant_cast<QIcon>(view->Model().data(view->Model().IndexOf(f), Qt::DecorationRole));
        return QColor(icon.pixmap(16, 16).toImage().pixel(8, 8));
    };
    EXPECT_EQ(colour(top), QColor(Qt::red));
    EXPECT_EQ(colour(tree.Selected()), QColor(Qt::green));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Velmora"));
    // The form has not been shown in this test, so this is the size its constructor sets.
    EXPECT_EQ(form.size(), QSize(713, 367));
}

TEST_F(MainFormFixture, MenusHaveTheirCaptionsKeysAndSeparators) {
    TMainForm form(fakes->services);
    QStringList menus;
    for (QAction* a : form.menuBar()->actions()) {
        menus << a->text();
    }
    EXPECT_EQ(menus.join(QStringLiteral("|")),
              QStringLiteral("ファイル(&F)|編集(&E)|検索(&R)|表示(&V)|起動(&S)|ヘルプ(&H)"));
    const QList<QAction*> top = form.menuBar()->actions();
    // One string per menu, in the order of the menu bar: entry i is compared with the menu at
    // position i, so a new menu needs its string at the same place.
    const QStringList expected = {
        QStringLiteral("アーカイブから追加(&A)...|-|終了(&X)"),
        QStringLiteral("元に戻す(&U) [Ctrl+Z]|やり直し(&R) [Ctrl+Shift+Z]|-|"
                       "プロジェクトのフォルダを開く(&S) [F9]|フォルダへ移動|"
                       "プロパティ(&I)... [Alt+Return]|-|"
                       "アイテムを切り取り(&T) [Ctrl+X]|"
                       "アイテムをコピー(&C) [Ctrl+C]|アイテムを貼り付け(&P) [Ctrl+V]|"
                       "アイテムを削除(&D) [Del]|-|すべて選択(&A) [Ctrl+A]|"
                       "見つからないプロジェクトを選択|-|環境設定(&S)..."),
        QStringLiteral("RPGツクール2000検索(&S)... [F3]"),
        QStringLiteral("ツールバー(&R)>|-|カスタマイズ(&C)...|-|最終プレイ(&L)|プレイ時間(&P)|"
                       "回数(&N)"),
        QStringLiteral("ゲーム実行(&G) [F5]|テストプレー(&T)|RPGツクールで編集(&E)|-|"
                       "ゲームのログを開く(&L)"),
        QStringLiteral("トピックの検索(&H) [F1]|環境チェック(&C)...|-|バージョン情報(&A)..."),
    };
    // An assertion, since the loop below indexes the expected strings with the menu bar's
    // positions and would run past their end if there were more menus.
    ASSERT_EQ(top.size(), expected.size());
    for (int i = 0; i < top.size(); ++i) {
        EXPECT_EQ(TextOf(top[i]->menu()->actions()), expected[i]) << i;
    }
    // TextOf shows this submenu only as a caption with ">", so its own items are looked up by
    // object name and checked apart.
    auto* toolBars = form.findChild<QMenu*>(QStringLiteral("MainMenu_ToolBar"));
    ASSERT_NE(toolBars, nullptr);
    EXPECT_EQ(TextOf(toolBars->actions()), QStringLiteral("標準|アプリケーション|Kem Soft"));
}

TEST_F(MainFormFixture, SecondInstanceSaysSoCallsTheFirstAndReadsAndWritesNothing) {
    // A catalogue the first instance could not read: reading it again here would show its
    // message (whose loop swallowed the queued quit) and keep one more copy aside each time.
    const QByteArray foreign("XYZ\x07\0\0\0\0\0\0\0\0", 12);
    {
        QFile f(CataloguePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(foreign);
    }
    // Has to be set before the form is constructed, because the constructor is where the lock is
    // asked and the message shown.
    fakes->instanceLock->heldElsewhere = true;
    fakes->dialogs->onMessage = [this](const RecordedMessage&) {
        // The first instance is called only once the message has been answered.
        EXPECT_EQ(fakes->instanceLock->frontRequestsSent, 0);
    };
    {
        // The inner scope destroys the form before the folder is looked at, so a write from the
        // destructor would be noticed too.
        TMainForm form(fakes->services);
        EXPECT_TRUE(form.IsSecondInstance());
        ASSERT_EQ(fakes->dialogs->messages.size(), 1u);
        const RecordedMessage& m = fakes->dialogs->messages[0];
        EXPECT_EQ(m.text, QStringLiteral("既に起動しています。"));
        EXPECT_EQ(m.caption, QStringLiteral("Velmora"));
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
        EXPECT_EQ(m.owner, &form);
        EXPECT_EQ(fakes->instanceLock->acquireCount, 0);
        EXPECT_EQ(fakes->instanceLock->frontRequestsSent, 1);
        EXPECT_EQ(form.Tree().FolderCount(), 0);
        form.close();
        // Close and the termination signal are both ways for a program to end; neither may make
        // this instance save its empty tree over the first one's catalogue.
        fakes->termination->Send(SIGTERM);
    }
    EXPECT_EQ(ReadAll(CataloguePath()), foreign);
    // The unreadable file would have left a ".rejected" copy beside it had it been read, as
    // RejectedCatalogueIsKeptAsideAndNamedOnce shows.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.uxu")});
    EXPECT_EQ(fakes->instanceLock->releaseCount, 0);
}

// No file exists before the close, so the bytes found afterwards come from the close alone, and an
// unchanged tree must give exactly the default catalogue.
TEST_F(MainFormFixture, CloseWritesTheCatalogueThenReleasesTheLock) {
    TMainForm form(fakes->services);
    form.show();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(ReadAll(CataloguePath()), kDefaultCatalogue);
    EXPECT_EQ(fakes->instanceLock->releaseCount, 1);
    EXPECT_FALSE(fakes->instanceLock->held);
}

TEST_F(MainFormFixture, CloseThatCannotWriteStaysOpenAndRetries) {
    TMainForm form(fakes->services);
    form.show();
    // A folder where the file should be: no user, root included, can replace it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("data.uxu")));
    // A refused close must leave everything as it was: the window stays visible and the lock stays
    // held, since the unsaved catalogue lives only in this instance.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(fakes->dialogs->messages.size(), 2u);
    const RecordedMessage& m = fakes->dialogs->messages[0];
    EXPECT_EQ(m.text, QStringLiteral("ファイル %1 を作成できません.").arg(CataloguePath()));
    EXPECT_EQ(m.caption, QStringLiteral("Velmora"));
    EXPECT_EQ(m.icon, MessageIcon::Error);
    // Then the way out: not quitting (the default), and no other folder chosen.
    EXPECT_EQ(fakes->dialogs->messages[1].buttons, MessageButtons::YesNoDefaultNo);
    EXPECT_EQ(fakes->dialogs->folderTitles.size(), 1u);
    EXPECT_EQ(fakes->instanceLock->releaseCount, 0);
    EXPECT_TRUE(fakes->instanceLock->held);

    // With the obstacle gone the same call goes through, which shows that the failed attempt left
    // no state that blocks a later one. The release count of 1 then belongs to this second close.
    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("data.uxu")));
    EXPECT_TRUE(form.close());
    EXPECT_EQ(ReadAll(CataloguePath()), kDefaultCatalogue);
    EXPECT_EQ(fakes->instanceLock->releaseCount, 1);
}

TEST_F(MainFormFixture, ExitItemRunsTheSameClose) {
    TMainForm form(fakes->services);
    form.show();
    TriggerAction(form, "MainMenu_Exit");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ReadAll(CataloguePath()), kDefaultCatalogue);
}

TEST_F(MainFormFixture, F1OpensTheTopicFinder) {
    TMainForm form(fakes->services);
    form.show();
    // F1 is the shortcut of a menu item, and Qt matches shortcuts only for a window that is up, so
    // the key has to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(&form, Qt::Key_F1);
    ASSERT_EQ(fakes->help->calls.size(), 1u);
    EXPECT_EQ(fakes->help->calls[0].topic, -1); // the finder, not a numbered topic
    EXPECT_EQ(fakes->help->calls[0].helpFile, form.HelpFile());
    EXPECT_EQ(fakes->help->calls[0].owner, &form);
    // Only the end of the path is compared, so the test does not depend on the folder that holds
    // the help file.
    EXPECT_TRUE(form.HelpFile().endsWith(QStringLiteral("/Velmora.hlp")));
}

TEST_F(MainFormFixture, RejectedCatalogueIsKeptAsideAndNamedOnce) {
    // The length is given because the data holds zero bytes: without it the array would end at the
    // first one and keep 4 of the 12 bytes.
    const QByteArray foreign("XYZ\x07\x00\x00\x00\x00\x00\x00\x00\x00", 12);
    {
        QFile f(CataloguePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(foreign);
    }
    TMainForm form(fakes->services);
    ASSERT_EQ(fakes->dialogs->messages.size(), 2u);
    EXPECT_EQ(
        fakes->dialogs->messages[0].text,
        QStringLiteral("ファイル識別子が合いません。\nアプリケーション識別コードが合いません。\n"));
    EXPECT_EQ(fakes->dialogs->messages[0].caption, QStringLiteral("Velmora"));
    const QString kept = CataloguePath() + QStringLiteral(".rejected");
    EXPECT_EQ(fakes->dialogs->messages[1].text,
              QStringLiteral("読み込めなかったカタログファイルを次の名前で残しました。\n%1\n"
                             "最初のフォルダ (Velmora と RPG) から始めます。")
                  .arg(kept));
    // The copy must match the foreign file byte for byte, because the close further down replaces
    // the original with the default tree.
    EXPECT_EQ(ReadAll(kept), foreign);
    // The program is usable at once: the default tree, as without a file. The close writes
    // it and the kept file stays.
    EXPECT_EQ(form.Tree().FolderCount(), 2);
    ASSERT_NE(form.Tree().Selected(), nullptr);
    EXPECT_EQ(form.Tree().Selected()->Name, "RPG");
    form.show();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(ReadAll(CataloguePath()), kDefaultCatalogue);
    EXPECT_EQ(ReadAll(kept), foreign);
    // Still the two messages from the start: the close added none.
    EXPECT_EQ(fakes->dialogs->messages.size(), 2u);
}
