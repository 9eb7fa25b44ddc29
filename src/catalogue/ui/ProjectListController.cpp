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
    TCustomItems* items = SelectedItems();
    if (items == nullptr) {
        return nullptr;
    }
    TCustomItem* entry = items->AddItem();
    model_.InsertRow(model_.rowCount());
    return entry;
}

TCustomItem* ProjectListController::InsertListEntry() {
    TCustomItems* items = SelectedItems();
    if (items == nullptr) {
        return nullptr;
    }
    int first = FirstSelectedRow();
    if (first < 0 || first >= items->Count) {
        TCustomItem* entry = items->AddItem();
        model_.InsertRow(model_.rowCount());
        return entry;
    }
    TCustomItem* entry = items->InsertItem(items->GetItem(first));
    // Qt moves the selection of later rows down with the new row; the list keeps selection and
    // focus on their row positions instead.
    std::vector<int> selected = SelectedRows();
    int focused = FocusedRow();
    model_.InsertRow(first + 1);
    QItemSelectionModel* selection = view_.selectionModel();
    QItemSelection restored;
    for (size_t i = 0; i < selected.size();) {
        size_t j = i;
        while (j + 1 < selected.size() && selected[j + 1] == selected[j] + 1) {
            ++j;
        }
        restored.select(model_.index(selected[i], 0), model_.index(selected[j], 1));
        i = j + 1;
    }
    selection->select(restored, QItemSelectionModel::ClearAndSelect);
    if (focused >= 0) {
        selection->setCurrentIndex(model_.index(focused, 0), QItemSelectionModel::NoUpdate);
    }
    return entry;
}

void ProjectListController::DeleteSelectedEntries() {
    TCustomItems* items = SelectedItems();
    std::vector<int> rows = SelectedRows();
    if (items == nullptr || rows.empty()) {
        return;
    }
    // From the highest row down, so that each index still names the entry its row showed.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < items->Count) {
            items->DeleteItem(*it);
        }
    }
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
