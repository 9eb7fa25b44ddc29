#pragma once
// Drag and drop in the catalogue's two views, each drop one step of the history:
// - rows dragged from the list onto a folder of the tree move there (Ctrl: copy), at its end;
// - rows dragged within the list move to where they are dropped (Ctrl: copies go there);
// - folders dragged in the tree move with everything in them onto or between other folders,
//   never into themselves and never before the top folder;
// - folders from a file manager are searched into the folder under the pointer (on the list:
//   the folder it shows);
// - entries another program drags in the private format are added as a paste adds them.
// A drag from the list carries the rows' entries in the private format and as plain text, so
// that another program gets what a paste would; a move is carried out by the drop here, never
// by what a drop elsewhere answers, so entries never go without arriving.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "catalogue/FolderTree.h"
#include "catalogue/ui/DropRule.h"

class QMimeData;

namespace velmora {

class CatalogueHistory;
class CatalogueTreeView;
class ProjectListView;

class CatalogueDrops : public QObject {
    Q_OBJECT
public:
    CatalogueDrops(CatalogueTreeView& treeView, ProjectListView& list, CatalogueHistory& steps,
                   QString itemDataFormat, QObject* parent = nullptr);

    // Folders from a file manager dropped for a folder of the catalogue: searched into it.
    // Called from the event loop after the drop has ended.
    std::function<void(Folder* target, const QStringList& paths)> searchDroppedFolders;

    // The two views' rules: `row` and `parent` as the view gives them for the drop's place.
    bool DropOnTree(const QMimeData& data, Qt::DropAction action, int row,
                    const QModelIndex& parent, bool apply);
    bool DropOnList(const QMimeData& data, Qt::DropAction action, int row, bool apply);
    // The drags: the selected rows of the list, the selected folder of the tree.
    void StartRowDrag();
    void StartFolderDrag();
    // Their halves: what a drag of the rows or of the folder carries (null when there is
    // nothing to drag), for a drag that lasts until EndDrag.
    QMimeData* BeginRowDrag();
    QMimeData* BeginFolderDrag();
    void EndDrag();

    // What the drags carry besides the entries, to know them as this window's own.
    static QString RowsType();
    static QString FolderType();

private:
    struct RowDrag {
        bool active = false;
        QByteArray serial;
        std::vector<int> rows;                                 // in the list, ascending
        std::vector<std::pair<Folder*, TCustomItem*>> entries; // each row's folder and entry
    };
    QStringList Types() const;
    // The list's rows being dragged, when `data` is that drag.
    const RowDrag* OwnRowDrag(const QMimeData& data) const;
    Folder* OwnFolderDrag(const QMimeData& data) const;
    QStringList LocalPaths(const QMimeData& data) const;
    void QueueSearch(Folder* target, const QStringList& paths);
    bool MoveRowsToFolder(const RowDrag& drag, Folder& target, bool copy, bool apply);
    bool MoveRowsWithin(const RowDrag& drag, int before, bool copy, bool apply);
    bool AddForeignEntries(const QMimeData& data, Folder& target, int before, bool apply);
    bool MoveFolder(Folder& folder, Folder* newParent, int row, bool apply);

    CatalogueTreeView& treeView_;
    ProjectListView& list_;
    CatalogueHistory& steps_;
    FolderTree& tree_;
    QString itemDataFormat_;
    RowDrag rowDrag_;
    Folder* folderDrag_ = nullptr;
    QByteArray folderSerial_;
    unsigned drags_ = 0;
};

} // namespace velmora
