// The main window's keys as a desktop user types them into the focused control: Tab between
// the folder tree and the project list, Enter, Home and End in the list, Del in each.
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "fakes/FakeProcessWatcher.h"
#include "support/MainFormHarness.h"

using namespace velmora;

namespace {

struct KeysFixture : ::testing::Test {
    MainFormHarness h;
    QWidget* tree = nullptr;

    void SetUp() override {
        tree = h.form->findChild<CatalogueTreeView*>(QStringLiteral("TreeView"));
        h.form->show();
        h.form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(h.form.get()));
    }
    // A key pressed by the user: it goes where the focus is, shortcuts first.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
    }
    void Focus(QWidget* widget) {
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }));
    }
};

} // namespace

TEST_F(KeysFixture, TabAndShiftTabMoveBetweenTheTreeAndTheList) {
    h.AddEntries({{"/games/a/long/path/Hero/", "Hero"}, {"/games/b/", "B"}});
    h.SelectRows({0});
    h.SetFocusedRow(0);
    Focus(tree);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &h.List());
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tree);
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &h.List());
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), tree);
    // The list was never walked sideways: its paths still show from their start.
    EXPECT_EQ(h.List().horizontalScrollBar()->value(), 0);
    EXPECT_EQ(h.Rows().FocusedRow(), 0);
}

TEST_F(KeysFixture, EnterOnARowDoesWhatADoubleClickDoes) {
    h.AddEntries({{"/g/A/", "A"}, {"/g/B/", "B"}});
    h.form->SetDblClickAction(1); // ゲーム実行
    h.SelectRows({1});
    h.SetFocusedRow(1);
    Focus(&h.List());
    Press(Qt::Key_Return);
    // The game ended meanwhile: the next start is not asked about.
    for (const RunStart& run : h.fakes->processes->Running()) {
        h.fakes->processes->End(run.id);
    }
    Press(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(h.fakes->shell->calls.size(), 2u);
    for (const auto& call : h.fakes->shell->calls) {
        EXPECT_EQ(call.file, "/g/B/RPG_RT.exe");
        EXPECT_EQ(call.parameters, "GamePlay ShowTitle FullScreen");
    }
    // Without a row to work on, Enter starts nothing and shows nothing.
    h.form->SetDblClickAction(7);
    h.List().selectionModel()->clear();
    Press(Qt::Key_Return);
    EXPECT_EQ(h.fakes->shell->calls.size(), 2u);
    EXPECT_TRUE(h.fakes->dialogs->messages.empty());
}

TEST_F(KeysFixture, HomeAndEndSelectTheFirstAndTheLastRow) {
    h.AddEntries({{"0", ""}, {"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}});
    h.SelectRows({2});
    h.SetFocusedRow(2);
    Focus(&h.List());
    Press(Qt::Key_End);
    EXPECT_EQ(h.Rows().SelectedRows(), std::vector<int>{4});
    EXPECT_EQ(h.Rows().FocusedRow(), 4);
    Press(Qt::Key_Home);
    EXPECT_EQ(h.Rows().SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(h.Rows().FocusedRow(), 0);
    // With Shift the selection reaches the end; with Ctrl only the focus moves.
    Press(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(h.Rows().SelectedRows(), (std::vector<int>{0, 1, 2, 3, 4}));
    Press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(h.Rows().FocusedRow(), 0);
    EXPECT_EQ(h.Rows().SelectedCount(), 5);
    // Already on the first row but with nothing selected: Home still selects it.
    h.List().clearSelection();
    Press(Qt::Key_Home);
    EXPECT_EQ(h.Rows().SelectedRows(), std::vector<int>{0});
}

TEST_F(KeysFixture, DelDeletesTheTreesFolderInTheTreeAndEntriesInTheList) {
    h.AddEntries({{"/g/A/", "A"}, {"/g/B/", "B"}});
    h.SelectRows({0});
    h.SetFocusedRow(0);
    ASSERT_TRUE(ActionEnabled(*h.form, "MainMenu_Delete"));
    Folder* rpg = h.Tree().Selected();
    ASSERT_EQ(rpg->Name, "RPG");

    // In the tree: the tree's own question about the selected folder, answered No.
    Focus(tree);
    Press(Qt::Key_Delete);
    ASSERT_EQ(h.fakes->dialogs->messages.size(), 1u);
    const RecordedMessage& asked = h.fakes->dialogs->messages[0];
    EXPECT_EQ(asked.text, QStringLiteral("フォルダ 「RPG」 と、フォルダ以下のすべてのフォルダ,"
                                         "アイテムを削除します。\nよろしいですか？\n"));
    EXPECT_EQ(asked.caption, QString());
    EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
    EXPECT_TRUE(h.Tree().Contains(rpg));
    EXPECT_EQ(h.Rows().RowCount(), 2);

    // In the list: the Edit menu's deletion of the selected entry, answered Yes.
    Focus(&h.List());
    h.fakes->dialogs->messageAnswers.push_back(MessageResult::Yes);
    Press(Qt::Key_Delete);
    ASSERT_EQ(h.fakes->dialogs->messages.size(), 2u);
    EXPECT_TRUE(h.fakes->dialogs->messages[1].text.startsWith(QStringLiteral("リストから\n")));
    EXPECT_EQ(h.Paths(), std::vector<std::string>{"/g/B/"});

    // In the tree again, answered Yes: the folder goes with its entries.
    Focus(tree);
    h.fakes->dialogs->messageAnswers.push_back(MessageResult::Yes);
    Press(Qt::Key_Delete);
    EXPECT_FALSE(h.Tree().Contains(rpg));
    // The top folder cannot be deleted: Del on it asks nothing.
    ASSERT_EQ(h.Tree().Selected(), h.Tree().First());
    size_t asks = h.fakes->dialogs->messages.size();
    Press(Qt::Key_Delete);
    EXPECT_EQ(h.fakes->dialogs->messages.size(), asks);
    EXPECT_TRUE(h.Tree().Contains(h.Tree().First()));
}

// Shift+F10, the desktop's other key for a popup menu, opens the list's and the tree's.
TEST_F(KeysFixture, ShiftF10OpensTheListsAndTheTreesPopupMenus) {
    h.AddEntries({{"/g/A/", "A"}});
    h.SelectRows({0});
    h.SetFocusedRow(0);
    QMenu* listPopup = h.form->ListView_PopupMenu();
    QMenu* treePopup = h.form->FolderEditor().TreeView_PopupMenu();
    for (auto [view, popup] : {std::pair<QWidget*, QMenu*>{&h.List(), listPopup},
                               std::pair<QWidget*, QMenu*>{tree, treePopup}}) {
        Focus(view);
        Press(Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(QTest::qWaitFor([popup = popup] { return popup->isVisible(); }))
            << view->objectName().toStdString();
        popup->close();
    }
    // The tree's popup works on the selected folder.
    EXPECT_EQ(h.form->FolderEditor().PopupTarget(), h.Tree().Selected());
}
