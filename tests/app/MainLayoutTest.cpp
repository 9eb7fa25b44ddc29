// The main window with its settings file: the layout restored at start, the record and the
// layout written at close, and the double-click actions that start something.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

#include "catalogue/CatalogueFile.h"
#include "catalogue/ui/ProjectListView.h"
#include "settings/IniFile.h"
#include "support/MainFormHarness.h"
#include "support/TestText.h"

using namespace velmora;
using velmora::testing::Cp932Text;

namespace {

// Drives real TMainForm windows over fake services and a temporary folder, and checks how the
// window and its two files, Velmora.ini and data.uxu, shape each other. The layout tests put files
// in the folder first, because a window takes its layout from them while it is being constructed,
// and they check what close() leaves there. Where a test needs several starts, inner scopes
// destroy one window before the next is built on the same folder, so a later window reads what an
// earlier one saved. The tests at the end use MainFormHarness instead and check the outcome
// through recorded shell calls, dialog messages and list rows.
struct LayoutFixture : ::testing::Test {
    QTemporaryDir folder;
    // Declared after the folder, so it is destroyed first, while the folder still exists.
    std::unique_ptr<FakeServices> fakes;
    void SetUp() override { fakes = std::make_unique<FakeServices>(folder.path()); }
    QString IniPath() const { return folder.filePath(QStringLiteral("Velmora.ini")); }
    // Replaces the whole file, since WriteOnly truncates: keys from an earlier text or an earlier
    // close are gone. A failed ASSERT in here returns from this helper only, not from the test
    // that called it.
    void WriteIni(const QByteArray& text) {
        QFile f(IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Builds a new IniFile on each call, so a check after a close does not rest on an object made
    // before it.
    IniFile ReadIni() const { return IniFile(IniPath().toStdString()); }
    // A catalogue of three folders: Velmora > RPG, Other.
    void WriteThreeFolders() {
        // Positions in tree order count from 0 and go depth first: 0 Velmora, 1 RPG, 2 Other. The
        // Index values in the tests below refer to these.
        FolderTree tree;
        Folder* top = AddFolder(tree, nullptr, "Velmora");
        AddFolder(tree, top, "RPG");
        AddFolder(tree, top, "Other");
        ASSERT_TRUE(
            WriteCatalogueFile(folder.filePath(QStringLiteral("data.uxu")).toStdString(), tree));
    }
};

} // namespace

TEST_F(LayoutFixture, FirstStartKeepsTheBuiltInLayout) {
    TMainForm form(fakes->services);
    EXPECT_EQ(form.size(), QSize(713, 367));
    auto* list = form.findChild<QTableView*>(QStringLiteral("ProjectList"));
    // The column widths are read before show(). Once the list is laid out, its last column is
    // stretched over the free room and columnWidth(1) need no longer be 150.
    EXPECT_EQ(list->columnWidth(0), 360);
    EXPECT_EQ(list->columnWidth(1), 150);
    form.show();
    auto* splitter = form.findChild<QSplitter*>(QStringLiteral("Splitter"));
    // Read after show(), because a splitter has its real sizes only when it has been laid out.
    EXPECT_EQ(splitter->sizes().value(0), 165);
    // The first-start record.
    const stVelmoraParam& p = form.Settings();
    EXPECT_TRUE(p.Setting.Position);
    EXPECT_EQ(p.Setting.StartSize, 0);
    EXPECT_EQ(p.Setting.DblClick, 0);
    EXPECT_TRUE(p.Setting.RowSelect);
    EXPECT_TRUE(p.Setting.GridLine);
    EXPECT_FALSE(p.Setting.HotTrack);
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(p.ToolBar.NmlVisible, true);
    EXPECT_TRUE(p.RpgSearch.Insert);
}

TEST_F(LayoutFixture, SectionsAreAppliedOnlyWhenPresent) {
    WriteThreeFolders();
    // "Columns" is present but holds neither colum1 nor colum2, which is a different case from a
    // missing section.
    WriteIni(
        "[Columns]\r\nunrelated=1\r\n[Position]\r\ndisx=100\r\ndisy=50\r\nwinx=600\r\nwiny=300\r\n"
        "[TreeView]\r\nWidth=200\r\nIndex=2\r\n");
    TMainForm form(fakes->services);
    // "disx" is the top edge, "disy" the left edge.
    EXPECT_EQ(form.pos().y(), 100);
    EXPECT_EQ(form.pos().x(), 50);
    EXPECT_EQ(form.size(), QSize(600, 300));
    auto* list = form.findChild<QTableView*>(QStringLiteral("ProjectList"));
    // A present section without colum1 gives 350, while a start without the file keeps 360 (see
    // FirstStartKeepsTheBuiltInLayout). The two defaults differ, so merging them would break one
    // of the tests.
    EXPECT_EQ(list->columnWidth(0), 350); // "Columns" without its keys
    EXPECT_EQ(list->columnWidth(1), 150);
    form.show();
    EXPECT_EQ(form.findChild<QSplitter*>(QStringLiteral("Splitter"))->sizes().value(0), 200);
    ASSERT_NE(form.Tree().Selected(), nullptr);
    // Index=2 is the third folder in tree order, counted from 0.
    EXPECT_EQ(form.Tree().Selected()->Name, "Other");
}

TEST_F(LayoutFixture, IndexOutsideTheTreeLeavesTheSecondFolderSelected) {
    // 0 is the top folder and does exist, yet it ends like 3, one past the last position, and like
    // -1: RPG at position 1 stays selected.
    for (const char* index : {"0", "3", "-1"}) {
        WriteThreeFolders();
        WriteIni(QByteArray("[TreeView]\r\nIndex=") + index + "\r\n");
        TMainForm form(fakes->services);
        ASSERT_NE(form.Tree().Selected(), nullptr) << index;
        EXPECT_EQ(form.Tree().Selected()->Name, "RPG") << index;
    }
}

TEST_F(LayoutFixture, CloseWritesRecordThenLayout) {
    {
        // No settings file exists yet, so what is read below was written by this close.
        TMainForm form(fakes->services);
        form.show();
        ASSERT_TRUE(form.close());
    }
    IniFile ini(IniPath().toStdString());
    // The integer reads here pass a default that differs from the expected value, so a missing key
    // fails the check as a wrong value would.
    EXPECT_EQ(ini.ReadInteger("Columns", "colum1", 0), 360);
    // The column's own width is saved, not the stretched width it has on the screen.
    EXPECT_EQ(ini.ReadInteger("Columns", "colum2", 0), 150);
    EXPECT_TRUE(ini.SectionExists("Position"));
    EXPECT_EQ(ini.ReadInteger("ListView", "BGColor", 0), 16777215);
    EXPECT_EQ(ini.ReadInteger("ListView", "FontColor", 0), -2147483640);
    EXPECT_EQ(ini.ReadInteger("ListView", "FontSize", 0), 10);
    EXPECT_EQ(ini.ReadString("ListView", "FontName", ""), Cp932Text("ＭＳ Ｐゴシック"));
    EXPECT_EQ(ini.ReadInteger("TreeView", "Width", 0), 165);
    // Position 1 is RPG, the second folder of the default tree.
    EXPECT_EQ(ini.ReadInteger("TreeView", "Index", -1), 1);
    EXPECT_EQ(ini.ReadString("B_Setting", "position", ""), "1");

    // Switched off, "Position" goes; the next start lets the system place the window.
    {
        TMainForm form(fakes->services);
        // Settings() gives access to the live record, so the change takes effect when the close
        // writes it.
        form.Settings().Setting.Position = false;
        form.show();
        ASSERT_TRUE(form.close());
    }
    IniFile again(IniPath().toStdString());
    // The first close wrote this section, so its absence shows that the second one removed it
    // rather than merely not writing it.
    EXPECT_FALSE(again.SectionExists("Position"));
    // The font colour read back is the same system colour.
    TMainForm form(fakes->services);
    EXPECT_EQ(form.Settings().Setting.ListFont->Get().Color, -2147483640);
}

// The frame's place over starts that show a message first needs a real window manager's
// frames: tests/e2e/window_frame.sh.

TEST_F(LayoutFixture, MaximisedWindowComesBackMaximisedAndRestoresToItsPlace) {
    WriteIni("[Position]\r\ndisx=100\r\ndisy=50\r\nwinx=600\r\nwiny=300\r\n");
    // The label tells in a failure message which of the calls failed, as the line number is the
    // same for them.
    auto expectNormalPlaceKept = [this](const char* when) {
        IniFile ini = ReadIni();
        EXPECT_TRUE(ini.ReadBool("Velmora", "Maximized", false)) << when;
        EXPECT_EQ(ini.ReadInteger("Position", "disx", 0), 100) << when;
        EXPECT_EQ(ini.ReadInteger("Position", "disy", 0), 50) << when;
        EXPECT_EQ(ini.ReadInteger("Position", "winx", 0), 600) << when;
        EXPECT_EQ(ini.ReadInteger("Position", "winy", 0), 300) << when;
    };
    {
        TMainForm form(fakes->services);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.showMaximized();
        // Maximising may take effect only after showMaximized() has returned. Closing before the
        // width has grown past 600 could test an ordinary window instead.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.width() > 600; }));
        ASSERT_TRUE(form.close());
    }
    expectNormalPlaceKept("maximised by the user");
    {
        // Maximised from the start and closed so: the place it was given is still the one.
        TMainForm form(fakes->services);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_TRUE(form.isMaximized());
        EXPECT_GT(form.width(), 600);
        ASSERT_TRUE(form.close());
    }
    expectNormalPlaceKept("started maximised");
    {
        TMainForm form(fakes->services);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.showNormal();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.width() == 600; }));
        // disx=100 is the top edge and disy=50 the left one, so the point is (50, 100).
        EXPECT_EQ(form.pos(), QPoint(50, 100));
        EXPECT_EQ(form.size(), QSize(600, 300));
        ASSERT_TRUE(form.close());
    }
    // The default is true here, so the key must be present and off; a missing key would fail.
    EXPECT_FALSE(ReadIni().ReadBool("Velmora", "Maximized", true));
}

// A place saved on a larger screen, or off every screen now, comes back inside the screen's
// free area, shrunk where it does not fit, borders included; the file keeps the old values
// until the close.
TEST_F(LayoutFixture, RestoredPlaceIsMovedAndShrunkOntoTheScreen) {
    // The free area leaves out panels and the like, so it can be smaller than the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect saved; // the frame's corner and the client area's size
        // Where the frame comes, for the borders the frame adds to the client area.
        std::function<QRect(QSize borders)> placed;
    } cases[] = {
        {"too large, reaching past the right and the bottom",
         QRect(screen.left() + 101, screen.top() + 100, screen.width() + 200, screen.height()),
         [&](QSize) { return screen; }},
        {"off every screen", QRect(screen.right() + 500, screen.bottom() + 500, 400, 300),
         [&](QSize b) {
             // QRect::right() and bottom() are the last pixel inside, hence the + 1 below. On a
             // free area of 1920x1080 at (0, 0) with borders adding 2x30, the frame is 402x330 and
             // its corner comes to (1920 - 402, 1080 - 330) = (1518, 750).
             const QSize frame = QSize(400, 300) + b;
             return QRect(
                 QPoint(screen.right() + 1 - frame.width(), screen.bottom() + 1 - frame.height()),
                 frame);
         }},
        {"above and left of the screen", QRect(screen.left() - 300, screen.top() - 50, 400, 300),
         [&](QSize b) { return QRect(screen.topLeft(), QSize(400, 300) + b); }},
    };
    for (const Case& c : cases) {
        // The text is kept because the file is compared with it byte for byte before the close.
        // With a free area of 1920x1080 at (0, 0), the first case writes disx=100, disy=101,
        // winx=2120, winy=1080.
        const QByteArray position = QStringLiteral("[Position]\r\ndisx=%1\r\ndisy=%2\r\nwinx=%3\r\n"
                                                   "winy=%4\r\n")
                                        .arg(c.saved.top())
                                        .arg(c.saved.left())
                                        .arg(c.saved.width())
                                        .arg(c.saved.height())
                                        .toLatin1();
        WriteIni(position);
        TMainForm form(fakes->services);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form)) << c.name;
        // Lives outside the lambda so that the last expectation computed there can be compared
        // again below, both with the frame and with the saved values.
        QRect placed;
        // The frame's borders count once the window has them.
        const bool fitted = QTest::qWaitFor(
            [&] {
                // Computed anew at each poll, because the border size can change from nothing to
                // its real value while waiting.
                placed = c.placed(form.frameGeometry().size() - form.size());
                return form.frameGeometry() == placed;
            },
            3000);
        EXPECT_TRUE(fitted) << c.name;
        // Repeats the condition just waited for, so that a failure prints both rectangles and not
        // just "false".
        EXPECT_EQ(form.frameGeometry(), placed) << c.name;
        QFile ini(IniPath());
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_EQ(ini.readAll(), position) << c.name;
        ini.close();
        // Taken before the close, to compare with what the close saves.
        const QSize client = form.size();
        ASSERT_TRUE(form.close());
        IniFile saved = ReadIni();
        // The saved corner is the frame's, while the saved size is the client area's. Saving the
        // frame's size instead would make the window grow by its borders from one run to the next.
        EXPECT_EQ(saved.ReadInteger("Position", "disx", -1), placed.top()) << c.name;
        EXPECT_EQ(saved.ReadInteger("Position", "disy", -1), placed.left()) << c.name;
        EXPECT_EQ(saved.ReadInteger("Position", "winx", -1), client.width()) << c.name;
        EXPECT_EQ(saved.ReadInteger("Position", "winy", -1), client.height()) << c.name;
    }
}

TEST_F(LayoutFixture, LastColumnFillsTheListAndTheStoredWidthsRoundTrip) {
    WriteIni("[Columns]\r\ncolum1=300\r\ncolum2=120\r\n");
    {
        TMainForm form(fakes->services);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        auto* list = form.findChild<ProjectListView*>(QStringLiteral("ProjectList"));
        const int viewport = list->viewport()->width();
        // Without room beyond the 420 of both columns there would be nothing to stretch, and the
        // checks below would mean nothing.
        ASSERT_GT(viewport, 300 + 120);
        EXPECT_EQ(list->columnWidth(0), 300);
        // Two widths are kept apart for the last column. With a viewport of 540 it is shown at 540
        // - 300 = 240, while its stored width stays 120.
        EXPECT_EQ(list->columnWidth(1), viewport - 300);
        EXPECT_EQ(list->StoredColumnWidth(1), 120);
        // The user widens the path column past the list: the title keeps its own width.
        list->horizontalHeader()->resizeSection(0, viewport + 50);
        // With the viewport at 540 the path column is now 590 and leaves no room, so the title
        // falls back to 120 instead of shrinking to nothing. Together they need 710, hence the
        // scroll bar.
        EXPECT_EQ(list->columnWidth(1), 120);
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->horizontalScrollBar()->maximum() > 0; }));
        list->horizontalHeader()->resizeSection(0, 250);
        EXPECT_EQ(list->columnWidth(1), viewport - 250);
        // A wider window gives the title more room.
        form.resize(form.width() + 100, form.height());
        // The list gets its new width through the layout, possibly after resize() has returned.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->viewport()->width() > viewport; }));
        EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());
        ASSERT_TRUE(form.close());
    }
    IniFile ini = ReadIni();
    // The path column is saved as last set by the user; the title is saved at 120 although it was
    // stretched in between.
    EXPECT_EQ(ini.ReadInteger("Columns", "colum1", 0), 250);
    EXPECT_EQ(ini.ReadInteger("Columns", "colum2", 0), 120);
}

TEST_F(LayoutFixture, ExpandedFoldersAreRememberedByTheirPlaceInTheTree) {
    // Tree order: 0 Velmora, 1 RPG, 2 Sub, 3 Other, 4 Deep.
    {
        FolderTree tree;
        Folder* top = AddFolder(tree, nullptr, "Velmora");
        // AddFolder returns the folder it made, so the inner call makes RPG and the outer one puts
        // Sub into it.
        AddFolder(tree, AddFolder(tree, top, "RPG"), "Sub");
        AddFolder(tree, AddFolder(tree, top, "Other"), "Deep");
        ASSERT_TRUE(
            WriteCatalogueFile(folder.filePath(QStringLiteral("data.uxu")).toStdString(), tree));
    }
    // One flag per folder in tree order, so an index in the result is the same position that the
    // "Expanded" key stores.
    auto expanded = [](TMainForm& form) {
        auto* view = form.findChild<CatalogueTreeView*>(QStringLiteral("TreeView"));
        std::vector<bool> shown;
        for (Folder* f : form.Tree().InTreeOrder()) {
            shown.push_back(view->isExpanded(view->Model().IndexOf(f)));
        }
        return shown;
    };
    auto setExpanded = [](TMainForm& form, int index, bool on) {
        auto* view = form.findChild<CatalogueTreeView*>(QStringLiteral("TreeView"));
        view->setExpanded(view->Model().IndexOf(form.Tree().AtTreeOrderIndex(index)), on);
    };
    {
        // Without the key, the catalogue's own rule: the top folder open.
        TMainForm form(fakes->services);
        EXPECT_EQ(expanded(form), (std::vector<bool>{true, false, false, false, false}));
        setExpanded(form, 3, true);
        form.show();
        ASSERT_TRUE(form.close());
    }
    // The positions of the open folders: 0 is Velmora, 3 is Other.
    EXPECT_EQ(ReadIni().ReadString("Velmora", "Expanded", ""), "0,3");
    {
        TMainForm form(fakes->services);
        form.show();
        EXPECT_EQ(expanded(form), (std::vector<bool>{true, false, false, true, false}));
        setExpanded(form, 3, false);
        setExpanded(form, 1, true);
        ASSERT_TRUE(form.close());
    }
    EXPECT_EQ(ReadIni().ReadString("Velmora", "Expanded", ""), "0,1");
    // Positions beyond the tree are passed over; the folders that the selected folder (RPG)
    // lies in open to show it.
    WriteIni("[TreeView]\r\nIndex=4\r\n[Velmora]\r\nExpanded=1,9,-2,x\r\n");
    TMainForm form(fakes->services);
    form.show();
    EXPECT_EQ(form.Tree().Selected()->Name, "Deep");
    // Position 1 opens RPG. Index=4 selects Deep, so Other (3) and Velmora (0) open although the
    // key does not name them. 9, -2 and x have no effect.
    EXPECT_EQ(expanded(form), (std::vector<bool>{true, true, false, true, false}));
}

TEST_F(LayoutFixture, SettingsThatCannotBeWrittenStopTheClose) {
    TMainForm form(fakes->services);
    form.show();
    // A folder in the file's place makes the write fail. It is made after the window, so the start
    // itself is not disturbed, and mkdir can succeed only because the start has not written the
    // file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Velmora.ini")));
    // No answers are queued for the dialogs, so neither quitting without saving nor another folder
    // is chosen, and the window must stay.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(fakes->dialogs->messages.size(), 2u); // the error, then the way out
    EXPECT_EQ(fakes->dialogs->messages[0].text, IniPath() + QStringLiteral(" に書き込めません."));
    EXPECT_EQ(fakes->dialogs->messages[0].icon, MessageIcon::Error);
    // A refused close must keep the lock, since the program goes on running; it is given up only
    // by the close that succeeds below.
    EXPECT_TRUE(fakes->instanceLock->held);
    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("Velmora.ini")));
    // The same window closes once the obstacle is gone, so a failed close must leave it able to
    // try again.
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(QFile::exists(IniPath()));
    EXPECT_FALSE(fakes->instanceLock->held);
}

TEST(MainFormDoubleClick, ActionsZeroToTwoRunTheirCommands) {
    for (int action : {0, 1, 2}) {
        // A new harness for each action, so the recorded calls and messages start from none.
        MainFormHarness h;
        // Gives "Window" in the parameters below; with the first-start value 0 the next test gets
        // "FullScreen".
        h.form->Settings().Setting.StartSize = 1;
        h.AddEntries({{"/g/Hero/", "Hero"}});
        // Selection and focus are set separately, because some commands go by one and some by the
        // other, as the next test shows.
        h.SelectRows({0});
        h.SetFocusedRow(0);
        h.form->SetDblClickAction(action);
        h.form->ProjectListDblClick();
        switch (action) {
        case 0:
            ASSERT_EQ(h.fakes->shell->calls.size(), 1u);
            EXPECT_EQ(h.fakes->shell->calls[0].file, "/g/Hero/");
            EXPECT_EQ(h.fakes->shell->calls[0].parameters, "");
            break;
        case 1:
            ASSERT_EQ(h.fakes->shell->calls.size(), 1u);
            EXPECT_EQ(h.fakes->shell->calls[0].file, "/g/Hero/RPG_RT.exe");
            EXPECT_EQ(h.fakes->shell->calls[0].parameters, "GamePlay ShowTitle Window");
            EXPECT_EQ(h.fakes->shell->calls[0].workingFolder, "");
            break;
        case 2: // no editor in the fake registry: the editor command says so
            EXPECT_TRUE(h.fakes->shell->calls.empty());
            ASSERT_EQ(h.fakes->dialogs->messages.size(), 1u);
            EXPECT_EQ(h.fakes->dialogs->messages[0].caption, QStringLiteral("RPGツクールで編集"));
            break;
        }
    }
}

TEST(MainFormLaunch, CtrlClickedFocusWithoutSelection) {
    MainFormHarness h;
    h.AddEntries({{"/g/A/", "A"}, {"/g/B/", "B"}});
    h.SetFocusedRow(1);
    // Row 1 keeps the focus while no row is selected, the state that a Ctrl+click on a selected
    // row leaves.
    h.List().clearSelection();
    TriggerAction(*h.form, "MainMenu_OpenProjectFolder");
    TriggerAction(*h.form, "MainMenu_ThukuruExecute");
    // Checked before the next commands run, so the two calls counted below can only come from
    // those. Without a selection, these first two commands do nothing and show no message.
    EXPECT_TRUE(h.fakes->shell->calls.empty());
    EXPECT_TRUE(h.fakes->dialogs->messages.empty());
    TriggerAction(*h.form, "MainMenu_GameStart");
    TriggerAction(*h.form, "ListPop_TestPlay");
    ASSERT_EQ(h.fakes->shell->calls.size(), 2u);
    // The game commands go by the focused row, so B starts although nothing is selected.
    EXPECT_EQ(h.fakes->shell->calls[0].file, "/g/B/RPG_RT.exe");
    EXPECT_EQ(h.fakes->shell->calls[0].parameters, "GamePlay ShowTitle FullScreen");
    EXPECT_EQ(h.fakes->shell->calls[1].parameters, "TestPlay ShowTitle FullScreen");
}

TEST(MainFormDrop, DroppedFoldersAreSearchedIntoTheSelectedFolder) {
    MainFormHarness h;
    QTemporaryDir games;
    QDir root(games.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("Hero")));
    QFile marker(root.filePath(QStringLiteral("Hero/RPG_RT.lmt")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    // The file stays empty: its presence is enough for the folder to be found as a project.
    marker.close();
    QFile ini(root.filePath(QStringLiteral("Hero/RPG_RT.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[RPG_RT]\r\nGameTitle=Hero\r\n");
    ini.close();
    h.AddEntries({{"/kept/", "Kept"}});

    QMimeData data;
    // The parent folder is dropped, not the project itself, so the search has to go down one level
    // to find Hero.
    data.setUrls({QUrl::fromLocalFile(games.path())});
    // As the desktop delivers a drop: the drag enters the window, then the drop follows.
    QDragEnterEvent enter(QPoint(300, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(h.form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns after the event has been handled, and the rows are checked straight away:
    // the search must be finished by then.
    QCoreApplication::sendEvent(h.form.get(), &drop);

    // "追記する" is on at a first start: the found project follows the entry already there.
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{
                             "/kept/", (games.path() + QStringLiteral("/Hero/")).toStdString()}));
    EXPECT_EQ(h.Rows().RowCount(), 2);
    // Item 1 comes after the kept entry. Its field 1 is the title, taken from GameTitle in the
    // project's RPG_RT.ini; field 0 is the path.
    EXPECT_EQ(h.Tree().Selected()->Items()->GetItem(1)->GetField(1), "Hero");
}
