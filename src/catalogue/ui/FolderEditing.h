#pragma once
// Folder editing in the tree: the popup menu and its target, new folders, deletion with
// everything below, renaming in place, and the rules that protect the top folder and refuse
// an empty name.
#include <QObject>
#include <QString>

#include "catalogue/ui/CatalogueTreeView.h"
#include "platform/DialogService.h"

class QAction;
class QMenu;

namespace velmora {

class CatalogueHistory;

class FolderEditing : public QObject {
    Q_OBJECT
public:
    // Owned by its creator, not by the view.
    FolderEditing(CatalogueTreeView& view, DialogService& dialogs, QWidget* owner);
    ~FolderEditing() override;

    QMenu* TreeView_PopupMenu() const { return popup_; }
    QAction* TreePop_New = nullptr;
    QAction* TreePop_Delete = nullptr;
    QAction* TreePop_Rename = nullptr;

    // The popup opens: names its target and sets the items' enabled state.
    void TreeView_PopupMenuPopup();
    void TreePop_NewClick();
    void TreePop_DeleteClick();
    void TreePop_RenameClick();
    // F2 in the tree.
    void TreeViewKeyDown();
    // Del in the tree: Delete on the selected folder, with the same question; nothing for the
    // top folder or without a selected folder.
    void TreeViewDeleteKeyDown();
    // Whether in-place editing may start for a folder.
    bool TreeViewEditing(Folder* folder) const;
    // In-place editing ended with a new name.
    void TreeView_Edited(Folder* folder, const QString& name);

    Folder* PopupTarget() const { return target_; }
    // Where new folders, deletions and new names are recorded as steps that can be taken
    // back; none: nowhere.
    void SetHistory(CatalogueHistory* history) { history_ = history; }

private:
    void ShowPopup(const QPoint& globalPosition);

    CatalogueTreeView& view_;
    FolderTree& tree_;
    DialogService& dialogs_;
    QWidget* owner_;
    QMenu* popup_;
    Folder* target_ = nullptr;
    CatalogueHistory* history_ = nullptr;
};

} // namespace velmora
