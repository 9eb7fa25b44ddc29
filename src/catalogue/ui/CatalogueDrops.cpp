/*
 * Decides what a drag from the catalogue's tree or list carries and what a drop on either does.
 * BeginRowDrag and BeginFolderDrag note the dragged entries or folder and put a serial number into
 * the data; DropOnTree and DropOnList know their own drag by that number, and otherwise try the
 * private entry format and then file paths. With apply false a drop is only judged and nothing
 * changes; with apply true the change is made and recorded in steps_, or a search is queued. The
 * noted state must last until EndDrag, because a drop within the window arrives before the drag
 * call returns.
 */
#include "catalogue/ui/CatalogueDrops.h"

#include <QDrag>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "catalogue/ClipboardText.h"
#include "catalogue/EntryChanges.h"
#include "catalogue/FieldLimits.h"
#include "catalogue/FolderChanges.h"
#include "catalogue/ui/CatalogueHistory.h"
#include "catalogue/ui/CatalogueTreeView.h"
#include "catalogue/ui/EntryTransfer.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListView.h"

namespace velmora {

CatalogueDrops::CatalogueDrops(CatalogueTreeView& treeView, ProjectListView& list,
                               CatalogueHistory& steps, QString itemDataFormat, QObject* parent)
    : QObject(parent), treeView_(treeView), list_(list), steps_(steps), tree_(treeView.Tree()),
      itemDataFormat_(std::move(itemDataFormat)) {
    // The handlers given to both views hold a bare pointer to this object, so it must live as long
    // as a view may call them.
    treeView_.EnableDragAndDrop(
        {Types(),
         [this](const QMimeData& data, Qt::DropAction action, int row, const QModelIndex& parent,
                bool apply) { return DropOnTree(data, action, row, parent, apply); }},
        [this] { StartFolderDrag(); });
    list_.EnableDragAndDrop(
        {Types(), [this](const QMimeData& data, Qt::DropAction action, int row, const QModelIndex&,
                         bool apply) { return DropOnList(data, action, row, apply); }},
        [this] { StartRowDrag(); });
}

QString CatalogueDrops::RowsType() {
    return QStringLiteral("application/x-velmora-rows");
}

QString CatalogueDrops::FolderType() {
    return QStringLiteral("application/x-velmora-folder");
}

QStringList CatalogueDrops::Types() const {
    return {RowsType(), FolderType(), itemDataFormat_, QStringLiteral("text/uri-list")};
}

// The noted entries count only while the drag lasts and the data bears its number. Data left from
// an earlier drag has a lower number and gives null.
const CatalogueDrops::RowDrag* CatalogueDrops::OwnRowDrag(const QMimeData& data) const {
    if (!rowDrag_.active || !data.hasFormat(RowsType()) ||
        data.data(RowsType()) != rowDrag_.serial) {
        return nullptr;
    }
    return &rowDrag_;
}

// Besides the number, the folder must still be in the tree: the pointer was taken when the drag
// began, and the folder may have been removed since.
Folder* CatalogueDrops::OwnFolderDrag(const QMimeData& data) const {
    if (folderDrag_ == nullptr || !data.hasFormat(FolderType()) ||
        data.data(FolderType()) != folderSerial_ || !tree_.Contains(folderDrag_)) {
        return nullptr;
    }
    return folderDrag_;
}

QStringList CatalogueDrops::LocalPaths(const QMimeData& data) const {
    QStringList paths;
    if (data.hasFormat(RowsType()) || data.hasFormat(FolderType())) {
        return paths; // ours, of a drag that has ended
    }
    for (const QUrl& url : data.urls()) {
        // Addresses that are not local files are passed over; when no path is left, the callers
        // refuse the drop.
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

void CatalogueDrops::QueueSearch(Folder* target, const QStringList& paths) {
    // The file manager waits until the drop has been taken: the search (a modal window)
    // comes after that.
    QTimer::singleShot(0, this, [this, target, paths] {
        // The target is looked up now and not when the search was queued, because the folder may
        // have gone in between.
        if (searchDroppedFolders && tree_.Contains(target)) {
            searchDroppedFolders(target, paths);
        }
    });
}

void CatalogueDrops::StartRowDrag() {
    if (QMimeData* mime = BeginRowDrag()) {
        auto* drag = new QDrag(&list_); // deleted by Qt when the drag ends
        drag->setMimeData(mime);
        // exec returns when the drag is over, so a drop on this window's own views runs inside
        // this call, while rowDrag_ is still filled. Its result is not used: the drop handler has
        // already done any removal.
        drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
        EndDrag();
    }
}

void CatalogueDrops::StartFolderDrag() {
    if (QMimeData* mime = BeginFolderDrag()) {
        auto* drag = new QDrag(&treeView_);
        drag->setMimeData(mime);
        // Only a move is offered, so a folder drag cannot become a copy.
        drag->exec(Qt::MoveAction, Qt::MoveAction);
        EndDrag();
    }
}

// Lets go of the bare entry and folder pointers, which later changes may make invalid. drags_
// keeps counting, so the next drag gets a number of its own.
void CatalogueDrops::EndDrag() {
    rowDrag_ = {};
    folderDrag_ = nullptr;
}

QMimeData* CatalogueDrops::BeginRowDrag() {
    ProjectListController& rows = list_.Rows();
    RowDrag drag;
    drag.rows = rows.SelectedRows();
    std::vector<const TCustomItem*> entries;
    for (int row : drag.rows) {
        if (TCustomItem* entry = rows.EntryAt(row)) {
            drag.entries.emplace_back(rows.FolderAt(row), entry);
            entries.push_back(entry);
        }
    }
    if (drag.entries.empty()) {
        return nullptr;
    }
    drag.active = true;
    drag.serial = QByteArray::number(++drags_);
    auto* mime = new QMimeData;
    mime->setData(RowsType(), drag.serial);
    // Another program gets what a paste would give it; entries the clipboard cannot carry go
    // only within this window.
    if (CanTransferEntries(entries)) {
        for (const auto& [format, bytes] : EntryTransfer::FormatsOf(entries, itemDataFormat_)) {
            mime->setData(format, bytes);
        }
    }
    // Stored last, so that the early return above leaves no half-filled drag behind.
    rowDrag_ = std::move(drag);
    return mime;
}

QMimeData* CatalogueDrops::BeginFolderDrag() {
    Folder* folder = tree_.Selected();
    if (folder == nullptr || folder == tree_.First()) {
        return nullptr;
    }
    folderDrag_ = folder;
    folderSerial_ = QByteArray::number(++drags_);
    auto* mime = new QMimeData;
    mime->setData(FolderType(), folderSerial_);
    return mime;
}

// The order of the cases matters: a row drag of this window can also carry the private format, and
// tested later it would be added as foreign entries, a copy where a move was meant.
bool CatalogueDrops::DropOnTree(const QMimeData& data, Qt::DropAction action, int row,
                                const QModelIndex& parent, bool apply) {
    Folder* parentFolder = treeView_.Model().FolderAt(parent);
    // On a folder the view gives its index and no row; between folders, the row in a parent.
    Folder* onFolder = row < 0 ? parentFolder : nullptr;
    const bool copy = action == Qt::CopyAction;
    if (Folder* folder = OwnFolderDrag(data)) {
        if (row < 0) {
            // Onto a folder: its last child; onto the space below: the last top-level folder.
            return MoveFolder(*folder, onFolder, tree_.ChildCount(onFolder), apply);
        }
        return MoveFolder(*folder, parentFolder, row, apply);
    }
    if (onFolder == nullptr && row >= 0) {
        return false; // entries and folders from outside go onto a folder
    }
    if (const RowDrag* drag = OwnRowDrag(data)) {
        return onFolder != nullptr && MoveRowsToFolder(*drag, *onFolder, copy, apply);
    }
    if (onFolder != nullptr && data.hasFormat(itemDataFormat_)) {
        // The folder's count as the position puts the new entries after its last one.
        return AddForeignEntries(data, *onFolder, onFolder->Items()->Count, apply);
    }
    const QStringList paths = LocalPaths(data);
    // On the space below the folders there is no folder under the pointer, so the search goes into
    // the selected one.
    Folder* target = onFolder != nullptr ? onFolder : tree_.Selected();
    if (paths.isEmpty() || target == nullptr) {
        return false;
    }
    if (apply) {
        QueueSearch(target, paths);
    }
    return true;
}

bool CatalogueDrops::DropOnList(const QMimeData& data, Qt::DropAction action, int row, bool apply) {
    ProjectListController& rows = list_.Rows();
    Folder* shown = tree_.Selected();
    if (shown == nullptr || shown->Items() == nullptr) {
        return false;
    }
    const bool copy = action == Qt::CopyAction;
    // A negative row means the drop hit no place between rows, and the entries go to the end.
    const int before = row < 0 ? rows.RowCount() : row;
    if (const RowDrag* drag = OwnRowDrag(data)) {
        return MoveRowsWithin(*drag, before, copy, apply);
    }
    if (data.hasFormat(itemDataFormat_)) {
        // Between the rows of the folder itself; with a filter the rows are not its order.
        if (rows.Filtering()) {
            return false;
        }
        return AddForeignEntries(data, *shown, before, apply);
    }
    // Files need no position among the rows, so they are taken with a filter on as well.
    const QStringList paths = LocalPaths(data);
    if (paths.isEmpty()) {
        return false;
    }
    if (apply) {
        QueueSearch(shown, paths);
    }
    return true;
}

bool CatalogueDrops::MoveRowsToFolder(const RowDrag& drag, Folder& target, bool copy, bool apply) {
    ProjectListController& rows = list_.Rows();
    // As Cut: no move out of the rows of every folder.
    if (!copy && !rows.CanMoveEntries()) {
        return false;
    }
    const bool allThere = std::all_of(drag.entries.begin(), drag.entries.end(),
                                      [&target](const auto& e) { return e.first == &target; });
    if (!copy && allThere) {
        return false; // already in that folder
    }
    if (!apply) {
        return true;
    }
    std::vector<EntryFields> fields;
    std::vector<std::pair<Folder*, std::vector<int>>> removals;
    for (const auto& [folder, entry] : drag.entries) {
        fields.push_back(FieldsOf(*entry));
        if (copy || folder == &target || folder == nullptr || folder->Items() == nullptr) {
            continue;
        }
        // The list can show rows of several folders, so the removals are gathered in one group per
        // source folder.
        auto group = std::find_if(removals.begin(), removals.end(),
                                  [folder = folder](const auto& g) { return g.first == folder; });
        if (group == removals.end()) {
            removals.push_back({folder, {}});
            group = removals.end() - 1;
        }
        // The position is looked up in the folder itself, since a row number of the list differs
        // from it when a filter is on or several folders are shown. An entry no longer found adds
        // nothing to the removal.
        std::span<TCustomItem* const> all = folder->Items()->InOrder();
        auto at = std::find(all.begin(), all.end(), entry);
        if (at != all.end()) {
            group->second.push_back(static_cast<int>(at - all.begin()));
        }
    }
    // Removal and appending go into one sequence and one recorded step, so a single undo takes
    // back the whole move.
    auto steps = std::make_unique<ChangeSequence>();
    if (!copy) {
        steps->Add(RemoveEntries(removals));
    }
    steps->Add(AppendEntries(target, fields));
    rows.ShowChangedEntries(tree_.Selected(), {});
    steps_.Record(ChangeSequence::Simplest(std::move(steps)),
                  copy ? QStringLiteral("アイテムのコピー") : QStringLiteral("アイテムの移動"));
    return true;
}

bool CatalogueDrops::MoveRowsWithin(const RowDrag& drag, int before, bool copy, bool apply) {
    ProjectListController& rows = list_.Rows();
    Folder* shown = tree_.Selected();
    // The rows are the folder's own order only without a filter.
    if (rows.Filtering() || shown == nullptr) {
        return false;
    }
    // A position in the shown folder means nothing for entries of another folder, so one such
    // entry refuses the whole drop.
    const bool allHere = std::all_of(drag.entries.begin(), drag.entries.end(),
                                     [shown](const auto& e) { return e.first == shown; });
    if (!allHere) {
        return false;
    }
    if (!apply) {
        return true;
    }
    std::unique_ptr<CatalogueChange> change;
    std::vector<TCustomItem*> moved;
    if (copy) {
        std::vector<EntryFields> fields;
        for (const auto& entry : drag.entries) {
            fields.push_back(FieldsOf(*entry.second));
        }
        change = InsertEntries(*shown, before, fields);
        std::span<TCustomItem* const> all = shown->Items()->InOrder();
        // The copies now stand in a row from before on: three copies dropped at 2 are at positions
        // 2, 3 and 4.
        for (size_t i = 0; i < fields.size(); ++i) {
            moved.push_back(all[static_cast<size_t>(before) + i]);
        }
    } else {
        change = MoveEntriesWithin(*shown, drag.rows, before);
        // The same entry pointers are used after the move, which relies on the move relinking the
        // entries and not making new ones.
        for (const auto& entry : drag.entries) {
            moved.push_back(entry.second);
        }
    }
    if (!change) {
        return false;
    }
    rows.ShowChangedEntries(shown, moved);
    steps_.Record(std::move(change),
                  copy ? QStringLiteral("アイテムのコピー") : QStringLiteral("アイテムの並べ替え"));
    return true;
}

bool CatalogueDrops::AddForeignEntries(const QMimeData& data, Folder& target, int before,
                                       bool apply) {
    // While the pointer only hovers, the data is not parsed; a drop that looked welcome can still
    // be refused below.
    if (!apply) {
        return true;
    }
    // The block needs a name of its own, because the string view passed to the parser points into
    // its bytes.
    const QByteArray block = data.data(itemDataFormat_);
    std::vector<PastedEntry> pasted =
        ParseItemDataBlock(std::string_view(block.constData(), block.size()));
    // What a paste refuses, a drop refuses too.
    if (pasted.empty() || !CanTransferEntries(pasted)) {
        return false;
    }
    std::vector<EntryFields> fields;
    for (const PastedEntry& entry : pasted) {
        // An entry beyond the field limits is left out, and the others are still added.
        if (WithinFieldLimits(entry.path, entry.title)) {
            fields.push_back({entry.path, entry.title});
        }
    }
    std::unique_ptr<CatalogueChange> change = InsertEntries(target, before, fields);
    if (!change) {
        return false;
    }
    std::vector<TCustomItem*> added;
    // Entries can be marked in the list only when their folder is the one shown; for another
    // folder the list gets none.
    if (&target == tree_.Selected()) {
        std::span<TCustomItem* const> all = target.Items()->InOrder();
        // The size already includes the new entries, so the upper bound is the old count. With 5
        // old entries, 2 new ones and before at 9, first becomes 5 and the new entries are found
        // at 5 and 6.
        const int first = std::clamp(before, 0, static_cast<int>(all.size() - fields.size()));
        for (size_t i = 0; i < fields.size(); ++i) {
            added.push_back(all[static_cast<size_t>(first) + i]);
        }
    }
    list_.Rows().ShowChangedEntries(tree_.Selected(), added);
    steps_.Record(std::move(change), QStringLiteral("アイテムのコピー"));
    return true;
}

bool CatalogueDrops::MoveFolder(Folder& folder, Folder* newParent, int row, bool apply) {
    // The top folder keeps its place: nothing goes before it.
    if (newParent == nullptr && row == 0) {
        return false;
    }
    // Putting a folder under itself or under one of its own subfolders would cut that branch off
    // from the tree.
    if (FolderTree::IsWithin(newParent, &folder)) {
        return false;
    }
    // The view counts the rows with the folder still in its place.
    int target = row;
    // Taking the folder out moves its later siblings up by one. A folder at row 1 dropped at row 3
    // of the same parent therefore ends at row 2.
    if (folder.Parent() == newParent && row > folder.Row()) {
        --target;
    }
    // Dropping a folder just before or just after itself leaves it in place: from row 1, both row
    // 1 and row 2 give target 1. Refusing here keeps an empty step out of the history.
    if (folder.Parent() == newParent && target == folder.Row()) {
        return false;
    }
    if (!apply) {
        return true;
    }
    std::unique_ptr<CatalogueChange> moved = MoveFolderTo(tree_, folder, newParent, target);
    if (!moved) {
        return false;
    }
    // The new parent is opened so that the moved folder can be seen; at the top level there is
    // nothing to open.
    if (newParent != nullptr) {
        treeView_.Expand(newParent);
    }
    steps_.Record(std::move(moved), QStringLiteral("フォルダの移動"));
    return true;
}

} // namespace velmora
