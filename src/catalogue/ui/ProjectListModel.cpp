#include "catalogue/ui/ProjectListModel.h"

#include "catalogue/ProjectOrder.h"
#include "catalogue/ui/EntryDecorations.h"
#include "common/ui/QtText.h"

namespace velmora {

ProjectListModel::ProjectListModel(FolderTree& tree, QObject* parent)
    : QAbstractTableModel(parent), tree_(tree) {}

TCustomItem* ProjectListModel::EntryAt(int row) const {
    Folder* folder = tree_.Selected();
    if (folder == nullptr || folder->Items() == nullptr || row < 0) {
        return nullptr;
    }
    return folder->Items()->GetItem(row);
}

void ProjectListModel::ResetRows(int count) {
    beginResetModel();
    rows_ = count;
    endResetModel();
}

void ProjectListModel::InsertRows(int row, int count) {
    if (count <= 0) {
        return;
    }
    beginInsertRows({}, row, row + count - 1);
    rows_ += count;
    endInsertRows();
}

void ProjectListModel::RemoveRows(const std::vector<int>& rows) {
    // From the last to the first, joining neighbours, so each removal keeps the others' rows.
    size_t i = rows.size();
    while (i > 0) {
        int last = rows[i - 1];
        int first = last;
        --i;
        while (i > 0 && rows[i - 1] == first - 1) {
            first = rows[i - 1];
            --i;
        }
        beginRemoveRows({}, first, last);
        rows_ -= last - first + 1;
        endRemoveRows();
    }
}

void ProjectListModel::RefreshRows() {
    if (rows_ > 0) {
        emit dataChanged(index(0, 0), index(rows_ - 1, 1), {Qt::DisplayRole});
    }
}

int ProjectListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ProjectListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ProjectListModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::DecorationRole || role == Qt::ForegroundRole || role == Qt::ToolTipRole) {
        TCustomItem* entry = decorations_ != nullptr ? EntryAt(index.row()) : nullptr;
        return entry != nullptr ? decorations_->EntryData(*entry, index.column(), role)
                                : QVariant();
    }
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    // ProjectListData: a row without an entry stays blank.
    TCustomItem* entry = EntryAt(index.row());
    if (entry == nullptr) {
        return {};
    }
    if (index.column() == PathColumn) {
        return ToQString(entry->GetField(0));
    }
    return TitleToQString(entry->GetField(1));
}

QVariant ProjectListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case PathColumn:
        return QStringLiteral("プロジェクトパス");
    case TitleColumn:
        return QStringLiteral("タイトル");
    default:
        return {};
    }
}

} // namespace velmora
