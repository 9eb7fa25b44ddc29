#pragma once
// TMainForm, the program's frame: the folder tree, the project list, the status bar, the
// docking strip with the tool bars and the main menu; the start-up and close sequences; the
// single-instance guard; dropped folders. Each feature's logic lives in its own class, which
// the window owns and calls from its thin event handlers.
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QSplitter>
#include <QToolBar>
#include <memory>

#include "catalogue/FolderTree.h"
#include "launch/IniEditorSettingsWriter.h"
#include "platform/Services.h"
#include "settings/IniFile.h"
#include "settings/LayoutValues.h"
#include "settings/VelmoraParam.h"

class QMenu;
class QUndoStack;

namespace velmora {

class ArchiveImport;
class CatalogueAutosave;
class CatalogueDrops;
class RunningProjects;
class CatalogueHistory;
class CatalogueTreeView;
class DataFiles;
class EntryTransfer;
class FolderEditing;
class MainMenus;
class MissingProjectSelection;
class PlayHistory;
class PlayHistoryView;
class ProjectLauncher;
class ProjectFilterBox;
class ProjectListController;
class ProjectListView;
class ProjectStatusTracker;
class SearchCommands;
class ToolBars;
class TSearchDlg;
class WindowPlacement;
struct SearchOptions;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(Services& services, QWidget* parent = nullptr);
    // `givenPaths`: the paths on the program's command line (absolute). A second instance
    // hands them to the instance that runs; this one opens them once its window is up.
    TMainForm(Services& services, const QStringList& givenPaths, QWidget* parent = nullptr);
    ~TMainForm() override;

    // True when another instance was found at start-up: this one reads and writes no file,
    // and the program entry ends it without starting the event loop.
    bool IsSecondInstance() const { return secondInstance_; }

    // The catalogue file operations of the start-up and close sequences.
    void LoadCatalogue(const QString& path);
    void ReadCatalogue(const QString& path);
    // False when the file could not be written (the error has been shown).
    bool WriteCatalogue(const QString& path);

    // Menu and popup handlers.
    void MainMenu_ExitClick();
    void OpenHelp();
    void AboutSoftware();
    void MainMenu_EnvironmentCheckClick();
    void MainMenu_EditClick();
    void ListView_PopupMenuPopup();
    void TreeViewChange(Folder* folder);
    void ProjectListClick();
    void ProjectListDblClick();
    void ProjectListColumnClick(int column);
    void ListView_SelectAll();
    // 見つからないプロジェクトを選択: the rows of projects that are gone, for Delete.
    void MainMenu_SelectMissingClick();
    // フォルダへ移動: from a filter over every folder to the focused entry in its own folder.
    void MainMenu_GoToFolderClick();
    // プロパティ (Alt+Enter): the focused entry's own page.
    void MainMenu_PropertiesClick();
    // The status bar's count of the entries the filter shows.
    void ShowFilterCount();
    // The status bar's word of what the last search found and added (empty: none shown).
    QString SearchOutcomeText() const;
    // 環境設定(&S)...: the preferences dialog on the record; its OK applies at once.
    void MainMenu_SettingClick();
    // Makes the popup's item that matches the double-click action its default item.
    void ApplyDblClickDefault(int action);
    // The double-click action ("dblclick"): 0 folder, 1 game, 2 editor, 3 nothing.
    void SetDblClickAction(int action) { settings_.Setting.DblClick = action; }

    // The window layout kept in the settings file.
    void LoadLayout(const IniFile& ini);
    LayoutToSave SaveLayout() const;
    // Row selection, grid lines, hot tracking and background colour of the project list.
    void ApplyListSettings();

    // RPGツクール2000検索 (F3).
    void MainMenu_RPG2000SearchClick();

    // The launch commands, on the focused row of the project list.
    void OpenProjectFolder();
    void GameStart();
    void TestPlay();
    void TukuruExecute();
    void OpenGameLog();

    // Entry transfer through the clipboard (Edit menu and list popup).
    void ListView_Cut();
    void ListView_Copy();
    void ListView_Paste();
    void ListView_Delete();

    // The tool bars: built from the record's tool-bar part at start-up and after the
    // customisation dialog's OK; the handlers of their buttons and View-menu items.
    void BuildToolBars();
    // カスタマイズ(&C)...: the bars' visibility into the record, the customisation dialog on
    // the record's tool-bar part, and the bars built anew after its OK.
    void MainMenu_Customize();
    void MainMenu_ToolBar_Click(QAction* item);
    void AplButtonClick(QAction* button);
    void Bt_pondrelClick();
    void Bt_harfinClick();
    void Bt_tamokClick();
    void Bt_sorbeClick();
    ToolBars& Bars() { return *toolBars_; }

    // Folders dropped on the window (local paths in the order the desktop gave them); an
    // archive among them is unpacked into the library folder and its folder searched, its
    // projects added to the selected folder's entries whatever 追記する says.
    void WMDropFiles(const QStringList& paths);
    // アーカイブから追加(&A)...: archives chosen in a file dialog, unpacked into the library
    // folder and searched, their projects added to the selected folder's entries.
    void MainMenu_ArchiveImportClick();
    ArchiveImport& Archives() { return *archiveImport_; }
    // The one entry for paths given from outside the window: the program's command line, and
    // the command line of a second instance, handed over through the instance lock. Folders
    // are searched as dropped folders are (WMDropFiles). The paths wait while the window is
    // not shown yet or a modal window is open (a search, a dialog, a start-up message), and
    // are taken, in the order they came, once it has closed.
    void OpenGivenPaths(const QStringList& paths);

    FolderTree& Tree() { return tree_; }
    ProjectListController& ProjectRows();
    QString AppPath() const { return appPath_; }
    QString ItemDataFormat() const { return itemDataFormat_; }
    QString HelpFile() const { return helpFile_; }
    stVelmoraParam& Settings() { return settings_; }

    // The status bar's panels, exactly as set (panel 1 shows the clicked project's title).
    QString StatusPanelText(int panel) const;
    void SetStatusPanelText(int panel, const QString& text);

    FolderEditing& FolderEditor() { return *folderEditing_; }
    // The catalogue saved by itself a little after its changes.
    const CatalogueAutosave& Autosave() const { return *autosave_; }
    // 元に戻す / やり直し: every change of the catalogue, one step each.
    CatalogueHistory& Steps() { return *steps_; }
    // Drag and drop in the tree and the list.
    CatalogueDrops& Drops() { return *drops_; }
    QUndoStack& UndoStack() { return *undoStack_; }
    void MainMenu_UndoClick();
    void MainMenu_RedoClick();
    ProjectStatusTracker* ProjectStatus() { return projectStatus_.get(); }
    PlayHistoryView& HistoryView() { return *historyView_; }
    QMenu* ListView_PopupMenu() const;
    int ColumnTag(int column) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    // False when a step failed and the close must stop.
    bool FormClose();
    // The saves of the close without any message box, for the end of a session.
    bool SaveWithoutAsking(bool endOfRun);
    void ReleaseInstanceLock();
    // Asked by a second instance.
    void BringToFront();
    void TakeGivenPaths();
    // The folders among the paths searched as a drop, then the archives among them unpacked
    // and searched; one step to undo, whose added entries become the selected rows with
    // showAdded.
    void SearchDroppedPaths(const QStringList& paths, const QString& stepName, bool showAdded);
    void BuildControls();
    void ConnectMenus();
    // What tells the autosave that the catalogue may have changed.
    void ConnectAutosave();
    // The Edit menu's undo and redo items follow the steps: enabled, and naming the step.
    void ConnectSteps();
    void ConnectToolBars();
    void FillTreePictures();
    SearchOptions SearchOptionsOfRecord() const;
    int TreeWidth() const;
    void SetTreeWidth(int width);
    void ApplyWineSettings();
    bool CanPaste() const;

    Services& services_;
    std::unique_ptr<DataFiles> dataFiles_;
    bool secondInstance_ = false;
    bool ownsInstanceLock_ = false; // MutexHandle
    bool closed_ = false;
    QStringList givenPaths_;   // of this instance's command line
    QStringList waitingPaths_; // given, not yet taken
    bool givenPathsQueued_ = false;
    QString appPath_;
    QString itemDataFormat_;
    QString helpFile_;

    FolderTree tree_;
    QList<QIcon> ImageList_TreeViewIcon;

    CatalogueTreeView* TreeView = nullptr;
    QSplitter* Splitter = nullptr;
    ProjectListView* ProjectList = nullptr;
    // Game icons and gone projects; none without the service.
    std::unique_ptr<ProjectStatusTracker> projectStatus_;
    std::unique_ptr<MissingProjectSelection> missingSelection_;
    ProjectFilterBox* FilterBox = nullptr;
    std::unique_ptr<MainMenus> menus_;
    std::unique_ptr<FolderEditing> folderEditing_;
    int treeWidth_ = 165;
    WindowPlacement* placement_ = nullptr; // owned by the window
    stVelmoraParam settings_;
    // The editor's and pondrel's settings files are written away from the window's thread,
    // where work given up on a mount that hangs may still end after the window has gone: the
    // writer (which holds nothing) lives for the whole run.
    EditorSettingsWriter& editorSettingsWriter_ = ProgramEditorSettingsWriter();
    static EditorSettingsWriter& ProgramEditorSettingsWriter() {
        static IniEditorSettingsWriter writer;
        return writer;
    }
    std::unique_ptr<ProjectLauncher> launcher_;
    std::unique_ptr<PlayHistory> history_;
    std::unique_ptr<PlayHistoryView> historyView_;
    std::unique_ptr<ToolBars> toolBars_;
    TSearchDlg* searchDlg_ = nullptr;
    std::unique_ptr<SearchCommands> searchCommands_;
    std::unique_ptr<ArchiveImport> archiveImport_;
    std::unique_ptr<EntryTransfer> entryTransfer_; // none without a clipboard service
    std::unique_ptr<CatalogueAutosave> autosave_;
    QUndoStack* undoStack_ = nullptr;    // owned by the window
    CatalogueHistory* steps_ = nullptr;  // owned by the window
    CatalogueDrops* drops_ = nullptr;    // owned by the window
    RunningProjects* running_ = nullptr; // owned by the window; none without a watcher
    QLabel* statusPanels_[2] = {nullptr, nullptr};
    QLabel* filterCount_ = nullptr;
    QLabel* searchOutcome_ = nullptr;
    Folder* searchOutcomeFolder_ = nullptr; // the folder it was told for
    void ShowSearchOutcome();
    QString statusTexts_[2];
    QToolBar* NmlBar = nullptr;
    QToolBar* AplBar = nullptr;
    QToolBar* KemBar = nullptr;
};

} // namespace velmora
