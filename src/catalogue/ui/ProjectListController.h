#pragma once
// The project list's rows and selection, and the row operations through which the other
// commands add entries to and remove entries from the selected folder while keeping the rows
// in step with its entries. Selection and focus belong to row positions; only inserted entries
// take the selection over. Each operation changes the rows once, however many entries it adds
// or removes.
//
// Without a filter the rows are the selected folder's entries, row count = Count. With one,
// they are the entries the filter shows, and every operation works on the entries of the rows
// the user sees: removal takes exactly those entries out of their folders, new entries go where
// the rows say and show when the filter holds them. A new filter keeps the selected entries
// selected where they are still shown.
#include <QObject>
#include <vector>

#include "catalogue/CatalogueChange.h"
#include "catalogue/EntryFilter.h"
#include "catalogue/FoldedFolders.h"
#include "catalogue/FolderTree.h"
#include "catalogue/ui/EntryScope.h"
#include "catalogue/ui/ProjectListModel.h"
#include "search/FoundProjectTarget.h"

class QTableView;

namespace velmora {

class ProjectListController : public QObject, public FoundProjectTarget {
    Q_OBJECT
public:
    ProjectListController(FolderTree& tree, QTableView& view, ProjectListModel& model,
                          QObject* parent = nullptr);

    // The tree reports a newly selected folder: all rows go, the rows become its entries (those
    // the filter shows). While the filter looks at every folder, the rows stay as they are.
    void ShowFolder(Folder* folder);
    // The selected folder's list was emptied in place: the rows follow.
    void ClearRows();

    // A new entry with no fields at the end of the selected folder; one more row.
    TCustomItem* AppendListEntry();
    // `count` new entries with no fields at the end, in order; the rows follow as one change
    // (with a filter: once EntriesFilled has seen them filled).
    std::vector<TCustomItem*> AppendListEntries(int count) override;
    // New entries of AppendListEntries or InsertListEntries have their fields: with a filter,
    // those it holds show, in one change; inserted ones then take the selection.
    void EntriesFilled(const std::vector<TCustomItem*>& entries) override;
    bool HasFolder() override { return SelectedItems() != nullptr; }
    // The search's duplicate test: every entry of the selected folder, shown or not.
    int ListedCount() override;
    std::string ListedPath(int index) override;
    // `count` new entries with no fields, in order, directly after the entry of the first
    // selected row, or at the end when no row is selected; the rows follow as one change.
    // Afterwards the new rows are the selected ones, with the focus on the first of them.
    // Nothing while the filter looks at every folder.
    std::vector<TCustomItem*> InsertListEntries(int count);
    // What takes back entries that InsertListEntries or AppendListEntries put into the
    // selected folder, once they are filled (null for none).
    std::unique_ptr<CatalogueChange> AddedEntries(const std::vector<TCustomItem*>& entries);
    // Removes the entries of all selected rows in one walk per folder; the other entries keep
    // their order. Returns what takes the removal back (null when nothing was removed).
    std::unique_ptr<CatalogueChange> DeleteSelectedEntries();

    // The filter the rows follow; an empty one shows the selected folder as it is. A scope
    // chooses and orders the rows of a filter over every folder (the recently played games).
    void SetFilter(EntryFilter filter, const EntryScope* scope = nullptr);
    const EntryScope* Scope() const { return scope_; }
    // What the scope chooses may have changed (a game ended): its rows anew, the selected
    // entries kept.
    void ScopeChanged();
    const EntryFilter& Filter() const { return filter_; }
    // Whether the rows are a filter's choice (the list then tells how many it shows).
    bool Filtering() const { return !filter_.IsEmpty(); }
    // Cut, paste and the column sort move entries within one folder: not while the rows come
    // from every folder.
    bool CanMoveEntries() const { return !filter_.AllFolders(); }
    // How many entries the rows are chosen from.
    int CoveredCount() const { return filter_.CoveredCount(tree_); }
    // The selected folder was sorted: the rows follow its new order, in their places.
    void FolderReordered();
    // Folders were removed or renamed in the tree: rows of folders gone go, names follow.
    void FoldersRemoved();
    void FolderRenamed();
    // Shows `folder`, which the caller has selected in the tree, with the row of `entry`
    // selected, focused and in view; again when the tree reports the folder settled.
    void ShowEntry(Folder* folder, TCustomItem* entry);
    // The catalogue was changed behind the rows (an undo or a redo made entries anew): the rows
    // are made again for `folder` (the selected one) whatever the filter, with the rows of
    // `entries` selected, the first focused and in view; again when the tree reports the
    // folder settled.
    void ShowChangedEntries(Folder* folder, std::vector<TCustomItem*> entries);

    int RowCount() const;
    std::vector<int> SelectedRows() const; // ascending
    int SelectedCount() const;
    int FirstSelectedRow() const; // -1 when none
    int FocusedRow() const;       // -1 when no row has the focus
    // Asked on every selection change (the menus' enabled state): no walk over the rows.
    bool HasSelection() const;
    // The entry of a row, or nullptr; the folder that holds it.
    TCustomItem* EntryAt(int row) const { return model_.EntryAt(row); }
    Folder* FolderAt(int row) const { return model_.FolderAt(row); }

    // Marks every row as selected; the focus stays where it is.
    void SelectAll();
    void Repaint();

    QTableView& View() const { return view_; }

signals:
    // The selection or the focused row changed.
    void SelectionChanged();
    // The rows or the entries they are chosen from changed (the count of shown entries).
    void ShownCountChanged();

private:
    // What a new filter keeps: the selected entries and the focused one.
    struct KeptSelection {
        std::vector<TCustomItem*> selected;
        TCustomItem* focused = nullptr;
    };
    // Entries inserted by InsertListEntries, until they are filled, and the row after which
    // they show (-1: at the end).
    struct PendingInsert {
        std::vector<TCustomItem*> entries;
        int afterRow = -1;
    };

    TCustomItems* SelectedItems() const;
    // The rows anew from the filter: the folder's entries, or those the filter shows.
    void ShowRowsOf(Folder* folder);
    // The same, keeping the selected entries selected where they are still shown.
    void ShowRowsAnew();
    KeptSelection KeepSelection() const;
    void RestoreSelection(const KeptSelection& kept);
    void SelectRowRange(int first, int count);
    void SelectPendingEntries(Folder* folder);
    void ForgetPendingEntries();
    // Where new entries at the end of a folder show among the filter's rows.
    int EndOfFolderRows(Folder* folder) const;
    std::unique_ptr<CatalogueChange> DeleteShownEntries(const std::vector<int>& rows);
    // Selected rows (ascending, not empty) out of the view, whose entries are gone or going.
    void RemoveRowsFromView(const std::vector<int>& rows);
    // The rows of several runs (ascending) are gone from the folder: the list follows.
    void RemoveScatteredRows(const std::vector<int>& rows);
    void Reconnect();

    FolderTree& tree_;
    QTableView& view_;
    ProjectListModel& model_;
    EntryFilter filter_;
    const EntryScope* scope_ = nullptr; // only with a filter over every folder
    FoldedFolders folded_;
    PendingInsert pendingInsert_;
    // The entries ShowEntry asked for, selected again while their folder is shown anew.
    Folder* pendingFolder_ = nullptr;
    std::vector<TCustomItem*> pendingEntries_;
};

} // namespace velmora
