#include "catalogue/ui/CatalogueTreeView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace velmora {

CatalogueTreeView::CatalogueTreeView(FolderTree& tree, QWidget* parent)
    : QTreeView(parent), tree_(tree), model_(tree) {
    setObjectName(QStringLiteral("TreeView"));
    setModel(&model_);
    setHeaderHidden(true);
    setIndentation(19);
    setRootIsDecorated(false); // no lines or buttons at the top level
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setUniformRowHeights(true);
    tree_.SetView(this);
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(50);
    connect(&settleTimer_, &QTimer::timeout, this,
            [this] { emit SelectedFolderSettled(tree_.Selected()); });
}

CatalogueTreeView::~CatalogueTreeView() {
    if (tree_.View() == this) {
        tree_.SetView(nullptr);
    }
}

void CatalogueTreeView::ScrollIntoView(Folder* folder) {
    scrollTo(model_.IndexOf(folder));
}

void CatalogueTreeView::Select(Folder* folder) {
    QModelIndex index = model_.IndexOf(folder);
    if (!index.isValid()) {
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void CatalogueTreeView::StartEditing(Folder* folder) {
    QModelIndex index = model_.IndexOf(folder);
    if (index.isValid()) {
        // edit() respects the model's flags, so the top folder's veto covers this way too.
        edit(index);
    }
}

void CatalogueTreeView::Expand(Folder* folder) {
    folder->Expanded = true;
    expand(model_.IndexOf(folder));
}

Folder* CatalogueTreeView::FolderAtPoint(const QPoint& viewportPoint) const {
    return model_.FolderAt(indexAt(viewportPoint));
}

void CatalogueTreeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // A right click names the popup's folder and leaves the selection alone.
        rightClicked_ = FolderAtPoint(event->position().toPoint());
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void CatalogueTreeView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        emit RenameKeyPressed();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CatalogueTreeView::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Mouse) {
        rightClicked_ = nullptr; // the menu key: the popup works on the selected folder
    }
    emit PopupRequested(event->globalPos());
    rightClicked_ = nullptr;
    event->accept();
}

void CatalogueTreeView::selectionChanged(const QItemSelection& selected,
                                         const QItemSelection& deselected) {
    QTreeView::selectionChanged(selected, deselected);
    Folder* previous = tree_.Selected();
    QModelIndexList rows = selectionModel()->selectedIndexes();
    Folder* current = rows.isEmpty() ? nullptr : model_.FolderAt(rows.first());
    if (current == nullptr && previous != nullptr && tree_.Contains(previous)) {
        // Qt may drop the selection for a moment (a removed row); the tree keeps its own.
        current = tree_.Selected();
    }
    tree_.SetSelected(current);
    model_.SelectionChanged(previous, current);
    settleTimer_.start();
}

} // namespace velmora
