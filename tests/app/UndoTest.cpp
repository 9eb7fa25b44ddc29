// 元に戻す and やり直し in the main window: every command that changes the catalogue, done,
// undone and redone through the Edit menu, gives back the catalogue file's bytes of each state;
// the items name the step; an undone deletion brings the entries back selected; a hundred
// steps and more are kept.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

#include "catalogue/CatalogueFile.h"
#include "catalogue/ProjectOrder.h"
#include "catalogue/ui/ProjectStatusTracker.h"
#include "fakes/FakeProjectFileService.h"
#include "search/ui/TSearchForm.h"
#include "support/MainFormHarness.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

using namespace velmora;
using velmora::testing::TempFolder;
using velmora::testing::WaitUntil;

namespace {

// Velmora > RPG (four entries, one of a project that is gone) > Sub (one), Velmora > Other
// (one); RPG selected.
struct UndoFixture {
    TempFolder games;
    std::shared_ptr<FakeProjectFileService> files = std::make_shared<FakeProjectFileService>();
    // Declared after games and files, so it is destroyed before them and the form never outlives
    // the folders and the service it uses.
    std::unique_ptr<MainFormHarness> h;
    // The three folder pointers own nothing: they point into the harness's tree and are filled
    // only once the harness is up.
    Folder* rpg = nullptr;
    Folder* sub = nullptr;
    Folder* other = nullptr;

    // The tree built in the callback is local and serves only to write data.uxu. Its folders are
    // gone when the callback returns, which is why they are looked up again by name in the
    // harness's own tree.
    UndoFixture() {
        games.Project("found1");
        games.Project("found2");
        files->SetMissing("/g/gone/");
        h = std::make_unique<MainFormHarness>([this](MainFormHarness& m) {
            m.fakes->services.projectFiles = files;
            FolderTree tree;
            Folder* top = AddFolder(tree, nullptr, "Velmora");
            Folder* r = AddFolder(tree, top, "RPG");
            Folder* s = AddFolder(tree, r, "Sub");
            Folder* o = AddFolder(tree, top, "Other");
            // The titles are deliberately out of order. Were they sorted already, a sort by title
            // could leave the bytes as they were and the sorting case would fail its check that
            // something changed.
            const char* entries[][2] = {
                {"/g/c/", "Cee"}, {"/g/a/", "Ay"}, {"/g/gone/", "Gone"}, {"/g/b/", "Bee"}};
            for (const auto& [path, title] : entries) {
                TCustomItem* e = r->Items()->AddItem();
                e->SetField(0, path);
                e->SetField(1, title);
            }
            s->Items()->AddItem()->SetField(0, "/s/");
            o->Items()->AddItem()->SetField(0, "/o/");
            WriteCatalogueFile(m.folder.filePath(QStringLiteral("data.uxu")).toStdString(), tree);
        });
        for (Folder* f : Tree().InTreeOrder()) {
            if (f->Name == "RPG") {
                rpg = f;
            } else if (f->Name == "Sub") {
                sub = f;
            } else if (f->Name == "Other") {
                other = f;
            }
        }
        h->SelectFolder(rpg);
    }
    FolderTree& Tree() { return h->Tree(); }
    // A catalogue that can't be turned into bytes gives an empty string. If that happened both
    // before and after a command, the two would be equal and the ASSERT_NE between them would stop
    // the test.
    std::string Bytes() { return CatalogueToBytes(Tree()).value_or(std::string()); }
    QString ItemText(const char* name) { return FindAction(*h->form, name)->text(); }
    // Queues the answer in advance, so call it before triggering the command that asks.
    void AnswerYes() { h->fakes->dialogs->messageAnswers.push_back(MessageResult::Yes); }
};

// One case of the table. Its run must change the catalogue's bytes and leave exactly one step on
// the undo stack, however many actions it triggers.
struct Command {
    const char* name;
    const char* step; // how the Edit menu names it
    std::function<void(UndoFixture&)> run;
};

// Built once and shared. The lambdas capture nothing and work on the fixture they are given, so no
// case depends on what an earlier one did.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"entries deleted", "アイテムの削除",
         [](UndoFixture& f) {
             // Rows count from 0 in catalogue order: 1 is /g/a/ and 3 is /g/b/, two entries that
             // are not neighbours.
             f.h->SelectRows({1, 3});
             f.AnswerYes();
             TriggerAction(*f.h->form, "MainMenu_Delete");
         }},
        {"entries cut", "アイテムの切り取り",
         [](UndoFixture& f) {
             f.h->SelectRows({0, 2});
             TriggerAction(*f.h->form, "MainMenu_Cut");
         }},
        {"entries pasted after a row", "アイテムの貼り付け",
         [](UndoFixture& f) {
             f.h->SelectRows({0, 3});
             TriggerAction(*f.h->form, "MainMenu_Copy");
             // The selection moves after the copy, so the paste has a different row to go after
             // than the rows copied. Copying must add no step, as the stack is expected to hold
             // one.
             f.h->SelectRows({1});
             TriggerAction(*f.h->form, "MainMenu_Paste");
         }},
        {"a dropped folder searched after emptying the folder", "ドロップしたフォルダの検索",
         [](UndoFixture& f) {
             f.h->form->Settings().RpgSearch.Insert = false;
             f.h->form->WMDropFiles({QString::fromStdString(f.games.Root())});
         }},
        {"a search from the menu, appending", "検索",
         [](UndoFixture& f) {
             f.h->form->Settings().RpgSearch = {f.games.Root(), true, false};
             // Scheduled before the menu item is triggered, because the modal form holds up that
             // call until it closes. The timer fires inside the form's own event loop and presses
             // its button there.
             QTimer::singleShot(0, [] {
                 auto* form = qobject_cast<TSearchForm*>(QApplication::activeModalWidget());
                 ASSERT_NE(form, nullptr);
                 form->Bt_Search->click();
             });
             TriggerAction(*f.h->form, "MainMenu_RPG2000Search");
         }},
        {"sorted by a header click", "並べ替え",
         [](UndoFixture& f) { f.h->form->ProjectListColumnClick(TitleColumn); }},
        {"a folder created", "フォルダの作成",
         [](UndoFixture& f) {
             f.h->form->FolderEditor().TreeView_PopupMenuPopup();
             f.h->form->FolderEditor().TreePop_New->trigger();
         }},
        {"a folder renamed", "フォルダ名の変更",
         [](UndoFixture& f) { f.h->form->FolderEditor().TreeView_Edited(f.sub, "Renamed"); }},
        {"a folder deleted with its subfolder and entries", "フォルダの削除",
         [](UndoFixture& f) {
             f.h->form->FolderEditor().TreeView_PopupMenuPopup();
             f.AnswerYes();
             f.h->form->FolderEditor().TreePop_Delete->trigger();
         }},
        {"projects that are gone selected and deleted", "アイテムの削除",
         [](UndoFixture& f) {
             // Presence is not known at once. Selecting the missing projects before /g/gone/ has
             // been asked about could find nothing to select, and the deletion would then change
             // nothing.
             ASSERT_TRUE(WaitUntil([&] {
                 return f.h->form->ProjectStatus()->PresenceOf("/g/gone/") !=
                        ProjectStatusTracker::Presence::NotAsked;
             }));
             TriggerAction(*f.h->form, "MainMenu_SelectMissing");
             f.AnswerYes();
             TriggerAction(*f.h->form, "MainMenu_Delete");
         }},
        {"entries deleted from every folder's filter", "アイテムの削除",
         [](UndoFixture& f) {
             f.h->form->findChild<QCheckBox*>(QStringLiteral("Chk_AllFolders"))->setChecked(true);
             // Every path in the fixture contains a slash, so the filter matches all entries: four
             // of RPG, one of Sub and one of Other make the six rows expected below.
             f.h->form->findChild<QLineEdit*>(QStringLiteral("Ed_Filter"))
                 ->setText(QStringLiteral("/"));
             ASSERT_EQ(f.h->Rows().RowCount(), 6);
             f.h->SelectRows({0, 4, 5}); // one of RPG, Sub's and Other's
             f.AnswerYes();
             TriggerAction(*f.h->form, "MainMenu_Delete");
         }},
    };
    return commands;
}

} // namespace

// Each command gets a new fixture, then goes through undo, redo and undo again. The second undo
// shows that a step still works after its own redo.
TEST(Undo, EveryCommandUndoneAndRedoneGivesBackTheCatalogueOfEachState) {
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name);
        UndoFixture f;
        EXPECT_FALSE(ActionEnabled(*f.h->form, "MainMenu_Undo"));
        EXPECT_EQ(f.ItemText("MainMenu_Undo"), QStringLiteral("元に戻す(&U)"));
        const std::string before = f.Bytes();
        command.run(f);
        const std::string after = f.Bytes();
        // Without a real change the comparisons of bytes below would hold whatever undo and redo
        // did.
        ASSERT_NE(after, before);
        // A command that touches several entries or folders must still be undone in one go.
        EXPECT_EQ(f.h->form->UndoStack().count(), 1);
        EXPECT_EQ(f.ItemText("MainMenu_Undo"),
                  QStringLiteral("元に戻す(&U): ") + QString::fromUtf8(command.step));
        EXPECT_FALSE(ActionEnabled(*f.h->form, "MainMenu_Redo"));
        TriggerAction(*f.h->form, "MainMenu_Undo");
        EXPECT_EQ(f.Bytes(), before);
        EXPECT_EQ(f.ItemText("MainMenu_Redo"),
                  QStringLiteral("やり直し(&R): ") + QString::fromUtf8(command.step));
        TriggerAction(*f.h->form, "MainMenu_Redo");
        EXPECT_EQ(f.Bytes(), after);
        TriggerAction(*f.h->form, "MainMenu_Undo");
        EXPECT_EQ(f.Bytes(), before);
        // Every row shows an entry of the catalogue as it is now, none that an undo replaced.
        std::set<const TCustomItem*> live;
        for (Folder* folder : f.Tree().InTreeOrder()) {
            for (TCustomItem* entry : folder->Items()->InOrder()) {
                live.insert(entry);
            }
        }
        // Equal bytes would not reveal a row still pointing at a replaced entry, so rows are
        // compared by address. The pointers are only looked up in the set, never followed.
        for (int row = 0; row < f.h->Rows().RowCount(); ++row) {
            EXPECT_EQ(live.count(f.h->Rows().EntryAt(row)), 1u) << row;
        }
        // With a filter on, the rows may come from several folders, so their number is compared
        // with the selected folder's only when there is none.
        if (!f.h->Rows().Filtering()) {
            EXPECT_EQ(f.h->Rows().RowCount(), f.Tree().Selected()->Items()->Count);
        }
    }
}

TEST(Undo, KeysOfTheItems) {
    UndoFixture f;
    // Comparing the lists checks the order too; the first key of an action is its primary
    // shortcut.
    EXPECT_EQ(FindAction(*f.h->form, "MainMenu_Undo")->shortcuts(),
              QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
    EXPECT_EQ(FindAction(*f.h->form, "MainMenu_Redo")->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                   QKeySequence(QStringLiteral("Ctrl+Y"))}));
}

TEST(Undo, UndoneDeletionsComeBackInTheirPlacesSelectedInTheirFolder) {
    UndoFixture f;
    f.h->SelectRows({1, 3});
    f.AnswerYes();
    TriggerAction(*f.h->form, "MainMenu_Delete");
    f.h->SelectFolder(f.other); // the user looks elsewhere meanwhile
    TriggerAction(*f.h->form, "MainMenu_Undo");
    // Undo has to switch back from Other to RPG. Comparing pointers also shows that undoing a
    // deletion of entries keeps the Folder object itself.
    EXPECT_EQ(f.Tree().Selected(), f.rpg);
    EXPECT_EQ(f.h->Paths(), (std::vector<std::string>{"/g/c/", "/g/a/", "/g/gone/", "/g/b/"}));
    EXPECT_EQ(f.h->Rows().SelectedRows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(f.h->Rows().FocusedRow(), 1);
    // The tree's late report of the folder keeps that selection.
    f.h->form->TreeViewChange(f.rpg);
    EXPECT_EQ(f.h->Rows().SelectedRows(), (std::vector<int>{1, 3}));

    // A deleted folder comes back selected, with its entries and subfolder.
    f.h->form->FolderEditor().TreeView_PopupMenuPopup();
    f.AnswerYes();
    f.h->form->FolderEditor().TreePop_Delete->trigger();
    // RPG takes Sub with it, so of the four folders only Velmora and Other remain.
    EXPECT_EQ(f.Tree().FolderCount(), 2);
    TriggerAction(*f.h->form, "MainMenu_Undo");
    ASSERT_EQ(f.Tree().FolderCount(), 4);
    // Checked by name and not against f.rpg, since the deleted folder need not come back as the
    // same object.
    EXPECT_EQ(f.Tree().Selected()->Name, "RPG");
    EXPECT_EQ(f.h->Rows().RowCount(), 4);
    EXPECT_EQ(f.Tree().Selected()->Child(0)->Name, "Sub");
}

TEST(Undo, AHundredStepsAndMoreAreKept) {
    UndoFixture f;
    const std::string start = f.Bytes();
    std::vector<std::string> states;
    for (int i = 0; i < 120; ++i) {
        f.h->SelectRows({0});
        TriggerAction(*f.h->form, "MainMenu_Copy");
        // The paste goes after row 0, 1 or 2 in turn. These rows always exist, as the folder
        // starts with four entries and only grows.
        f.h->SelectRows({i % 3});
        TriggerAction(*f.h->form, "MainMenu_Paste");
        states.push_back(f.Bytes());
    }
    EXPECT_EQ(f.h->form->UndoStack().count(), 120);
    // Walks back through the recorded states: states[119] must hold before the first undo,
    // states[118] before the second, and so on. The undo at i = 0 leads to the starting bytes,
    // checked after the loop.
    for (int i = 119; i >= 0; --i) {
        ASSERT_EQ(f.Bytes(), states[static_cast<size_t>(i)]) << i;
        TriggerAction(*f.h->form, "MainMenu_Undo");
    }
    EXPECT_EQ(f.Bytes(), start);
    // After 120 undos nothing may be left to undo, so the pastes added no extra steps.
    EXPECT_FALSE(ActionEnabled(*f.h->form, "MainMenu_Undo"));
}
