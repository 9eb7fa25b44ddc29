/*
 * Turns the tree's selected folder and the current filter into the rows of a table, and carries
 * selection and focus across each change. ShowRowsOf builds the rows from one of three sources: a
 * plain entry count, one folder's matches, or matches from the whole tree. To keep a selection,
 * callers note the entries by pointer before the rows change and look them up in the new rows
 * afterwards. Entries added under a filter take two steps: they are created without a row, and
 * EntriesFilled gives them one once their fields can be matched. Removal under a filter collects
 * entries, folders and positions before it changes anything.
 */
#include "catalogue/ui/ProjectListController.h"

#include "catalogue/EntryChanges.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <unordered_set>

namespace velmora {

ProjectListController::ProjectListController(FolderTree& tree, QTableView& view,
                                             ProjectListModel& model, QObject* parent)
    : QObject(parent), tree_(tree), view_(view), model_(model) {
    if (view_.model() != &model_) {
        view_.setModel(&model_);
    }
    // A view makes a new selection model when it is given a model, so the signals are connected
    // only after setModel.
    Reconnect();
}

// UniqueConnection keeps a repeated call on the same selection model from doubling the signal. A
// move of the focus alone is passed on through the same signal as a change of selection.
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

// Replaces the rows and does nothing about selection or signals; both are left to the caller. With
// a filter over every folder, `folder` plays no part. A null folder gives an empty list in the
// other two cases.
void ProjectListController::ShowRowsOf(Folder* folder) {
    if (filter_.IsEmpty()) {
        int count = (folder != nullptr && folder->Items() != nullptr) ? folder->Items()->Count : 0;
        model_.ResetRows(count);
    } else if (filter_.AllFolders()) {
        std::vector<ShownEntry> shown = folded_.Shown(filter_, tree_);
        // The scope works on the finished matches and may drop or reorder them, so the rows need
        // not be in tree order after this.
        if (scope_ != nullptr) {
            scope_->Choose(shown);
        }
        model_.ResetShown(std::move(shown), true);
    } else {
        std::vector<ShownEntry> shown;
        if (folder != nullptr) {
            folded_.AppendShown(filter_, *folder, shown);
        }
        model_.ResetShown(std::move(shown), false);
    }
}

void ProjectListController::ShowFolder(Folder* folder) {
    // Rows from every folder already hold this one's; the tree's selection then only says
    // where found projects go.
    if (!(filter_.AllFolders() && model_.Filtered())) {
        ShowRowsOf(folder);
    }
    SelectPendingEntries(folder);
    emit SelectionChanged();
    emit ShownCountChanged();
}

// The request outlives this call: SelectPendingEntries leaves it in place, so a later ShowFolder
// for the same folder selects the entry again, while one for another folder drops it.
void ProjectListController::ShowEntry(Folder* folder, TCustomItem* entry) {
    pendingFolder_ = folder;
    pendingEntries_ = {entry};
    ShowFolder(folder);
}

void ProjectListController::ShowChangedEntries(Folder* folder, std::vector<TCustomItem*> entries) {
    pendingFolder_ = folder;
    pendingEntries_ = std::move(entries);
    // The noted insertion holds entries and a row number from before the change, and neither can
    // be relied on once entries are made anew.
    pendingInsert_ = {};
    // ShowFolder would keep the rows of a filter over every folder, and those may still point to
    // replaced entries. So the rows are rebuilt here directly.
    ShowRowsOf(folder);
    if (pendingEntries_.empty()) {
        pendingFolder_ = nullptr;
    } else {
        SelectPendingEntries(folder);
    }
    emit SelectionChanged();
    emit ShownCountChanged();
}

void ProjectListController::ForgetPendingEntries() {
    pendingEntries_.clear();
    pendingFolder_ = nullptr;
}

// Uses up nothing: the pending entries stay until another folder is shown or ForgetPendingEntries
// runs. The first of them takes the focus.
void ProjectListController::SelectPendingEntries(Folder* folder) {
    if (pendingEntries_.empty()) {
        return;
    }
    if (folder != pendingFolder_) {
        ForgetPendingEntries();
        return;
    }
    KeptSelection wanted;
    wanted.selected = pendingEntries_;
    wanted.focused = pendingEntries_.front();
    RestoreSelection(wanted);
}

void ProjectListController::ClearRows() {
    // The pending pointers may belong to the emptied folder, so they go before any rows are made
    // again.
    ForgetPendingEntries();
    if (model_.Filtered()) {
        ShowRowsOf(tree_.Selected()); // other folders' rows may stay
        emit ShownCountChanged();
    } else {
        model_.ResetRows(0);
    }
    emit SelectionChanged();
}

// The order matters: KeepSelection reads entries through the old rows, so it has to run before the
// filter and the rows change, and RestoreSelection needs the new rows in place.
void ProjectListController::SetFilter(EntryFilter filter, const EntryScope* scope) {
    KeptSelection kept = KeepSelection();
    filter_ = std::move(filter);
    if (filter_.Words().empty()) {
        folded_.Clear(); // made again when words are typed
    }
    // A scope is dropped unless the filter covers every folder, so the other methods need only
    // test scope_ for null.
    scope_ = filter_.AllFolders() ? scope : nullptr;
    // Its row number counts in the old rows and would put new entries in the wrong place among the
    // new ones.
    pendingInsert_ = {};
    ShowRowsOf(tree_.Selected());
    RestoreSelection(kept);
    emit SelectionChanged();
    emit ShownCountChanged();
}

void ProjectListController::ScopeChanged() {
    if (scope_ != nullptr && model_.Filtered()) {
        ShowRowsAnew();
    }
}

void ProjectListController::ShowRowsAnew() {
    KeptSelection kept = KeepSelection();
    ShowRowsOf(tree_.Selected());
    RestoreSelection(kept);
    emit SelectionChanged();
    emit ShownCountChanged();
}

ProjectListController::KeptSelection ProjectListController::KeepSelection() const {
    KeptSelection kept;
    if (!HasSelection() && FocusedRow() < 0) {
        return kept;
    }
    for (int row : SelectedRows()) {
        kept.selected.push_back(model_.EntryAt(row));
    }
    kept.focused = model_.EntryAt(FocusedRow());
    return kept;
}

// Finds the kept entries in the current rows and selects them, joining neighbours into one range.
// If they now stand in rows 2, 3, 4 and 7, the selection gets the ranges 2 to 4 and 7 to 7, not
// four single rows. With nothing kept, the view's selection is left as it is.
void ProjectListController::RestoreSelection(const KeptSelection& kept) {
    if (kept.selected.empty() && kept.focused == nullptr) {
        return;
    }
    // Entries are only compared here: one that has gone is simply not found.
    const std::unordered_set<const TCustomItem*> wanted(kept.selected.begin(), kept.selected.end());
    const int rows = model_.rowCount();
    const int lastColumn = model_.columnCount() - 1;
    QItemSelection selection;
    int runStart = -1;
    int focusedRow = -1;
    auto endRun = [&](int end) {
        if (runStart >= 0) {
            selection.select(model_.index(runStart, 0), model_.index(end - 1, lastColumn));
            runStart = -1;
        }
    };
    for (int row = 0; row < rows; ++row) {
        const TCustomItem* entry = model_.EntryAt(row);
        if (entry == kept.focused) {
            focusedRow = row;
        }
        if (wanted.count(entry) != 0) {
            if (runStart < 0) {
                runStart = row;
            }
        } else {
            endRun(row);
        }
    }
    // Closes a run that reaches the last row, where no unwanted row follows to end it.
    endRun(rows);
    QItemSelectionModel* model = view_.selectionModel();
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    if (focusedRow >= 0) {
        // NoUpdate moves the focus without touching the selection just made.
        model->setCurrentIndex(model_.index(focusedRow, 0), QItemSelectionModel::NoUpdate);
        view_.scrollTo(model_.index(focusedRow, 0));
    }
}

// Selects whole rows: first 5 and count 3 give rows 5 to 7, with the focus on 5. `count` must be
// at least 1, which both callers check.
void ProjectListController::SelectRowRange(int first, int count) {
    QItemSelectionModel* selection = view_.selectionModel();
    selection->select(QItemSelection(model_.index(first, 0),
                                     model_.index(first + count - 1, model_.columnCount() - 1)),
                      QItemSelectionModel::ClearAndSelect);
    selection->setCurrentIndex(model_.index(first, 0), QItemSelectionModel::NoUpdate);
}

void ProjectListController::FolderReordered() {
    // Without a filter the model was given only a count, which sorting leaves the same; rows from
    // every folder are not sorted by folder commands.
    if (!model_.Filtered() || filter_.AllFolders()) {
        return;
    }
    std::vector<ShownEntry> shown;
    if (Folder* folder = tree_.Selected()) {
        folded_.AppendShown(filter_, *folder, shown);
    }
    model_.ReorderShown(std::move(shown));
}

void ProjectListController::FoldersRemoved() {
    if (!model_.Filtered()) {
        return;
    }
    bool gone = false;
    const Folder* checked = nullptr;
    for (const ShownEntry& shown : model_.Shown()) {
        // The tree is asked only when the folder differs from the row above, so a long run of rows
        // from one folder costs a single lookup.
        if (shown.folder != checked) {
            checked = shown.folder;
            if (!tree_.Contains(checked)) {
                gone = true;
                break;
            }
        }
    }
    if (!gone && !filter_.AllFolders()) {
        return;
    }
    // The entries of removed folders are gone: the rows are made anew without touching them.
    ShowRowsAnew();
}

void ProjectListController::FolderRenamed() {
    model_.RefreshFolderColumn();
}

// With rows whose folders have tree orders 0, 0, 1, 3, a folder of order 1 gives row 3, and so
// does one of order 2 that has no rows yet. The search needs rows in tree order, which a scope may
// break; EntriesFilled therefore handles a scope before it calls this.
int ProjectListController::EndOfFolderRows(Folder* folder) const {
    const std::vector<ShownEntry>& shown = model_.Shown();
    if (!filter_.AllFolders()) {
        return static_cast<int>(shown.size());
    }
    // The rows are in the tree order of their folders.
    const int order = tree_.TreeOrderIndex(folder);
    auto after = std::partition_point(shown.begin(), shown.end(), [&](const ShownEntry& row) {
        return tree_.TreeOrderIndex(row.folder) <= order;
    });
    return static_cast<int>(after - shown.begin());
}

int ProjectListController::ListedCount() {
    TCustomItems* items = SelectedItems();
    return items != nullptr ? items->Count : 0;
}

std::string ProjectListController::ListedPath(int index) {
    TCustomItems* items = SelectedItems();
    TCustomItem* entry = items != nullptr ? items->GetItem(index) : nullptr;
    return entry != nullptr && index >= 0 ? entry->GetField(0) : std::string();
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
    // Under a filter no row is added yet: the entries have no fields to match until EntriesFilled
    // is called.
    if (!model_.Filtered()) {
        model_.InsertRows(model_.rowCount(), count);
    }
    return added;
}

// Shows filled entries that match the filter, either after the row noted by InsertListEntries or
// at the end of the selected folder's rows.
void ProjectListController::EntriesFilled(const std::vector<TCustomItem*>& entries) {
    // Taken and cleared before the early returns, so that one insertion cannot steer the placing
    // of a later batch.
    PendingInsert pending = std::move(pendingInsert_);
    pendingInsert_ = {};
    if (!model_.Filtered() || entries.empty()) {
        return; // the rows came with the entries
    }
    if (scope_ != nullptr) {
        // The scope decides where they stand, if anywhere.
        ShowRowsAnew();
        return;
    }
    Folder* folder = tree_.Selected();
    std::vector<ShownEntry> shown;
    for (TCustomItem* entry : entries) {
        if (entry != nullptr && filter_.Matches(*entry)) {
            shown.push_back({folder, entry});
        }
    }
    // Only the very entries of the last insertion, in the same order, count as inserted. Appended
    // ones go to the end and leave the selection alone.
    const bool inserted = !pending.entries.empty() && pending.entries == entries;
    // With afterRow 4 the new rows start at 5. The next line caps this at the row count, in case
    // the list has become shorter in the meantime.
    int row = inserted && pending.afterRow >= 0 ? pending.afterRow + 1 : EndOfFolderRows(folder);
    row = std::min(row, model_.rowCount());
    model_.InsertShown(row, shown);
    if (inserted && !shown.empty()) {
        SelectRowRange(row, static_cast<int>(shown.size()));
    }
    emit ShownCountChanged();
}

std::vector<TCustomItem*> ProjectListController::InsertListEntries(int count) {
    TCustomItems* items = SelectedItems();
    if (items == nullptr || count <= 0) {
        return {};
    }
    if (model_.Filtered()) {
        if (filter_.AllFolders()) {
            return {};
        }
        // After the entry of the first selected row, wherever it stands among the hidden ones.
        const int first = FirstSelectedRow();
        TCustomItem* anchor = first >= 0 ? model_.EntryAt(first) : nullptr;
        int position = -1;
        if (anchor != nullptr) {
            // A row number is not a folder position here. If the rows show positions 2, 5 and 9
            // and row 1 is the first selected, the anchor is at position 5 and the new entries
            // start at 6, while pendingInsert_ remembers row 1.
            std::span<TCustomItem* const> all = items->InOrder();
            auto found = std::find(all.begin(), all.end(), anchor);
            position = found != all.end() ? static_cast<int>(found - all.begin()) : -1;
        }
        std::vector<TCustomItem*> inserted =
            items->InsertItems(position >= 0 ? position : items->Count - 1, count);
        pendingInsert_ = {inserted, position >= 0 ? first : -1};
        return inserted;
    }
    // The anchor is looked up once; the new entries follow it in order.
    const int first = FirstSelectedRow();
    std::vector<TCustomItem*> inserted;
    int firstNew = 0;
    // Without a filter, row and position are the same number: first 3 and count 2 put the new
    // entries in rows 4 and 5.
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
    SelectRowRange(firstNew, count);
    return inserted;
}

std::unique_ptr<CatalogueChange>
ProjectListController::AddedEntries(const std::vector<TCustomItem*>& entries) {
    Folder* folder = tree_.Selected();
    if (entries.empty() || folder == nullptr || folder->Items() == nullptr) {
        return nullptr;
    }
    // They stand one after the other, from the first of them on.
    std::span<TCustomItem* const> all = folder->Items()->InOrder();
    auto first = std::find(all.begin(), all.end(), entries.front());
    if (first == all.end()) {
        return nullptr;
    }
    // The change is described by start and length, not by pointers: 3 entries found from position
    // 7 on cover 7 to 9. This holds only while nothing has been put between them.
    return EntriesAdded(*folder, static_cast<int>(first - all.begin()),
                        static_cast<int>(entries.size()));
}

std::unique_ptr<CatalogueChange> ProjectListController::DeleteSelectedEntries() {
    std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        return nullptr;
    }
    // The pending entries may be among those removed, and a later ShowFolder would otherwise look
    // for them.
    ForgetPendingEntries();
    if (model_.Filtered()) {
        return DeleteShownEntries(rows);
    }
    Folder* folder = tree_.Selected();
    if (folder == nullptr || folder->Items() == nullptr) {
        return nullptr;
    }
    // Unfiltered rows are folder positions, so the row numbers can be passed on as they are.
    std::unique_ptr<CatalogueChange> removal = RemoveEntries({{folder, rows}});
    RemoveRowsFromView(rows);
    Repaint();
    return removal;
}

std::unique_ptr<CatalogueChange>
ProjectListController::DeleteShownEntries(const std::vector<int>& rows) {
    // The chosen entries and the folders that hold them, taken before anything goes.
    std::unordered_set<const TCustomItem*> chosen;
    std::vector<Folder*> folders;
    for (int row : rows) {
        const ShownEntry& shown = model_.Shown()[static_cast<size_t>(row)];
        chosen.insert(shown.entry);
        if (std::find(folders.begin(), folders.end(), shown.folder) == folders.end()) {
            folders.push_back(shown.folder);
        }
    }
    // One walk per folder finds their positions; the selected folder's come first, so that
    // taking the removal back shows that folder.
    std::stable_partition(folders.begin(), folders.end(),
                          [this](const Folder* f) { return f == tree_.Selected(); });
    std::vector<std::pair<Folder*, std::vector<int>>> positions;
    for (Folder* folder : folders) {
        TCustomItems* items = folder != nullptr ? folder->Items() : nullptr;
        if (items == nullptr) {
            continue;
        }
        std::vector<int> at;
        int position = 0;
        // Walking the folder in its own order yields ascending positions, whatever order the rows
        // had.
        for (TCustomItem* entry : items->InOrder()) {
            if (chosen.count(entry) != 0) {
                at.push_back(position);
            }
            ++position;
        }
        positions.emplace_back(folder, std::move(at));
    }
    // The rows go first, so that no row is left showing an entry that is gone.
    RemoveRowsFromView(rows);
    std::unique_ptr<CatalogueChange> removal = RemoveEntries(positions);
    Repaint();
    emit ShownCountChanged();
    return removal;
}

void ProjectListController::RemoveRowsFromView(const std::vector<int>& rows) {
    // `rows` must be ascending, without duplicates and not empty. Rows 4, 5, 6 span 3 and number
    // 3, so they are one run; rows 4 and 6 span 3 but number 2.
    if (rows.back() - rows.front() + 1 == static_cast<int>(rows.size())) {
        model_.RemoveRows(rows); // one run of rows: the view moves the focus itself
    } else {
        RemoveScatteredRows(rows);
    }
}

void ProjectListController::RemoveScatteredRows(const std::vector<int>& rows) {
    // Run by run, the view would update its selection and header for every run removed,
    // each time over all of them: thousands of runs would take minutes. So the rows change as
    // one, and the focus goes where the selection model puts it when the runs go one by one:
    // a focused row that stays keeps its entry; a removed one hands the focus to the row just
    // above its run, or just below when the run starts at the top. Nothing is left selected.
    const int focused = FocusedRow();
    const int before = model_.rowCount();
    // How many removed rows lie above `row`, which is how far it moves up.
    auto removedBefore = [&rows](int row) {
        return static_cast<int>(std::lower_bound(rows.begin(), rows.end(), row) - rows.begin());
    };
    int focusEntry = focused; // the focus's row before the change, or -1
    // Widens from the focused row to its whole run. With rows 2, 3 and 7 removed and the focus on
    // 7, the focus goes to old row 6, which becomes row 4. With 0, 1 and 5 removed and the focus
    // on 0, it goes to old row 2, which becomes row 0.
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
    // The scroll position is read before the rows change and put back after, so the list does not
    // jump.
    const int scrolled = view_.verticalScrollBar()->value();
    model_.DropRows(rows);
    view_.verticalScrollBar()->setValue(scrolled);
    if (focusEntry >= 0) {
        // As when the selection model moves it: the view scrolls to it when it is out of sight.
        view_.selectionModel()->setCurrentIndex(
            model_.index(focusEntry - removedBefore(focusEntry), 0), QItemSelectionModel::NoUpdate);
    }
    // Reported explicitly, since without a focus to move no call above is certain to report the
    // lost selection.
    emit SelectionChanged();
}

int ProjectListController::RowCount() const {
    return model_.rowCount();
}

// The ranges may overlap or come in any order, so the rows are sorted and made unique. The run
// test and the binary searches of the removal depend on that.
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

// Looks only at the top of each range, so a large selection costs no walk over its rows.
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

// One range covers the whole table. An empty list returns early, as it has no last row to build
// the range from.
void ProjectListController::SelectAll() {
    int rows = model_.rowCount();
    if (rows == 0) {
        return;
    }
    QItemSelection all(model_.index(0, 0), model_.index(rows - 1, model_.columnCount() - 1));
    view_.selectionModel()->select(all, QItemSelectionModel::Select);
}

void ProjectListController::Repaint() {
    model_.RefreshRows();
    view_.viewport()->update();
}

} // namespace velmora
