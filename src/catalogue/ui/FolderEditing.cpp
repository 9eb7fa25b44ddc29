#include "catalogue/ui/FolderEditing.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "catalogue/CatalogueFile.h"
#include "catalogue/FolderChanges.h"
#include "catalogue/ui/CatalogueHistory.h"
#include "common/CodePage.h"
#include "common/ui/QtText.h"

namespace velmora {

FolderEditing::FolderEditing(CatalogueTreeView& view, DialogService& dialogs, QWidget* owner)
    : view_(view), tree_(view.Tree()), dialogs_(dialogs), owner_(owner), popup_(new QMenu(&view)) {
    popup_->setObjectName(QStringLiteral("TreeView_PopupMenu"));
    TreePop_New = popup_->addAction(QStringLiteral("新規作成(&N)"));
    TreePop_New->setObjectName(QStringLiteral("TreePop_New"));
    popup_->addSeparator();
    TreePop_Delete = popup_->addAction(QStringLiteral("削除(&D)"));
    TreePop_Delete->setObjectName(QStringLiteral("TreePop_Delete"));
    TreePop_Rename = popup_->addAction(QStringLiteral("名前の変更(&M)"));
    TreePop_Rename->setObjectName(QStringLiteral("TreePop_Rename"));
    connect(TreePop_New, &QAction::triggered, this, &FolderEditing::TreePop_NewClick);
    connect(TreePop_Delete, &QAction::triggered, this, &FolderEditing::TreePop_DeleteClick);
    connect(TreePop_Rename, &QAction::triggered, this, &FolderEditing::TreePop_RenameClick);
    connect(&view_, &CatalogueTreeView::PopupRequested, this, &FolderEditing::ShowPopup);
    connect(&view_, &CatalogueTreeView::RenameKeyPressed, this, &FolderEditing::TreeViewKeyDown);
    connect(&view_, &CatalogueTreeView::DeleteKeyPressed, this,
            &FolderEditing::TreeViewDeleteKeyDown);
    view_.Model().SetEditingRule([this](Folder* f) { return TreeViewEditing(f); });
    view_.Model().SetEditedHandler(
        [this](Folder* f, const QString& name) { TreeView_Edited(f, name); });
}

FolderEditing::~FolderEditing() {
    // An editor still open when the window goes commits on its way out: it must find no
    // handler of this object any more.
    view_.Model().SetEditingRule({});
    view_.Model().SetEditedHandler({});
}

void FolderEditing::ShowPopup(const QPoint& globalPosition) {
    TreeView_PopupMenuPopup();
    popup_->popup(globalPosition);
}

void FolderEditing::TreeView_PopupMenuPopup() {
    Folder* target = view_.RightClickedFolder();
    if (target == nullptr) {
        target = tree_.Selected();
    }
    bool editable = target != nullptr && target != tree_.First();
    TreePop_Delete->setEnabled(editable);
    TreePop_Rename->setEnabled(editable);
    TreePop_New->setEnabled(true);
    target_ = target;
}

void FolderEditing::TreePop_NewClick() {
    Folder* parent = tree_.Contains(target_) ? target_ : nullptr;
    auto added = std::make_unique<ChangeSequence>();
    if (tree_.First() == nullptr) {
        // The top folder can be neither renamed nor deleted, so a new folder in an empty tree
        // would be stuck with its first name: the tree gets its top folder back first, and the
        // new folder goes below it.
        parent = tree_.AppendFolder(nullptr, "Velmora");
        parent->AttachNewItems();
        parent->ImageIndex = ApplicationPicture;
        parent->SelectedIndex = ApplicationPicture;
        parent->Expanded = true;
        view_.Model().FolderChanged(parent);
        added->Add(FolderAdded(*parent));
    }
    Folder* folder = AddFolder(tree_, parent, Cp932("新しいフォルダ"));
    folder->ImageIndex = ClosedFolderPicture;
    folder->SelectedIndex = OpenFolderPicture;
    view_.Model().FolderChanged(folder);
    added->Add(FolderAdded(*folder));
    if (history_ != nullptr) {
        history_->Record(ChangeSequence::Simplest(std::move(added)),
                         QStringLiteral("フォルダの作成"));
    }
}

void FolderEditing::TreePop_DeleteClick() {
    Folder* target = target_;
    if (target == nullptr || !tree_.Contains(target) || target == tree_.First()) {
        return;
    }
    QString question =
        QStringLiteral("フォルダ 「") + ToQString(target->Name) +
        QStringLiteral("」 と、フォルダ以下のすべてのフォルダ,アイテムを削除します。\n") +
        QStringLiteral("よろしいですか？\n");
    if (dialogs_.ShowMessage(owner_, question, QString(), MessageIcon::Warning,
                             MessageButtons::YesNo) != MessageResult::Yes) {
        return;
    }
    target_ = nullptr;
    std::unique_ptr<CatalogueChange> deletion = DeleteFolderWithContents(tree_, *target);
    if (history_ != nullptr) {
        history_->Record(std::move(deletion), QStringLiteral("フォルダの削除"));
    }
}

void FolderEditing::TreePop_RenameClick() {
    if (tree_.Contains(target_)) {
        EditFolderName(tree_, target_);
    }
}

void FolderEditing::TreeViewKeyDown() {
    if (Folder* selected = tree_.Selected()) {
        EditFolderName(tree_, selected);
    }
}

void FolderEditing::TreeViewDeleteKeyDown() {
    Folder* selected = tree_.Selected();
    if (selected == nullptr || selected == tree_.First()) {
        return;
    }
    target_ = selected;
    TreePop_DeleteClick();
}

bool FolderEditing::TreeViewEditing(Folder* folder) const {
    return folder != nullptr && folder != tree_.First();
}

void FolderEditing::TreeView_Edited(Folder* folder, const QString& name) {
    if (!tree_.Contains(folder)) {
        return;
    }
    QString refusal;
    // A folder's name is only shown, never looked up on disk: a character that a Japanese input
    // method on Linux types where CP932 has its twin (〜 for ～) is stored as that twin, as a
    // catalogue made on Windows holds it, rather than refused.
    std::optional<std::string> stored = codepage::HostNameToCp932(name.toStdString());
    if (name.isEmpty()) {
        refusal = QStringLiteral("名前を入力して下さい。\n") + QStringLiteral("\n");
    } else if (!stored || !CanStoreFolderName(*stored)) {
        refusal = QStringLiteral("名前に使えない文字が含まれています。\n");
    } else {
        std::unique_ptr<CatalogueChange> renamed = RenameFolder(tree_, *folder, *stored);
        if (history_ != nullptr) {
            history_->Record(std::move(renamed), QStringLiteral("フォルダ名の変更"));
        }
        return;
    }
    // The editor is still closing; the message and the new editing run follow it, with the
    // text that was typed, to be put right rather than typed again.
    QTimer::singleShot(0, this, [this, folder, refusal, name] {
        dialogs_.ShowMessage(owner_, refusal, QStringLiteral("名前の変更"), MessageIcon::Error,
                             MessageButtons::Ok);
        if (tree_.Contains(folder)) {
            view_.StartEditingWithText(folder, name);
        }
    });
}

} // namespace velmora
