/*
 * Drives one help window through its public calls and the signals of its child widgets, then
 * checks the text, the topic number and the list rows that result. Expected titles and rows are
 * largely taken by parsing the same help file again with HelpDocument, so they follow the file
 * when it is edited. The window tests share a fixture that supplies a temporary folder for made-up
 * files and a window not yet opened on a file. The service test instead opens help first from a
 * modal dialog and then from a plain widget, and expects the same window both times.
 */
#include "about/ui/HelpWindow.h"
#include "about/ui/HelpViewerService.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include "ModalRunner.h"

namespace velmora {
namespace {

// The source folder arrives as a string literal macro and is joined to the rest at compile time,
// so the tests read the help file in the source tree.
const QString kRealHelpFile = QStringLiteral(VELMORA_SOURCE_DIR "/resources/Velmora.hlp");

// A file that does not open is reported but does not stop the test, because a fatal gtest
// assertion cannot stand in a function that returns a value. The caller then gets an empty string.
std::string ReadAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

TEST(HelpFileTest, HoldsEveryTopicTheProgramOpensAndNoBrokenLinks) {
    std::string html = ReadAll(kRealHelpFile);
    HelpDocument document = HelpDocument::Parse(html);
    for (int number : {21, 32, 33, 55, 56, 58, 60, 61, 70}) {
        const HelpTopic* topic = document.FindNumber(number);
        // Fatal, because the pointer is dereferenced on the next lines.
        ASSERT_NE(topic, nullptr) << "topic " << number;
        EXPECT_FALSE(topic->title.empty()) << "topic " << number;
        // A heading with next to no body would pass the title check; this one asks for real
        // content.
        EXPECT_GT(topic->plainText.size(), 200u) << "topic " << number;
    }
    // Every link between topics leads somewhere.
    QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    auto matches = link.globalMatch(QString::fromStdString(html));
    int links = 0;
    while (matches.hasNext()) {
        // Group 1 is the id without the hash sign: href="#files" gives "files", the form FindId
        // takes.
        std::string target = matches.next().captured(1).toStdString();
        EXPECT_NE(document.FindId(target), nullptr) << "link to #" << target;
        ++links;
    }
    // Without this, a pattern that matched nothing would let the link check pass unnoticed.
    EXPECT_GT(links, 0);
}

// gtest builds a new fixture for each test, so no topic, note or file carries over from one to the
// next.
class HelpWindowTest : public ::testing::Test {
protected:
    // Finds a widget at any depth by its object name and type, so renaming a widget in the window
    // means renaming it here too.
    template <class T> T* Child(const char* name) {
        T* child = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // The file is closed and flushed when this returns, so the window can read it at once. A
    // second call in the same test replaces the first file under the same path.
    QString WriteFile(const QByteArray& bytes) {
        QString path = folder.filePath(QStringLiteral("Velmora.hlp"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Declared before the window and therefore destroyed after it, so the folder is still there
    // while the window goes away.
    QTemporaryDir folder;
    HelpWindow window;
};

TEST_F(HelpWindowTest, ContentsAndTheFilesTopicSayWhereTheFilesAre) {
    window.SetFilesNote(
        QStringLiteral("カタログと設定は次のフォルダにあります:\n/home/u/.config/velmora/"));
    window.ShowFinder(kRealHelpFile);
    EXPECT_TRUE(window.CurrentText().contains(QStringLiteral("/home/u/.config/velmora/")));
    HelpDocument document = HelpDocument::Parse(ReadAll(kRealHelpFile));
    const HelpTopic* files = document.FindId("files");
    ASSERT_NE(files, nullptr);
    auto* contents = Child<QListWidget>("HelpContents");
    // FindId points into the vector that Topics() returns, so the subtraction gives the topic's
    // index: the third topic gives 2. This works as a row number because the list keeps the order
    // of the file.
    emit contents->itemClicked(contents->item(static_cast<int>(files - document.Topics().data())));
    EXPECT_TRUE(window.CurrentText().startsWith(QString::fromStdString(files->title)));
    EXPECT_TRUE(window.CurrentText().contains(QStringLiteral("/home/u/.config/velmora/")));
    // Other topics are about the program, not this computer.
    window.ShowTopic(kRealHelpFile, 21);
    EXPECT_FALSE(window.CurrentText().contains(QStringLiteral("/home/u/.config/velmora/")));
}

TEST_F(HelpWindowTest, FinderShowsTheContentsNotATopic) {
    window.ShowTopic(kRealHelpFile, 21); // the finder must leave the topic that was in view
    window.ShowFinder(kRealHelpFile);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.ShowingContents());
    // -1 stands for no topic in view, both here and when a topic could not be opened.
    EXPECT_EQ(window.CurrentTopicNumber(), -1);
    auto* tabs = Child<QTabWidget>("HelpTabs");
    auto* contents = Child<QListWidget>("HelpContents");
    EXPECT_EQ(tabs->currentWidget(), contents);
    HelpDocument document = HelpDocument::Parse(ReadAll(kRealHelpFile));
    ASSERT_EQ(contents->count(), static_cast<int>(document.Topics().size()));
    EXPECT_EQ(contents->item(0)->text(), QString::fromStdString(document.Topics()[0].title));
    QString text = window.CurrentText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("目次")));
    // The contents text names topic 21 by its title, while the phrase refused below belongs to
    // that topic's body, as the next test confirms.
    EXPECT_TRUE(text.contains(QStringLiteral("RPGツクール2000検索")));
    EXPECT_FALSE(text.contains(QStringLiteral("検索開始フォルダ"))); // a topic's own text
}

TEST_F(HelpWindowTest, TopicShowsThatTopic) {
    const struct {
        int number;
        const char* heading;
    } cases[] = {{21, "RPGツクール2000検索"},          {32, "環境設定：基本設定"},
                 {33, "環境設定：リスト設定"},         {60, "環境設定：体験版設定"},
                 {55, "カスタマイズ：ツールバー設定"}, {56, "カスタマイズ：アプリケーションバー"},
                 {58, "カスタマイズ：Kem soft バー"}};
    auto* contents = Child<QListWidget>("HelpContents");
    for (const auto& c : cases) {
        window.ShowTopic(kRealHelpFile, c.number);
        EXPECT_EQ(window.CurrentTopicNumber(), c.number);
        EXPECT_FALSE(window.ShowingContents());
        // The shown text has to begin with the heading, so finding the words further down in
        // another topic is not enough.
        EXPECT_TRUE(window.CurrentText().startsWith(QString::fromUtf8(c.heading)))
            << c.number << ": " << window.CurrentText().left(40).toStdString();
        // The contents list follows the topic opened by number; its current row is checked for
        // null before its text is read.
        ASSERT_NE(contents->currentItem(), nullptr);
        EXPECT_EQ(contents->currentItem()->text(), QString::fromUtf8(c.heading));
    }
    window.ShowTopic(kRealHelpFile, 21);
    EXPECT_TRUE(window.CurrentText().contains(QStringLiteral("検索開始フォルダ")));
    EXPECT_TRUE(window.CurrentText().contains(QStringLiteral("重複させない")));
}

TEST_F(HelpWindowTest, MissingFileOrTopicIsToldInTheWindow) {
    // The subfolder is not created, so the path cannot be opened although the temporary folder
    // exists.
    const QString missing = folder.filePath(QStringLiteral("nowhere/Velmora.hlp"));
    const QString missingMessage =
        QStringLiteral("ヘルプファイル %1 が見つかりません。").arg(missing);
    window.ShowFinder(missing);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.CurrentText().contains(missingMessage))
        << window.CurrentText().toStdString();
    EXPECT_EQ(Child<QListWidget>("HelpContents")->count(), 0);
    // Asking for a topic in a missing file reports the file, not the topic.
    window.ShowTopic(missing, 21);
    EXPECT_TRUE(window.CurrentText().contains(missingMessage));
    EXPECT_EQ(window.CurrentTopicNumber(), -1);

    // An empty path has a message of its own instead of the missing-file message with a blank
    // name.
    window.ShowTopic(QString(), 21);
    EXPECT_TRUE(
        window.CurrentText().contains(QStringLiteral("ヘルプファイルが指定されていません。")));

    window.ShowTopic(kRealHelpFile, 12345);
    EXPECT_TRUE(window.CurrentText().contains(
        QStringLiteral("トピック 12345 はヘルプファイルにありません。")));
    EXPECT_EQ(window.CurrentTopicNumber(), -1);
    EXPECT_GT(Child<QListWidget>("HelpContents")->count(), 0); // the contents stay usable
}

TEST_F(HelpWindowTest, DamagedFileShowsWhatCanBeReadAndNeverFails) {
    // The length is given because the bytes include a zero, at which a plain string constructor
    // would stop after two. It counts 3 + 7 + 4 + 3 + 8 = 25.
    window.ShowFinder(WriteFile(QByteArray("\xFF\xFE\x00garbage<<>>&#;<section", 25)));
    EXPECT_TRUE(window.CurrentText().contains(QStringLiteral("トピックがありません")));
    EXPECT_EQ(Child<QListWidget>("HelpContents")->count(), 0);

    // The byte C3 opens a two-byte UTF-8 sequence that the bracket does not continue, and 80 is a
    // continuation byte with no start. The first section also lacks its closing tag, yet its topic
    // must be readable.
    QString path = WriteFile("<section data-topic=\"21\"><h2>Twenty-one</h2>\xC3(\x80"
                             "<script>x</script><section data-topic=\"32\" id=\"cut");
    // The path is the one already opened above with other contents, so the window has to read the
    // file again.
    window.ShowTopic(path, 21);
    EXPECT_EQ(window.CurrentTopicNumber(), 21);
    EXPECT_TRUE(window.CurrentText().startsWith(QStringLiteral("Twenty-one")));
    window.ShowTopic(path, 32); // its tag never ends: the topic is not there
    EXPECT_TRUE(window.CurrentText().contains(
        QStringLiteral("トピック 32 はヘルプファイルにありません。")));
}

TEST_F(HelpWindowTest, PageLabelsShowTheirAccessKeysAndLeadToTheirFields) {
    window.ShowFinder(kRealHelpFile);
    window.activateWindow();
    // Without an active window there is no focus widget, and the key presses below would have no
    // target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A label with an access key but no field to lead to would show its "(&N)" as it is.
    int withKeys = 0;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().contains(QLatin1Char('&'))) {
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
            ++withKeys;
        }
    }
    // The exact count keeps the loop from passing on no labels at all; a new label with an access
    // key changes it.
    EXPECT_EQ(withKeys, 2);
    auto* tabs = Child<QTabWidget>("HelpTabs");
    const struct {
        int page;
        Qt::Key key;
        const char* field;
    } keys[] = {{1, Qt::Key_W, "HelpKeywordEdit"}, {2, Qt::Key_N, "HelpSearchEdit"}};
    for (const auto& k : keys) {
        // The page is brought forward first, since a shortcut on a hidden page does not fire. The
        // focus then goes to the tabs, so that finding it in the field afterwards proves the key
        // moved it.
        tabs->setCurrentIndex(k.page);
        tabs->setFocus();
        QTest::keyClick(QApplication::focusWidget(), k.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(k.field)) << k.field;
    }
}

TEST_F(HelpWindowTest, LinksKeywordsAndSearchLeadToTopics) {
    window.ShowFinder(kRealHelpFile);
    auto* browser = Child<QTextBrowser>("HelpBrowser");

    emit browser->anchorClicked(QUrl(QStringLiteral("#topic-33")));
    EXPECT_EQ(window.CurrentTopicNumber(), 33);
    // A link to an unknown id leaves the topic in view as it was.
    emit browser->anchorClicked(QUrl(QStringLiteral("#no-such-topic")));
    EXPECT_EQ(window.CurrentTopicNumber(), 33);
    emit browser->anchorClicked(QUrl(QStringLiteral("https://example.invalid/")));
    EXPECT_EQ(window.CurrentTopicNumber(), 33); // nothing outside the help is followed

    auto* keywordEdit = Child<QLineEdit>("HelpKeywordEdit");
    keywordEdit->setText(QStringLiteral("重複させない"));
    emit keywordEdit->returnPressed();
    EXPECT_EQ(window.CurrentTopicNumber(), 21);

    auto* searchEdit = Child<QLineEdit>("HelpSearchEdit");
    auto* results = Child<QListWidget>("HelpSearchResults");
    // Two words with two spaces between them must still lead to a single topic.
    searchEdit->setText(QStringLiteral("winePrefix  dosdevices"));
    Child<QPushButton>("HelpSearchButton")->click();
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), QStringLiteral("Linux での起動 (Wine)"));
    emit results->itemClicked(results->item(0));
    EXPECT_TRUE(window.CurrentText().contains(QStringLiteral("ja_JP.UTF-8")));

    searchEdit->setText(QStringLiteral("存在しない語句xyz"));
    emit searchEdit->returnPressed();
    ASSERT_EQ(results->count(), 1);
    // With no hits the list holds one row that can be neither selected nor clicked, so it cannot
    // be taken for a topic.
    EXPECT_EQ(results->item(0)->flags(), Qt::NoItemFlags);
}

TEST(HelpViewerServiceTest, OneWindowThatOutlivesTheDialogThatAskedAndStaysUsable) {
    HelpViewerService service;
    // The window is made on the first request, not together with the service.
    EXPECT_EQ(service.Window(), nullptr);
    HelpWindow* shown = nullptr;
    QWindow* transientWhileModal = nullptr;
    QWindow* dialogWindow = nullptr;
    {
        QDialog dialog;
        RunModal([&] { return dialog.exec(); },
                 [&] {
                     // This runs inside the dialog's own event loop, while the dialog is modal and
                     // has a native window.
                     service.OpenTopic(&dialog, kRealHelpFile, 21);
                     shown = service.Window();
                     dialogWindow = dialog.windowHandle();
                     if (shown != nullptr && shown->windowHandle() != nullptr) {
                         transientWhileModal = shown->windowHandle()->transientParent();
                     }
                     dialog.accept();
                 });
    }
    ASSERT_NE(shown, nullptr);
    // Transient for the modal dialog, so the dialog's modality does not block it.
    EXPECT_EQ(transientWhileModal, dialogWindow);
    EXPECT_EQ(service.Window(), shown);
    // A parent would delete the window along with itself, so having none is what lets it outlive
    // the dialog.
    EXPECT_EQ(shown->parentWidget(), nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->CurrentTopicNumber(), 21);

    QWidget mainWindow;
    service.OpenFinder(&mainWindow, kRealHelpFile);
    EXPECT_EQ(service.Window(), shown);
    EXPECT_TRUE(shown->ShowingContents());
    EXPECT_EQ(shown->windowHandle()->transientParent(), nullptr);
}

TEST_F(HelpWindowTest, EscClosesTheWindow) {
    window.ShowFinder(kRealHelpFile);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The key goes to the window itself if no child has the focus.
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window,
                    Qt::Key_Escape);
    // Waiting runs the event loop, so a close that is carried out a little later still counts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
}

} // namespace
} // namespace velmora
