// The three tool bars on the main window: built from the settings file at start-up, shown by
// their flags and the View menu, and what their buttons start. The fake icon service draws
// each kind of picture in a colour of its own; the fake shell records what would start.
#include "launch/ui/ToolBars.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QToolBar>
#include <filesystem>
#include <gtest/gtest.h>

#include "about/ModalRunner.h"
#include "launch/FakeWinePrefix.h"
#include "platform/LinuxShellService.h"
#include "search/ui/TSearchForm.h"
#include "support/MainFormHarness.h"
#include "support/TempFolder.h"

using namespace velmora;
using velmora::testing::Cp932Text;
using velmora::toolbartargets::CompanionTool;

namespace {

// The five colours must stay different from each other and equal to what the fake service paints,
// because the tests tell the kinds of picture apart by colour alone.
const QColor kFolderPicture(Qt::yellow);
const QColor kWebPicture(Qt::cyan);
const QColor kDocumentPicture(Qt::magenta);
const QColor kExecutablePicture(Qt::blue);
const QColor kGenericPicture(Qt::gray);

// Expected from both bars: for an application the shell refuses and for a companion whose program
// has gone since the build.
const QString kCannotOpen = QStringLiteral("指定されたアプリケーション・ファイルを開けません。");

// Reads one pixel near the middle of the 16 x 16 picture, which is enough because each fake
// picture has one colour there.
QColor ColourOf(const QIcon& icon) {
    return QColor(icon.pixmap(16, 16).toImage().pixel(8, 8));
}

// Opened without the text flag, so that CR LF and LF stay distinguishable in comparisons. A file
// that cannot be opened yields "<missing>", which differs from the empty string of an empty file.
std::string ReadBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}

// One application-bar button. The flag alone decides whether the button is shown; an empty path
// with the flag on still gives a visible button.
struct AplEntry {
    std::string path; // UTF-8
    bool enabled;
};

// The settings file's tool-bar sections, UTF-8; written in CP932.
struct BarSettings {
    bool nml = true, apl = true, kem = true;
    // Numbering shifts by one: entries[0] is written as AplButton1 and AplChk1. Entries left out
    // simply have no keys in the file.
    std::vector<AplEntry> entries; // from AplButton1 on
    // Folders in which the companion programs are looked for, not paths of the programs; a closing
    // separator is optional.
    std::string pon, har, tam, sor;
    // Appended after the last key of [KemBar], so it has to begin with a section header of its
    // own, or its keys would belong to that section.
    std::string more; // further sections

    std::string Text() const {
        std::string text = "[ToolBar]\r\nNml=" + std::to_string(nml) +
                           "\r\nApl=" + std::to_string(apl) + "\r\nKem=" + std::to_string(kem) +
                           "\r\n[AplBar]\r\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            text += "AplButton" + n + "=" + entries[i].path + "\r\nAplChk" + n + "=" +
                    (entries[i].enabled ? "1" : "0") + "\r\n";
        }
        text += "[KemBar]\r\npon_Path=" + pon + "\r\nhar_Path=" + har + "\r\ntam_Path=" + tam +
                "\r\nsor_Path=" + sor + "\r\n" + more;
        return text;
    }
};

// Holds the fake Wine drives and the window under test. The accessors reach through the harness,
// which is null until Start has run, so a test calls Start first. Files that the bars should find
// at start-up have to be made before that call.
class ToolBarsTest : public ::testing::Test {
protected:
    // Passing false leaves out the drive that maps the file system's root, so that host folders
    // can lie outside the DOS drives.
    explicit ToolBarsTest(bool withZ = true) : prefix(withZ) {}

    // Starts the window on these settings, with Wine on the test's prefix (drive C: its
    // drive_c, D: a folder beside it).
    MainFormHarness& Start(const BarSettings& settings,
                           const std::function<void(MainFormHarness&)>& more = {}) {
        // Settings and services are put in place inside the callback, because the window reads
        // them while it is being built. The extra callback comes last, when the Wine environment
        // is already set and can be used by another service. Starting again builds the new harness
        // before the old one is released, and the new one has fresh records of calls and messages.
        harness = std::make_unique<MainFormHarness>([&](MainFormHarness& h) {
            QFile ini(h.folder.filePath(QStringLiteral("Velmora.ini")));
            EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
            // Converted from UTF-8 here, so the tests can spell their paths as ordinary literals
            // while the window reads CP932 bytes.
            ini.write(QByteArray::fromStdString(Cp932Text(settings.Text())));
            ini.close();
            h.fakes->services.wine = std::make_shared<WineEnvironment>(prefix.Prefix());
            if (more) {
                more(h);
            }
        });
        return *harness;
    }
    TMainForm& Form() { return *harness->form; }
    ToolBars& Bars() { return Form().Bars(); }
    FakeShellService& Shell() { return *harness->fakes->shell; }
    std::vector<RecordedMessage>& Messages() { return harness->fakes->dialogs->messages; }
    QToolBar& Bar(const char* name) {
        auto* bar = Form().findChild<QToolBar*>(QLatin1String(name));
        EXPECT_NE(bar, nullptr) << name;
        return *bar;
    }
    // Asks isHidden rather than isVisible, because a child of a window that has not been shown is
    // not visible, whatever its own state. This way the answer holds in tests that do not show the
    // main window.
    bool Shown(const char* bar) { return !Bar(bar).isHidden(); }
    bool Checked(const char* item) {
        QAction* action = FindAction(Form(), item);
        return action != nullptr && action->isChecked();
    }
    // Returns null for an unknown name; Click checks for that before it uses the action.
    QAction* Button(const char* name) { return FindAction(Form(), name); }
    // Clicks a bar button as the user does: only a shown one.
    void Click(const char* name) {
        // A failed assertion here returns from Click only. The calling test goes on, so tests
        // check the number of calls or messages before they index into them.
        QAction* button = Button(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible()) << name << " is hidden";
        button->trigger();
    }
    // A file below the test's folder (the prefix's drives are there too); its host path.
    std::string MakeFile(const std::string& relative, const std::string& content = "x") {
        // A path beginning with "prefix/drive_c/" lands on drive C:, one beginning with "d/" on
        // drive D:.
        std::filesystem::path path = prefix.Root() + "/" + relative;
        // The folders must exist first, since creating a file does not create the folders above
        // it.
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(velmora::testing::WritePlainFile(path.string(), content));
        return path.string();
    }

    // Declared before the harness and so destroyed after it: the window goes before the drive
    // folders it refers to.
    FakeWinePrefix prefix;
    std::unique_ptr<MainFormHarness> harness;
};

// The same with a prefix that maps no drive to the root, so that most host folders lie
// outside every drive.
class ToolBarsWithoutRootDriveTest : public ToolBarsTest {
protected:
    ToolBarsWithoutRootDriveTest() : ToolBarsTest(false) {}
};

// Takes the names from the widgets in the bar's own order, so borders are listed along with
// buttons. An action without a widget shows up as "?" instead of dropping out, which keeps the
// count honest.
QString ItemNames(QToolBar& bar) {
    QStringList names;
    for (QAction* action : bar.actions()) {
        QWidget* widget = bar.widgetForAction(action);
        names << (widget != nullptr ? widget->objectName() : QStringLiteral("?"));
    }
    return names.join(QLatin1Char('|'));
}

} // namespace

TEST_F(ToolBarsTest, StandardBarHasItsNineItemsPicturesAndTooltips) {
    Start({});
    QToolBar& bar = Bar("NmlBar");
    EXPECT_EQ(bar.windowTitle(), QStringLiteral("標準ツールバー"));
    EXPECT_EQ(Bar("AplBar").windowTitle(), QStringLiteral("アプリケーションバー"));
    EXPECT_EQ(Bar("KemBar").windowTitle(), QStringLiteral("Kem soft"));
    EXPECT_EQ(ItemNames(bar),
              QStringLiteral("ToolButton_OpenProjectFolder|ToolButton_border01|"
                             "ToolButton_RpgSearch|ToolButton_border02|ToolButton_GameStart|"
                             "ToolButton_TestPlay|ToolButton_ThukuruExecute|ToolButton_border03|"
                             "ToolButton_DeleteListItem"));
    struct Item {
        const char* name;
        int picture;
        const char* tip;
    };
    // The number is an index into the bar's picture list, not the button's place: the first button
    // uses picture 8. Pictures 0, 1, 2 and 4 appear on no button here and turn up only in the main
    // menu's table below.
    const Item buttons[] = {
        {"ToolButton_OpenProjectFolder", 8, "プロジェクトのフォルダを開く"},
        {"ToolButton_RpgSearch", 3, "RPGツクール2000検索"},
        {"ToolButton_GameStart", 5, "ゲームスタート"},
        {"ToolButton_TestPlay", 9, "テストプレー"},
        {"ToolButton_ThukuruExecute", 6, "ツクールで開く"},
        {"ToolButton_DeleteListItem", 7, "リストから削除"},
    };
    const QList<QIcon>& pictures = Bars().ImageList_NmlBar();
    ASSERT_EQ(pictures.size(), 10);
    EXPECT_EQ(bar.iconSize(), QSize(18, 16));
    for (const Item& item : buttons) {
        SCOPED_TRACE(item.name);
        QAction* button = Button(item.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(item.tip));
        EXPECT_EQ(button->icon().pixmap(18, 16).toImage(),
                  pictures[item.picture].pixmap(18, 16).toImage());
        // Taken from the widget, since an action has no size. The picture is 18 x 16, so the
        // button leaves 7 pixels around it in each direction.
        EXPECT_EQ(bar.widgetForAction(button)->size(), QSize(25, 23));
    }
    for (const char* border :
         {"ToolButton_border01", "ToolButton_border02", "ToolButton_border03"}) {
        auto* widget = bar.findChild<QWidget*>(QLatin1String(border));
        ASSERT_NE(widget, nullptr) << border;
        EXPECT_EQ(widget->width(), 17) << border;
    }
    // Only the second border draws a line.
    EXPECT_EQ(bar.findChild<QFrame*>(QStringLiteral("ToolButton_border01")), nullptr);
    auto* line = bar.findChild<QFrame*>(QStringLiteral("ToolButton_border02"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::VLine);

    // The main menu shows the same pictures beside the items of the same commands.
    const std::pair<const char*, int> menuItems[] = {
        {"MainMenu_OpenProjectFolder", 8},
        {"MainMenu_Cut", 0},
        {"MainMenu_Copy", 1},
        {"MainMenu_Paste", 2},
        {"MainMenu_Delete", 7},
        {"MainMenu_RPG2000Search", 3},
        {"MainMenu_GameStart", 5},
        {"MainMenu_TestPlay", 9},
        {"MainMenu_ThukuruExecute", 6},
        {"MainMenu_OpenHelp", 4},
    };
    for (const auto& [name, picture] : menuItems) {
        SCOPED_TRACE(name);
        QAction* item = FindAction(Form(), name);
        ASSERT_NE(item, nullptr);
        // The menu's picture is columns 1 to 16 of the bar's. Columns 0 and 17 are cut off, and 1
        // + 16 + 1 makes the 18.
        EXPECT_EQ(item->icon().pixmap(16, 16).toImage(),
                  pictures[picture].pixmap(18, 16).toImage().copy(1, 0, 16, 16));
    }
    // The counterpart to the table: an item outside it has a null icon, so pictures are not handed
    // out to the whole menu.
    EXPECT_TRUE(FindAction(Form(), "MainMenu_Exit")->icon().isNull());
}

TEST_F(ToolBarsTest, StandardBarButtonsRunTheirCommandsAndAreNeverDisabled) {
    MainFormHarness& h = Start({});
    // Two projects, so that the deletion further down can be seen to take the chosen one and leave
    // the other.
    h.AddEntries({{"C:\\Games\\Hero\\", "Hero"}, {"C:\\Games\\Other\\", "Other"}});
    h.SelectRows({0});
    h.SetFocusedRow(0);

    Click("ToolButton_OpenProjectFolder");
    Click("ToolButton_GameStart");
    Click("ToolButton_TestPlay");
    // Asserted rather than expected, because the lines below index as far as calls[2].
    ASSERT_EQ(Shell().calls.size(), 3u);
    EXPECT_EQ(Shell().calls[0].file, "C:\\Games\\Hero\\");
    EXPECT_EQ(Shell().calls[1].file, "C:\\Games\\Hero\\RPG_RT.exe");
    EXPECT_EQ(Shell().calls[1].parameters, "GamePlay ShowTitle FullScreen");
    // Differs from the game start before it in the first word alone: TestPlay in place of
    // GamePlay.
    EXPECT_EQ(Shell().calls[2].parameters, "TestPlay ShowTitle FullScreen");

    // No editor is installed: the editor command's own message.
    Click("ToolButton_ThukuruExecute");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].caption, QStringLiteral("RPGツクールで編集"));

    bool searchFormShown = false;
    // The click does not return while the search form is open, so the form has to be examined and
    // closed by the second callback. The result is kept in a variable and checked once both have
    // finished.
    RunModal(
        [&] {
            Click("ToolButton_RpgSearch");
            return 0;
        },
        [&] {
            QWidget* open = QApplication::activeModalWidget();
            searchFormShown = qobject_cast<TSearchForm*>(open) != nullptr;
            // Whatever dialog is open gets closed, even one of the wrong kind. Otherwise the click
            // would not return, and the test would hang instead of failing.
            if (open != nullptr) {
                open->close();
            }
        });
    EXPECT_TRUE(searchFormShown);

    // Queued before the click, because the command asks its question while the click is still
    // running.
    h.fakes->dialogs->messageAnswers.push_back(MessageResult::Yes); // the confirmation
    Click("ToolButton_DeleteListItem");
    EXPECT_EQ(h.Paths(), std::vector<std::string>{"C:\\Games\\Other\\"});

    // With nothing selected the menu's delete item is disabled; the button is not, and its
    // command decides that there is nothing to do.
    h.SelectRows({});
    EXPECT_FALSE(ActionEnabled(Form(), "MainMenu_Delete"));
    for (const char* name :
         {"ToolButton_OpenProjectFolder", "ToolButton_RpgSearch", "ToolButton_GameStart",
          "ToolButton_TestPlay", "ToolButton_ThukuruExecute", "ToolButton_DeleteListItem"}) {
        EXPECT_TRUE(Button(name)->isEnabled()) << name;
    }
    // One project remains and no row is selected, so the count has to stay at 1.
    Click("ToolButton_DeleteListItem");
    EXPECT_EQ(h.Paths().size(), 1u);
}

// Follows eight entries from the settings file to picture, tooltip, visibility and start. Entries
// are counted from 1 on the buttons and from 0 in the lists, so picture i belongs to AplButton i +
// 1.
TEST_F(ToolBarsTest, ApplicationBarButtonsFollowTheirEntries) {
    const std::string dFolder = prefix.DriveD() + "/Games";
    std::filesystem::create_directories(prefix.DriveC() + "/Games");
    std::filesystem::create_directories(dFolder);
    const std::string exe = MakeFile("prefix/drive_c/Tools/APP.EXE");
    const std::string shortcut = MakeFile("d/Desktop/x.exe.lnk");
    BarSettings settings;
    settings.entries = {
        {"", true},                     // 1: no path
        {"C:\\Games\\", false},         // 2: disabled, yet its picture takes index 1
        {"HTTP://example.com/", true},  // 3
        {"https://example.com/", true}, // 4
        {dFolder + "/", true},          // 5: a folder in POSIX form
        {"C:\\Tools\\APP.EXE", true},   // 6
        {shortcut, true},               // 7
        {"c:\\tools\\app.exe", true},   // 8: found as Windows finds it
    };
    Start(settings);

    const QList<QIcon>& pictures = Bars().ImageList_Aplbar();
    ASSERT_EQ(pictures.size(), 8);
    // Entry 4 has the generic picture because only "http:" counts as a web address when pictures
    // are chosen; "https:" does not match. It is still handed to the shell when clicked. Entry 7
    // is a document, since its last extension is .lnk.
    const QColor expected[] = {kGenericPicture,  kFolderPicture,    kWebPicture,
                               kGenericPicture,  kFolderPicture,    kExecutablePicture,
                               kDocumentPicture, kExecutablePicture};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(ColourOf(pictures[i]), expected[i]);
        QAction* button = Bars().AplButton(i + 1);
        EXPECT_EQ(ColourOf(button->icon()), expected[i]);
        // Index 1 is the disabled entry. An action's visibility is its own flag and does not
        // depend on whether the bar is on screen.
        EXPECT_EQ(button->isVisible(), i != 1);
        EXPECT_EQ(button->toolTip(), QString::fromStdString(settings.entries[i].path));
    }
    // The executable's own icon is read from the file on disk, in its letter case there.
    const std::vector<QString> executables = {QString::fromStdString(exe),
                                              QString::fromStdString(exe)};
    EXPECT_EQ(harness->fakes->icons->executablesAsked, executables);
    EXPECT_EQ(harness->fakes->icons->documentsAsked,
              std::vector<QString>{QString::fromStdString(shortcut)});
    EXPECT_TRUE(Shown("AplBar"));
    EXPECT_TRUE(Checked("MenuItem_AplBar"));

    // An entry without a path starts nothing and says nothing.
    Click("AplButton1");
    EXPECT_TRUE(Shell().calls.empty());
    EXPECT_TRUE(Messages().empty());

    // Each path goes to the shell unchanged, with its folder part as the working folder; a
    // web address has no folder.
    for (const char* name : {"AplButton3", "AplButton4", "AplButton5", "AplButton6"}) {
        Click(name);
    }
    // Four clicks, four calls, in the order of the clicks; the click on the entry without a path
    // has added none.
    ASSERT_EQ(Shell().calls.size(), 4u);
    EXPECT_EQ(Shell().calls[0].file, "HTTP://example.com/");
    EXPECT_EQ(Shell().calls[0].workingFolder, "");
    EXPECT_EQ(Shell().calls[1].file, "https://example.com/");
    EXPECT_EQ(Shell().calls[1].workingFolder, "");
    EXPECT_EQ(Shell().calls[2].file, dFolder + "/");
    // The path ends in a separator, so its folder part is the whole path.
    EXPECT_EQ(Shell().calls[2].workingFolder, dFolder + "/");
    EXPECT_EQ(Shell().calls[3].file, "C:\\Tools\\APP.EXE");
    EXPECT_EQ(Shell().calls[3].workingFolder, "C:\\Tools\\");
    for (const ShellCall& call : Shell().calls) {
        EXPECT_EQ(call.parameters, "");
    }

    // The button refers to its entry in the window's record: a changed path is the one that
    // starts, without a rebuild.
    Form().Settings().ToolBar.Apl.Btn[2].Path = Cp932Text("C:\\Other\\表.exe");
    Click("AplButton3");
    ASSERT_EQ(Shell().calls.size(), 5u);
    EXPECT_EQ(Shell().calls[4].file, Cp932Text("C:\\Other\\表.exe"));
    EXPECT_EQ(Shell().calls[4].workingFolder, "C:\\Other\\");

    // A start the shell refuses.
    Shell().succeed = false;
    Click("AplButton6");
    // The starts before this one succeeded without a message, so the single message belongs to the
    // refused one.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, kCannotOpen);
    EXPECT_EQ(Messages()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(Messages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(Messages()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(Messages()[0].owner, &Form());
}

TEST_F(ToolBarsTest, RelativeApplicationBarPathsAreRefused) {
    // A path in neither form was looked for in Velmora's own working folder.
    BarSettings settings;
    // The first three are refused and the last three reach the shell. "mailto:" passes because it
    // names a scheme, while "--help" has neither drive, leading slash nor scheme.
    settings.entries = {
        {"tools/app.exe", true},
        {"APP.EXE", true},
        {"--help", true},
        {"C:Tools\\APP.EXE", true}, // DOS form: found through the drive link
        {"mailto:someone@example.com", true},
        {"/usr/bin/app", true},
    };
    Start(settings);
    // Clicked in order, so message i belongs to entry i, and call i to entry i + 3.
    for (int i = 1; i <= 6; ++i) {
        Click(("AplButton" + std::to_string(i)).c_str());
    }
    ASSERT_EQ(Messages().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Messages()[i].text,
                  QStringLiteral("アプリケーションバーの %1 は、ドライブ名か / から始まる完全な"
                                 "パスでも Web のアドレスでもないため、開けません。")
                      .arg(QString::fromStdString(settings.entries[i].path)));
        EXPECT_EQ(Messages()[i].caption, QStringLiteral("Error"));
        EXPECT_EQ(Messages()[i].icon, MessageIcon::Warning);
    }
    // The refused entries have left no call behind: six clicks make three messages and three
    // calls.
    ASSERT_EQ(Shell().calls.size(), 3u);
    EXPECT_EQ(Shell().calls[0].file, "C:Tools\\APP.EXE");
    EXPECT_EQ(Shell().calls[1].file, "mailto:someone@example.com");
    EXPECT_EQ(Shell().calls[2].file, "/usr/bin/app");
}

TEST_F(ToolBarsTest, AnExecutableWithoutAnIconGetsTheGenericPicture) {
    MakeFile("prefix/drive_c/Tools/plain.exe");
    BarSettings settings;
    // Two ways to the same picture: the first file exists but yields no icon, the second does not
    // exist at all.
    settings.entries = {{"C:\\Tools\\plain.exe", true}, {"C:\\Tools\\missing.exe", true}};
    // Switched off in the callback, because the pictures are fetched while the window is being
    // built; after Start it would be too late.
    Start(settings, [](MainFormHarness& h) { h.fakes->icons->executablesHaveIcons = false; });
    EXPECT_EQ(ColourOf(Bars().ImageList_Aplbar()[0]), kGenericPicture);
    EXPECT_EQ(ColourOf(Bars().ImageList_Aplbar()[1]), kGenericPicture);
    // Only the file that is there was read.
    EXPECT_EQ(harness->fakes->icons->executablesAsked.size(), 1u);
}

TEST_F(ToolBarsTest, EmptyBarsStayHiddenWhateverTheirFlagsAndTheViewMenuSay) {
    BarSettings settings; // both flags on
    // Both entries are disabled, and the companion folder below does not exist. Neither bar
    // therefore has a button to show, although both flags are on.
    settings.entries = {{"C:\\Games\\", false}, {"http://example.com/", false}};
    settings.pon = "C:\\Nowhere";
    Start(settings);
    Form().show();
    // The lists keep their full length even when no button is shown, so a picture's index does not
    // depend on which entries are enabled.
    EXPECT_EQ(Bars().ImageList_Aplbar().size(), 8);
    EXPECT_EQ(Bars().ImageList_Kembar().size(), 4);
    for (const char* bar : {"AplBar", "KemBar"}) {
        EXPECT_FALSE(Shown(bar)) << bar;
    }
    EXPECT_FALSE(Checked("MenuItem_AplBar"));
    EXPECT_FALSE(Checked("MenuItem_KemBar"));
    // A checkable item flips its own mark when triggered, so the command has to take the mark
    // back. The second round catches a state that is wrong only after every other click.
    for (int round = 0; round < 2; ++round) {
        TriggerAction(Form(), "MenuItem_AplBar");
        TriggerAction(Form(), "MenuItem_KemBar");
        EXPECT_FALSE(Shown("AplBar"));
        EXPECT_FALSE(Shown("KemBar"));
        EXPECT_FALSE(Checked("MenuItem_AplBar"));
        EXPECT_FALSE(Checked("MenuItem_KemBar"));
    }
    // Nor does the main window offer its own menu of the bars, which would show them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    // The bar's geometry is in the main window's coordinates, which is what an event sent to that
    // window needs. QMainWindow looks for a tool bar under this point before it offers its menu.
    const QPoint onBar = Bar("NmlBar").geometry().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, onBar, Form().mapToGlobal(onBar));
    QApplication::sendEvent(&Form(), &event);
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_EQ(popup, nullptr);
    // A popup left open would keep taking the input, so it is closed even though the test has
    // already failed.
    if (popup != nullptr) {
        popup->close();
    }
}

TEST_F(ToolBarsTest, ViewMenuShowsAndHidesABarThatHasButtons) {
    BarSettings settings;
    settings.apl = false;
    // The second entry is disabled, and the fourth has no path but is enabled. Buttons 1, 3 and 4
    // are shown, which gives the three measured below.
    settings.entries = {{"C:\\A\\a.exe", true}, {"", false}, {"C:\\B\\", true}, {"", true}};
    Start(settings);
    Form().show();
    // Waits for the real window, because the widget checks further down need the bar on screen and
    // laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    EXPECT_FALSE(Shown("AplBar"));
    EXPECT_FALSE(Checked("MenuItem_AplBar"));
    EXPECT_TRUE(Shown("NmlBar"));
    EXPECT_TRUE(Checked("MenuItem_NmlBar"));

    TriggerAction(Form(), "MenuItem_AplBar");
    EXPECT_TRUE(Shown("AplBar"));
    EXPECT_TRUE(Checked("MenuItem_AplBar"));
    // Three buttons of 25 x 23 side by side: the bar is 25 x 3 wide inside its frame.
    QApplication::processEvents();
    // Read after the pending events have run, since showing the bar only requests a new layout.
    QToolBar& bar = Bar("AplBar");
    std::vector<QRect> shown;
    for (int n = 1; n <= 8; ++n) {
        QWidget* widget = bar.widgetForAction(Bars().AplButton(n));
        if (widget->isVisible()) {
            shown.push_back(widget->geometry());
        }
    }
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].size(), QSize(25, 23));
        if (i > 0) {
            // QRect::right() is the last column inside the rectangle, left + width - 1. Buttons
            // without a gap therefore differ by one: the first ends at 24 and the next starts at
            // 25, counted from the first.
            EXPECT_EQ(shown[i].left(), shown[i - 1].right() + 1);
        }
    }
    // The + 1 again makes up for right() being inclusive: 74 - 0 + 1 = 75.
    EXPECT_EQ(shown.back().right() - shown.front().left() + 1, 75);

    TriggerAction(Form(), "MenuItem_AplBar");
    EXPECT_FALSE(Shown("AplBar"));
    EXPECT_FALSE(Checked("MenuItem_AplBar"));
    TriggerAction(Form(), "MenuItem_NmlBar");
    EXPECT_FALSE(Shown("NmlBar"));
    EXPECT_FALSE(Checked("MenuItem_NmlBar"));
    TriggerAction(Form(), "MenuItem_NmlBar");
    EXPECT_TRUE(Shown("NmlBar"));
    EXPECT_TRUE(Checked("MenuItem_NmlBar"));
    // The toggles change the bars only; the record keeps what was read.
    EXPECT_FALSE(Form().Settings().ToolBar.Apl.Visible);
    EXPECT_TRUE(Form().Settings().ToolBar.NmlVisible);

    // A rebuild applies the record's flags again.
    TriggerAction(Form(), "MenuItem_AplBar");
    Form().BuildToolBars();
    EXPECT_FALSE(Shown("AplBar"));
    EXPECT_FALSE(Checked("MenuItem_AplBar"));
}

TEST_F(ToolBarsTest, CompanionFolderFindsTheProgramInEitherFormWithOrWithoutSeparator) {
    // On disk in capitals: Linux starts only the name that is there.
    MakeFile("prefix/drive_c/Kem/PONDREL.EXE");
    const std::string posix = prefix.DriveC() + "/Kem";
    // The second value is the folder as the start should give it: spelled as in the settings, with
    // one closing separator.
    const std::vector<std::pair<std::string, std::string>> folders = {
        {"C:\\Kem", "C:\\Kem\\"}, {"C:\\Kem\\", "C:\\Kem\\"}, {"c:\\kem", "c:\\kem\\"},
        {posix, posix + "/"},     {posix + "/", posix + "/"},
    };
    for (const auto& [folder, withSeparator] : folders) {
        SCOPED_TRACE(folder);
        BarSettings settings;
        settings.pon = folder;
        // A new window and new fakes for each folder, which is why one call is expected every
        // time.
        Start(settings);
        EXPECT_TRUE(Shown("KemBar"));
        EXPECT_TRUE(Checked("MenuItem_KemBar"));
        QAction* button = Bars().CompanionButton(CompanionTool::Pondrel);
        EXPECT_TRUE(button->isVisible());
        // The tooltip is the tool's plain name, unlike on the application bar, where it is the
        // path.
        EXPECT_EQ(button->toolTip(), QStringLiteral("pondrel"));
        EXPECT_EQ(ColourOf(Bars().ImageList_Kembar()[0]), kExecutablePicture);
        Click("Bt_pondrel");
        ASSERT_EQ(Shell().calls.size(), 1u);
        // The folder comes from the settings, the file name from the disk: "c:\kem" leads to
        // "c:\kem\PONDREL.EXE".
        EXPECT_EQ(Shell().calls[0].file, withSeparator + "PONDREL.EXE");
        EXPECT_EQ(Shell().calls[0].parameters, "");
        EXPECT_EQ(Shell().calls[0].workingFolder, withSeparator);
    }
}

TEST_F(ToolBarsTest, CompanionBarShowsTheToolsThatAreThere) {
    MakeFile("prefix/drive_c/Kem/Harfin.Exe");
    MakeFile("d/tamok/tamok.exe");
    // A folder of the program's name is no program.
    std::filesystem::create_directories(prefix.DriveC() + "/Kem/sorbe.exe");
    BarSettings settings;
    settings.kem = false;
    // The folder exists but holds no pondrel.exe in any letter case, so this button stays hidden.
    settings.pon = "C:\\Kem";
    settings.har = "C:\\Kem\\";
    settings.tam = prefix.DriveD() + "/tamok";
    settings.sor = "C:\\Kem";
    Start(settings);
    const std::pair<CompanionTool, bool> expected[] = {
        {CompanionTool::Pondrel, false},
        {CompanionTool::Harfin, true},
        {CompanionTool::Tamok, true},
        {CompanionTool::Sorbe, false},
    };
    ASSERT_EQ(Bars().ImageList_Kembar().size(), 4);
    for (const auto& [tool, found] : expected) {
        SCOPED_TRACE(static_cast<int>(tool));
        // The bar itself is hidden at this point; the action's flag still tells whether the
        // program was found.
        EXPECT_EQ(Bars().CompanionButton(tool)->isVisible(), found);
    }
    EXPECT_EQ(ColourOf(Bars().ImageList_Kembar()[0]), kGenericPicture);
    EXPECT_EQ(ColourOf(Bars().ImageList_Kembar()[1]), kExecutablePicture);
    EXPECT_EQ(ColourOf(Bars().ImageList_Kembar()[2]), kExecutablePicture);
    // The picture follows what lies at the path, while the button asks for a file there. That is
    // why this hidden button has a folder's picture and the first one the generic picture.
    EXPECT_EQ(ColourOf(Bars().ImageList_Kembar()[3]), kFolderPicture);
    EXPECT_EQ(Bars().CompanionButton(CompanionTool::Harfin)->toolTip(), QStringLiteral("harfin"));
    EXPECT_EQ(Bars().CompanionButton(CompanionTool::Tamok)->toolTip(), QStringLiteral("tamok"));
    // The flag is off: hidden, but the View menu shows the two buttons.
    EXPECT_FALSE(Shown("KemBar"));
    TriggerAction(Form(), "MenuItem_KemBar");
    EXPECT_TRUE(Shown("KemBar"));

    Click("Bt_harfin");
    Click("Bt_tamok");
    ASSERT_EQ(Shell().calls.size(), 2u);
    EXPECT_EQ(Shell().calls[0].file, "C:\\Kem\\Harfin.Exe");
    EXPECT_EQ(Shell().calls[0].workingFolder, "C:\\Kem\\");
    // The started path keeps the form of the folder in the settings, here POSIX, although the same
    // file could be named through drive D:.
    EXPECT_EQ(Shell().calls[1].file, prefix.DriveD() + "/tamok/tamok.exe");
    EXPECT_EQ(Shell().calls[1].workingFolder, prefix.DriveD() + "/tamok/");
}

TEST_F(ToolBarsTest, PondrelIsHandedTheFocusedProjectInDosForm) {
    MakeFile("prefix/drive_c/Kem/pondrel.exe");
    const std::string ini = prefix.DriveC() + "/Kem/pondrel.ini";
    // The section and key are in small letters on purpose: the hand-off has to find them whatever
    // their case, and must not add a second [System] or Path. The lines around them show whether
    // anything else is touched.
    const std::string before = "; the tool's own\r\n[Window]\r\nLeft=10\r\n"
                               "[system]\r\nMode=2\r\npath=C:\\Old\r\nLast=1\r\n";
    MakeFile("prefix/drive_c/Kem/pondrel.ini", before);
    BarSettings settings;
    settings.pon = "C:\\Kem\\";
    MainFormHarness& h = Start(settings);

    // No focused entry: the tool starts and its file is left alone.
    Click("Bt_pondrel");
    ASSERT_EQ(Shell().calls.size(), 1u);
    EXPECT_EQ(Shell().calls[0].file, "C:\\Kem\\pondrel.exe");
    // Compared byte for byte, so even a rewrite that changed just the line ends would be noticed.
    EXPECT_EQ(ReadBytes(ini), before);

    struct Case {
        std::string project; // UTF-8
        std::string written;
    };
    // The closing separator is dropped from the written value. For the path ending in 表 exactly
    // one must go, although the character's last byte in CP932 is a backslash too. The root of
    // drive C: comes out as "C:".
    const std::vector<Case> cases = {
        {"D:\\Games\\Proj1\\", "D:\\Games\\Proj1"},
        // A project the system gave in POSIX form, in the form Wine gives it.
        {prefix.DriveD() + "/Games/表/", "D:\\Games\\表"},
        {prefix.DriveC() + "/", "C:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        // Clears the list before the project is added, so that row 0 is this case's project and
        // not one from the round before.
        ClearSelectedFolder(h.Tree());
        h.Rows().ClearRows();
        h.AddEntries({{c.project.c_str(), "Proj"}});
        h.SetFocusedRow(0);
        // The calls pile up over the rounds, so each round counts from here. The settings file is
        // not reset either: every round replaces the value written by the one before, which would
        // expose a key that is appended instead.
        const std::size_t calls = Shell().calls.size();
        Click("Bt_pondrel");
        // Only the key's value changes; the key keeps its spelling, every other line stays.
        EXPECT_EQ(ReadBytes(ini), Cp932Text("; the tool's own\r\n[Window]\r\nLeft=10\r\n"
                                            "[system]\r\nMode=2\r\npath=" +
                                            c.written + "\r\nLast=1\r\n"));
        ASSERT_EQ(Shell().calls.size(), calls + 1);
        EXPECT_EQ(Shell().calls.back().file, "C:\\Kem\\pondrel.exe");
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ToolBarsTest, PondrelHandOffMakesTheFileOrStopsWhenItCannot) {
    MakeFile("prefix/drive_c/Kem/pondrel.exe");
    MakeFile("d/Kem2/PONDREL.EXE");
    // This file ends its lines with LF alone. The rewritten file is expected to do the same, while
    // a newly made one uses CR LF.
    MakeFile("d/Kem2/PONDREL.INI", "[System]\nPath=old\n");
    // A folder bearing the file's name makes writing fail whoever runs the test; taking away
    // permissions would not stop root.
    std::filesystem::create_directories(prefix.DriveC() + "/Kem3/pondrel.ini");
    MakeFile("prefix/drive_c/Kem3/pondrel.exe");
    BarSettings settings;
    settings.pon = "C:\\Kem";
    MainFormHarness& h = Start(settings);
    h.AddEntries({{"D:\\Games\\Proj1\\", "Proj1"}});
    h.SetFocusedRow(0);

    // No file yet: made with the section and the key.
    Click("Bt_pondrel");
    // With nothing to preserve, the section and the key get their own spelling, System and Path,
    // unlike the small letters kept in the test before.
    EXPECT_EQ(ReadBytes(prefix.DriveC() + "/Kem/pondrel.ini"),
              "[System]\r\nPath=D:\\Games\\Proj1\r\n");
    EXPECT_EQ(Shell().calls.size(), 1u);

    // The file there in another letter case is the one the tool reads under Wine.
    Form().Settings().ToolBar.Kem.PonPath = prefix.DriveD() + "/Kem2";
    // The program is looked for during the build, so a folder changed in the record needs a
    // rebuild before the button can start it.
    Form().BuildToolBars();
    Click("Bt_pondrel");
    EXPECT_EQ(ReadBytes(prefix.DriveD() + "/Kem2/PONDREL.INI"),
              "[System]\nPath=D:\\Games\\Proj1\n");
    // On a file system that tells letter case apart, both names could exist side by side, and the
    // value would sit in a file beside the existing one.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(prefix.DriveD() + "/Kem2/pondrel.ini")));
    ASSERT_EQ(Shell().calls.size(), 2u);
    EXPECT_EQ(Shell().calls[1].file, prefix.DriveD() + "/Kem2/PONDREL.EXE");

    // A file that cannot be written: said so, and the tool is not started.
    Form().Settings().ToolBar.Kem.PonPath = "C:\\Kem3";
    Form().BuildToolBars();
    Click("Bt_pondrel");
    // Still the two starts from before: the hand-off comes first, and its failure ends the click.
    EXPECT_EQ(Shell().calls.size(), 2u);
    ASSERT_EQ(Messages().size(), 1u);
    // Names the file in the DOS form of the folder from the settings, not by its host path.
    EXPECT_EQ(Messages()[0].text, QStringLiteral("C:\\Kem3\\pondrel.ini に書き込めません."));
    EXPECT_EQ(Messages()[0].caption, QStringLiteral("Velmora"));
    EXPECT_EQ(Messages()[0].icon, MessageIcon::Error);
}

TEST_F(ToolBarsWithoutRootDriveTest, PondrelIsNotStartedWithAProjectOutsideEveryDrive) {
    MakeFile("prefix/drive_c/Kem/pondrel.exe");
    // A temporary folder apart from the prefix, so neither C: nor D: reaches it. With no drive on
    // the root either, the project has no DOS path that could be handed over.
    velmora::testing::TempFolder elsewhere;
    BarSettings settings;
    settings.pon = "C:\\Kem";
    MainFormHarness& h = Start(settings);
    h.AddEntries({{(elsewhere.Root() + "/Proj/").c_str(), "Proj"}});
    h.SetFocusedRow(0);
    Click("Bt_pondrel");
    EXPECT_TRUE(Shell().calls.empty());
    // The path is converted before the file is touched: a failed conversion must not leave an
    // empty or half-written file behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(prefix.DriveC() + "/Kem/pondrel.ini")));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].text.contains(QString::fromStdString(elsewhere.Root())));
    EXPECT_EQ(Messages()[0].icon, MessageIcon::Error);
}

TEST_F(ToolBarsTest, ProgramDeletedAfterTheBuildCannotBeOpened) {
    // The real shell: it finds that the files are gone. Nothing is started either way.
    const std::string app = MakeFile("prefix/drive_c/Tools/app.exe");
    const std::string harfin = MakeFile("prefix/drive_c/Kem/harfin.exe");
    BarSettings settings;
    settings.entries = {{"C:\\Tools\\app.exe", true}};
    settings.har = "C:\\Kem";
    // Names a command that does nothing and exits with a failure, in case a start did get as far
    // as running Wine.
    settings.more = "[Wine]\r\nCommand=/bin/false\r\n";
    Start(settings, [](MainFormHarness& h) {
        // Built on the environment that Start has just put in place, so the shell resolves C: in
        // the same prefix as the bars.
        h.fakes->services.shell = std::make_unique<LinuxShellService>(h.fakes->services.wine);
    });
    // Removed after the build, which has therefore found both files and shown their buttons.
    std::filesystem::remove(app);
    std::filesystem::remove(harfin);
    // The buttons stay until the next rebuild.
    Click("AplButton1");
    Click("Bt_harfin");
    ASSERT_EQ(Messages().size(), 2u);
    for (const RecordedMessage& m : Messages()) {
        EXPECT_EQ(m.text, kCannotOpen);
        EXPECT_EQ(m.caption, QStringLiteral("Error"));
        EXPECT_EQ(m.icon, MessageIcon::Warning);
    }
    Form().BuildToolBars();
    // The rebuild looks at the disk again. Harfin was the one companion found, so the bar loses
    // its last button and hides, although its flag is on.
    EXPECT_FALSE(Bars().CompanionButton(CompanionTool::Harfin)->isVisible());
    EXPECT_FALSE(Shown("KemBar"));
    // An application-bar button is shown by its flag alone.
    EXPECT_TRUE(Bars().AplButton(1)->isVisible());
    // The button stays but its picture is renewed: the path is an .exe that no longer exists, so
    // the generic picture replaces the file's icon.
    EXPECT_EQ(ColourOf(Bars().ImageList_Aplbar()[0]), kGenericPicture);
}

TEST_F(ToolBarsTest, BarsKeepTheirPlacesAcrossACloseAndAStart) {
    MakeFile("prefix/drive_c/Kem/sorbe.exe");
    BarSettings settings;
    // Each bar needs a button to be shown at all, hence these entries and the companion made
    // above.
    settings.entries = {{"C:\\A\\", true}, {"C:\\B\\", true}};
    settings.sor = "C:\\Kem";
    // The companion bar first on the first line, the standard bar after it, the application
    // bar alone on a second line.
    settings.more = "[ToolBarPos]\r\nNmlPosx=300\r\nNmlPosy=0\r\nAplPosx=0\r\nAplPosy=40\r\n"
                    "KemPosx=0\r\nKemPosy=0\r\n";
    Start(settings);
    Form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    QApplication::processEvents();
    // Gives the places in the order standard, application, companion, so first[2] is the companion
    // bar, which stands leftmost.
    auto places = [this] {
        return std::vector<QPoint>{Bar("NmlBar").pos(), Bar("AplBar").pos(), Bar("KemBar").pos()};
    };
    const std::vector<QPoint> first = places();
    // Compares the bars with each other and not with the 300 and 40 in the file, since the layout
    // may move them to fit. Exact places matter later, between the two starts.
    EXPECT_EQ(first[2].y(), first[0].y());
    EXPECT_LT(first[2].x(), first[0].x());
    EXPECT_GT(first[1].y(), first[0].y());
    // Closing is what writes the places back. Without it the second window would merely repeat the
    // settings this test made.
    ASSERT_TRUE(Form().close());
    QFile saved(harness->folder.filePath(QStringLiteral("Velmora.ini")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(text.contains("[ToolBarPos]"));

    // The next start from the file the close wrote.
    TMainForm again(harness->fakes->services);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    QApplication::processEvents();
    auto* nml = again.findChild<QToolBar*>(QStringLiteral("NmlBar"));
    auto* apl = again.findChild<QToolBar*>(QStringLiteral("AplBar"));
    auto* kem = again.findChild<QToolBar*>(QStringLiteral("KemBar"));
    // Exact equality this time: places that are saved and read back must not drift, or the bars
    // would wander a little with each start.
    EXPECT_EQ(nml->pos(), first[0]);
    EXPECT_EQ(apl->pos(), first[1]);
    EXPECT_EQ(kem->pos(), first[2]);
    again.close();
}
