/*
 * Feeds the entries of the selected folder, or a filter's entries, to a Qt table view, and passes
 * drops on to a rule. Reads go from an index through EntryAt to the entry, then to its fields, the
 * decorations or the extra columns. rows_ is the count the views are told, and while filtered_ is
 * set it must equal the size of shown_. It changes only between a begin and an end notice, since
 * Qt's views and selections adjust their own indexes from those pairs.
 */
#include "catalogue/ui/ProjectListModel.h"

#include "catalogue/ProjectOrder.h"
#include "catalogue/ui/EntryColumns.h"
#include "catalogue/ui/EntryDecorations.h"
#include "catalogue/ui/ShownFields.h"
#include "common/ui/QtText.h"

namespace velmora {

ProjectListModel::ProjectListModel(FolderTree& tree, QObject* parent)
    : QAbstractTableModel(parent), tree_(tree) {}

TCustomItem* ProjectListModel::EntryAt(int row) const {
    if (filtered_) {
        return row >= 0 && static_cast<size_t>(row) < shown_.size()
                   ? shown_[static_cast<size_t>(row)].entry
                   : nullptr;
    }
    // Asked of the tree at each call, so the answer follows the tree's selection even before the
    // row count has been reset to match.
    Folder* folder = tree_.Selected();
    if (folder == nullptr || folder->Items() == nullptr || row < 0) {
        return nullptr;
    }
    return folder->Items()->GetItem(row);
}

Folder* ProjectListModel::FolderAt(int row) const {
    if (filtered_) {
        return row >= 0 && static_cast<size_t>(row) < shown_.size()
                   ? shown_[static_cast<size_t>(row)].folder
                   : nullptr;
    }
    return row >= 0 && row < rows_ ? tree_.Selected() : nullptr;
}

// Walks the rows from the top, so the cost grows with the list. Entries are compared by address
// and never read, so a pointer to an entry that has left the list just gives -1.
int ProjectListModel::RowOfEntry(const TCustomItem* entry) const {
    if (entry == nullptr) {
        return -1;
    }
    if (filtered_) {
        for (size_t row = 0; row < shown_.size(); ++row) {
            if (shown_[row].entry == entry) {
                return static_cast<int>(row);
            }
        }
        return -1;
    }
    Folder* folder = tree_.Selected();
    if (folder == nullptr || folder->Items() == nullptr) {
        return -1;
    }
    int row = 0;
    for (const TCustomItem* i = folder->Items()->Head.Next; i != nullptr; i = i->Next, ++row) {
        if (i == entry) {
            return row;
        }
    }
    return -1;
}

void ProjectListModel::SetExtraColumns(EntryColumns* columns) {
    beginResetModel();
    extra_ = columns;
    endResetModel();
}

// With two columns of the list's own, extra column 1 is table column 3. columnCount asks extra_
// for its count each time, so `change` has to alter it between the two notices and not earlier.
void ProjectListModel::InsertExtraColumn(int column, const std::function<void()>& change) {
    const int at = BaseColumnCount() + column;
    beginInsertColumns({}, at, at);
    change();
    endInsertColumns();
}

void ProjectListModel::RemoveExtraColumn(int column, const std::function<void()>& change) {
    const int at = BaseColumnCount() + column;
    beginRemoveColumns({}, at, at);
    change();
    endRemoveColumns();
}

// Flag, list and count change inside one reset, because leaving the filter may also take the
// folder column away, and the extra columns then start at 2 instead of 3.
void ProjectListModel::ResetRows(int count) {
    beginResetModel();
    filtered_ = false;
    showsFolders_ = false;
    // Swapping with an empty vector also gives back the memory, which clear() would keep.
    std::vector<ShownEntry>().swap(shown_);
    rows_ = count;
    endResetModel();
}

void ProjectListModel::ResetShown(std::vector<ShownEntry> shown, bool showsFolders) {
    beginResetModel();
    filtered_ = true;
    showsFolders_ = showsFolders;
    shown_ = std::move(shown);
    rows_ = static_cast<int>(shown_.size());
    endResetModel();
}

void ProjectListModel::ReorderShown(std::vector<ShownEntry> shown) {
    // Only the sizes are compared; that the entries are the same ones is up to the caller. The
    // fallback is a full reset, which also turns the filter mode on.
    if (!filtered_ || shown.size() != shown_.size()) {
        ResetShown(std::move(shown), showsFolders_);
        return;
    }
    // Without a reset, selection and current index stay at their row numbers, while other entries
    // may now appear there.
    shown_ = std::move(shown);
    RefreshRows();
}

void ProjectListModel::InsertRows(int row, int count) {
    if (count <= 0) {
        return;
    }
    // The last row is inclusive: 2 rows from row 3 on are announced as 3 to 4.
    beginInsertRows({}, row, row + count - 1);
    rows_ += count;
    endInsertRows();
}

void ProjectListModel::InsertShown(int row, const std::vector<ShownEntry>& entries) {
    if (!filtered_ || entries.empty()) {
        return;
    }
    const int count = static_cast<int>(entries.size());
    beginInsertRows({}, row, row + count - 1);
    shown_.insert(shown_.begin() + row, entries.begin(), entries.end());
    rows_ += count;
    endInsertRows();
}

// `rows` must ascend without repeats. For 2, 3, 4, 7 the loop first removes 7 alone, then 2 to 4
// as one run, so rows_ falls by 1 and then by 3.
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
        if (filtered_) {
            shown_.erase(shown_.begin() + first, shown_.begin() + last + 1);
        }
        rows_ -= last - first + 1;
        endRemoveRows();
    }
}

// Needs ascending rows without repeats: the filtered pass moves on in `rows` only at a match, and
// the other branch subtracts the plain count. With 5 rows and 1, 3 named, rows 0, 2, 4 move to
// places 0 to 2.
void ProjectListModel::DropRows(const std::vector<int>& rows) {
    beginResetModel();
    if (filtered_) {
        // One pass over the rows, keeping those not named.
        size_t kept = 0;
        size_t next = 0;
        for (size_t row = 0; row < shown_.size(); ++row) {
            if (next < rows.size() && static_cast<size_t>(rows[next]) == row) {
                ++next;
                continue;
            }
            shown_[kept++] = shown_[row];
        }
        shown_.resize(kept);
        rows_ = static_cast<int>(kept);
    } else {
        rows_ -= static_cast<int>(rows.size());
    }
    endResetModel();
}

void ProjectListModel::RefreshRows() {
    if (rows_ > 0) {
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), {Qt::DisplayRole});
    }
}

void ProjectListModel::RefreshFolderColumn() {
    if (showsFolders_ && rows_ > 0) {
        emit dataChanged(index(0, FolderColumn), index(rows_ - 1, FolderColumn), {Qt::DisplayRole});
    }
}

Qt::ItemFlags ProjectListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        // Drops land between rows (or below the last), never on a row.
        return drop_.decide ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    }
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (drop_.decide) {
        result |= Qt::ItemIsDragEnabled;
    }
    return result;
}

QStringList ProjectListModel::mimeTypes() const {
    return drop_.types;
}

Qt::DropActions ProjectListModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions ProjectListModel::supportedDragActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

bool ProjectListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                       const QModelIndex& parent) const {
    // The last argument tells the rule whether to act: false here only asks, true in dropMimeData
    // carries the drop out.
    return drop_.decide && data != nullptr && drop_.decide(*data, action, row, parent, false);
}

bool ProjectListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                    const QModelIndex& parent) {
    return drop_.decide && data != nullptr && drop_.decide(*data, action, row, parent, true);
}

int ProjectListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ProjectListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : BaseColumnCount() + (extra_ != nullptr ? extra_->Count() : 0);
}

QVariant ProjectListModel::data(const QModelIndex& index, int role) const {
    const int base = BaseColumnCount();
    // Extra columns answer only for text and alignment. Their other roles go on to the decorations
    // below, which get the table's column number, not the extra one.
    if (extra_ != nullptr && index.column() >= base &&
        (role == Qt::DisplayRole || role == Qt::TextAlignmentRole)) {
        TCustomItem* entry = EntryAt(index.row());
        return entry != nullptr ? extra_->Data(*entry, index.column() - base, role) : QVariant();
    }
    if (role == Qt::DecorationRole || role == Qt::ForegroundRole || role == Qt::ToolTipRole ||
        role == Qt::FontRole || role == Qt::BackgroundRole) {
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
    switch (index.column()) {
    case PathColumn:
        return ShownPath(entry->GetField(0));
    case TitleColumn:
        return ShownTitle(entry->GetField(1));
    case FolderColumn: {
        Folder* folder = FolderAt(index.row());
        return folder != nullptr ? ToQString(folder->Name) : QString();
    }
    default:
        return {};
    }
}

QVariant ProjectListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    // Comes before the role test, so extra columns are asked for every role, while the list's own
    // headers give only their text.
    if (extra_ != nullptr && section >= BaseColumnCount()) {
        return extra_->HeaderData(section - BaseColumnCount(), role);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case PathColumn:
        return QStringLiteral("プロジェクトパス");
    case TitleColumn:
        return QStringLiteral("タイトル");
    case FolderColumn:
        return QStringLiteral("フォルダ");
    default:
        return {};
    }
}

} // namespace velmora
