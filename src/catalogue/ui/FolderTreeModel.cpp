/*
 * Presents the folder tree to Qt's item views without copying it: every valid index carries its
 * folder's pointer, and rows, parents and names are read from the tree when a view asks. Changes
 * of shape arrive from the tree as Begin and End pairs and become Qt's matching row calls, which
 * keeps views and persistent indexes in step. Renames and drops travel the other way, to callbacks
 * installed from outside; the model itself alters no folder.
 */
#include "catalogue/ui/FolderTreeModel.h"

#include "common/ui/QtText.h"

namespace velmora {

FolderTreeModel::FolderTreeModel(FolderTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree) {
    tree_.SetObserver(this);
}

FolderTreeModel::~FolderTreeModel() {
    // Calls into the tree once more, so the tree has to outlive the model.
    tree_.SetObserver(nullptr);
}

void FolderTreeModel::SetImageList(const QList<QIcon>& images) {
    images_ = images;
}

void FolderTreeModel::SetEditingRule(std::function<bool(Folder*)> allowEditing) {
    allowEditing_ = std::move(allowEditing);
}

void FolderTreeModel::SetEditedHandler(std::function<void(Folder*, const QString&)> edited) {
    edited_ = std::move(edited);
}

Folder* FolderTreeModel::FolderAt(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Folder*>(index.internalPointer()) : nullptr;
}

// The row is asked of the folder on each call, so an index holds only until the tree's shape next
// changes. Null gives the invalid index, which Qt takes as the root, so the parent of a top-level
// folder needs no special case.
QModelIndex FolderTreeModel::IndexOf(const Folder* folder) const {
    if (folder == nullptr) {
        return {};
    }
    return createIndex(folder->Row(), 0, const_cast<Folder*>(folder));
}

void FolderTreeModel::SelectionChanged(Folder* previous, Folder* current) {
    for (Folder* f : {previous, current}) {
        // IndexOf calls into the folder, so one that has left the tree must be skipped first.
        if (f != nullptr && tree_.Contains(f)) {
            QModelIndex i = IndexOf(f);
            emit dataChanged(i, i, {Qt::DecorationRole});
        }
    }
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0) {
        return {};
    }
    // An invalid parent becomes a null folder here, which stands for the top level. A row without
    // a child yields an invalid index.
    Folder* child = tree_.ChildAt(FolderAt(parent), row);
    return child == nullptr ? QModelIndex() : createIndex(row, 0, child);
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    Folder* folder = FolderAt(child);
    if (folder == nullptr || folder->Parent() == nullptr) {
        return {};
    }
    return IndexOf(folder->Parent());
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children.
    if (parent.isValid() && parent.column() != 0) {
        return 0;
    }
    return tree_.ChildCount(FolderAt(parent));
}

int FolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    Folder* folder = FolderAt(index);
    if (folder == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ToQString(folder->Name);
    case Qt::DecorationRole: {
        int picture = folder == tree_.Selected() ? folder->SelectedIndex : folder->ImageIndex;
        // An image index outside the list shows no picture: with three images, -1 and 3 both fall
        // through to the empty value.
        if (picture >= 0 && picture < images_.size()) {
            return images_[picture];
        }
        return {};
    }
    default:
        return {};
    }
}

bool FolderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    Folder* folder = FolderAt(index);
    if (folder == nullptr || role != Qt::EditRole) {
        return false;
    }
    // The handler decides whether the name is stored, so true means that the text was passed on,
    // not that it was accepted. No dataChanged is emitted here; FolderChanged does that.
    if (edited_) {
        edited_(folder, value.toString());
    }
    return true;
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
    Folder* folder = FolderAt(index);
    if (folder == nullptr) {
        // The space below the folders takes drops too (a folder to the top level).
        return drop_.decide ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    }
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without a rule every folder is editable; protecting the top folder is the rule's task.
    if (!allowEditing_ || allowEditing_(folder)) {
        result |= Qt::ItemIsEditable;
    }
    if (drop_.decide) {
        result |= Qt::ItemIsDropEnabled;
        if (folder != tree_.First()) {
            result |= Qt::ItemIsDragEnabled; // the top folder stays where it is
        }
    }
    return result;
}

QStringList FolderTreeModel::mimeTypes() const {
    return drop_.types;
}

Qt::DropActions FolderTreeModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions FolderTreeModel::supportedDragActions() const {
    return Qt::MoveAction;
}

// Asks the same rule as dropMimeData; the last argument, false here, makes it a question, while
// true carries the drop out. Row is -1 when the pointer is on the parent itself rather than
// between its children.
bool FolderTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                      const QModelIndex& parent) const {
    return drop_.decide && data != nullptr && drop_.decide(*data, action, row, parent, false);
}

bool FolderTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                   const QModelIndex& parent) {
    return drop_.decide && data != nullptr && drop_.decide(*data, action, row, parent, true);
}

// Qt requires this call before the tree changes and EndInsertFolder after it. A null parent means
// the top level.
void FolderTreeModel::BeginInsertFolder(Folder* parent, int row) {
    beginInsertRows(IndexOf(parent), row, row);
}

void FolderTreeModel::EndInsertFolder() {
    endInsertRows();
}

void FolderTreeModel::BeginRemoveFolder(Folder* parent, int row) {
    beginRemoveRows(IndexOf(parent), row, row);
}

void FolderTreeModel::EndRemoveFolder() {
    endRemoveRows();
}

// Qt counts toRow before the folder is taken out: moving row 1 behind row 3 of the same parent
// needs toRow 4. It refuses a move to the folder's own place (toRow 1 or 2 here), so such a move
// must not be announced.
void FolderTreeModel::BeginMoveFolder(Folder* fromParent, int fromRow, Folder* toParent,
                                      int toRow) {
    beginMoveRows(IndexOf(fromParent), fromRow, fromRow, IndexOf(toParent), toRow);
}

void FolderTreeModel::EndMoveFolder() {
    endMoveRows();
}

void FolderTreeModel::FolderChanged(Folder* folder) {
    QModelIndex i = IndexOf(folder);
    // Without a list of roles, views take both name and picture as changed.
    emit dataChanged(i, i);
}

} // namespace velmora
