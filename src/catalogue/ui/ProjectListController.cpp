#include "catalogue/ui/ProjectListController.h"

#include <QItemSelectionModel>
#include <QScrollBar>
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
    if (rows.back() - rows.front() + 1 == static_cast<int>(rows.size())) {
        model_.RemoveRows(rows); // one run of rows: the view moves the focus itself
    } else {
        RemoveScatteredRows(rows);
    }
    Repaint();
}

void ProjectListController::RemoveScatteredRows(const std::vector<int>& rows) {
    // Run by run, the view would update its selection and header for every run removed,
    // each time over all of them: thousands of runs would take minutes. So the rows change as
    // one, and the focus goes where the selection model puts it when the runs go one by one:
    // a focused row that stays keeps its entry; a removed one hands the focus to the row just
    // above its run, or just below when the run starts at the top. Nothing is left selected.
    const int focused = FocusedRow();
    const int before = model_.rowCount();
    const int remaining = before - static_cast<int>(rows.size());
    auto removedBefore = [&rows](int row) {
        return static_cast<int>(std::lower_bound(rows.begin(), rows.end(), row) - rows.begin());
    };
    int focusEntry = focused; // the focus's row before the change, or -1
    if (focused >= 0 && std::binary_search(rows.begin(), rows.end(), focused)) {
        auto first = std::lower_bound(rows.begin(), rows.end(), focused);
        auto last = first;
        while (first != rows.begin() && *(first - 1) == *first - 1) {
            --first;
        }
        while (last + 1 != rows.end() && *(last + 1) == *last + 1) {
            ++last;
        }
        focusEntry = *first > 0 ? *first - 1 : (*last + 1 < before ? *last + 1 : -1);
    }
    const int scrolled = view_.verticalScrollBar()->value();
    model_.ResetRows(remaining);
    view_.verticalScrollBar()->setValue(scrolled);
    if (focusEntry >= 0) {
        // As when the selection model moves it: the view scrolls to it when it is out of sight.
        view_.selectionModel()->setCurrentIndex(
            model_.index(focusEntry - removedBefore(focusEntry), 0), QItemSelectionModel::NoUpdate);
    }
    emit SelectionChanged();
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
