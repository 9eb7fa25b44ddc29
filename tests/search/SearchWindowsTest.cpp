// The search windows with fake services: the options dialog's results and handlers, the
// progress dialog's buttons and keys during a real walk of a temporary tree, and the menu
// and drop flows.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

#include "catalogue/TCustomItems.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListModel.h"
#include "common/ui/ElidedLabel.h"
#include "fakes/FakeServices.h"
#include "search/FoundProjectTarget.h"
#include "search/ProjectTitle.h"
#include "search/ui/SearchCommands.h"
#include "search/ui/TSearchClass.h"
#include "search/ui/TSearchDlg.h"
#include "search/ui/TSearchForm.h"
#include "support/DialogFrame.h"
#include "support/TempFolder.h"

using namespace velmora;
using velmora::testing::TempFolder;

namespace {

// The selected folder's rows; records that every add ran on the user-interface thread.
class RecordingTarget : public FoundProjectTarget {
public:
    int ListedCount() override { return items.Count; }
    std::string ListedPath(int index) override { return items.GetItem(index)->GetField(0); }
    // The hook runs once the rows exist but before they are returned, so a test's hook sees the
    // new count while the caller has not yet had the chance to fill the rows in.
    std::vector<TCustomItem*> AppendListEntries(int count) override {
        // The walk works on a thread of its own, while the real list behind this interface drives
        // Qt models and views, which may only be touched from the application's thread.
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        std::vector<TCustomItem*> added;
        for (int i = 0; i < count; ++i) {
            added.push_back(items.AddItem());
        }
        // The hook gets the total number of rows, not the size of this batch. A test can therefore
        // wait for "two rows in all" whether they came in one hand-over or in two.
        if (onAppend) {
            onAppend(items.Count);
        }
        return added;
    }
    std::vector<std::string> Paths() {
        std::vector<std::string> paths;
        for (int i = 0; i < items.Count; ++i) {
            paths.push_back(items.GetItem(i)->GetField(0));
        }
        return paths;
    }
    TCustomItems items;
    std::function<void(int count)> onAppend;
};

// Holds the walk inside the title reading of one project folder until opened (or ten seconds
// have passed), so that a test knows where the walk stands.
class TitleGate {
public:
    // The suffix is compared with the end of the folder path, which carries a trailing slash.
    // "/p101/" therefore matches ".../p101/" but neither ".../p1010/" nor a folder below p101.
    explicit TitleGate(std::string folderSuffix) : suffix_(std::move(folderSuffix)) {}
    // The returned function keeps a pointer to this gate and is called on the walk's thread, so
    // the gate has to live until the last walk using it has ended.
    std::function<std::string(const std::string&)> Reader() {
        return [this](const std::string& hostFolder) {
            // The length is checked first because the subtraction in the comparison is unsigned: a
            // path shorter than the suffix would wrap round to a huge offset.
            if (hostFolder.size() >= suffix_.size() &&
                hostFolder.compare(hostFolder.size() - suffix_.size(), suffix_.size(), suffix_) ==
                    0) {
                std::unique_lock<std::mutex> lock(mutex_);
                // The predicate lets a walk that arrives after Open() pass at once and ignores
                // spurious wake-ups. The time limit keeps a test whose hook never opens the gate
                // from hanging for good.
                opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
            }
            // The lock is released by now, so the title file is read without holding up Open().
            return ReadProjectTitle(hostFolder);
        };
    }
    // Opening is final: the flag is never set back, so later readings of the same folder pass
    // without waiting. The flag changes under the mutex so that a walk between its check and its
    // wait cannot miss the notification.
    void Open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::string suffix_;
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// sendEvent delivers the key before it returns, so the caller can look at the effect on the next
// line. The event goes straight to the widget and needs neither an active window nor keyboard
// focus.
void PressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Numbering from 100 gives all names three digits up to 900 projects, so the walk's sorted order
// is also the numeric order: p100 comes first, and p101 follows it.
void ManyProjects(const TempFolder& tree, int count) {
    for (int i = 0; i < count; ++i) {
        tree.Project("p" + std::to_string(100 + i));
    }
}

// The members are built in this order because each one uses those above it: the fake services need
// the data folder, and the dialog needs the services' dialogs. They are destroyed in reverse.
struct SearchDlgTest : ::testing::Test {
    TempFolder data;
    FakeServices fakes{QString::fromStdString(data.Root())};
    TSearchDlg dlg{*fakes.services.dialogs};
    RecordingTarget target;
};

TEST_F(SearchDlgTest, ControlsAndTexts) {
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("RPGSearch"));
    EXPECT_EQ(dlg.Label1->text(), QStringLiteral("検索中フォルダ："));
    EXPECT_TRUE(dlg.lab_report->text().isEmpty());
    EXPECT_EQ(dlg.Bt_cancel->text(), QStringLiteral("中止"));
    EXPECT_EQ(dlg.Bt_suspend->text(), QStringLiteral("一時中断"));
    EXPECT_TRUE(dlg.Bt_suspend->isDefault());
    EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("Bt_suspend")), dlg.Bt_suspend);
}

TEST_F(SearchDlgTest, OneSizeAndALongFolderShortenedInTheMiddle) {
    ExpectOneSizeWithoutMaximise(dlg);
    dlg.show();
    // The label's width is settled only when the dialog has been laid out and shown, and the
    // shortening is measured against that width.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QSize size = dlg.size();
    auto* label = qobject_cast<ElidedLabel*>(dlg.lab_report);
    ASSERT_NE(label, nullptr);
    // The forty x's stand between the two parts that have to stay readable, the start of the path
    // and its last folders, so the cut has to fall in them.
    const QString folder = QStringLiteral("/home/user/") + QString(40, QLatin1Char('x')) +
                           QStringLiteral("/games/2003/勇者の物語");
    label->setText(folder);
    // A label asking for more room would do so through posted layout events. They are run here so
    // that an unwanted change of size would show in the next check.
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.size(), size); // the path never widens the dialog
    // The label still reports the whole path as its text; only what it draws is shortened.
    EXPECT_EQ(label->text(), folder);
    QString shown = label->ShownText();
    EXPECT_LT(shown.size(), folder.size());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/2003/勇者の物語"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // The shortened text is measured with the label's own font, so the check holds whatever font
    // the test machine has.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    // A short one is shown whole.
    label->setText(QStringLiteral("/g/Hero"));
    EXPECT_EQ(label->ShownText(), QStringLiteral("/g/Hero"));
    dlg.hide();
}

// The start folder is a project as well. A folder is reported after its contents, so the root
// comes last: row 0 is a/, row 1 is b/ and row 2 is the root with the title "Top".
TEST_F(SearchDlgTest, FindsProjectsAndClosesByItself) {
    TempFolder tree;
    tree.Project("", "GameTitle=Top\r\n");
    tree.Project("a", "GameTitle=A\r\n");
    tree.Project("b");
    EXPECT_EQ(dlg.RunSearch(target, tree.Root(), false), 0);
    EXPECT_FALSE(dlg.isVisible());
    // The pointer to the running search is null again once RunSearch has returned; code that looks
    // at it from a timer or hook has to allow for that.
    EXPECT_EQ(dlg.Search, nullptr);
    EXPECT_EQ(target.Paths(),
              (std::vector<std::string>{tree.Path("a/"), tree.Path("b/"), tree.Root() + "/"}));
    EXPECT_EQ(target.items.GetItem(0)->GetField(1), "A");
    EXPECT_EQ(target.items.GetItem(2)->GetField(1), "Top");
    EXPECT_TRUE(fakes.dialogs->messages.empty());
}

// A Wine prefix's dosdevices/z: leads to "/", and through it to /proc: the search stays in
// its tree and finds each project once, under the path of the tree.
TEST_F(SearchDlgTest, LinksToTheRootAndCyclesBelowTheStartFolderAreNotFollowed) {
    TempFolder tree;
    tree.Project("drive_c/Games/Hero");
    tree.Folder("dosdevices");
    // The target is relative to dosdevices, so it names the tree's own drive_c. Were it followed,
    // Hero would be listed a second time under dosdevices/c:/Games/.
    tree.Link("dosdevices/c:", "../drive_c");
    tree.Link("dosdevices/z:", "/");
    tree.Link("drive_c/Games/Hero/loop", tree.Path("drive_c"));
    EXPECT_EQ(dlg.RunSearch(target, tree.Root(), false), 0);
    EXPECT_EQ(target.Paths(), std::vector<std::string>{tree.Path("drive_c/Games/Hero/")});
    EXPECT_TRUE(fakes.dialogs->messages.empty());
}

TEST_F(SearchDlgTest, StartFoldersThatFindNothing) {
    TempFolder tree;
    tree.Project("p");
    tree.File("file");
    // Four kinds of unusable start: empty, missing, not a folder, and a DOS path while no drive
    // mapping is set. Each returns 0 with the dialog hidden and no message; telling the user about
    // a bad start folder is left to the caller.
    for (const std::string& start :
         {std::string(), tree.Path("missing"), tree.Path("file"), std::string("C:\\Games")}) {
        EXPECT_EQ(dlg.RunSearch(target, start, false), 0) << start;
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_EQ(target.items.Count, 0);
    // With the drive mapping, the DOS form is found.
    dlg.resolveDosPath = [&](const std::string& dos) {
        // An empty string is the mapping's way of saying that it does not know the path.
        return dos == "C:\\Games" ? tree.Root() : std::string();
    };
    dlg.RunSearch(target, "C:\\Games", false);
    EXPECT_EQ(target.Paths(), std::vector<std::string>{tree.Path("p/")});
    EXPECT_TRUE(fakes.dialogs->messages.empty());
}

TEST_F(SearchDlgTest, EscAndEnterPressSuspendAndTheSearchGoesOn) {
    TempFolder tree;
    ManyProjects(tree, 10);
    TitleGate gate("/p101/"); // the walk is under way while the keys are pressed
    dlg.readTitle = gate.Reader();
    int suspendClicks = 0;
    // Counting clicks shows that both keys act through the button itself: one click for Esc, which
    // pauses, and one for Enter, which resumes.
    QObject::connect(dlg.Bt_suspend, &QPushButton::clicked, [&] { ++suspendClicks; });
    bool pausedByEsc = false, resumedByEnter = false, stayedOpen = false, walking = false;
    // The hook runs on the window's thread from inside RunSearch, while the walk is held at p101.
    // Only p100 can have arrived by then, so the first call has a count of 1.
    target.onAppend = [&](int count) {
        // Later hand-overs must not press the keys again, since each press toggles the pause.
        if (count != 1) {
            return;
        }
        // Without this check the test could pass on a walk that had already ended, where pausing
        // means nothing.
        walking = !dlg.Search->Finished();
        PressKey(&dlg, Qt::Key_Escape);
        pausedByEsc = dlg.Search->Suspended();
        stayedOpen = dlg.isVisible();
        PressKey(&dlg, Qt::Key_Return);
        resumedByEnter = !dlg.Search->Suspended();
        stayedOpen = stayedOpen && dlg.isVisible();
        // The walk may go on only after both keys have been handled. It then delivers the other
        // nine projects.
        gate.Open();
    };
    dlg.RunSearch(target, tree.Root(), false);
    EXPECT_TRUE(walking);
    EXPECT_TRUE(pausedByEsc);
    EXPECT_TRUE(resumedByEnter);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(suspendClicks, 2);
    EXPECT_EQ(target.items.Count, 10);
}

TEST_F(SearchDlgTest, CancelWhilePausedKeepsTheEntriesAddedBefore) {
    TempFolder tree;
    ManyProjects(tree, 30);
    // The pause is asked for while the title of p102 is being read: the walk finds p102 and
    // stops at its next step, and the list and label show where it stopped.
    TitleGate gate("/p102/");
    dlg.readTitle = gate.Reader();
    int countWhilePaused = -1, countLaterWhilePaused = -1;
    QString labelWhilePaused;
    target.onAppend = [&](int count) {
        // With the walk held at p102, the list cannot grow past p100 and p101. The total therefore
        // stops at exactly 2 here, however the two rows were handed over.
        if (count != 2) {
            return;
        }
        // The pause has to be set before the gate opens. In the other order the walk could run
        // past p102 before it saw the request.
        dlg.Bt_suspend->click();
        gate.Open();
        // The first delay gives p102 time to reach the list. The second, inside it, shows that the
        // count then stays still, so the walk is truly paused and not merely slow.
        QTimer::singleShot(300, &dlg, [&] {
            countWhilePaused = target.items.Count;
            labelWhilePaused = dlg.lab_report->text();
            QTimer::singleShot(300, &dlg, [&] {
                countLaterWhilePaused = target.items.Count;
                // Cancelling has to work on a paused walk: a walk that only waited to be resumed
                // would keep RunSearch from returning.
                dlg.Bt_cancel->click();
            });
        });
    };
    EXPECT_EQ(dlg.RunSearch(target, tree.Root(), false), 0);
    // The three rows are p100 and p101 from before the pause and p102, whose title was being read
    // when the pause was asked for.
    EXPECT_EQ(countWhilePaused, 3);
    EXPECT_EQ(countLaterWhilePaused, 3);
    EXPECT_EQ(labelWhilePaused, QString::fromStdString(tree.Path("p102/")));
    EXPECT_EQ(target.Paths(), (std::vector<std::string>{tree.Path("p100/"), tree.Path("p101/"),
                                                        tree.Path("p102/")}));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(fakes.dialogs->messages.empty());
}

TEST_F(SearchDlgTest, ClosingByTheFrameStopsTheWalkAndTheDialogServesTheNextSearch) {
    TempFolder tree;
    ManyProjects(tree, 30);
    // p101 is found only after the close: nothing is added after 中止.
    TitleGate gate("/p101/");
    dlg.readTitle = gate.Reader();
    target.onAppend = [&](int count) {
        if (count == 1) {
            // The close comes before the gate opens, so p101 is certain to be found by a walk that
            // has already been told to stop.
            dlg.close();
            gate.Open();
        }
    };
    EXPECT_EQ(dlg.RunSearch(target, tree.Root(), false), 0);
    EXPECT_EQ(target.Paths(), std::vector<std::string>{tree.Path("p100/")});

    // The hook and the gated reader belong to the first search. They are taken off so that the
    // second one runs freely through the same dialog.
    target.onAppend = nullptr;
    dlg.readTitle = nullptr;
    TempFolder second;
    second.Project("x");
    second.Project("y");
    EXPECT_EQ(dlg.RunSearch(target, second.Root(), false), 0);
    // One row is left from the closed search, and x and y come from the second: the target is not
    // emptied between runs.
    EXPECT_EQ(target.items.Count, 3);
}

TEST_F(SearchDlgTest, TheWalkGoesOnWhileTheWindowIsBusyAndItsFindsArriveAsOneChange) {
    TempFolder tree;
    ManyProjects(tree, 30);
    tree.Project("p115/inner", "GameTitle=Inner\r\n");
    // The real list: one row notification per hand-over, however many projects it carries.
    FolderTree folders;
    Folder* folder = AddFolder(folders, nullptr, "f");
    QTableView view;
    ProjectListModel model(folders);
    ProjectListController list(folders, view, model);
    list.ShowFolder(folder);
    // Each entry is the first and last row of one insertion, both inclusive, as Qt reports them.
    std::vector<std::pair<int, int>> inserted;
    QObject::connect(
        &model, &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
    // Keeps the window's thread from running anything until the walk has ended.
    bool walkEndedMeanwhile = false;
    // The timer fires in the event loop that RunSearch runs, so the search has already been
    // started when this body blocks the thread.
    QTimer::singleShot(0, &dlg, [&] {
        QElapsedTimer waited;
        waited.start();
        // Sleeping here runs no events, so the finds pile up undelivered while the walk carries
        // on. The limit of ten seconds ends the test even if the walk never finishes.
        while (dlg.Search != nullptr && !dlg.Search->Finished() && waited.elapsed() < 10000) {
            QThread::msleep(5);
        }
        walkEndedMeanwhile = dlg.Search != nullptr && dlg.Search->Finished();
    });
    EXPECT_EQ(dlg.RunSearch(list, tree.Root(), false), 0);
    EXPECT_TRUE(walkEndedMeanwhile);
    // A single pair from 0 to 30 means that all 31 projects, the thirty numbered ones and
    // p115/inner, went in as one change. One insertion for each project would give 31 pairs.
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{0, 30}}));
    ASSERT_EQ(list.RowCount(), 31);
    std::vector<std::string> paths;
    for (int row = 0; row < list.RowCount(); ++row) {
        paths.push_back(list.EntryAt(row)->GetField(0));
    }
    std::vector<std::string> expected;
    // At i = 15 the inner project is put in before its parent, because sub-folders are reported
    // first. It takes row 15, p115 moves to row 16, and the later ones shift by one.
    for (int i = 0; i < 30; ++i) {
        if (i == 15) {
            expected.push_back(tree.Path("p115/inner/"));
        }
        expected.push_back(tree.Path("p" + std::to_string(100 + i) + "/"));
    }
    EXPECT_EQ(paths, expected);
    // Handing over many rows at once must still pair each title with its own path; only the inner
    // project was given this title.
    EXPECT_EQ(list.EntryAt(15)->GetField(1), "Inner");
}

TEST_F(SearchDlgTest, SkippedFolderNamesAreToldAtTheEnd) {
    TempFolder tree;
    tree.Project("\xed\x95\x9c");            // Hangul
    // The project lies below the folder whose name cannot be stored. That folder is skipped with
    // everything in it and counted once, so together with the Hangul one the message speaks of
    // two.
    tree.Project("ok\xf0\x9f\x98\x80/deep"); // emoji
    tree.Project("ok");
    dlg.RunSearch(target, tree.Root(), false);
    EXPECT_EQ(target.Paths(), std::vector<std::string>{tree.Path("ok/")});
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    const RecordedMessage& message = fakes.dialogs->messages[0];
    EXPECT_EQ(message.caption, QStringLiteral("RPGSearch"));
    EXPECT_EQ(message.icon, MessageIcon::Information);
    EXPECT_TRUE(message.text.contains(QStringLiteral("2個"))) << message.text.toStdString();
}

// A title longer than 1024 bytes (RPG_RT.ini may hold megabytes of it) is not taken: the
// project is named at the end, and the other projects are added.
TEST_F(SearchDlgTest, ProjectsWithOverLongTitlesAreNotAddedAndAreNamedAtTheEnd) {
    TempFolder tree;
    // The two titles sit on either side of the limit: 1025 bytes is refused, 1024 is still taken.
    tree.Project("long", "GameTitle=" + std::string(1025, 'T') + "\r\n");
    tree.Project("limit", "GameTitle=" + std::string(1024, 'L') + "\r\n");
    dlg.RunSearch(target, tree.Root(), false);
    EXPECT_EQ(target.Paths(), std::vector<std::string>{tree.Path("limit/")});
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    // The message cuts a path of more than 60 characters to 59 and an ellipsis. The length of the
    // temporary folder's path differs between machines, so the expected text is worked out the
    // same way for both cases.
    const QString named = QString::fromStdString(tree.Path("long/"));
    EXPECT_EQ(fakes.dialogs->messages[0].text,
              QStringLiteral("次のプロジェクトは、パス (4096 バイトまで) かタイトル (1024 バイト"
                             "まで) が長すぎるため、登録しませんでした。\n%1")
                  .arg(named.size() > 60 ? named.left(59) + QChar(0x2026) : named));
    EXPECT_EQ(fakes.dialogs->messages[0].caption, QStringLiteral("RPGSearch"));
}

// Folders the walk could not open for want of descriptors are no folders without access: the
// user is told, since another search may find what is in them.
TEST_F(SearchDlgTest, FoldersNotSearchedForWantOfDescriptorsAreToldAtTheEnd) {
    TempFolder tree;
    tree.Project("a");
    tree.Project("b");
    dlg.show(); // everything the dialog needs to show is loaded before the descriptors run out
    QApplication::processEvents();
    dlg.hide();
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit lowered = saved;
    // A low limit means that a few hundred descriptors at most have to be taken to use them all
    // up. Only the soft limit is lowered, so it can be raised again afterwards.
    lowered.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> held;
    // Opens until the system refuses, which leaves no descriptor free in the whole process, for
    // the walk's threads as well.
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
        held.push_back(fd);
    }
    ASSERT_FALSE(held.empty());
    close(held.back()); // room for the start folder alone
    held.pop_back();
    dlg.RunSearch(target, tree.Root(), false);
    // The descriptors are given back and the limit is restored before the checks, so that the rest
    // of the test and the tests after it can open files again.
    for (int fd : held) {
        close(fd);
    }
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(target.items.Count, 0);
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    EXPECT_EQ(fakes.dialogs->messages[0].caption, QStringLiteral("RPGSearch"));
    // The two folders are a and b. The start folder could be opened, but it is no project itself,
    // so the list stays empty.
    EXPECT_TRUE(fakes.dialogs->messages[0].text.contains(QStringLiteral("2個のフォルダを検索でき")))
        << fakes.dialogs->messages[0].text.toStdString();
}

TEST_F(SearchDlgTest, NoDuplicatesSkipsListedFolders) {
    TempFolder tree;
    tree.Project("Hero");
    tree.Project("new");
    // The listed path differs from the one on disk only in letter case, HERO against Hero, and
    // still has to count as the same folder.
    target.items.AddItem()->SetField(0, tree.Root() + "/HERO/");
    dlg.RunSearch(target, tree.Root(), true);
    EXPECT_EQ(target.Paths(),
              (std::vector<std::string>{tree.Root() + "/HERO/", tree.Path("new/")}));
    // The second run meets the entry that the first one added, so "new" is now a duplicate too and
    // the count stays at 2.
    dlg.RunSearch(target, tree.Root(), true);
    EXPECT_EQ(target.items.Count, 2);
}

// --- the search options dialog ---

struct SearchFormTest : ::testing::Test {
    TempFolder data;
    FakeServices fakes{QString::fromStdString(data.Root())};

    // Runs EditSearchOptions; `act` runs once the dialog is up.
    int Edit(SearchOptions& options, const std::function<void(TSearchForm&)>& act) {
        TSearchForm form(fakes.services);
        // The timer fires once the dialog's own event loop is running. `act` has to end by closing
        // the form, or EditSearchOptions never returns.
        QTimer::singleShot(0, &form, [&] { act(form); });
        return form.EditSearchOptions(options);
    }
};

TEST_F(SearchFormTest, ResultsOfTheWaysToClose) {
    // The result tells the caller what to do next: 0 leaves the options untouched, 1 stores them,
    // and 2 stores them and asks for the search to start.
    struct Case {
        const char* name;
        std::function<void(TSearchForm&)> close;
        int result;
    } cases[] = {
        {"キャンセル", [](TSearchForm& f) { f.Bt_Cancel->click(); }, 0},
        {"frame", [](TSearchForm& f) { f.close(); }, 0},
        {"Esc", [](TSearchForm& f) { PressKey(&f, Qt::Key_Escape); }, 0},
        {"設定保存", [](TSearchForm& f) { f.Bt_Ok->click(); }, 1},
        {"Enter in the edit",
         [](TSearchForm& f) { PressKey(f.Ed_FindStartFolder, Qt::Key_Return); }, 1},
        {"検索開始", [](TSearchForm& f) { f.Bt_Search->click(); }, 2},
    };
    for (const Case& c : cases) {
        // The folder is held as CP932 bytes: 0x83 0x51 has to appear in the edit as ゲ, and the
        // text typed later has to come back in the same encoding.
        SearchOptions options{"/old/\x83\x51", true, false};
        bool shownAsGiven = false;
        const int result = Edit(options, [&](TSearchForm& form) {
            shownAsGiven = form.Ed_FindStartFolder->text() == QStringLiteral("/old/ゲ") &&
                           form.Chk_insert->isChecked() && !form.Chk_duplicate->isChecked();
            // All three controls are changed before every way of closing, so a cancelled dialog
            // that wrote back even one of them would be caught.
            form.Ed_FindStartFolder->setText(QStringLiteral("/new/ゲーム"));
            form.Chk_insert->setChecked(false);
            form.Chk_duplicate->setChecked(true);
            c.close(form);
        });
        EXPECT_TRUE(shownAsGiven) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(options.Fpath, "/old/\x83\x51") << c.name;
            EXPECT_TRUE(options.Insert) << c.name;
            EXPECT_FALSE(options.DupChk) << c.name;
        } else {
            EXPECT_EQ(options.Fpath, "/new/\x83\x51\x81\x5b\x83\x80") << c.name;
            EXPECT_FALSE(options.Insert) << c.name;
            EXPECT_TRUE(options.DupChk) << c.name;
        }
    }
}

TEST_F(SearchFormTest, ControlsCaptionsAndTabOrder) {
    TSearchForm form(fakes.services);
    ExpectOneSizeWithoutMaximise(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("RPGツクール2000検索"));
    EXPECT_EQ(form.property("helpTopic").toInt(), 21);
    const std::pair<const char*, QString> captions[] = {
        {"Bt_Ref", QStringLiteral("参照(&R)...")},
        {"Bt_Rpg2k", QStringLiteral("RPG2000.exe\u3000フォルダ(&E)")},
        {"Bt_Search", QStringLiteral("検索開始(&S)")},
        {"Bt_Ok", QStringLiteral("設定保存(&O)")},
        {"Bt_Cancel", QStringLiteral("キャンセル")},
        {"Bt_Help", QStringLiteral("ヘルプ(&H)")},
    };
    for (const auto& [name, caption] : captions) {
        auto* button = form.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), caption) << name;
    }
    EXPECT_EQ(form.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title(),
              QStringLiteral("検索開始フォルダ"));
    EXPECT_EQ(form.findChild<QGroupBox*>(QStringLiteral("GroupBox2"))->title(),
              QStringLiteral("オプション"));
    EXPECT_EQ(form.findChild<QCheckBox*>(QStringLiteral("Chk_insert"))->text(),
              QStringLiteral("追記する(&I)"));
    EXPECT_EQ(form.findChild<QCheckBox*>(QStringLiteral("Chk_duplicate"))->text(),
              QStringLiteral("重複させない(&D)"));
    EXPECT_NE(form.findChild<QFrame*>(QStringLiteral("Panel1")), nullptr);
    EXPECT_NE(form.findChild<QLineEdit*>(QStringLiteral("Ed_FindStartFolder")), nullptr);
    EXPECT_EQ(form.Bt_Rpg2k->toolTip(),
              QStringLiteral("RPGツクールのインストールされているフォルダを割り当てます。"));
    EXPECT_EQ(form.Bt_Search->toolTip(), QStringLiteral("検索を開始します。"));
    EXPECT_EQ(form.Chk_insert->toolTip(), QStringLiteral("現在開いているファイルに追記します。"));
    EXPECT_TRUE(form.Bt_Ok->isDefault());

    // The focus chain is a ring through all the widgets of the window, so the loop ends when it is
    // back at the edit where it began.
    QStringList order;
    QWidget* widget = form.Ed_FindStartFolder;
    do {
        // The chain also holds widgets that Tab passes over, such as frames and labels. Only those
        // that accept Tab belong to the order the user sees.
        if (widget->focusPolicy() & Qt::TabFocus) {
            order << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != form.Ed_FindStartFolder);
    EXPECT_EQ(order, (QStringList{"Ed_FindStartFolder", "Bt_Ref", "Bt_Rpg2k", "Bt_Search",
                                  "Chk_insert", "Chk_duplicate", "Bt_Ok", "Bt_Cancel", "Bt_Help"}));
}

TEST_F(SearchFormTest, FormShowAndTheEditorFolderButton) {
    // The editor's folder comes from the registry. Without the value the button is disabled; with
    // it, a click puts the registered path into the edit.
    for (bool installed : {false, true}) {
        fakes.registry->values.clear();
        if (installed) {
            fakes.registry->values["Software\\ASCII\\RPG2000\\ApplicationPath"] = {
                RegistryValue::Status::Text, "C:\\Program Files\\ASCII\\RPG2000\\"};
        }
        SearchOptions options{"/games", true, false};
        // `enabled` starts as the opposite of what is expected, so the check fails if the callback
        // never runs.
        bool enabled = !installed, focused = false;
        QString selected, afterClick;
        Edit(options, [&](TSearchForm& form) {
            enabled = form.Bt_Rpg2k->isEnabled();
            focused = form.focusWidget() == form.Ed_FindStartFolder;
            // The whole text is selected when the dialog opens, so typing replaces the old folder.
            selected = form.Ed_FindStartFolder->selectedText();
            if (installed) {
                form.Bt_Rpg2k->click();
                afterClick = form.Ed_FindStartFolder->text();
            }
            form.Bt_Cancel->click();
        });
        EXPECT_EQ(enabled, installed);
        EXPECT_TRUE(focused);
        EXPECT_EQ(selected, QStringLiteral("/games"));
        if (installed) {
            // The path is shown as the registry holds it, in DOS form with its closing backslash;
            // it is not turned into a host path here.
            EXPECT_EQ(afterClick, QStringLiteral("C:\\Program Files\\ASCII\\RPG2000\\"));
        }
    }
    EXPECT_EQ(fakes.registry->reads.back(), "Software\\ASCII\\RPG2000\\ApplicationPath");
}

TEST_F(SearchFormTest, FolderBrowserAndHelp) {
    // Only the first answer names a folder. No answer and an empty one both have to leave the text
    // as it was, so all three readings are the same.
    fakes.dialogs->folderAnswers = {QStringLiteral("/chosen/ゲーム"), std::nullopt, QString()};
    SearchOptions options{"/games", true, false};
    QStringList texts;
    Edit(options, [&](TSearchForm& form) {
        for (int i = 0; i < 3; ++i) {
            form.Bt_Ref->click();
            texts << form.Ed_FindStartFolder->text();
        }
        form.Bt_Help->click();
        form.Bt_Cancel->click();
    });
    EXPECT_EQ(texts, (QStringList{"/chosen/ゲーム", "/chosen/ゲーム", "/chosen/ゲーム"}));
    EXPECT_EQ(fakes.dialogs->folderTitles,
              std::vector<QString>(3, QStringLiteral("検索を開始するフォルダを選んで下さい")));
    ASSERT_EQ(fakes.help->calls.size(), 1u);
    EXPECT_EQ(fakes.help->calls[0].topic, 21);
    EXPECT_EQ(fakes.help->calls[0].helpFile, fakes.services.locations.helpFile);
}

TEST_F(SearchFormTest, F1InTheStartFolderEditOpensTopic21) {
    SearchOptions options{"/games", true, false};
    Edit(options, [&](TSearchForm& form) {
        form.activateWindow();
        // Keyboard focus depends on the window being active, so the key is sent only once that has
        // happened.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.Ed_FindStartFolder->setFocus();
        QTest::keyClick(form.Ed_FindStartFolder, Qt::Key_F1);
        form.Bt_Cancel->click();
    });
    ASSERT_EQ(fakes.help->calls.size(), 1u);
    EXPECT_EQ(fakes.help->calls[0].topic, 21);
    EXPECT_EQ(fakes.help->calls[0].helpFile, fakes.services.locations.helpFile);
}

TEST_F(SearchFormTest, StartFolderTextIsNeverMangled) {
    // Bytes that are not valid CP932 survive a 設定保存 when the text was not edited.
    SearchOptions options{"/odd\x81", true, false};
    // 0x81 is the first byte of a two-byte CP932 character with nothing after it. Reading the
    // edit's text back and encoding it could not restore it, so an unedited text has to leave the
    // stored bytes alone.
    EXPECT_EQ(Edit(options, [](TSearchForm& form) { form.Bt_Ok->click(); }), 1);
    EXPECT_EQ(options.Fpath, "/odd\x81");
    // A typed character the code page cannot hold keeps the dialog open with a warning.
    bool stayedOpen = false;
    EXPECT_EQ(Edit(options,
                   [&](TSearchForm& form) {
                       // The emoji has no CP932 form. Starting the search is refused, the form
                       // stays up, and the cancel after it gives the result 0.
                       form.Ed_FindStartFolder->setText(QStringLiteral("/\U0001F600"));
                       form.Bt_Search->click();
                       stayedOpen = form.isVisible();
                       form.Bt_Cancel->click();
                   }),
              0);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    EXPECT_EQ(fakes.dialogs->messages[0].icon, MessageIcon::Warning);
    // The refused text has not replaced the stored folder.
    EXPECT_EQ(options.Fpath, "/odd\x81");
}

// A folder picked in the browser may bear a name that CP932 holds only in its one-way form;
// it is kept in that form when the form leads back to it, as the search stores such names.
TEST_F(SearchFormTest, StartFolderWithAOneWayNameIsKeptWhenItLeadsBack) {
    TempFolder tree;
    tree.Folder("夢〜物語");
    // These two names differ only in the wave dash and the full-width tilde, which share the bytes
    // 0x81 0x60 in CP932. Those bytes decode to the tilde, so a stored 旅〜 would lead to 旅～.
    tree.Folder("旅〜");
    tree.Folder("旅～");
    SearchOptions options{"/old", true, false};
    EXPECT_EQ(Edit(options,
                   [&](TSearchForm& form) {
                       form.Ed_FindStartFolder->setText(
                           QString::fromStdString(tree.Path("夢〜物語")));
                       form.Bt_Ok->click();
                   }),
              1);
    // The third and fourth bytes, 0x81 0x60, stand for the wave dash. No folder with the tilde is
    // beside this one, so the stored path still leads back to it.
    EXPECT_EQ(options.Fpath, tree.Root() + "/\x96\xb2\x81\x60\x95\xa8\x8c\xea");
    EXPECT_TRUE(fakes.dialogs->messages.empty());
    // Its bytes would name the other folder: refused as a text that cannot be stored.
    EXPECT_EQ(Edit(options,
                   [&](TSearchForm& form) {
                       form.Ed_FindStartFolder->setText(QString::fromStdString(tree.Path("旅〜")));
                       form.Bt_Ok->click();
                       // The refused save leaves the form open, so it has to be cancelled for Edit
                       // to return.
                       form.Bt_Cancel->click();
                   }),
              0);
    EXPECT_EQ(fakes.dialogs->messages.size(), 1u);
}

// --- the menu command and dropped folders ---

struct SearchCommandsTest : ::testing::Test {
    TempFolder data;
    FakeServices fakes{QString::fromStdString(data.Root())};
    TSearchDlg dlg{*fakes.services.dialogs};
    RecordingTarget target;
    int clears = 0;
    // The last argument is how the commands empty the selected folder. Here it counts the calls as
    // well, so a test can tell "emptied once" from "emptied before each search". The member stands
    // last because it refers to those above.
    SearchCommands commands{fakes.services, dlg, target, [this] {
                                ++clears;
                                target.items.Clear();
                            }};

    // Two older entries, whose survival or loss shows whether the folder was emptied.
    void Prefill() {
        target.items.AddItem()->SetField(0, "/old/one/");
        target.items.AddItem()->SetField(0, "/old/two/");
    }
};

void AnswerOptionsDialog(const std::function<void(TSearchForm&)>& act) {
    // Has to be called before the command that opens the dialog: the command blocks in the modal
    // loop, and the timer fires inside it. `act` is captured by value because this function has
    // returned by then.
    QTimer::singleShot(0, [act] {
        auto* form = qobject_cast<TSearchForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        act(*form);
    });
}

TEST_F(SearchCommandsTest, SearchStartWithoutAppendEmptiesTheFolderFirst) {
    TempFolder empty;
    TempFolder projects;
    projects.Project("p");
    struct Case {
        const TempFolder* tree;
        std::vector<std::string> rows;
    } cases[] = {{&empty, {}}, {&projects, {projects.Path("p/")}}};
    // The empty tree comes first: a usable start folder without projects still replaces the old
    // entries, here with nothing.
    for (const Case& c : cases) {
        Prefill();
        clears = 0;
        SearchOptions options{c.tree->Root(), false, false};
        AnswerOptionsDialog([](TSearchForm& form) { form.Bt_Search->click(); });
        commands.MainMenu_RPG2000SearchClick(nullptr, options);
        EXPECT_EQ(clears, 1);
        EXPECT_EQ(target.Paths(), c.rows);
        target.items.Clear();
    }
}

// A start folder that cannot be searched (gone, a file) must not cost the folder its entries:
// the typed one is named in a message, a dropped file is passed over.
TEST_F(SearchCommandsTest, StartFolderThatCannotBeSearchedEmptiesNothing) {
    TempFolder disk;
    disk.File("file.txt", "x");
    const std::string missing = disk.Path("gone");
    const std::string file = disk.Path("file.txt");
    for (const std::string& start : {missing, file}) {
        Prefill();
        fakes.dialogs->messages.clear();
        // Appending is off, the setting under which a search that starts would empty the folder.
        SearchOptions options{start, false, false};
        AnswerOptionsDialog([](TSearchForm& form) { form.Bt_Search->click(); });
        commands.MainMenu_RPG2000SearchClick(nullptr, options);
        EXPECT_EQ(clears, 0) << start;
        EXPECT_EQ(target.Paths(), (std::vector<std::string>{"/old/one/", "/old/two/"})) << start;
        ASSERT_EQ(fakes.dialogs->messages.size(), 1u) << start;
        // The message has to contain the start folder as it was typed, so the user can see what to
        // correct.
        EXPECT_TRUE(fakes.dialogs->messages[0].text.contains(QString::fromStdString(start)))
            << fakes.dialogs->messages[0].text.toStdString();
        target.items.Clear();
    }
    QWidget mainWindow;
    Prefill();
    fakes.dialogs->messages.clear();
    // The same file as a dropped item: nothing is emptied and nothing is said.
    commands.WMDropFiles(&mainWindow, {QString::fromStdString(file)},
                         SearchOptions{"", false, false});
    EXPECT_EQ(clears, 0);
    EXPECT_EQ(target.items.Count, 2);
    EXPECT_TRUE(fakes.dialogs->messages.empty());
}

TEST_F(SearchCommandsTest, KeepingOrCancellingTheOptionsSearchesNothing) {
    TempFolder projects;
    projects.Project("p");
    for (bool keep : {true, false}) {
        Prefill();
        SearchOptions options{projects.Root(), false, false};
        AnswerOptionsDialog([keep](TSearchForm& form) {
            form.Chk_duplicate->setChecked(true);
            (keep ? form.Bt_Ok : form.Bt_Cancel)->click();
        });
        commands.MainMenu_RPG2000SearchClick(nullptr, options);
        EXPECT_EQ(clears, 0);
        EXPECT_EQ(target.items.Count, 2);
        // Saving keeps the changed setting without searching; cancelling drops it. The ticked box
        // therefore comes back only when `keep` is true.
        EXPECT_EQ(options.DupChk, keep);
        target.items.Clear();
    }
}

TEST_F(SearchCommandsTest, DroppedFoldersAreSearchedLastFirstAfterOneEmptying) {
    TempFolder a, b, c;
    a.Project("pa");
    b.Project("pb");
    c.Project("pc");
    const QStringList dropped = {QString::fromStdString(a.Root()), QString::fromStdString(b.Root()),
                                 QString::fromStdString(c.Root())};
    QWidget mainWindow;
    Prefill();
    commands.WMDropFiles(&mainWindow, dropped, SearchOptions{"", false, false});
    // Three folders but one emptying: a second one would have thrown away what the folders
    // searched before it had found.
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(target.Paths(),
              (std::vector<std::string>{c.Path("pc/"), b.Path("pb/"), a.Path("pa/")}));
    SearchCommands::Outcome outcome = commands.LastOutcome();
    EXPECT_TRUE(outcome.searched);
    EXPECT_EQ(outcome.found, 3);
    EXPECT_EQ(outcome.added, 3);

    // Appending, with no duplicates: nothing emptied, nothing added twice.
    commands.WMDropFiles(&mainWindow, dropped + QStringList{QString::fromStdString(a.Root())},
                         SearchOptions{"", true, true});
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(target.items.Count, 3);
    outcome = commands.LastOutcome();
    // Folder a was dropped twice, so four projects are found: pa twice, pb and pc. All are listed
    // already and none is added, which shows that `found` counts duplicates too.
    EXPECT_EQ(outcome.found, 4);
    EXPECT_EQ(outcome.added, 0);

    // An empty drop empties nothing, even with appending off, and the last outcome no longer
    // speaks of the search before it.
    commands.WMDropFiles(&mainWindow, {}, SearchOptions{"", false, false});
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(target.items.Count, 3);
    EXPECT_FALSE(commands.LastOutcome().searched);
}

} // namespace

// A walk that waits on a folder that does not answer (held here in a title's reading, as a
// mount that hangs holds a look): 中止 returns after its own short wait, not the walk's, and
// lets the walk go on by itself; the walk ends and goes once the folder answers, and nothing
// it found is added.
TEST_F(SearchDlgTest, CancelDoesNotWaitForAWalkThatWaitsOnAFolder) {
    TempFolder tree;
    ManyProjects(tree, 3);
    TitleGate gate("/p100/"); // opens by itself after ten seconds
    dlg.readTitle = gate.Reader();
    // After 300 ms the walk is stuck at the first project, so the click reaches a walk that cannot
    // react to it.
    QTimer::singleShot(300, &dlg, [&] { dlg.Bt_cancel->click(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(dlg.RunSearch(target, tree.Root(), false), 0);
    // The bound lies below the gate's ten seconds: a cancel that waited for the walk to end would
    // take at least that long and fail here.
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_FALSE(dlg.isVisible());
    // The abandoned walk is still counted as running after RunSearch has returned and the dialog
    // has been hidden.
    EXPECT_EQ(TSearchClass::LeftRunning(), 1);
    gate.Open();
    // The wait keeps handling events and has to succeed before the test ends, because the walk
    // left behind still reads through `gate`, a local of this test.
    EXPECT_TRUE(QTest::qWaitFor([] { return TSearchClass::LeftRunning() == 0; }, 5000));
    // Objects given up with deleteLater are destroyed only when this event is delivered, so it is
    // forced here rather than left to a later event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(target.items.Count, 0);
}
