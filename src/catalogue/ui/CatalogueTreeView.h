#pragma once
// The folder tree's view: a QTreeView over FolderTreeModel that carries out the tree's view
// requests, reports the selected folder 50 ms after the selection settles, lets a right click
// name the popup's folder without moving the selection, keeps Del for its own folders, and
// tells and restores which folders are expanded.
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <vector>

#include "catalogue/ui/FolderTreeModel.h"

class QLineEdit;

namespace velmora {

class CatalogueTreeView : public QTreeView, public FolderTreeView {
    Q_OBJECT
public:
    CatalogueTreeView(FolderTree& tree, QWidget* parent = nullptr);
    ~CatalogueTreeView() override;

    FolderTreeModel& Model() { return model_; }
    FolderTree& Tree() { return tree_; }

    // FolderTreeView
    void ScrollIntoView(Folder* folder) override;
    void Select(Folder* folder) override;
    void StartEditing(Folder* folder) override;
    // In-place editing of a folder's name that starts with this text, all of it selected.
    void StartEditingWithText(Folder* folder, const QString& text);
    void Expand(Folder* folder) override;

    // Tree-order positions of the expanded folders that have subfolders, ascending.
    std::vector<int> ExpandedFolderIndexes() const;
    // Expands exactly the folders at these tree-order positions (positions outside the tree
    // are passed over) and collapses every other folder, except those that the selected
    // folder lies in: it stays in view.
    void SetExpandedFolderIndexes(const std::vector<int>& indexes);

    // Dragging folders and dropping onto them: what a drop may do (the model's rule) and what
    // starts a drag of the selected folder.
    void EnableDragAndDrop(DropRule rule, std::function<void()> startDrag);

    // The folder under a point of the viewport, or nullptr.
    Folder* FolderAtPoint(const QPoint& viewportPoint) const;
    // The folder under the mouse at the last right click on a folder, else nullptr; valid
    // while the popup menu that click opened is being prepared.
    Folder* RightClickedFolder() const { return rightClicked_; }

signals:
    // TreeViewChange: the selected folder, 50 ms after the selection settled.
    void SelectedFolderSettled(velmora::Folder* folder);
    // F2 in the tree (TreeViewKeyDown).
    void RenameKeyPressed();
    // Del in the tree: the selected folder is to be deleted, never the list's entries.
    void DeleteKeyPressed();
    // A request for the popup menu at a global position (right click or menu key).
    void PopupRequested(const QPoint& globalPosition);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    // The in-place editor of a folder's name while one is open.
    QLineEdit* OpenEditor() const;

    FolderTree& tree_;
    FolderTreeModel model_;
    QTimer settleTimer_;
    Folder* rightClicked_ = nullptr;
    std::function<void()> startDrag_;
};

} // namespace velmora
