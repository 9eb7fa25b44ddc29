#include "catalogue/ui/CatalogueTreeView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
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
    // The folders keep whether they are open, so that one brought back by an undo opens as it
    // was.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (Folder* folder = model_.FolderAt(index)) {
            folder->Expanded = true;
        }
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (Folder* folder = model_.FolderAt(index)) {
            folder->Expanded = false;
        }
    });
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
        // The whole name selected: typing replaces it (a new folder's name above all).
        if (QLineEdit* editor = OpenEditor()) {
            editor->selectAll();
        }
    }
}

QLineEdit* CatalogueTreeView::OpenEditor() const {
    if (state() != QAbstractItemView::EditingState) {
        return nullptr;
    }
    for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>()) {
        if (!editor->isHidden()) {
            return editor;
        }
    }
    return nullptr;
}

void CatalogueTreeView::StartEditingWithText(Folder* folder, const QString& text) {
    StartEditing(folder);
    if (QLineEdit* editor = OpenEditor()) {
        editor->setText(text);
        editor->selectAll();
    }
}

void CatalogueTreeView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QList<int>& roles) {
    QTreeView::dataChanged(topLeft, bottomRight, roles);
    // A change of the folder being edited (its pictures, set just after a new folder's editing
    // began) puts its name into the editor anew: the name stays selected.
    QLineEdit* editor = OpenEditor();
    if (editor != nullptr && topLeft == bottomRight &&
        editor->text() == topLeft.data(Qt::EditRole).toString()) {
        editor->selectAll();
    }
}

void CatalogueTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Tab and Shift+Tab end the editing of one name; they do not go on to the next folder's.
    if (hint == QAbstractItemDelegate::EditNextItem ||
        hint == QAbstractItemDelegate::EditPreviousItem) {
        hint = QAbstractItemDelegate::NoHint;
    }
    QTreeView::closeEditor(editor, hint);
}

void CatalogueTreeView::Expand(Folder* folder) {
    folder->Expanded = true;
    expand(model_.IndexOf(folder));
}

std::vector<int> CatalogueTreeView::ExpandedFolderIndexes() const {
    std::vector<int> indexes;
    int position = 0;
    for (Folder* folder : tree_.InTreeOrder()) {
        if (folder->ChildCount() > 0 && isExpanded(model_.IndexOf(folder))) {
            indexes.push_back(position);
        }
        ++position;
    }
    return indexes;
}

void CatalogueTreeView::SetExpandedFolderIndexes(const std::vector<int>& indexes) {
    std::vector<Folder*> folders = tree_.InTreeOrder();
    std::vector<bool> expanded(folders.size(), false);
    for (int index : indexes) {
        if (index >= 0 && static_cast<size_t>(index) < folders.size()) {
            expanded[static_cast<size_t>(index)] = true;
        }
    }
    for (size_t i = 0; i < folders.size(); ++i) {
        folders[i]->Expanded = expanded[i];
        setExpanded(model_.IndexOf(folders[i]), expanded[i]);
    }
    // The selected folder stays in view: the folders it lies in open again. (The view would
    // do so anyway when it is first shown.)
    if (Folder* selected = tree_.Selected()) {
        scrollTo(model_.IndexOf(selected));
    }
}

void CatalogueTreeView::EnableDragAndDrop(DropRule rule, std::function<void()> startDrag) {
    model_.SetDropRule(std::move(rule));
    startDrag_ = std::move(startDrag);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    // A folder closed under the pointer opens while something is held over it.
    setAutoExpandDelay(700);
}

void CatalogueTreeView::startDrag(Qt::DropActions) {
    // The drop carries the move out; what the drag reports afterwards changes nothing more.
    if (startDrag_) {
        startDrag_();
    }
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

bool CatalogueTreeView::event(QEvent* event) {
    // Del is also the shortcut of the Edit menu's entry deletion; while the tree has the focus
    // the key is the tree's, so that it can never delete list entries the user does not see
    // as chosen.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    // A name editor opened while another window had the keyboard (the refusal's message box)
    // takes it once this window is active again, so typing goes on where it stopped.
    if (event->type() == QEvent::WindowActivate) {
        if (QLineEdit* editor = OpenEditor()) {
            editor->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
    return QTreeView::event(event);
}

void CatalogueTreeView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // As the menu key: the popup works on the selected folder, shown beside it.
        rightClicked_ = nullptr;
        const QModelIndex current = model_.IndexOf(tree_.Selected());
        const QPoint at = current.isValid() ? visualRect(current).center() : QPoint(8, 8);
        emit PopupRequested(viewport()->mapToGlobal(at));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        emit RenameKeyPressed();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit DeleteKeyPressed();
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
