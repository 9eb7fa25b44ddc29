#pragma once
// ProjectListView, the project list "ProjectList": a report view of the selected folder's
// entries (or of those the filter box shows) that owns its model, its row operations, its font
// and its hot tracking, and carries the list's own behaviour: the click that shows a title (and
// the word that it is gone), the double-click dispatch (also Enter), the column sort with its
// Tags and indicator, the enabled state of the entry commands, the row the launch commands work
// on, the keys of a list of files, and a last column that fills the width. The main window's
// handlers of the same names call it.
#include <QTableView>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "catalogue/CatalogueChange.h"
#include "catalogue/FolderTree.h"
#include "catalogue/ProjectOrder.h"
#include "catalogue/ui/DropRule.h"
#include "launch/LaunchTarget.h"
#include "settings/VelmoraParam.h"

class QAction;

namespace velmora {

class DialogService;
class EntryColumns;
class EntryDecorations;
class HotTrackDelegate;
class ProjectListController;
class ProjectListFont;
class ProjectListModel;

// The entry commands of one menu, whose enabled state follows the list.
struct EntryCommandItems {
    QAction* cut = nullptr;
    QAction* copy = nullptr;
    QAction* paste = nullptr;
    QAction* remove = nullptr;
    QAction* goToFolder = nullptr;
};

class ProjectListView : public QTableView {
    Q_OBJECT
public:
    // The commands a double click starts, by the "dblclick" setting.
    struct DblClickCommands {
        std::function<void()> openProjectFolder;
        std::function<void()> gameStart;
        std::function<void()> tukuruExecute;
    };

    ProjectListView(FolderTree& tree, DialogService& dialogs, QWidget* parent = nullptr);
    ~ProjectListView() override;

    ProjectListController& Rows() const { return *rows_; }
    // Dragging rows and dropping between them: what a drop may do (the model's rule) and what
    // starts a drag of the selected rows.
    void EnableDragAndDrop(DropRule rule, std::function<void()> startDrag);
    ProjectListFont& ListFont() const { return *font_; }
    void SetDblClickCommands(DblClickCommands commands) { dblClickCommands_ = std::move(commands); }
    // What an empty folder's list says to do, drawn in the list; empty while there are rows,
    // while a filter chooses them (nothing it shows) and without a selected folder.
    QString EmptyListHint() const;
    // The entries' pictures, colours and tooltips (game icons, gone projects); none for none.
    void SetEntryDecorations(EntryDecorations* decorations);
    // Columns after the list's own (the play figures); each keeps its own width, and sorts the
    // folder on a header click as the list's own columns do.
    void SetExtraColumns(EntryColumns* columns);
    ProjectListModel& Model() const { return *model_; }

    // ProjectListClick: the focused row's title as the status bar shows it (followed by CR LF);
    // nothing without a focused row.
    std::optional<QString> FocusedTitleLine() const;
    // The same for a click: the list then watches that entry and says ShownTitleGone when the
    // folder changes or the entry is removed.
    std::optional<QString> ClickedTitleLine();
    // ProjectListDblClick: the command of a double-click action; a message for a value that
    // names none.
    void DispatchDblClick(int action);
    // ProjectListColumnClick: sorts the selected folder by a column, then flips its Tag; nothing
    // while the rows come from every folder. Returns what takes the new order back (null when
    // the order stayed).
    std::unique_ptr<CatalogueChange> SortByColumn(int column);
    int ColumnTag(int column) const;
    // The folder whose order the last header click set goes with the tree: its indicator must
    // not come back on another folder that takes its place; rows of removed folders go.
    void ForgetRemovedFolders();

    // The widths the columns keep, as the layout stores them: the last column may be shown
    // wider, filling the list, but keeps its own width for when the others grow.
    void SetColumnWidths(int pathWidth, int titleWidth);
    int StoredColumnWidth(int column) const;
    // Cut, Copy and Delete follow the selection, Paste whether the clipboard can be pasted;
    // while the rows come from every folder, Cut and Paste are off and "go to the folder"
    // follows the focused row.
    void UpdateEntryCommands(const EntryCommandItems& items, bool canPaste) const;
    // The row the launch commands work on: the focused one, and whether any is selected.
    LaunchTarget CurrentLaunchTarget() const;
    // Row selection, grid lines, hot tracking and background colour from the settings.
    void ApplyListSettings(const stSettingParam& setting);
    // The same four as the list shows them now, into the settings: "bgcolor" is whether the
    // background is other than the system window colour, "BGColor" that colour, or
    // NoCustomColour while it is the system window colour.
    void RefreshListSettings(stSettingParam& setting) const;

signals:
    // A mouse click in the list (ProjectListClick) and a double click (ProjectListDblClick).
    void Clicked();
    void DoubleClicked();
    // The title shown since the last click belongs to an entry that is no longer listed.
    void ShownTitleGone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void FitLastColumn();
    void ApplyExtraColumnWidths();
    // The sorted column follows an extra column that came or went at `column` (of the view).
    void ExtraColumnsMoved(int column, int delta);
    void ShowSortIndicatorOfFolder();
    void AfterSort();
    void ForgetClickedEntry();
    int RowOfEntry(const TCustomItem* entry) const;

    FolderTree& tree_;
    DialogService& dialogs_;
    ProjectListModel* model_ = nullptr;
    std::unique_ptr<ProjectListController> rows_;
    std::unique_ptr<ProjectListFont> font_;
    HotTrackDelegate* hotTrack_ = nullptr;
    DblClickCommands dblClickCommands_;
    std::function<void()> startDrag_;
    int columnTags_[2] = {2, 4};
    // The Tags of the extra columns, by their place among them; 2 until first clicked.
    std::map<int, int> extraTags_;
    // The folder sorted by the last header click, and how.
    Folder* sortedFolder_ = nullptr;
    int sortedColumn_ = PathColumn;
    int sortedExtra_ = -1; // the extra column sorted last, counted from the first extra one
    Qt::SortOrder sortedOrder_ = Qt::AscendingOrder;
    // The entry whose title the status bar shows, and its row while it stays listed.
    TCustomItem* clickedEntry_ = nullptr;
    int clickedRow_ = -1;
    int titleWidth_ = 150;
    int folderWidth_ = 120;
    bool fitting_ = false;
    int32_t backgroundColour_; // the stored number of the colour shown
};

} // namespace velmora
