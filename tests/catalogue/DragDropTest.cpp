// Drag and drop in the main window's tree and list, the drops delivered to the views as the
// desktop delivers them (enter, move, drop at a place of the viewport): rows onto a folder move
// there or, with Ctrl, are copied; rows within the list move to where they are dropped; folders
// move with everything below them, never into themselves or before the top folder; folders
// from a file manager are searched into the folder under the pointer; each drop is one step
// that undo takes back. The real desktop drag is tests/e2e/drag_drop.sh.
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUndoStack>
#include <QUrl>
#include <gtest/gtest.h>

#include "catalogue/CatalogueFile.h"
#include "catalogue/ui/CatalogueDrops.h"
#include "support/MainFormHarness.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

using namespace velmora;
using velmora::testing::TempFolder;
using velmora::testing::WaitUntil;

namespace {

// Velmora > RPG (four entries) > Sub (one), Velmora > Other (one); RPG selected and shown.
struct DragDropFixture : ::testing::Test {
    std::unique_ptr<MainFormHarness> h;
    Folder* top = nullptr;
    Folder* rpg = nullptr;
    Folder* sub = nullptr;
    Folder* other = nullptr;

    void SetUp() override {
        h = std::make_unique<MainFormHarness>([](MainFormHarness& m) {
            FolderTree tree;
            Folder* t = AddFolder(tree, nullptr, "Velmora");
            Folder* r = AddFolder(tree, t, "RPG");
            Folder* s = AddFolder(tree, r, "Sub");
            Folder* o = AddFolder(tree, t, "Other");
            for (const char* path : {"/g/0/", "/g/1/", "/g/2/", "/g/3/"}) {
                TCustomItem* e = r->Items()->AddItem();
                e->SetField(0, path);
                e->SetField(1, "T");
                e->SetField(2, "a third field");
            }
            s->Items()->AddItem()->SetField(0, "/s/");
            o->Items()->AddItem()->SetField(0, "/o/");
            WriteCatalogueFile(m.folder.filePath(QStringLiteral("data.uxu")).toStdString(), tree);
        });
        top = Tree().First();
        rpg = top->Child(0);
        sub = rpg->Child(0);
        other = top->Child(1);
        h->form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(h->form.get()));
        TreeView().expandAll();
        h->SelectFolder(rpg);
    }
    FolderTree& Tree() { return h->Tree(); }
    CatalogueTreeView& TreeView() {
        return *h->form->findChild<CatalogueTreeView*>(QStringLiteral("TreeView"));
    }
    CatalogueDrops& Drops() { return h->form->Drops(); }
    std::string Bytes() { return CatalogueToBytes(Tree()).value_or(std::string()); }
    std::vector<std::string> PathsOf(Folder* folder) {
        std::vector<std::string> paths;
        for (TCustomItem* e : folder->Items()->InOrder()) {
            paths.push_back(e->GetField(0));
        }
        return paths;
    }
    QPoint OnFolder(Folder* folder) {
        return TreeView().visualRect(TreeView().Model().IndexOf(folder)).center();
    }
    // Just inside the top edge of a row: a drop before it.
    QPoint BeforeRow(int row) {
        QRect rect = h->List().visualRect(h->List().model()->index(row, 0));
        return QPoint(rect.center().x(), rect.top() + 1);
    }
    QPoint BelowTheRows() {
        QRect rect = h->List().visualRect(h->List().model()->index(h->Rows().RowCount() - 1, 0));
        return QPoint(rect.center().x(), rect.bottom() + 10);
    }
    // Enter, move and drop at a point of a view's viewport; whether the drop was taken.
    bool Drop(QAbstractItemView& view, QPoint at, const QMimeData& data, Qt::DropAction action) {
        QWidget* target = view.viewport();
        const Qt::KeyboardModifiers keys =
            action == Qt::CopyAction ? Qt::ControlModifier : Qt::NoModifier;
        const Qt::DropActions offered = Qt::MoveAction | Qt::CopyAction;
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, keys);
        enter.setDropAction(action);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, keys);
        move.setDropAction(action);
        QApplication::sendEvent(target, &move);
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(target, &leave);
            return false;
        }
        QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, keys);
        drop.setDropAction(action);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    // Drags the selected rows and drops them.
    bool DragRows(std::initializer_list<int> rows, QAbstractItemView& view, QPoint at,
                  Qt::DropAction action) {
        h->SelectRows(rows);
        std::unique_ptr<QMimeData> data(Drops().BeginRowDrag());
        const bool taken = data && Drop(view, at, *data, action);
        Drops().EndDrag();
        return taken;
    }
    bool DragFolder(Folder* folder, QPoint at) {
        h->SelectFolder(folder);
        std::unique_ptr<QMimeData> data(Drops().BeginFolderDrag());
        const bool taken = data && Drop(TreeView(), at, *data, Qt::MoveAction);
        Drops().EndDrag();
        return taken;
    }
    QString UndoText() { return h->form->UndoStack().undoText(); }
    // Undone and redone, the catalogue is each time as it was.
    void ExpectOneStep(const std::string& before, const char* name) {
        const std::string after = Bytes();
        EXPECT_NE(after, before);
        EXPECT_EQ(h->form->UndoStack().count(), 1);
        EXPECT_EQ(UndoText(), QString::fromUtf8(name));
        h->form->UndoStack().undo();
        EXPECT_EQ(Bytes(), before);
        h->form->UndoStack().redo();
        EXPECT_EQ(Bytes(), after);
    }
};

} // namespace

TEST_F(DragDropFixture, RowsDroppedOnAFolderMoveThereAtItsEndWithAllTheirFields) {
    const std::string before = Bytes();
    ASSERT_TRUE(DragRows({1, 3}, TreeView(), OnFolder(other), Qt::MoveAction));
    EXPECT_EQ(PathsOf(rpg), (std::vector<std::string>{"/g/0/", "/g/2/"}));
    EXPECT_EQ(PathsOf(other), (std::vector<std::string>{"/o/", "/g/1/", "/g/3/"}));
    EXPECT_EQ(other->Items()->GetItem(2)->GetField(2), "a third field");
    EXPECT_EQ(h->Rows().RowCount(), 2);
    ExpectOneStep(before, "アイテムの移動");
}

TEST_F(DragDropFixture, RowsDroppedWithCtrlAreCopied) {
    const std::string before = Bytes();
    ASSERT_TRUE(DragRows({0}, TreeView(), OnFolder(sub), Qt::CopyAction));
    EXPECT_EQ(PathsOf(rpg).size(), 4u);
    EXPECT_EQ(PathsOf(sub), (std::vector<std::string>{"/s/", "/g/0/"}));
    ExpectOneStep(before, "アイテムのコピー");
}

TEST_F(DragDropFixture, RowsDroppedOnTheirOwnFolderOrBetweenFoldersChangeNothing) {
    const std::string before = Bytes();
    EXPECT_FALSE(DragRows({0}, TreeView(), OnFolder(rpg), Qt::MoveAction));
    const QRect otherRect = TreeView().visualRect(TreeView().Model().IndexOf(other));
    EXPECT_FALSE(DragRows({0}, TreeView(), QPoint(otherRect.center().x(), otherRect.top() + 1),
                          Qt::MoveAction));
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(h->form->UndoStack().count(), 0);
}

TEST_F(DragDropFixture, RowsDraggedWithinTheListGoWhereTheyAreDropped) {
    const std::string before = Bytes();
    ASSERT_TRUE(DragRows({0, 1}, h->List(), BeforeRow(3), Qt::MoveAction));
    EXPECT_EQ(PathsOf(rpg), (std::vector<std::string>{"/g/2/", "/g/0/", "/g/1/", "/g/3/"}));
    EXPECT_EQ(h->Rows().SelectedRows(), (std::vector<int>{1, 2}));
    ExpectOneStep(before, "アイテムの並べ替え");
    h->form->UndoStack().undo();

    ASSERT_TRUE(DragRows({0}, h->List(), BelowTheRows(), Qt::MoveAction));
    EXPECT_EQ(PathsOf(rpg), (std::vector<std::string>{"/g/1/", "/g/2/", "/g/3/", "/g/0/"}));
    h->form->UndoStack().undo();

    // With Ctrl, copies go there.
    ASSERT_TRUE(DragRows({3}, h->List(), BeforeRow(0), Qt::CopyAction));
    EXPECT_EQ(PathsOf(rpg),
              (std::vector<std::string>{"/g/3/", "/g/0/", "/g/1/", "/g/2/", "/g/3/"}));
    EXPECT_EQ(h->Rows().SelectedRows(), (std::vector<int>{0}));
    EXPECT_EQ(UndoText(), QStringLiteral("アイテムのコピー"));
}

TEST_F(DragDropFixture, FoldersMoveWithEverythingBelowThemButNeverIntoThemselves) {
    const std::string before = Bytes();
    // Not into itself or its subfolder, not before the top folder, and the top folder stays.
    EXPECT_FALSE(DragFolder(rpg, OnFolder(sub)));
    EXPECT_FALSE(DragFolder(rpg, OnFolder(rpg)));
    const QRect topRect = TreeView().visualRect(TreeView().Model().IndexOf(top));
    EXPECT_FALSE(DragFolder(other, QPoint(topRect.center().x(), topRect.top() + 1)));
    h->SelectFolder(top);
    EXPECT_EQ(Drops().BeginFolderDrag(), nullptr);
    EXPECT_EQ(Bytes(), before);

    ASSERT_TRUE(DragFolder(rpg, OnFolder(other)));
    ASSERT_EQ(rpg->Parent(), other);
    EXPECT_EQ(rpg->Child(0), sub);
    EXPECT_EQ(PathsOf(rpg).size(), 4u);
    ExpectOneStep(before, "フォルダの移動");
}

TEST_F(DragDropFixture, FoldersFromAFileManagerAreSearchedIntoTheFolderUnderThePointer) {
    TempFolder games;
    games.Project("one");
    games.Project("two");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(games.Root()))});
    const std::vector<std::string> rpgBefore = PathsOf(rpg);
    ASSERT_TRUE(Drop(TreeView(), OnFolder(other), data, Qt::CopyAction));
    ASSERT_TRUE(WaitUntil([&] { return other->Items()->Count == 3; }, 10000));
    EXPECT_EQ(PathsOf(rpg), rpgBefore);
    EXPECT_EQ(Tree().Selected(), other);
    EXPECT_EQ(h->Rows().SelectedRows(), (std::vector<int>{1, 2}));
    h->form->TreeViewChange(other); // the tree's late report keeps them selected
    EXPECT_EQ(h->Rows().SelectedRows(), (std::vector<int>{1, 2}));
    // The status bar tells what the search found and added, until another folder is shown.
    EXPECT_EQ(h->form->SearchOutcomeText(),
              QStringLiteral("2 個のプロジェクトが見つかり、2 個を追加しました"));
    h->SelectFolder(rpg);
    EXPECT_TRUE(h->form->SearchOutcomeText().isEmpty());
    h->SelectFolder(other);
    h->form->UndoStack().undo();
    EXPECT_EQ(PathsOf(other), (std::vector<std::string>{"/o/"}));
}

TEST_F(DragDropFixture, EntriesAnotherProgramDragsInAreAddedAsAPasteAddsThem) {
    QMimeData data;
    const QByteArray block("/x/\x1cX\x0a/y/\x1cY\x0a", 12);
    data.setData(h->form->ItemDataFormat(), block);
    ASSERT_TRUE(Drop(TreeView(), OnFolder(sub), data, Qt::CopyAction));
    EXPECT_EQ(PathsOf(sub), (std::vector<std::string>{"/s/", "/x/", "/y/"}));
    ASSERT_TRUE(Drop(h->List(), BeforeRow(1), data, Qt::CopyAction));
    EXPECT_EQ(PathsOf(rpg),
              (std::vector<std::string>{"/g/0/", "/x/", "/y/", "/g/1/", "/g/2/", "/g/3/"}));
    EXPECT_EQ(h->form->UndoStack().count(), 2);
}
