#include "catalogue/ui/ProjectListController.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

namespace velmora {

ProjectListController::ProjectListController(FolderTree& tree, QTableView& view,
                                             ProjectListModel& model, QObject* parent)
    : QObject(parent), tree_(tree), view_(view), model_(model) {
    if (view_.model() != &model_) {
        view_.setModel(&model_);
    }
    Reconnect();
}

void ProjectListController::Reconnect() {
    QItemSelectionModel* selection = view_.selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this,
            &ProjectListController::SelectionChanged, Qt::UniqueConnection);
    connect(selection, &QItemSelectionModel::currentChanged, this,
            &ProjectListController::SelectionChanged, Qt::UniqueConnection);
}

TCustomItems* ProjectListController::SelectedItems() const {
    Folder* folder = tree_.Selected();
    return folder == nullptr ? nullptr : folder->Items();
}

void ProjectListController::ShowFolder(Folder* folder) {
    int count = (folder != nullptr && folder->Items() != nullptr) ? folder->Items()->Count : 0;
    model_.ResetRows(count);
    emit SelectionChanged();
}

void ProjectListController::ClearRows() {
    model_.ResetRows(0);
    emit SelectionChanged();
}

TCustomItem* ProjectListController::AppendListEntry() {
    std::vector<TCustomItem*> added = AppendListEntries(1);
    return added.empty() ? nullptr : added.front();
}

std::vector<TCustomItem*> ProjectListController::AppendListEntries(int count) {
    TCustomItems* items = SelectedItems();
    std::vector<TCustomItem*> added;
    if (items == nullptr || count <= 0) {
        return added;
    }
    added.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        added.push_back(items->AddItem());
    }
    model_.InsertRows(model_.rowCount(), count);
    return added;
}

std::vector<TCustomItem*> ProjectListController::InsertListEntries(int count) {
    TCustomItems* items = SelectedItems();
    if (items == nullptr || count <= 0) {
        return {};
    }
    // The anchor is looked up once; the new entries follow it in order.
    const int first = FirstSelectedRow();
    std::vector<TCustomItem*> inserted;
    int firstNew = 0;
    if (first >= 0 && first < items->Count) {
        inserted = items->InsertItems(first, count);
        firstNew = first + 1;
    } else {
        inserted = items->InsertItems(items->Count - 1, count);
        firstNew = model_.rowCount();
    }
    model_.InsertRows(firstNew, count);
    // The pasted entries become the selection, so that a following command works on them
    // and not on whatever the old row positions now show.
    QItemSelectionModel* selection = view_.selectionModel();
    selection->select(QItemSelection(model_.index(firstNew, 0),
                                     model_.index(firstNew + count - 1, model_.columnCount() - 1)),
                      QItemSelectionModel::ClearAndSelect);
    selection->setCurrentIndex(model_.index(firstNew, 0), QItemSelectionModel::NoUpdate);
    return inserted;
}

void ProjectListController::DeleteSelectedEntries() {
    TCustomItems* items = SelectedItems();
    std::vector<int> rows = SelectedRows();
    if (items == nullptr || rows.empty()) {
        return;
    }
    items->DeleteItems(rows);
    model_.RemoveRows(rows);
    Repaint();
}

int ProjectListController::RowCount() const {
    return model_.rowCount();
}

std::string ProjectListController::RowPath(int row) {
    TCustomItem* entry = model_.EntryAt(row);
    return entry != nullptr ? entry->GetField(0) : std::string();
}

std::vector<int> ProjectListController::SelectedRows() const {
    std::vector<int> rows;
    const QItemSelection selection = view_.selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            rows.push_back(r);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool ProjectListController::HasSelection() const {
    return view_.selectionModel()->hasSelection();
}

int ProjectListController::SelectedCount() const {
    return static_cast<int>(SelectedRows().size());
}

int ProjectListController::FirstSelectedRow() const {
    int first = -1;
    const QItemSelection selection = view_.selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        if (first < 0 || range.top() < first) {
            first = range.top();
        }
    }
    return first;
}

int ProjectListController::FocusedRow() const {
    QModelIndex current = view_.selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ProjectListController::SelectAll() {
    int rows = model_.rowCount();
    if (rows == 0) {
        return;
    }
    QItemSelection all(model_.index(0, 0), model_.index(rows - 1, 1));
    view_.selectionModel()->select(all, QItemSelectionModel::Select);
}

void ProjectListController::Repaint() {
    model_.RefreshRows();
    view_.viewport()->update();
}

} // namespace velmora
