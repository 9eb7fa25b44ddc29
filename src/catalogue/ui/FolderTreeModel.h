#pragma once
// The Qt item model over the catalogue's folder tree. It follows every change of the tree's
// shape through FolderTreeObserver and shows each folder's picture from the tree's image list:
// the picture of its selected state while it is the selected folder.
#include <QAbstractItemModel>
#include <QIcon>
#include <QList>
#include <functional>

#include "catalogue/FolderTree.h"
#include "catalogue/ui/DropRule.h"

namespace velmora {

class FolderTreeModel : public QAbstractItemModel, public FolderTreeObserver {
    Q_OBJECT
public:
    explicit FolderTreeModel(FolderTree& tree, QObject* parent = nullptr);
    ~FolderTreeModel() override;

    // The pictures the folders' image indexes refer to.
    void SetImageList(const QList<QIcon>& images);
    // Decides whether in-place editing may start for a folder.
    void SetEditingRule(std::function<bool(Folder*)> allowEditing);
    // Receives the new name when in-place editing ends with one.
    void SetEditedHandler(std::function<void(Folder*, const QString&)> edited);
    // What may be dropped on the folders and what a drop does; folders below the top one can
    // be dragged once it is set.
    void SetDropRule(DropRule rule) { drop_ = std::move(rule); }

    Folder* FolderAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const Folder* folder) const;
    // Tells the view that the selected folder changed (its picture follows).
    void SelectionChanged(Folder* previous, Folder* current);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    void BeginInsertFolder(Folder* parent, int row) override;
    void EndInsertFolder() override;
    void BeginRemoveFolder(Folder* parent, int row) override;
    void EndRemoveFolder() override;
    void BeginMoveFolder(Folder* fromParent, int fromRow, Folder* toParent, int toRow) override;
    void EndMoveFolder() override;
    void FolderChanged(Folder* folder) override;

private:
    FolderTree& tree_;
    QList<QIcon> images_;
    std::function<bool(Folder*)> allowEditing_;
    std::function<void(Folder*, const QString&)> edited_;
    DropRule drop_;
};

} // namespace velmora
