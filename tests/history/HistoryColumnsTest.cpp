// The play figures in the project list, on the real main window with fake services and a
// library.db of the test's: the columns chosen from the View menu and the header's menu, kept
// in Velmora.ini; their texts and sort; the recently played scope; a history that cannot be
// used.
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "history/ui/PlayFigureTexts.h"
#include "history/ui/PlayHistory.h"
#include "history/ui/PlayHistoryView.h"
#include "settings/IniFile.h"
#include "support/MainFormHarness.h"

using namespace velmora;

namespace {

// A morning in March, as the desktop's clock tells it.
std::int64_t At(int day, int hour, int minute) {
    // A QDateTime made without a zone is in local time, so the expected texts hold in whichever
    // zone the test runs.
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

constexpr std::int64_t kMinute = 60'000;

// Each test begins with a running main window whose tree has settled and whose history has no
// writes pending. `h` is a pointer because the harness is built in the constructor's body.
struct HistoryFixture : ::testing::Test {
    std::unique_ptr<MainFormHarness> h;

    HistoryFixture() {
        h = std::make_unique<MainFormHarness>([](MainFormHarness& harness) {
            // The library goes into the harness's own temporary folder, the same place Start names
            // for later runs, so the history carries over from run to run.
            harness.fakes->services.locations.libraryFolder = harness.folder.path() + "/";
        });
        WaitForTreeToSettle();
        History().WaitForWrites();
    }
    // A new run in the same folder (after the last one closed); prepare runs before it starts.
    void Start(const std::function<void(MainFormHarness&)>& prepare = {}) {
        // The window goes before the fakes are replaced, since it was built on their services. The
        // folder stays, and with it the settings and the library, but the new fakes start with
        // nothing recorded: messages from an earlier run are gone.
        h->form.reset();
        h->fakes = std::make_unique<FakeServices>(h->folder.path());
        h->fakes->services.locations.libraryFolder = h->folder.path() + "/";
        // At this point no window exists, so the files can be changed on disk, and the services
        // are already there to be adjusted.
        if (prepare) {
            prepare(*h);
        }
        h->form = std::make_unique<TMainForm>(h->fakes->services);
        WaitForTreeToSettle();
        History().WaitForWrites();
    }
    // The library the first run made, gone before the next.
    static void RemoveLibrary(MainFormHarness& harness) {
        // SQLite keeps recent writes in the -wal file and its index in the -shm file, so all three
        // have to go for the library to be really gone. A file that isn't there is passed over.
        for (const char* name : {"library.db", "library.db-wal", "library.db-shm"}) {
            QFile::remove(harness.folder.filePath(QString::fromLatin1(name)));
        }
    }
    // The folder the window selected at its start is reported 50 ms later and shown anew
    // then, dropping the rows' selection.
    void WaitForTreeToSettle() {
        auto* tree = h->form->findChild<CatalogueTreeView*>(QStringLiteral("TreeView"));
        // The spy only sees signals sent after it is made, so this has to run right after the
        // window is built, before the event loop has delivered the signal. Called later, it would
        // wait out its five seconds and fail.
        QSignalSpy settled(tree, &CatalogueTreeView::SelectedFolderSettled);
        EXPECT_TRUE(settled.wait(5000));
    }
    PlayHistory& History() { return h->form->HistoryView().History(); }
    // Records one finished run and returns once it is written, so the list can be checked straight
    // after. The key from PlayStarted ties the end to its start. The path must be spelled as in
    // the list entry, since that is how the figures find their row.
    void Play(const char* path, std::int64_t from, std::int64_t to,
              PlayKind kind = PlayKind::Play) {
        const std::uint64_t key =
            History().PlayStarted({Cp932Text(path), kind, PlayRuntime::Wine, from});
        History().PlayEnded(key, {to, 0, 0});
        History().WaitForWrites();
    }
    QAbstractItemModel& Model() { return *h->List().model(); }
    QString Header(int column) {
        return Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QStringList Headers() {
        QStringList headers;
        for (int column = 0; column < Model().columnCount(); ++column) {
            headers << Header(column);
        }
        return headers;
    }
    QString Cell(int row, int column) {
        return Model().data(Model().index(row, column), Qt::DisplayRole).toString();
    }
    // Starts at column 2, past the path and the title, so the result holds just the play columns
    // shown, in their order.
    QStringList Row(int row) {
        QStringList cells;
        for (int column = 2; column < Model().columnCount(); ++column) {
            cells << Cell(row, column);
        }
        return cells;
    }
    // Each action toggles its column, so this shows all three only when none is shown yet.
    void ShowAllColumns() {
        for (const char* item :
             {"MenuItem_LastPlayedColumn", "MenuItem_PlayTimeColumn", "MenuItem_PlaysColumn"}) {
            TriggerAction(*h->form, item);
        }
    }
    // The paths of the rows as the list shows them now, with filter and scope applied, in the
    // project's Cp932 bytes.
    std::vector<std::string> Shown() {
        std::vector<std::string> paths;
        for (int row = 0; row < h->Rows().RowCount(); ++row) {
            paths.push_back(h->Rows().EntryAt(row)->GetField(0));
        }
        return paths;
    }
};

TEST_F(HistoryFixture, ColumnsAreChosenFromBothMenusInTheirOwnOrderAndKeptInTheSettings) {
    EXPECT_EQ(Headers(), (QStringList{"プロジェクトパス", "タイトル"}));
    // Plays is switched on before last played, yet the headers must come out in the fixed order.
    TriggerAction(*h->form, "MenuItem_PlaysColumn");
    TriggerAction(*h->form, "MenuItem_LastPlayedColumn");
    EXPECT_EQ(Headers(), (QStringList{"プロジェクトパス", "タイトル", "最終プレイ", "回数"}));
    // The header's own menu holds the same items, ticked as they are.
    auto* headerMenu = h->form->findChild<QMenu*>(QStringLiteral("ListHeader_PopupMenu"));
    ASSERT_NE(headerMenu, nullptr);
    ASSERT_EQ(headerMenu->actions().size(), 3);
    EXPECT_TRUE(headerMenu->actions()[0]->isChecked());
    EXPECT_FALSE(headerMenu->actions()[1]->isChecked());
    // Switching on play time from the header's menu must also tick the item in the View menu.
    headerMenu->actions()[1]->trigger();
    EXPECT_EQ(Headers(),
              (QStringList{"プロジェクトパス", "タイトル", "最終プレイ", "プレイ時間", "回数"}));
    EXPECT_TRUE(FindAction(*h->form, "MenuItem_PlayTimeColumn")->isChecked());
    // With all three columns shown, section 3 is play time: path 0, title 1, last played 2, play
    // time 3, plays 4.
    h->List().horizontalHeader()->resizeSection(3, 91);
    h->List().horizontalHeader()->resizeSection(0, 300);
    TriggerAction(*h->form, "MenuItem_LastPlayedColumn"); // off again
    ASSERT_TRUE(h->form->close());

    IniFile ini(h->folder.filePath(QStringLiteral("Velmora.ini")).toStdString());
    EXPECT_EQ(ini.ReadInteger("Columns", "colum1", 0), 300);
    EXPECT_EQ(ini.ReadInteger("Columns", "colum2", 0), 150);
    // The defaults are the opposite of what is expected, so a key missing from the file fails the
    // test.
    EXPECT_FALSE(ini.ReadBool("PlayColumns", "LastPlayed", true));
    EXPECT_TRUE(ini.ReadBool("PlayColumns", "PlayTime", false));
    EXPECT_EQ(ini.ReadInteger("PlayColumns", "PlayTimeWidth", 0), 91);
    EXPECT_TRUE(ini.ReadBool("PlayColumns", "Plays", false));

    Start();
    EXPECT_EQ(Headers(), (QStringList{"プロジェクトパス", "タイトル", "プレイ時間", "回数"}));
    // Last played is off now, so play time has moved from column 3 to column 2 and must bring its
    // width of 91 along.
    EXPECT_EQ(h->List().columnWidth(2), 91);
    EXPECT_EQ(h->List().columnWidth(0), 300);
    EXPECT_FALSE(FindAction(*h->form, "MenuItem_LastPlayedColumn")->isChecked());
}

TEST_F(HistoryFixture, RowsShowTheirFiguresAtOnceAndSortTheFolderByThem) {
    h->AddEntries({{"C:\\Games\\Hero\\", "Hero"},
                   {"C:\\Games\\Quest\\", "Quest"},
                   {"C:\\Games\\Never\\", "Never"}});
    // Hero's hour of play and half hour of test play make 1:30 in 2 plays. The three hours in the
    // editor count in none of the figures, so the last play stays on the 2nd and not the 3rd.
    Play("C:\\Games\\Hero\\", At(1, 9, 0), At(1, 10, 0));
    Play("C:\\Games\\Hero\\", At(2, 9, 0), At(2, 9, 30), PlayKind::TestPlay);
    Play("C:\\Games\\Hero\\", At(3, 9, 0), At(3, 12, 0), PlayKind::Editor); // not play time
    // One millisecond short of six minutes, which must show as 0:05: minutes are cut off, not
    // rounded.
    Play("C:\\Games\\Quest\\", At(5, 20, 0), At(5, 20, 5) + 59'999);
    ShowAllColumns();
    EXPECT_EQ(Row(0), (QStringList{LastPlayedText(At(2, 9, 0)), "1:30", "2"}));
    EXPECT_EQ(Row(1), (QStringList{LastPlayedText(At(5, 20, 0)), "0:05", "1"}));
    EXPECT_EQ(Row(2), (QStringList{"—", "0:00", "0"}));
    // Column 4 is the number of plays.
    EXPECT_EQ(Model().data(Model().index(0, 4), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));

    // The header click sorts the folder itself, descending first, then ascending.
    const std::vector<std::string> byPlays = {Cp932Text("C:\\Games\\Hero\\"),
                                              Cp932Text("C:\\Games\\Quest\\"),
                                              Cp932Text("C:\\Games\\Never\\")};
    // Hero has 2 plays, Quest 1 and Never 0, so descending order leaves the rows as they were
    // added and the second click reverses them.
    h->form->ProjectListColumnClick(4);
    EXPECT_EQ(h->Paths(), byPlays);
    EXPECT_EQ(h->List().horizontalHeader()->sortIndicatorSection(), 4);
    h->form->ProjectListColumnClick(4);
    EXPECT_EQ(h->Paths(), std::vector<std::string>(byPlays.rbegin(), byPlays.rend()));
    // A click on another column starts descending again: Quest on the 5th, Hero on the 2nd, and
    // the entry without a play last.
    h->form->ProjectListColumnClick(2);
    EXPECT_EQ(h->Paths(), (std::vector<std::string>{Cp932Text("C:\\Games\\Quest\\"),
                                                    Cp932Text("C:\\Games\\Hero\\"),
                                                    Cp932Text("C:\\Games\\Never\\")}));

    // A game that ends shows its figures as soon as the history has written them.
    const std::uint64_t key = History().PlayStarted(
        {Cp932Text("C:\\Games\\Never\\"), PlayKind::Play, PlayRuntime::Native, At(6, 8, 0)});
    History().WaitForWrites();
    // A game still running already counts as a play and sets the last played time, but has no play
    // time until it ends.
    EXPECT_EQ(Row(2), (QStringList{LastPlayedText(At(6, 8, 0)), "0:00", "1"}));
    History().PlayEnded(key, {At(6, 10, 15), 0, 0});
    History().WaitForWrites();
    EXPECT_EQ(Row(2), (QStringList{LastPlayedText(At(6, 8, 0)), "2:15", "1"}));

    // A deleted entry added again finds its history: nothing is removed with it.
    h->SelectRows({0});
    // Row 0 is Quest after the sort by last played. Added again it lands at the end, in row 2,
    // under a new title; its path is what finds the old figures.
    h->Rows().DeleteSelectedEntries();
    h->AddEntries({{"C:\\Games\\Quest\\", "Quest again"}});
    ASSERT_TRUE(h->form->close());
    Start(); // the columns come back from the settings
    ASSERT_EQ(h->Rows().RowCount(), 3);
    EXPECT_EQ(h->Rows().EntryAt(2)->GetField(1), Cp932Text("Quest again"));
    EXPECT_EQ(Row(2), (QStringList{LastPlayedText(At(5, 20, 0)), "0:05", "1"}));
}

// Hero stands in two folders here, so the test can tell entries from games: one recorded play has
// to bring up both entries.
TEST_F(HistoryFixture, TheRecentScopeShowsThePlayedEntriesOfEveryFolderNewestFirst) {
    Folder* rpg = h->Tree().Selected();
    h->AddEntries({{"C:\\Games\\Hero\\", "Hero"},
                   {"C:\\Games\\Never\\", "Never"},
                   {"C:\\Games\\Quest\\", "Quest"}});
    Folder* other = h->Tree().AppendFolder(h->Tree().First(), Cp932Text("Other"));
    // The folder gets its item list here, before entries are added through Items(). It is never
    // selected, so its rows can reach the list only through a scope that spans folders.
    other->AttachNewItems();
    for (const char* path : {"D:\\Old\\", "C:\\Games\\Hero\\"}) {
        other->Items()->AddItem()->SetField(0, Cp932Text(path));
    }
    Play("D:\\Old\\", At(1, 9, 0), At(1, 9, 1));
    Play("C:\\Games\\Hero\\", At(3, 9, 0), At(3, 9, 1));
    Play("C:\\Games\\Quest\\", At(2, 9, 0), At(2, 9, 1));
    // The newest run of all, but in the editor: if it counted, Never would head the list below.
    Play("C:\\Games\\Never\\", At(4, 9, 0), At(4, 9, 1), PlayKind::Editor); // no play

    auto* recent = h->form->findChild<QCheckBox*>(QStringLiteral("Chk_RecentlyPlayed"));
    auto* all = h->form->findChild<QCheckBox*>(QStringLiteral("Chk_AllFolders"));
    ASSERT_NE(recent, nullptr);
    recent->setChecked(true);
    // Hero on the 3rd comes first, once for each folder, then Quest on the 2nd and Old on the 1st.
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           Cp932Text("C:\\Games\\Hero\\"), Cp932Text("C:\\Games\\Hero\\"),
                           Cp932Text("C:\\Games\\Quest\\"), Cp932Text("D:\\Old\\")}));
    EXPECT_EQ(h->Rows().FolderAt(0), rpg); // copies of one game in tree order
    EXPECT_EQ(h->Rows().FolderAt(1), other);
    // In this scope column 2 names the folder an entry comes from; no play column has been
    // switched on.
    EXPECT_EQ(Header(2), QStringLiteral("フォルダ"));
    // The words apply inside it.
    h->form->findChild<QLineEdit*>(QStringLiteral("Ed_Filter"))->setText(QStringLiteral("old"));
    EXPECT_EQ(Shown(), std::vector<std::string>{Cp932Text("D:\\Old\\")});
    h->form->findChild<QLineEdit*>(QStringLiteral("Ed_Filter"))->setText(QStringLiteral("games"));
    // The two Hero entries and Quest; Old lies under another path.
    ASSERT_EQ(Shown().size(), 3u);
    // A game played now comes to the top, the selection staying with its entry.
    h->SelectRows({2});
    h->SetFocusedRow(2);
    // Quest is in row 2, behind the two Heroes. Its play on the 9th makes it the newest, so it
    // moves to row 0 and the selection has to move with it.
    Play("C:\\Games\\Quest\\", At(9, 9, 0), At(9, 9, 1));
    EXPECT_EQ(Shown().front(), Cp932Text("C:\\Games\\Quest\\"));
    EXPECT_EQ(h->Rows().SelectedRows(), std::vector<int>{0});
    // フォルダへ移動 goes to the entry's own folder and leaves the scope.
    h->SetFocusedRow(0);
    // The action works from the focused row, which is Quest in the first folder.
    TriggerAction(*h->form, "MainMenu_GoToFolder");
    EXPECT_FALSE(recent->isChecked());
    EXPECT_EQ(h->Tree().Selected(), rpg);
    EXPECT_EQ(h->Rows().EntryAt(h->Rows().FocusedRow())->GetField(0),
              Cp932Text("C:\\Games\\Quest\\"));
    // Every folder and the recent games are one scope or the other.
    recent->setChecked(true);
    all->setChecked(true);
    EXPECT_FALSE(recent->isChecked());
    // Hero, Never and Quest from the first folder and Hero from the other. Never is back because
    // this scope doesn't ask for plays.
    EXPECT_EQ(h->Rows().RowCount(), 4); // every folder's entries holding "games"
    recent->setChecked(true);
    EXPECT_FALSE(all->isChecked());
}

TEST_F(HistoryFixture, AHistoryThatCannotBeUsedIsToldOnceAndTheListGoesOnWithoutIt) {
    Start([](MainFormHarness& harness) {
        RemoveLibrary(harness);
        // A folder under the library's name can't be opened as a database file, nor can a new
        // library be made in its place.
        ASSERT_TRUE(QDir(harness.folder.path()).mkdir(QStringLiteral("library.db")));
    });
    // Start made new fakes, so the one message counted here comes from this run.
    ASSERT_EQ(h->fakes->dialogs->messages.size(), 1u);
    EXPECT_TRUE(h->fakes->dialogs->messages[0].text.contains(QStringLiteral("library.db")));
    EXPECT_EQ(h->fakes->dialogs->messages[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(History().Available());
    EXPECT_FALSE(h->form->findChild<QCheckBox*>(QStringLiteral("Chk_RecentlyPlayed"))->isEnabled());
    h->AddEntries({{"C:\\Games\\Hero\\", "Hero"}});
    // Recording a play must still return without a usable history, and the row then reads like
    // that of a game never played.
    Play("C:\\Games\\Hero\\", At(1, 9, 0), At(1, 10, 0));
    ShowAllColumns();
    EXPECT_EQ(Row(0), (QStringList{"—", "0:00", "0"}));
    // Neither the play nor the new columns may bring the warning up a second time.
    EXPECT_EQ(h->fakes->dialogs->messages.size(), 1u);
    EXPECT_TRUE(h->form->close());
}

TEST_F(HistoryFixture, ADamagedHistoryIsMovedAsideAndANewOneBegun) {
    Start([](MainFormHarness& harness) {
        RemoveLibrary(harness);
        QFile file(harness.folder.filePath(QStringLiteral("library.db")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' lack the header of an SQLite file. Unlike the folder in the test
        // above, a file like this can be renamed out of the way.
        file.write(QByteArray(4096, 'x'));
    });
    ASSERT_EQ(h->fakes->dialogs->messages.size(), 1u);
    const QString aside = h->folder.filePath(QStringLiteral("library.db.rejected"));
    EXPECT_TRUE(h->fakes->dialogs->messages[0].text.contains(aside));
    // The damaged file is kept under the new name, the one the message gives, and not deleted.
    EXPECT_TRUE(QFile::exists(aside));
    EXPECT_TRUE(History().Available());
    h->AddEntries({{"C:\\Games\\Hero\\", "Hero"}});
    Play("C:\\Games\\Hero\\", At(1, 9, 0), At(1, 10, 0));
    ShowAllColumns();
    // The play from nine to ten is written to the new library and read back, so the history works
    // again within the same run.
    EXPECT_EQ(Row(0), (QStringList{LastPlayedText(At(1, 9, 0)), "1:00", "1"}));
}

} // namespace
