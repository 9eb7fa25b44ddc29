#pragma once
// The project list's rows and selection, and the row operations through which the other
// commands add entries to and remove entries from the selected folder while keeping the row
// count equal to the folder's entry count. Selection and focus belong to row positions.
#include <QObject>
#include <vector>

#include "catalogue/FolderTree.h"
#include "catalogue/ui/ProjectListModel.h"
#include "search/FoundProjectTarget.h"

class QTableView;

namespace velmora {

class ProjectListController : public QObject, public FoundProjectTarget {
    Q_OBJECT
public:
    ProjectListController(FolderTree& tree, QTableView& view, ProjectListModel& model,
                          QObject* parent = nullptr);

    // The tree reports a newly selected folder: all rows go, the count becomes its Count.
    void ShowFolder(Folder* folder);
    // The selected folder's list was emptied in place: the rows follow.
    void ClearRows();

    // A new entry with no fields at the end of the selected folder; one more row.
    TCustomItem* AppendListEntry() override;
    bool HasFolder() override { return SelectedItems() != nullptr; }
    // A new entry directly after the entry of the first selected row, or at the end when no
    // row is selected; one more row. The selection stays on the same row positions.
    TCustomItem* InsertListEntry();
    // Removes the entries of all selected rows; the other entries keep their order.
    void DeleteSelectedEntries();

    int RowCount() const;
    // The project search's view of the list: its rows' paths and the append operation.
    int RowCount() override { return static_cast<const ProjectListController*>(this)->RowCount(); }
    std::string RowPath(int row) override;
    std::vector<int> SelectedRows() const; // ascending
    int SelectedCount() const;
    int FirstSelectedRow() const; // -1 when none
    int FocusedRow() const;       // -1 when no row has the focus
    // Asked on every selection change (the menus' enabled state): no walk over the rows.
    bool HasSelection() const;
    // The entry of a row, or nullptr.
    TCustomItem* EntryAt(int row) const { return model_.EntryAt(row); }

    // Marks every row as selected; the focus stays where it is.
    void SelectAll();
    void Repaint();

    QTableView& View() const { return view_; }

signals:
    // The selection or the focused row changed.
    void SelectionChanged();

private:
    TCustomItems* SelectedItems() const;
    void Reconnect();

    FolderTree& tree_;
    QTableView& view_;
    ProjectListModel& model_;
};

} // namespace velmora
