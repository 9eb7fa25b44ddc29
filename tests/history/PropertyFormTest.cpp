// A game's own page on the real main window: opened with Alt+Enter and from the list's popup,
// its facts read in the background (a hung folder leaves the page answering), its figures, and
// its own runtime and start size taking effect on the next start, as the recording stand-ins
// of Wine and of a native interpreter see it.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "about/ModalRunner.h"
#include "common/AtomicFile.h"
#include "common/ui/RadioGroup.h"
#include "history/ui/PlayHistory.h"
#include "history/ui/PlayHistoryView.h"
#include "history/ui/TPropertyForm.h"
#include "launch/FakeWinePrefix.h"
#include "launch/RecordedStarts.h"
#include "platform/LinuxMountTable.h"
#include "platform/LinuxShellService.h"
#include "platform/PathWork.h"
#include "support/BlockingMount.h"
#include "support/MainFormHarness.h"

using namespace velmora;
using velmora::testing::WaitForRecord;
using velmora::testing::WriteFile;

namespace {

const std::string kFixtures = VELMORA_EXE_ICON_FIXTURES;

// Writes its arguments to <itself>.txt, one a line.
const char* kRecorder = R"sh(#!/bin/sh
out="$0.txt"
for a in "$@"; do printf '%s\n' "$a"; done > "$out.tmp" && mv "$out.tmp" "$out"
)sh";

// The folder the window selected at its start is reported 50 ms later, and shown anew then
// (dropping the rows' selection): waited for before a test selects rows.
void WaitForTreeToSettle(MainFormHarness& harness) {
    auto* tree = harness.form->findChild<CatalogueTreeView*>(QStringLiteral("TreeView"));
    QSignalSpy settled(tree, &CatalogueTreeView::SelectedFolderSettled);
    EXPECT_TRUE(settled.wait(5000));
}

struct PropertyFixture : ::testing::Test {
    FakeWinePrefix prefix;
    std::unique_ptr<MainFormHarness> h;
    std::string wine = prefix.Root() + "/tools/wine";
    std::string player = prefix.Root() + "/tools/player";
    std::string hero = prefix.DriveC() + "/Games/Hero";

    PropertyFixture() {
        WriteFile(wine, kRecorder, true);
        WriteFile(player, kRecorder, true);
        h = std::make_unique<MainFormHarness>([this](MainFormHarness& harness) {
            harness.fakes->services.locations.libraryFolder = harness.folder.path() + "/";
            auto environment = std::make_shared<WineEnvironment>(prefix.Prefix());
            harness.fakes->services.wine = environment;
            harness.fakes->services.shell = std::make_unique<LinuxShellService>(environment);
        });
        WaitForTreeToSettle(*h);
        h->fakes->services.wine->SetCommand(wine);
        h->form->Settings().Wine.NativeCommand = player;
        History().WaitForWrites();
        h->form->show();
        h->form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(h->form.get()));
    }
    PlayHistory& History() { return h->form->HistoryView().History(); }
    void AddHero() {
        std::string exe = "MZ";
        if (!kFixtures.empty()) {
            ASSERT_TRUE(ReadWholeFile(kFixtures + "/versioned-32.exe", exe));
        }
        WriteFile(hero + "/RPG_RT.exe", exe);
        WriteFile(hero + "/RPG_RT.ini", "[RPG_RT]\r\nGameTitle=Hero\r\nFullPackageFlag=1\r\n");
        WriteFile(hero + "/Save03.lsd", "save");
        h->AddEntries({{"/nowhere/else/", "Else"}});
        TCustomItem* entry = h->Rows().AppendListEntry();
        entry->SetField(0, hero + "/");
        entry->SetField(1, Cp932Text("Hero"));
        h->SelectRows({1});
        h->SetFocusedRow(1);
        h->List().setFocus();
    }
    // Opens the page with Alt+Enter in the list; `onPage` acts on it while it is open.
    int OpenWithKeys(const std::function<void(TPropertyForm&)>& onPage) {
        int result = -1;
        // As the user comes back to the list after the last page.
        h->form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(h->form.get()));
        h->List().setFocus();
        RunModal(
            [&] {
                QTest::keyClick(&h->List(), Qt::Key_Return, Qt::AltModifier);
                return result;
            },
            [&] {
                auto* page = qobject_cast<TPropertyForm*>(QApplication::activeModalWidget());
                EXPECT_NE(page, nullptr) << "Alt+Enter opened no page";
                if (page != nullptr) {
                    onPage(*page);
                    if (page->isVisible()) {
                        page->findChild<QPushButton*>(QStringLiteral("Bt_Cancel"))->click();
                    }
                }
            });
        return result;
    }
    static QString Text(TPropertyForm& page, const char* label) {
        return page.findChild<QLabel*>(QString::fromLatin1(label))->text();
    }
    static void Choose(TPropertyForm& page, const char* group, int item) {
        page.findChild<RadioGroup*>(QString::fromLatin1(group))->Item(item)->click();
    }
};

TEST_F(PropertyFixture, AltEnterShowsTheFocusedGamesFactsAndFigures) {
    AddHero();
    const std::uint64_t key =
        History().PlayStarted({hero + "/", PlayKind::Play, PlayRuntime::Wine, 1'700'000'000'000});
    History().PlayEnded(key, {1'700'000'000'000 + 75 * 60'000, 0, 0});
    History().WaitForWrites();
    EXPECT_TRUE(FindAction(*h->form, "MainMenu_Properties")->isEnabled());

    bool shown = false;
    OpenWithKeys([&](TPropertyForm& page) {
        shown = true;
        EXPECT_EQ(Text(page, "Lab_Title"), QStringLiteral("Hero"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.FactsShown(); }, 10000));
        EXPECT_EQ(Text(page, "Lab_Runtime"), QStringLiteral("あり（RPG_RT.exe）"));
        if (!kFixtures.empty()) {
            EXPECT_EQ(Text(page, "Lab_Version"), QStringLiteral("1.0.7.0"));
        }
        EXPECT_EQ(Text(page, "Lab_Rtp"), QStringLiteral("不要（FullPackageFlag=1）"));
        EXPECT_TRUE(Text(page, "Lab_Saves").startsWith(QStringLiteral("1 件（最新 ")));
        EXPECT_FALSE(Text(page, "Lab_Size").isEmpty());
        EXPECT_EQ(Text(page, "Lab_PlayTime"), QStringLiteral("1:15"));
        EXPECT_EQ(Text(page, "Lab_Plays"), QStringLiteral("1 回"));
        // Its folder button opens the project's folder as the list's command does.
        page.findChild<QPushButton*>(QStringLiteral("Bt_OpenFolder"))->click();
        // Help opens its own topic.
        page.findChild<QPushButton*>(QStringLiteral("Bt_Help"))->click();
    });
    EXPECT_TRUE(shown);
    ASSERT_FALSE(h->fakes->help->calls.empty());
    EXPECT_EQ(h->fakes->help->calls.back().topic, TPropertyForm::kHelpTopic);

    // The popup's item opens the same page; without a focused entry there is none to open.
    EXPECT_TRUE(FindAction(*h->form, "ListPop_Properties")->isEnabled());
    h->List().selectionModel()->clear();
    h->form->ListView_PopupMenuPopup();
    EXPECT_FALSE(FindAction(*h->form, "ListPop_Properties")->isEnabled());
    EXPECT_FALSE(FindAction(*h->form, "MainMenu_Properties")->isEnabled());
}

TEST_F(PropertyFixture, TheGamesOwnSettingsOverrideThePreferencesOnItsNextStart) {
    AddHero();
    const std::string exe = prefix.DriveC() + "/Games/Hero/RPG_RT.exe";
    const std::string native = "--project-path\n" + hero + "\n";
    struct Case {
        const char* name;
        bool nativePreferred;
        int preferredSize; // 0 full screen, 1 window
        int runtime;       // the page's choice: 0 default, 1 Wine, 2 native
        int size;          // 0 default, 1 window, 2 full screen
        const std::string* recorder;
        std::string arguments;
    };
    const Case cases[] = {
        {"the preferences alone", false, 0, 0, 0, &wine,
         exe + "\nGamePlay\nShowTitle\nFullScreen\n"},
        {"native in a window", false, 0, 2, 1, &player, native + "--window\n"},
        {"Wine over a native preference", true, 1, 1, 0, &wine,
         exe + "\nGamePlay\nShowTitle\nWindow\n"},
        {"full screen over a window preference", true, 1, 0, 2, &player, native + "--fullscreen\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->form->Settings().Wine.Runtime = c.nativePreferred ? RuntimeNative : RuntimeWine;
        h->form->Settings().Setting.StartSize = c.preferredSize;
        OpenWithKeys([&](TPropertyForm& page) {
            Choose(page, "RBox_Runtime", c.runtime);
            Choose(page, "RBox_StartSize", c.size);
            page.findChild<QPushButton*>(QStringLiteral("Bt_Ok"))->click();
        });
        h->form->GameStart();
        EXPECT_EQ(WaitForRecord(*c.recorder + ".txt"), c.arguments);
    }
    History().WaitForWrites();
    EXPECT_EQ(History().SettingsOf(hero + "/"),
              (GameSettings{GameRuntimeChoice::Default, GameStartSizeChoice::FullScreen}));
    // Cancel keeps what there was.
    OpenWithKeys([&](TPropertyForm& page) {
        EXPECT_TRUE(
            page.findChild<RadioGroup*>(QStringLiteral("RBox_StartSize"))->Item(2)->isChecked());
        Choose(page, "RBox_Runtime", 1);
    });
    EXPECT_EQ(History().SettingsOf(hero + "/").runtime, GameRuntimeChoice::Default);
}

int ThreadsOfThisProcess() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                          std::filesystem::directory_iterator()));
}

TEST_F(PropertyFixture, AFolderOnAHungMountHoldsOnlyItsOwnPageAndSaysSo) {
    SKIP_WITHOUT_BLOCKING_MOUNT();
    auto work = std::make_shared<PathWork>(std::make_shared<LinuxMountTable>());
    work->SetTimeout(std::chrono::milliseconds(500));
    h->fakes->services.pathWork = work;
    velmora::testing::BlockingMount mount({"net/hung"});
    ASSERT_TRUE(mount.Mounted()) << mount.Error();
    mount.Folder("net/hung/Game");
    AddHero();
    const std::string hung = mount.Path("net/hung/Game/");
    TCustomItem* entry = h->Rows().AppendListEntry();
    entry->SetField(0, hung);
    entry->SetField(1, Cp932Text("Hung"));
    auto focus = [&](int row) {
        h->SelectRows({row});
        h->SetFocusedRow(row);
    };
    focus(2);
    bool answered = false;
    OpenWithKeys([&](TPropertyForm& page) {
        ASSERT_TRUE(mount.WaitBlocked(1));
        QApplication::processEvents();
        EXPECT_EQ(Text(page, "Lab_Runtime"), QStringLiteral("読み込み中…"));
        EXPECT_FALSE(page.FactsShown());
        // The page answers at once: its settings can be chosen meanwhile.
        Choose(page, "RBox_StartSize", 1);
        // After the time-out it says the folder does not answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.FactsShown(); }, 5000));
        EXPECT_EQ(Text(page, "Lab_Runtime"), QStringLiteral("フォルダが応答しません"));
        EXPECT_EQ(Text(page, "Lab_Size"), QStringLiteral("—"));
        page.findChild<QPushButton*>(QStringLiteral("Bt_Ok"))->click();
        answered = !page.isVisible();
    });
    EXPECT_TRUE(answered);
    History().WaitForWrites();
    EXPECT_EQ(History().SettingsOf(hung).startSize, GameStartSizeChoice::Window);

    // Each look at the hung page gives up a thread only while the mount may give up more.
    const int threadsBefore = ThreadsOfThisProcess();
    for (int i = 0; i < 12; ++i) {
        focus(2);
        OpenWithKeys([&](TPropertyForm& page) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return page.FactsShown(); }, 5000));
            EXPECT_EQ(Text(page, "Lab_Runtime"), QStringLiteral("フォルダが応答しません"));
        });
    }
    EXPECT_LE(work->GivenUpThreads(hung), PathWork::kMaxThreadsPerMount);
    EXPECT_LE(ThreadsOfThisProcess() - threadsBefore, PathWork::kMaxThreadsPerMount);

    // A local game's page reads its facts meanwhile.
    focus(1);
    OpenWithKeys([&](TPropertyForm& page) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.FactsShown(); }, 5000));
        EXPECT_EQ(Text(page, "Lab_Runtime"), QStringLiteral("あり（RPG_RT.exe）"));
        EXPECT_EQ(Text(page, "Lab_Rtp"), QStringLiteral("不要（FullPackageFlag=1）"));
    });
    mount.Unmount(); // the given-up threads get their answers, for pages that are gone
}

} // namespace
