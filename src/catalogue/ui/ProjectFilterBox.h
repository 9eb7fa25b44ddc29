#pragma once
// ProjectFilterBox, the filter box over the project list: a line edit ("絞り込み", with a clear
// button) whose words choose the entries the list shows, and a check box that widens the
// filter to every folder of the catalogue, where "フォルダへ移動" takes the user to the folder
// of the focused entry. Ctrl+F puts the focus in the edit, Esc there clears it, Down and Tab
// go on into the list and Shift+Tab back to the folder tree. Neither control is in the Tab
// chain, so Tab still moves between the tree and the list. The text is not stored: a new
// start shows every entry.
#include <QWidget>
#include <vector>

#include "catalogue/EntryFilter.h"
#include "catalogue/FolderTree.h"

class QAction;
class QCheckBox;
class QLineEdit;

namespace velmora {

class EntryScope;
class ProjectListView;

class ProjectFilterBox : public QWidget {
    Q_OBJECT
public:
    ProjectFilterBox(FolderTree& tree, ProjectListView& list, QWidget* parent = nullptr);

    QLineEdit& Edit() const { return *edit_; }
    QCheckBox& AllFoldersBox() const { return *allFolders_; }
    // Where Shift+Tab in the edit goes (the folder tree).
    void SetPreviousFocus(QWidget* widget) { previousFocus_ = widget; }
    // A check box beside "すべてのフォルダ" (taken over) whose scope, while it is ticked,
    // chooses the rows of every folder that the words hold.
    void AddScope(QCheckBox* box, const EntryScope* scope);

    // The filter the edit and the check boxes say, and the scope of the ticked one (if any).
    EntryFilter CurrentFilter() const;
    const EntryScope* CurrentScope() const;
    // Ctrl+F: the focus in the edit, its text selected for typing over.
    void FocusEdit();
    // Down in the edit: the focus in the list, with a row selected (the focused one, else the
    // first) when none is.
    void EnterList();
    // "フォルダへ移動": the focused row's folder becomes the selected folder and the list shows
    // it (under the same words), with that entry selected and focused.
    void GoToFolder();
    // How many entries the list shows out of how many, while it filters; else empty.
    QString ShownCountText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyFilter();
    void UntickScopesBut(QCheckBox* kept);

    FolderTree& tree_;
    ProjectListView& list_;
    QLineEdit* edit_ = nullptr;
    QCheckBox* allFolders_ = nullptr;
    struct Scope {
        QCheckBox* box;
        const EntryScope* scope;
    };
    std::vector<Scope> scopes_;
    QAction* focusShortcut_ = nullptr;
    QWidget* previousFocus_ = nullptr;
};

} // namespace velmora
