// Games added from their archives through the main window: アーカイブから追加 and drops, the
// search of the unpacked folders into the selected folder, the start of an added game through
// a stand-in for wine, the progress dialog's 中止, and the leftovers removed at the next start.
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <QUrl>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "archive/ArchiveFixtures.h"
#include "archive/ArchiveUnpacker.h"
#include "archive/UnpackFolders.h"
#include "archive/ui/ArchiveImport.h"
#include "archive/ui/ArchiveProgressDialog.h"
#include "common/ui/ElidedLabel.h"
#include "launch/RecordedStarts.h"
#include "platform/LinuxShellService.h"
#include "support/MainFormHarness.h"
#include "support/TempFolder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::ZipBytes;

const char kTitle[] = "勇者の物語 ～序章～";

// A game one folder down, as a Japanese Windows tool packs it (CP932, no UTF-8 flag).
std::string HeroZip() {
    return ZipBytes({
        {Cp932Text("勇者の物語/"), ""},
        {Cp932Text("勇者の物語/RPG_RT.lmt"), "LcfMapTree"},
        {Cp932Text("勇者の物語/RPG_RT.ini"), "[RPG_RT]\r\nGameTitle=" + Cp932Text(kTitle) + "\r\n"},
        {Cp932Text("勇者の物語/RPG_RT.exe"), "MZ"},
        {Cp932Text("勇者の物語/Picture/表示.png"), "picture"},
    });
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A main window whose settings name a library folder of the test's, and whose games start
// through the real shell backend with a stand-in for wine that records its arguments and
// working folder.
class ArchiveImportTest : public ::testing::Test {
protected:
    ArchiveImportTest()
        : h([this](MainFormHarness& harness) {
              library = temp.Path("ライブラリ");
              tools = temp.Path("tools");
              testing::WriteFile(tools + "/wine",
                                 "#!/bin/sh\n{ printf '%s\\n' \"$@\"; echo \"cwd=$(pwd)\"; } > "
                                 "\"$0.tmp\"; mv \"$0.tmp\" \"$0.txt\"\n",
                                 true);
              testing::WriteFile(harness.fakes->services.locations.SettingsFile().toStdString(),
                                 "[Archive]\r\nLibraryFolder=" + Cp932Text(library) +
                                     "\r\n[Wine]\r\nCommand=" + tools + "/wine\r\n");
              auto wine = std::make_shared<WineEnvironment>();
              harness.fakes->services.wine = wine;
              harness.fakes->services.shell = std::make_unique<LinuxShellService>(wine);
              prepare(harness);
          }) {}

    std::string Archive(const std::string& name, const std::string& bytes) {
        const std::string path = temp.Path(name);
        EXPECT_TRUE(testing::WriteBytes(path, bytes));
        return path;
    }
    static QString Q(const std::string& path) { return QString::fromStdString(path); }

    TempFolder temp;
    std::string library, tools;
    std::function<void(MainFormHarness&)> prepare = [](MainFormHarness&) {};
    MainFormHarness h;
};

TEST_F(ArchiveImportTest, ChosenArchiveIsAddedAndItsGameStartsFromWhereItWasUnpacked) {
    const std::string archive = Archive("勇者の物語.zip", HeroZip());
    h.fakes->dialogs->filesAnswers = {QStringList{Q(archive)}};
    TriggerAction(*h.form, "MainMenu_ArchiveImport");

    ASSERT_EQ(h.fakes->dialogs->openFilesRequests.size(), 1u);
    EXPECT_EQ(h.fakes->dialogs->openFilesRequests[0].filter,
              QStringLiteral("アーカイブ (*.zip;*.lzh;*.lha;*.7z)|*.zip;*.lzh;*.lha;*.7z|"
                             "すべてのファイル(*.*)|*.*"));
    EXPECT_TRUE(h.fakes->dialogs->messages.empty());
    const std::string project = library + "/勇者の物語/勇者の物語/";
    EXPECT_EQ(h.Paths(), std::vector<std::string>{Cp932Text(project)});
    EXPECT_EQ(h.Tree().Selected()->Items()->GetItem(0)->GetField(1), Cp932Text(kTitle));
    EXPECT_EQ(Entries(library), std::vector<std::string>{"勇者の物語"});
    // The free room was asked of the library folder.
    EXPECT_EQ(h.fakes->diskSpace->asked, std::vector<std::string>{library});

    h.SelectRows({0});
    h.SetFocusedRow(0);
    TriggerAction(*h.form, "MainMenu_GameStart");
    EXPECT_EQ(testing::WaitForRecord(tools + "/wine.txt"),
              project + "RPG_RT.exe\nGamePlay\nShowTitle\nFullScreen\ncwd=" +
                  QDir::currentPath().toStdString() + "\n");
    EXPECT_TRUE(h.fakes->dialogs->messages.empty());

    // The import is one step to undo; the unpacked game stays on the disk.
    EXPECT_EQ(h.form->UndoStack().count(), 1);
    EXPECT_EQ(FindAction(*h.form, "MainMenu_Undo")->text(),
              QStringLiteral("元に戻す(&U): アーカイブから追加"));
    TriggerAction(*h.form, "MainMenu_Undo");
    EXPECT_TRUE(h.Paths().empty());
    EXPECT_TRUE(fs::exists(project + "RPG_RT.lmt"));
}

TEST_F(ArchiveImportTest, DroppedArchivesAndFoldersAreSearchedAndEachRefusalIsTold) {
    TempFolder games;
    games.Project("Plain", "[RPG_RT]\r\nGameTitle=Plain\r\n");
    games.Project("Old.zip"); // a folder, for all its name says
    const std::string hero = Archive("hero.ZIP", HeroZip());
    const std::string evil = Archive("evil.zip", ZipBytes({{"../evil.txt", "x"}}));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(hero)), QUrl::fromLocalFile(Q(games.Path("Old.zip"))),
                  QUrl::fromLocalFile(Q(evil)), QUrl::fromLocalFile(Q(games.Path("Plain")))});
    // As the desktop delivers a drop: the drag enters the window, then the drop follows.
    QDragEnterEvent enter(QPoint(300, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(h.form.get(), &enter);
    QDropEvent drop(QPointF(300, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(h.form.get(), &drop);

    // Searched as the drop lists them, from the last to the first.
    EXPECT_EQ(h.Paths(),
              (std::vector<std::string>{games.Path("Plain") + "/", games.Path("Old.zip") + "/",
                                        Cp932Text(library + "/hero/勇者の物語/")}));
    ASSERT_EQ(h.fakes->dialogs->messages.size(), 1u);
    EXPECT_EQ(h.fakes->dialogs->messages[0].text,
              QStringLiteral("アーカイブ「evil.zip」は追加しませんでした。\n\n「../evil.txt」は、"
                             "展開先のフォルダの外を指す名前です（絶対パス、ドライブ名、または "
                             "\"..\"）。"));
    EXPECT_EQ(h.fakes->dialogs->messages[0].caption, QStringLiteral("アーカイブから追加"));
    EXPECT_EQ(Entries(library), std::vector<std::string>{"hero"});
    EXPECT_FALSE(fs::exists(temp.Path("evil.txt")));

    // Too little room, as the platform tells it: said before anything is written.
    h.fakes->dialogs->messages.clear();
    h.fakes->diskSpace->available = 100;
    h.form->WMDropFiles({Q(hero)});
    ASSERT_EQ(h.fakes->dialogs->messages.size(), 1u);
    EXPECT_TRUE(h.fakes->dialogs->messages[0].text.contains(QStringLiteral("空きが足りません")))
        << h.fakes->dialogs->messages[0].text.toStdString();
    EXPECT_EQ(Entries(library), std::vector<std::string>{"hero"});
    EXPECT_EQ(h.Rows().RowCount(), 3);
}

TEST_F(ArchiveImportTest, AnImportAddsToTheFolderWhatever追記するSaysAndKeeps重複させない) {
    // 追記する off, 重複させない on: a search of folders empties the folder first, an import never.
    h.form->Settings().RpgSearch = {"", false, true};
    h.AddEntries({{"/games/kept/", "kept"}});
    const std::string hero = Archive("hero.zip", HeroZip());
    const std::string project = Cp932Text(library + "/hero/勇者の物語/");
    h.fakes->dialogs->filesAnswers = {QStringList{Q(hero)}};
    TriggerAction(*h.form, "MainMenu_ArchiveImport");
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{"/games/kept/", project}));

    // The same game unpacked where it was before (its folder was removed, its entry kept):
    // listed already, so it is not added again, and nothing is said, for it was found.
    fs::remove_all(library + "/hero");
    h.form->WMDropFiles({Q(hero)});
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{"/games/kept/", project}));
    EXPECT_TRUE(h.fakes->dialogs->messages.empty());

    // A drop of a folder and an archive: the folder's search empties the folder once, as
    // before; the archive's game is added after it.
    TempFolder games;
    games.Project("Plain", "[RPG_RT]\r\nGameTitle=Plain\r\n");
    h.form->WMDropFiles({Q(hero), Q(games.Path("Plain"))});
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{games.Path("Plain") + "/",
                                                   Cp932Text(library + "/hero (2)/勇者の物語/")}));
    EXPECT_TRUE(h.fakes->dialogs->messages.empty());
    // Each import is still one step to undo.
    TriggerAction(*h.form, "MainMenu_Undo");
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{"/games/kept/", project}));
}

TEST_F(ArchiveImportTest, AnArchiveWithoutAProjectIsToldWithWhereItsFilesAre) {
    h.AddEntries({{"/games/kept/", "kept"}});
    const std::string notes =
        Archive("readme.zip", ZipBytes({{"docs/", ""}, {"docs/manual.txt", "no game here"}}));
    h.fakes->dialogs->filesAnswers = {QStringList{Q(notes)}};
    TriggerAction(*h.form, "MainMenu_ArchiveImport");
    ASSERT_EQ(h.fakes->dialogs->messages.size(), 1u);
    EXPECT_EQ(h.fakes->dialogs->messages[0].text,
              QStringLiteral("アーカイブ「readme.zip」の中には、RPGツクール2000 のプロジェクトが"
                             "見つかりませんでした。\n\n展開したファイルは「%1」にあります。")
                  .arg(Q(library + "/readme")));
    EXPECT_EQ(h.fakes->dialogs->messages[0].caption, QStringLiteral("アーカイブから追加"));
    EXPECT_EQ(h.Paths(), std::vector<std::string>{"/games/kept/"});
    EXPECT_TRUE(fs::exists(library + "/readme/docs/manual.txt"));

    // Several in one drop: one message, in the order dropped; the game among them is added.
    h.fakes->dialogs->messages.clear();
    const std::string hero = Archive("hero.zip", HeroZip());
    const std::string music = Archive("music.zip", ZipBytes({{"bgm.mid", "MThd"}}));
    h.form->WMDropFiles({Q(notes), Q(hero), Q(music)});
    ASSERT_EQ(h.fakes->dialogs->messages.size(), 1u);
    EXPECT_EQ(h.fakes->dialogs->messages[0].text,
              QStringLiteral("次のアーカイブの中には、RPGツクール2000 のプロジェクトが"
                             "見つかりませんでした。展開したファイルは、それぞれのフォルダに"
                             "あります。\n\n「readme.zip」: %1\n「music.zip」: %2")
                  .arg(Q(library + "/readme (2)"), Q(library + "/music")));
    EXPECT_EQ(h.Paths(),
              (std::vector<std::string>{"/games/kept/", Cp932Text(library + "/hero/勇者の物語/")}));
}

TEST_F(ArchiveImportTest, ArchiveGivenOnTheCommandLineIsAdded) {
    // What the command line and a second instance hand over goes the way of a drop.
    const std::string archive =
        Archive("hero.lzh",
                testing::LzhBytes(
                    {{{Cp932Text("勇者の物語")}, "RPG_RT.lmt", ""},
                     {{Cp932Text("勇者の物語")}, "RPG_RT.ini", "[RPG_RT]\r\nGameTitle=Hero\r\n"}},
                    2));
    h.form->show();
    h.form->OpenGivenPaths({Q(archive)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.Rows().RowCount() == 1; }, 5000));
    EXPECT_EQ(h.Paths(), std::vector<std::string>{Cp932Text(library + "/hero/勇者の物語/")});
}

TEST_F(ArchiveImportTest, CancelInTheProgressDialogLeavesNothing) {
    std::vector<testing::ZipEntry> entries;
    for (int i = 0; i < 10; ++i) {
        entries.push_back({"game/file" + std::to_string(i), std::string(1000, 'x')});
    }
    const std::string archive = Archive("slow.zip", ZipBytes(entries));
    // The unpack waits after its first entry until the dialog has been answered, so that the
    // dialog is up whatever the machine's speed. That answer comes from the window's event
    // loop: were the unpack on the window's thread, the wait would run out unanswered.
    std::atomic<bool> answered{false};
    h.form->Archives().prepareUnpacker = [&](archive::ArchiveUnpacker& unpacker) {
        unpacker.afterEntry = [&](size_t) {
            for (int waited = 0; !answered && waited < 2000; ++waited) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
    };
    ArchiveProgressDialog& dialog = h.form->Archives().Dialog();
    QString shownEntry;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!dialog.isVisible() || dialog.lab_entry->text().isEmpty() || answered) {
            return;
        }
        shownEntry = dialog.lab_entry->text();
        dialog.Bt_cancel->click();
        answered = true;
    });
    watch.start(10);
    h.form->WMDropFiles({Q(archive)});
    watch.stop();

    EXPECT_TRUE(answered);
    EXPECT_EQ(shownEntry, QStringLiteral("game/file0"));
    EXPECT_EQ(dialog.lab_archive->text(), QStringLiteral("slow.zip"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(h.fakes->dialogs->messages.empty());
    EXPECT_TRUE(Entries(library).empty());
    EXPECT_EQ(h.Rows().RowCount(), 0);
}

// A process that has ended: its temporary folders are leftovers.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

TEST(ArchiveImportStart, LeftoversOfTheLibraryFolderAreRemoved) {
    TempFolder temp;
    const std::string library = temp.Path("games");
    const std::string leftover =
        std::string(archive::kTemporaryPrefix) + std::to_string(EndedProcess()) + "-x1y2z3";
    temp.File("games/" + leftover + "/game/RPG_RT.lmt");
    temp.File("games/hero/RPG_RT.lmt");
    MainFormHarness h([&](MainFormHarness& harness) {
        testing::WriteFile(harness.fakes->services.locations.SettingsFile().toStdString(),
                           "[Archive]\r\nLibraryFolder=" + library + "\r\n");
    });
    h.form->Archives().WaitForLeftoverRemoval();
    EXPECT_EQ(Entries(library), std::vector<std::string>{"hero"});
}

} // namespace
} // namespace velmora
