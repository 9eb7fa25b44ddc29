#pragma once
// The rows of the project list, asked for by index: row i is entry i of the selected folder's
// list, with its path (field 0) and title (field 1). The model holds no rows of its own, only
// the row count, which the list's row operations keep equal to the folder's entry count.
#include <QAbstractTableModel>

#include "catalogue/FolderTree.h"

namespace velmora {

class EntryDecorations;

class ProjectListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ProjectListModel(FolderTree& tree, QObject* parent = nullptr);

    // The entry shown in a row, or nullptr when the selected folder has none there.
    TCustomItem* EntryAt(int row) const;
    // Pictures, colours and tooltips of the entries; none shows the texts alone.
    void SetDecorations(EntryDecorations* decorations) { decorations_ = decorations; }

    // Sets the row count at once, dropping every row (and with them selection and focus).
    void ResetRows(int count);
    // `count` rows more from `row` on (the rows from there on move down), as one change.
    void InsertRows(int row, int count);
    // Rows removed, given in ascending order.
    void RemoveRows(const std::vector<int>& rows);
    // All rows changed their texts (a repaint).
    void RefreshRows();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    FolderTree& tree_;
    int rows_ = 0;
    EntryDecorations* decorations_ = nullptr;
};

} // namespace velmora
