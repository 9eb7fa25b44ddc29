#pragma once
// The rows of the project list, asked for by index. Without a filter, row i is entry i of the
// selected folder's list, with its path (field 0) and title (field 1); the model then holds no
// rows of its own, only the row count, which the list's row operations keep equal to the
// folder's entry count. While a filter is typed the rows are the entries it shows, kept as a
// list of entries (with a third column naming each one's folder when the filter looks at every
// folder). EntryAt is the one way from a row to its entry in either case.
#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "catalogue/EntryFilter.h"
#include "catalogue/FolderTree.h"
#include "catalogue/ui/DropRule.h"

namespace velmora {

class EntryColumns;
class EntryDecorations;

class ProjectListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ProjectListModel(FolderTree& tree, QObject* parent = nullptr);

    // The entry shown in a row, or nullptr when there is none there.
    TCustomItem* EntryAt(int row) const;
    // Pictures, colours and tooltips of the entries; none shows the texts alone.
    void SetDecorations(EntryDecorations* decorations) { decorations_ = decorations; }
    // Columns after the list's own, filled by another subsystem; none for none.
    void SetExtraColumns(EntryColumns* columns);
    EntryColumns* ExtraColumns() const { return extra_; }
    // The list's own columns: path and title, and the folder while it shows every folder.
    int BaseColumnCount() const { return showsFolders_ ? 3 : 2; }
    // An extra column comes or goes at `column` (counted from the first extra one): `change`
    // makes the extra columns say so, between the notices to the views.
    void InsertExtraColumn(int column, const std::function<void()>& change);
    void RemoveExtraColumn(int column, const std::function<void()>& change);
    // The folder that holds the entry of a row (the selected folder without a filter).
    Folder* FolderAt(int row) const;
    // The row that shows an entry, or -1.
    int RowOfEntry(const TCustomItem* entry) const;

    // Whether the rows are a filter's list of entries rather than the selected folder itself.
    bool Filtered() const { return filtered_; }
    // Whether the rows come from every folder (the third column shows their folders).
    bool ShowsFolders() const { return showsFolders_; }
    const std::vector<ShownEntry>& Shown() const { return shown_; }

    // The selected folder itself, `count` rows, at once, dropping every row (and with them
    // selection and focus).
    void ResetRows(int count);
    // A filter's entries as the rows, at once.
    void ResetShown(std::vector<ShownEntry> shown, bool showsFolders);
    // The same entries as before in another order (a sort): the rows keep their places.
    void ReorderShown(std::vector<ShownEntry> shown);
    // `count` rows more from `row` on (the rows from there on move down), as one change.
    void InsertRows(int row, int count);
    // The same for a filter's rows: these entries from `row` on.
    void InsertShown(int row, const std::vector<ShownEntry>& entries);
    // Rows removed, given in ascending order, run by run.
    void RemoveRows(const std::vector<int>& rows);
    // Rows removed, given in ascending order, as one reset (for rows of many runs).
    void DropRows(const std::vector<int>& rows);
    // All rows changed their texts (a repaint).
    void RefreshRows();
    // The folder column's texts changed (a folder was renamed).
    void RefreshFolderColumn();

    // What may be dropped between the rows and what a drop does; rows can be dragged once it
    // is set.
    void SetDropRule(DropRule rule) { drop_ = std::move(rule); }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    FolderTree& tree_;
    int rows_ = 0;
    EntryDecorations* decorations_ = nullptr;
    EntryColumns* extra_ = nullptr;
    bool filtered_ = false;
    bool showsFolders_ = false;
    std::vector<ShownEntry> shown_;
    DropRule drop_;
};

} // namespace velmora
