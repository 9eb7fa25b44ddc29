#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "support/MainFormHarness.h"

using namespace velmora;

namespace {

CatalogueTreeView* TreeViewOf(MainFormHarness& h) {
    return h.form->findChild<CatalogueTreeView*>(QStringLiteral("TreeView"));
}

// Runs the delayed work of an ended edit (the refusal message and the reopened editor).
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(FolderEditing, TopFolderCannotBeRenamedOrDeleted) {
    MainFormHarness h;
    FolderEditing& editing = h.form->FolderEditor();
    Folder* top = h.Tree().First();
    EXPECT_FALSE(editing.TreeViewEditing(top));
    EXPECT_FALSE(TreeViewOf(h)->Model().flags(TreeViewOf(h)->Model().IndexOf(top)) &
                 Qt::ItemIsEditable);
    h.SelectFolder(top);
    editing.TreeView_PopupMenuPopup();
    EXPECT_FALSE(editing.TreePop_Delete->isEnabled());
    EXPECT_FALSE(editing.TreePop_Rename->isEnabled());
    EXPECT_TRUE(editing.TreePop_New->isEnabled());
    h.form->show();
    TreeViewOf(h)->setFocus();
    QTest::keyClick(TreeViewOf(h), Qt::Key_F2);
    EXPECT_EQ(TreeViewOf(h)->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(top->Name, "Velmora");
    // Another folder can be edited.
    EXPECT_TRUE(editing.TreeViewEditing(h.Tree().AtTreeOrderIndex(1)));
}

TEST(FolderEditing, NewFolderUnderRpgIsSelectedAndEdited) {
    MainFormHarness h;
    h.form->show();
    Folder* rpg = h.Tree().AtTreeOrderIndex(1);
    h.AddEntries({{"/g/a/", "A"}});
    h.form->FolderEditor().TreeView_PopupMenuPopup(); // target: the selected folder, RPG
    h.form->FolderEditor().TreePop_NewClick();
    ASSERT_EQ(rpg->ChildCount(), 1);
    Folder* created = rpg->Child(0);
    EXPECT_EQ(created->Name, Cp932("新しいフォルダ"));
    EXPECT_EQ(created->ImageIndex, 1);
    EXPECT_EQ(created->SelectedIndex, 2);
    EXPECT_EQ(h.Tree().Selected(), created);
    ASSERT_NE(created->Items(), nullptr);
    auto* editor = TreeViewOf(h)->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("新しいフォルダ"));
    h.form->TreeViewChange(created);
    EXPECT_EQ(h.Rows().RowCount(), 0);
}

TEST(FolderEditing, EmptyNameIsRefusedAndTheEditorReopens) {
    MainFormHarness h;
    h.form->show();
    Folder* rpg = h.Tree().AtTreeOrderIndex(1);
    h.form->FolderEditor().TreeView_Edited(rpg, QString());
    Settle();
    EXPECT_EQ(rpg->Name, "RPG");
    ASSERT_EQ(h.fakes->dialogs->messages.size(), 1u);
    const RecordedMessage& m = h.fakes->dialogs->messages[0];
    EXPECT_EQ(m.text, QStringLiteral("名前を入力して下さい。\n\n"));
    EXPECT_EQ(m.caption, QStringLiteral("名前の変更"));
    EXPECT_EQ(m.icon, MessageIcon::Error);
    EXPECT_EQ(m.buttons, MessageButtons::Ok);
    auto* editor = TreeViewOf(h)->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Escape in the reopened editor keeps the old name.
    QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(rpg->Name, "RPG");
    // A real name is taken as typed, blanks included.
    h.form->FolderEditor().TreeView_Edited(rpg, QStringLiteral(" 勇者 "));
    EXPECT_EQ(rpg->Name, Cp932(" 勇者 "));
    // A name the catalogue cannot hold is refused too.
    h.form->FolderEditor().TreeView_Edited(rpg, QStringLiteral("한국"));
    Settle();
    EXPECT_EQ(rpg->Name, Cp932(" 勇者 "));
}

TEST(FolderEditing, DeleteAsksAndRemovesOnlyTheSubtree) {
    MainFormHarness h;
    Folder* top = h.Tree().First();
    Folder* rpg = h.Tree().AtTreeOrderIndex(1);
    Folder* inner = AddFolder(h.Tree(), rpg, "Inner");
    inner->Items()->AddItem()->SetField(0, "/x/");
    Folder* later = AddFolder(h.Tree(), top, "Later");
    later->Items()->AddItem()->SetField(0, "/y/");
    h.SelectFolder(rpg);

    FolderEditing& editing = h.form->FolderEditor();
    editing.TreeView_PopupMenuPopup();
    ASSERT_EQ(editing.PopupTarget(), rpg);
    editing.TreePop_DeleteClick(); // the fake answers No
    EXPECT_EQ(h.Tree().FolderCount(), 4);
    ASSERT_EQ(h.fakes->dialogs->messages.size(), 1u);
    const RecordedMessage& m = h.fakes->dialogs->messages[0];
    EXPECT_EQ(m.text,
              QStringLiteral(
                  "フォルダ 「RPG」 と、フォルダ以下のすべてのフォルダ,アイテムを削除します。\n"
                  "よろしいですか？\n"));
    EXPECT_EQ(m.caption, QString());
    EXPECT_EQ(m.icon, MessageIcon::Warning);
    EXPECT_EQ(m.buttons, MessageButtons::YesNo);

    h.fakes->dialogs->messageAnswers.push_back(MessageResult::Yes);
    editing.TreeView_PopupMenuPopup();
    editing.TreePop_DeleteClick();
    ASSERT_EQ(h.Tree().FolderCount(), 2);
    EXPECT_EQ(h.Tree().AtTreeOrderIndex(1), later);
    EXPECT_EQ(later->Items()->Count, 1);
    ASSERT_NE(h.Tree().Selected(), nullptr);
    QTest::qWait(80); // the tree reports the new selection after 50 ms
    EXPECT_EQ(h.Rows().RowCount(), h.Tree().Selected()->Items()->Count);
}

TEST(FolderEditing, RightClickTargetsTheClickedFolderWithoutMovingTheSelection) {
    MainFormHarness h;
    h.form->show();
    CatalogueTreeView* view = TreeViewOf(h);
    Folder* top = h.Tree().First();
    Folder* rpg = h.Tree().AtTreeOrderIndex(1);
    Folder* other = AddFolder(h.Tree(), top, "Other");
    h.SelectFolder(rpg);
    h.AddEntries({{"/g/a/", "A"}});
    QCoreApplication::processEvents();

    QRect rect = view->visualRect(view->Model().IndexOf(other));
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, rect.center());
    EXPECT_EQ(h.Tree().Selected(), rpg);
    EXPECT_EQ(view->RightClickedFolder(), other);
    h.form->FolderEditor().TreeView_PopupMenuPopup();
    EXPECT_EQ(h.form->FolderEditor().PopupTarget(), other);
    EXPECT_TRUE(h.form->FolderEditor().TreePop_Delete->isEnabled());
    EXPECT_EQ(h.Rows().RowCount(), 1); // the list still shows RPG
    h.form->FolderEditor().TreePop_NewClick();
    ASSERT_EQ(other->ChildCount(), 1);
    EXPECT_EQ(h.Tree().Selected(), other->Child(0));
}
