/*
 * Puts finished catalogue changes on a shared QUndoStack as commands and, when given the site of a
 * change, leads the tree and the list back to it. Changes reach the stack through Record, singly
 * or as a batch whose folder, emptying and first added position are held in members between its
 * begin and its end. Show works from places and positions rather than pointers, looking them up in
 * the tree as it stands when called.
 */
#include "catalogue/ui/CatalogueHistory.h"

#include <QUndoStack>

#include "catalogue/EntryChanges.h"
#include "catalogue/ui/CatalogueCommand.h"
#include "catalogue/ui/CatalogueTreeView.h"
#include "catalogue/ui/ProjectListController.h"

namespace velmora {

CatalogueHistory::CatalogueHistory(QUndoStack& stack, CatalogueTreeView& treeView,
                                   ProjectListController& rows, QObject* parent)
    : QObject(parent), stack_(stack), treeView_(treeView), tree_(treeView.Tree()), rows_(rows) {
    // Zero means no limit to Qt and is replaced too; a limit above kUndoLimit stays. Qt accepts a
    // new limit only while the stack is empty.
    if (stack_.undoLimit() == 0 || stack_.undoLimit() < kUndoLimit) {
        stack_.setUndoLimit(kUndoLimit);
    }
}

void CatalogueHistory::Record(std::unique_ptr<CatalogueChange> change, const QString& text) {
    if (change) {
        // The stack owns the command from here, and push calls its redo() at once.
        stack_.push(new CatalogueCommand(*this, std::move(change), text));
    }
}

void CatalogueHistory::BeginFolderBatch() {
    batchFolder_ = tree_.Selected();
    batchEmptying_.reset();
    batchFirstAdded_ = batchFolder_ != nullptr && batchFolder_->Items() != nullptr
                           ? batchFolder_->Items()->Count
                           : 0;
}

void CatalogueHistory::EmptySelectedFolder() {
    Folder* folder = tree_.Selected();
    if (folder == nullptr) {
        return;
    }
    std::unique_ptr<CatalogueChange> emptying = ClearEntries(*folder);
    rows_.ClearRows();
    // Only the batch folder's first emptying joins the batch. Additions then count from position
    // 0, since nothing older is left before them.
    if (folder == batchFolder_ && !batchEmptying_) {
        batchEmptying_ = std::move(emptying);
        batchFirstAdded_ = 0;
    } else if (emptying) {
        Record(std::move(emptying), QStringLiteral("アイテムの削除"));
    }
}

void CatalogueHistory::EndFolderBatch(const QString& text, bool showAdded) {
    Folder* folder = batchFolder_;
    batchFolder_ = nullptr;
    auto sequence = std::make_unique<ChangeSequence>();
    sequence->Add(std::move(batchEmptying_));
    std::vector<TCustomItem*> added;
    // The folder may have left the tree during the batch, so Contains is asked before the pointer
    // is used.
    if (folder != nullptr && tree_.Contains(folder) && folder->Items() != nullptr) {
        // With 5 entries at the start and 8 now, count is 3 and the added positions are 5 to 7.
        const int count = folder->Items()->Count - batchFirstAdded_;
        sequence->Add(EntriesAdded(*folder, batchFirstAdded_, count));
        for (int i = 0; showAdded && i < count; ++i) {
            added.push_back(folder->Items()->GetItem(batchFirstAdded_ + i));
        }
    }
    Record(ChangeSequence::Simplest(std::move(sequence)), text);
    if (!added.empty() && folder == tree_.Selected()) {
        rows_.ShowChangedEntries(folder, added);
    }
}

void CatalogueHistory::Show(const ChangeSite& site) {
    Folder* folder = FolderAtPlace(tree_, site.folder);
    if (folder != nullptr && rows_.CanMoveEntries() && folder != tree_.Selected()) {
        // While the list shows every folder, the tree's selection only says where new
        // entries go: it stays.
        tree_.SetSelected(folder);
        treeView_.Select(folder);
    }
    // Without a selected folder, the first one in the tree takes over.
    if (tree_.Selected() == nullptr && tree_.First() != nullptr) {
        tree_.SetSelected(tree_.First());
        treeView_.Select(tree_.First());
    }
    if (Folder* shown = FolderAtPlace(tree_, site.folder)) {
        // A folder brought back opens as it was; the view opens the folders it lies in.
        for (Folder* f = shown; f != nullptr && FolderTree::IsWithin(f, shown);
             f = tree_.NextInTreeOrder(f)) {
            if (f->Expanded) {
                treeView_.Expand(f);
            }
        }
        treeView_.ScrollIntoView(shown);
    }
    std::vector<TCustomItem*> entries;
    for (const EntryPositions& group : site.entries) {
        Folder* holder = FolderAtPlace(tree_, group.folder);
        TCustomItems* items = holder != nullptr ? holder->Items() : nullptr;
        for (int position : group.positions) {
            if (TCustomItem* entry =
                    items != nullptr && position >= 0 ? items->GetItem(position) : nullptr) {
                entries.push_back(entry);
            }
        }
    }
    // Runs even with no entries found, so that the rows still follow the changed catalogue.
    rows_.ShowChangedEntries(tree_.Selected(), entries);
    emit Restored();
}

} // namespace velmora
