#pragma once
// The catalogue's history for 元に戻す and やり直し: every change the user makes to the
// catalogue is one command on the main window's QUndoStack, holding the core's change (which
// knows how to take itself back). Undo and redo show where they happened: that folder selected
// in the tree, the entries they brought back or put in selected in the list.
//
// A command that changes the catalogue in several pieces over a while (a search, which may
// empty the folder first and then adds what it finds batch by batch) is gathered between
// BeginFolderBatch and EndFolderBatch into one step. The history lasts for the run only.
#include <QObject>
#include <QString>
#include <memory>

#include "catalogue/CatalogueChange.h"

class QUndoStack;

namespace velmora {

class CatalogueTreeView;
class ProjectListController;

class CatalogueHistory : public QObject {
    Q_OBJECT
public:
    // At least this many steps are kept.
    static constexpr int kUndoLimit = 1000;

    CatalogueHistory(QUndoStack& stack, CatalogueTreeView& treeView, ProjectListController& rows,
                     QObject* parent = nullptr);

    QUndoStack& Stack() { return stack_; }
    FolderTree& Tree() { return tree_; }

    // A change already made, as one step named `text`; nothing for a null change.
    void Record(std::unique_ptr<CatalogueChange> change, const QString& text);

    // A change of the selected folder's entries begins that comes in pieces.
    void BeginFolderBatch();
    // Within a batch: the selected folder emptied (kept for the step), the rows with it.
    void EmptySelectedFolder();
    // The batch ends: its emptying and the entries added at the end since are one step. With
    // showAdded the added entries become the selected rows.
    void EndFolderBatch(const QString& text, bool showAdded = false);

    // After an undo or a redo: the folder of the site selected, the rows made anew from the
    // changed catalogue, the site's entries selected.
    void Show(const ChangeSite& site);

signals:
    // An undo or a redo changed the catalogue (and Show has run).
    void Restored();

private:
    QUndoStack& stack_;
    CatalogueTreeView& treeView_;
    FolderTree& tree_;
    ProjectListController& rows_;
    // The batch under way: its folder, the emptying, the entries there after it.
    Folder* batchFolder_ = nullptr;
    std::unique_ptr<CatalogueChange> batchEmptying_;
    int batchFirstAdded_ = 0;
};

} // namespace velmora
