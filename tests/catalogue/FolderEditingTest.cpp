// Folder editing on the tree view and the project list alone, with fake dialogs: no main window.
#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "catalogue/CatalogueFile.h"
#include "catalogue/ui/CatalogueTreeView.h"
#include "catalogue/ui/FolderEditing.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListView.h"
#include "common/ui/QtText.h"
#include "fakes/FakeDialogService.h"
#include "support/TestText.h"

using namespace velmora;
using velmora::testing::Cp932Text;

namespace {

// The default tree (Velmora > RPG, RPG selected) in a tree view beside a project list that
// follows the settled selection, as the main window joins them.
struct FolderEditingHarness {
    FakeDialogService dialogs;
    FolderTree tree;
    QWidget window;
    CatalogueTreeView* view;
    ProjectListView* list;
    std::unique_ptr<FolderEditing> editing;

    FolderEditingHarness() {
        view = new CatalogueTreeView(tree, &window);
        list = new ProjectListView(tree, dialogs, &window);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(list);
        window.resize(600, 300);
        BuildDefaultTree(tree);
        view->Model().SelectionChanged(nullptr, tree.Selected());
        view->Select(tree.Selected());
        view->expand(view->Model().IndexOf(tree.First()));
        QObject::connect(view, &CatalogueTreeView::SelectedFolderSettled, list,
                         [this](Folder* folder) { TreeViewChange(folder); });
        editing = std::make_unique<FolderEditing>(*view, dialogs, &window);
    }
    ~FolderEditingHarness() {
        editing.reset(); // before the views, as the main window does
    }

    FolderTree& Tree() { return tree; }
    ProjectListController& Rows() { return list->Rows(); }
    void TreeViewChange(Folder* folder) { Rows().ShowFolder(folder); }
    void SelectFolder(Folder* folder) {
        view->Select(folder);
        TreeViewChange(folder);
    }
    void AddEntries(std::initializer_list<std::pair<const char*, const char*>> entries) {
        for (const auto& [path, title] : entries) {
            TCustomItem* e = Rows().AppendListEntry();
            e->SetField(0, Cp932Text(path));
            e->SetField(1, Cp932Text(title));
        }
    }
};

// The in-place editor shown in the tree, or nullptr.
QLineEdit* OpenEditor(CatalogueTreeView& view) {
    for (QLineEdit* editor : view.viewport()->findChildren<QLineEdit*>()) {
        if (editor->isVisible()) {
            return editor;
        }
    }
    return nullptr;
}

// Runs the delayed work of an ended edit (the refusal message and the reopened editor).
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(FolderEditing, TopFolderCannotBeRenamedOrDeleted) {
    FolderEditingHarness h;
    FolderEditing& editing = *h.editing;
    Folder* top = h.Tree().First();
    EXPECT_FALSE(editing.TreeViewEditing(top));
    EXPECT_FALSE(h.view->Model().flags(h.view->Model().IndexOf(top)) & Qt::ItemIsEditable);
    h.SelectFolder(top);
    editing.TreeView_PopupMenuPopup();
    EXPECT_FALSE(editing.TreePop_Delete->isEnabled());
    EXPECT_FALSE(editing.TreePop_Rename->isEnabled());
    EXPECT_TRUE(editing.TreePop_New->isEnabled());
    h.window.show();
    h.view->setFocus();
    QTest::keyClick(h.view, Qt::Key_F2);
    EXPECT_EQ(h.view->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(top->Name, "Velmora");
    // Another folder can be edited.
    EXPECT_TRUE(editing.TreeViewEditing(h.Tree().AtTreeOrderIndex(1)));
}

TEST(FolderEditing, NewFolderUnderRpgIsSelectedAndEdited) {
    FolderEditingHarness h;
    h.window.show();
    Folder* rpg = h.Tree().AtTreeOrderIndex(1);
    h.AddEntries({{"/g/a/", "A"}});
    h.editing->TreeView_PopupMenuPopup(); // target: the selected folder, RPG
    h.editing->TreePop_NewClick();
    ASSERT_EQ(rpg->ChildCount(), 1);
    Folder* created = rpg->Child(0);
    EXPECT_EQ(created->Name, Cp932Text("新しいフォルダ"));
    EXPECT_EQ(created->ImageIndex, 1);
    EXPECT_EQ(created->SelectedIndex, 2);
    EXPECT_EQ(h.Tree().Selected(), created);
    ASSERT_NE(created->Items(), nullptr);
    auto* editor = h.view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("新しいフォルダ"));
    h.TreeViewChange(created);
    EXPECT_EQ(h.Rows().RowCount(), 0);
}

TEST(FolderEditing, EmptyNameIsRefusedAndTheEditorReopens) {
    FolderEditingHarness h;
    h.window.show();
    Folder* rpg = h.Tree().AtTreeOrderIndex(1);
    h.editing->TreeView_Edited(rpg, QString());
    Settle();
    EXPECT_EQ(rpg->Name, "RPG");
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    const RecordedMessage& m = h.dialogs.messages[0];
    EXPECT_EQ(m.text, QStringLiteral("名前を入力して下さい。\n\n"));
    EXPECT_EQ(m.caption, QStringLiteral("名前の変更"));
    EXPECT_EQ(m.icon, MessageIcon::Error);
    EXPECT_EQ(m.buttons, MessageButtons::Ok);
    auto* editor = h.view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Escape in the reopened editor keeps the old name.
    QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(rpg->Name, "RPG");
    // A real name is taken as typed, blanks included.
    h.editing->TreeView_Edited(rpg, QStringLiteral(" 勇者 "));
    EXPECT_EQ(rpg->Name, Cp932Text(" 勇者 "));
    // A name the catalogue cannot hold is refused too.
    h.editing->TreeView_Edited(rpg, QStringLiteral("한국"));
    Settle();
    EXPECT_EQ(rpg->Name, Cp932Text(" 勇者 "));
}

// Typing replaces a new folder's name; Tab ends the editing there; a refused name comes back
// into the reopened editor as typed, to be put right.
TEST(FolderEditing, TheEditorAsADesktopUserExpectsIt) {
    FolderEditingHarness h;
    h.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window));
    Folder* rpg = h.Tree().AtTreeOrderIndex(1);
    h.editing->TreeView_PopupMenuPopup();
    h.editing->TreePop_NewClick();
    Folder* first = rpg->Child(0);
    QLineEdit* editor = OpenEditor(*h.view);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("新しいフォルダ"));
    QTest::keyClicks(editor, QStringLiteral("Maps"));
    QTest::keyClick(editor, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(first->Name, "Maps");
    EXPECT_EQ(OpenEditor(*h.view), nullptr); // not the next folder's editor

    h.editing->TreeView_Edited(first, QStringLiteral("夢\u00A5"));
    Settle();
    editor = OpenEditor(*h.view);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("夢\u00A5"));
    EXPECT_EQ(first->Name, "Maps");
}

// A folder name with a line end or 0x0B, or starting with a TAB, would come back from the
// catalogue file as other folders; ¥ would be stored as a backslash.
TEST(FolderEditing, NamesTheCatalogueCannotHoldAreRefused) {
    FolderEditingHarness h;
    h.window.show();
    Folder* rpg = h.Tree().AtTreeOrderIndex(1);
    for (const QString& name :
         {QStringLiteral("a\nb"), QStringLiteral("a\rb"), QStringLiteral("a\u000Bb"),
          QStringLiteral("\tindented"), QStringLiteral("夢\u00A5")}) {
        SCOPED_TRACE(name.toStdString());
        h.dialogs.messages.clear();
        h.editing->TreeView_Edited(rpg, name);
        Settle();
        EXPECT_EQ(rpg->Name, "RPG");
        ASSERT_EQ(h.dialogs.messages.size(), 1u);
        EXPECT_EQ(h.dialogs.messages[0].text,
                  QStringLiteral("名前に使えない文字が含まれています。\n"));
        EXPECT_EQ(h.dialogs.messages[0].caption, QStringLiteral("名前の変更"));
        if (auto* editor = h.view->findChild<QLineEdit*>()) {
            QTest::keyClick(editor, Qt::Key_Escape);
            Settle();
        }
    }
    // A TAB inside the name is stored as it is.
    h.editing->TreeView_Edited(rpg, QStringLiteral("a\tb"));
    EXPECT_EQ(rpg->Name, "a\tb");
    // 〜 as a Linux input method types it is stored as CP932's ～, as Windows shows it.
    h.editing->TreeView_Edited(rpg, QStringLiteral("夢\u301C"));
    EXPECT_EQ(rpg->Name, "\x96\xb2\x81\x60");
}

TEST(FolderEditing, DeleteAsksAndRemovesOnlyTheSubtree) {
    FolderEditingHarness h;
    Folder* top = h.Tree().First();
    Folder* rpg = h.Tree().AtTreeOrderIndex(1);
    Folder* inner = AddFolder(h.Tree(), rpg, "Inner");
    inner->Items()->AddItem()->SetField(0, "/x/");
    Folder* later = AddFolder(h.Tree(), top, "Later");
    later->Items()->AddItem()->SetField(0, "/y/");
    h.SelectFolder(rpg);

    FolderEditing& editing = *h.editing;
    editing.TreeView_PopupMenuPopup();
    ASSERT_EQ(editing.PopupTarget(), rpg);
    editing.TreePop_DeleteClick(); // the fake answers No
    EXPECT_EQ(h.Tree().FolderCount(), 4);
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    const RecordedMessage& m = h.dialogs.messages[0];
    EXPECT_EQ(m.text,
              QStringLiteral(
                  "フォルダ 「RPG」 と、フォルダ以下のすべてのフォルダ,アイテムを削除します。\n"
                  "よろしいですか？\n"));
    EXPECT_EQ(m.caption, QString());
    EXPECT_EQ(m.icon, MessageIcon::Warning);
    EXPECT_EQ(m.buttons, MessageButtons::YesNo);

    h.dialogs.messageAnswers.push_back(MessageResult::Yes);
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
    FolderEditingHarness h;
    h.window.show();
    CatalogueTreeView* view = h.view;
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
    h.editing->TreeView_PopupMenuPopup();
    EXPECT_EQ(h.editing->PopupTarget(), other);
    EXPECT_TRUE(h.editing->TreePop_Delete->isEnabled());
    EXPECT_EQ(h.Rows().RowCount(), 1); // the list still shows RPG
    h.editing->TreePop_NewClick();
    ASSERT_EQ(other->ChildCount(), 1);
    EXPECT_EQ(h.Tree().Selected(), other->Child(0));
}
