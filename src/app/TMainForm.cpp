/*
 * Builds the main window and ties its parts together: the folder tree and the project list on one
 * catalogue, with searching, launching, undo, tool bars and saving around them. BuildControls
 * makes the objects, ConnectMenus binds the commands to methods, and FormCreate takes the instance
 * lock and loads the files, in that order. Most commands pass straight on to a helper object. The
 * flags secondInstance_ and closed_ are shared by the ways of saving, so that a second instance
 * writes nothing and a finished run is not saved again.
 */
#include "app/TMainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>
#include <chrono>
#include <utility>

#include "about/ui/AboutSoftware.h"
#include "app/CatalogueAutosave.h"
#include "app/DataFiles.h"
#include "app/MainMenus.h"
#include "app/SessionEnd.h"
#include "app/ToolBarPlacement.h"
#include "app/WindowFocusReturn.h"
#include "app/WindowPlacement.h"
#include "archive/ui/ArchiveImport.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/ProjectOrder.h"
#include "catalogue/ui/CatalogueDrops.h"
#include "catalogue/ui/CatalogueHistory.h"
#include "catalogue/ui/CatalogueTreeView.h"
#include "catalogue/ui/EntryTransfer.h"
#include "catalogue/ui/FolderEditing.h"
#include "catalogue/ui/MissingProjectSelection.h"
#include "catalogue/ui/ProjectFilterBox.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListFont.h"
#include "catalogue/ui/ProjectListView.h"
#include "catalogue/ui/ProjectStatusTracker.h"
#include "catalogue/ui/RunningProjects.h"
#include "common/CodePage.h"
#include "common/ui/JapaneseFont.h"
#include "common/ui/QtText.h"
#include "history/ui/PlayHistory.h"
#include "history/ui/PlayHistoryView.h"
#include "history/ui/TPropertyForm.h"
#include "launch/ui/ProjectLauncher.h"
#include "launch/ui/ToolBars.h"
#include "platform/ClipboardFormat.h"
#include "platform/WindowActivation.h"
#include "search/SearchOptions.h"
#include "search/ui/SearchCommands.h"
#include "search/ui/TSearchDlg.h"
#include "settings/SettingsFile.h"
#include "settings/ui/QtColour.h"
#include "settings/ui/TCustomizeForm.h"
#include "settings/ui/TSettingForm.h"
#include "wine/ui/TEnvironmentCheckForm.h"

namespace velmora {
namespace {

// toStdString gives UTF-8, whatever the locale of the process is.
std::string HostPath(const QString& path) {
    return path.toStdString();
}

} // namespace

TMainForm::TMainForm(Services& services, QWidget* parent) : TMainForm(services, {}, parent) {}

TMainForm::TMainForm(Services& services, const QStringList& givenPaths, QWidget* parent)
    : QMainWindow(parent), services_(services),
      dataFiles_(std::make_unique<DataFiles>(services.locations, *services.dialogs, this)),
      givenPaths_(givenPaths) {
    // The order is fixed: ConnectMenus binds actions of menus_ and toolBars_, which BuildControls
    // makes, and FormCreate loads the files into the views and uses the autosave, the history and
    // the tool bars.
    BuildControls();
    ConnectMenus();
    FormCreate();
}

TMainForm::~TMainForm() {
    // The history goes while what it tells of its changes still exists.
    delete undoStack_;
    undoStack_ = nullptr;
    // The views go first, while the catalogue and the objects that serve them still exist:
    // an in-place editor still open commits while its view is destroyed.
    folderEditing_.reset();
    // Deletes the tree and the list pane with it, since both are children of the splitter. The
    // pointers to them are cleared below because they now point at destroyed widgets, and tree_ is
    // told to forget its view and observer for the same reason.
    delete Splitter;
    Splitter = nullptr;
    TreeView = nullptr;
    ProjectList = nullptr;
    FilterBox = nullptr;
    tree_.SetView(nullptr);
    tree_.SetObserver(nullptr);
}

void TMainForm::BuildControls() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Velmora"));
    setFont(JapaneseGothicFont(9));
    resize(713, 367);
    placement_ = new WindowPlacement(*this);

    NmlBar = new QToolBar(QStringLiteral("標準ツールバー"), this);
    NmlBar->setObjectName(QStringLiteral("NmlBar"));
    AplBar = new QToolBar(QStringLiteral("アプリケーションバー"), this);
    AplBar->setObjectName(QStringLiteral("AplBar"));
    KemBar = new QToolBar(QStringLiteral("Kem soft"), this);
    KemBar->setObjectName(QStringLiteral("KemBar"));
    for (QToolBar* bar : {NmlBar, AplBar, KemBar}) {
        bar->setMovable(true);
        bar->setFloatable(false);
        bar->setAllowedAreas(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
        bar->hide(); // shown by the tool-bar settings
    }
    // Qt's own menu of the bars would show a bar that has no button; the View menu does not.
    setContextMenuPolicy(Qt::NoContextMenu);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(4);
    Splitter->setChildrenCollapsible(false);

    TreeView = new CatalogueTreeView(tree_, Splitter);
    // The right-hand pane: the filter box above the project list.
    auto* listPane = new QWidget(Splitter);
    listPane->setObjectName(QStringLiteral("ListPane"));
    ProjectList = new ProjectListView(tree_, *services_.dialogs, listPane);
    ProjectList->SetDblClickCommands(
        {[this] { OpenProjectFolder(); }, [this] { GameStart(); }, [this] { TukuruExecute(); }});
    FilterBox = new ProjectFilterBox(tree_, *ProjectList, listPane);
    FilterBox->SetPreviousFocus(TreeView);
    auto* paneLayout = new QVBoxLayout(listPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(2);
    paneLayout->addWidget(FilterBox);
    paneLayout->addWidget(ProjectList, 1);
    // Tab goes from the tree to the list; the filter box is reached by Ctrl+F or a click.
    QWidget::setTabOrder(TreeView, &FilterBox->Edit());
    QWidget::setTabOrder(&FilterBox->Edit(), ProjectList);

    // Without this service projectStatus_ and missingSelection_ stay null, and the methods that
    // use them (TreeViewChange, MainMenu_SelectMissingClick) check for that.
    if (services_.projectFiles) {
        projectStatus_ = std::make_unique<ProjectStatusTracker>(
            services_.projectFiles, services_.wine.get(), services_.pathWork);
        ProjectList->SetEntryDecorations(projectStatus_.get());
        connect(projectStatus_.get(), &ProjectStatusTracker::Changed, ProjectList->viewport(),
                qOverload<>(&QWidget::update));
        missingSelection_ =
            std::make_unique<MissingProjectSelection>(ProjectList->Rows(), *projectStatus_);
        if (services_.mountChanges) {
            // A drive plugged in or taken away: the folder shown is checked again now, the
            // others when next shown.
            connect(services_.mountChanges.get(), &MountChangeWatch::Changed, this, [this] {
                projectStatus_->FileSystemsChanged();
                projectStatus_->ShowFolder(tree_.Selected());
            });
        }
    }
    // Comes after the block above because running_ takes projectStatus_ as what lies under its own
    // marks. That pointer is null when there is no projectFiles service.
    if (services_.processes) {
        // The rows of running games, over the icons and the marks of gone projects.
        running_ = new RunningProjects(*services_.processes, *ProjectList, this);
        running_->SetUnderlying(projectStatus_.get());
        ProjectList->SetEntryDecorations(running_);
        connect(running_, &RunningProjects::Changed, ProjectList->viewport(),
                qOverload<>(&QWidget::update));
    }

    Splitter->addWidget(TreeView);
    Splitter->addWidget(listPane);
    // With stretch 0 for the tree and 1 for the list pane, a wider window gives its new room to
    // the list. The first sizes share the 713 pixels of the window: 165 for the tree, 4 for the
    // handle and 544 for the list.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({165, 713 - 165 - 4});
    connect(Splitter, &QSplitter::splitterMoved, this,
            [this](int, int) { treeWidth_ = Splitter->sizes().value(0, treeWidth_); });
    setCentralWidget(Splitter);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    // Panels 0 and 1 are the two that SetStatusPanelText and StatusPanelText accept; adding a
    // panel means changing their checks too. The two labels made after the loop are permanent
    // widgets, which a status bar keeps at its right end.
    for (int i = 0; i < 2; ++i) {
        statusPanels_[i] = new QLabel(bar);
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusPanels_[i]->setFrameShape(QFrame::Panel);
        statusPanels_[i]->setFrameShadow(QFrame::Sunken);
    }
    statusPanels_[0]->setFixedWidth(100);
    bar->addWidget(statusPanels_[0]);
    bar->addWidget(statusPanels_[1], 1);
    filterCount_ = new QLabel(bar);
    filterCount_->setObjectName(QStringLiteral("StatusFilterCount"));
    filterCount_->setFrameShape(QFrame::Panel);
    filterCount_->setFrameShadow(QFrame::Sunken);
    filterCount_->hide(); // shown while the filter box chooses the rows
    bar->addPermanentWidget(filterCount_);
    searchOutcome_ = new QLabel(bar);
    searchOutcome_->setObjectName(QStringLiteral("StatusSearchOutcome"));
    searchOutcome_->setFrameShape(QFrame::Panel);
    searchOutcome_->setFrameShadow(QFrame::Sunken);
    searchOutcome_->hide(); // shown after a search, until another folder is shown
    bar->addPermanentWidget(searchOutcome_);
    setStatusBar(bar);

    connect(TreeView, &CatalogueTreeView::SelectedFolderSettled, this, &TMainForm::TreeViewChange);
    folderEditing_ = std::make_unique<FolderEditing>(*TreeView, *services_.dialogs, this);
    // Every dialog and window of ours gives the keyboard back when it closes.
    new WindowFocusReturn(*this);
    // The launch settings are read from settings_ each time the function is called. A copy taken
    // here would hold the defaults, since FormCreate has not read the settings file yet, and would
    // miss later changes made in the settings form.
    launcher_ = std::make_unique<ProjectLauncher>(
        services_,
        [this] {
            return LaunchSettings{
                settings_.Setting.StartSize,   settings_.Setting.Try.Use,
                settings_.Setting.Try.Path,    settings_.Wine.Runtime == RuntimeNative,
                settings_.Wine.NativeCommand,  settings_.Wine.NoGameInputMethod,
                settings_.Wine.VirtualDesktop, settings_.Wine.VirtualDesktopSize};
        },
        editorSettingsWriter_, this);
    history_ = std::make_unique<PlayHistory>(services_.locations.LibraryFile());
    historyView_ = std::make_unique<PlayHistoryView>(
        *history_, services_.processes.get(), *ProjectList, *FilterBox, *services_.dialogs, this);
    launcher_->SetGameSettings([this](const std::string& project, LaunchSettings& settings) {
        historyView_->ApplyGameSettings(project, settings);
    });
    // The progress dialog is made once and serves every search of the run.
    searchDlg_ = new TSearchDlg(*services_.dialogs, this);
    searchDlg_->setObjectName(QStringLiteral("SearchDlg"));
    if (services_.wine) {
        // The function keeps its own shared pointer, so the Wine object lives as long as the
        // search dialog may call it. A path that cannot be resolved comes back as an empty string.
        std::shared_ptr<WineEnvironment> wine = services_.wine;
        searchDlg_->resolveDosPath = [wine](const std::string& dos) {
            return wine->HostPathOf(dos).value_or(std::string());
        };
    }
    // The undo stack and steps_ come before the search commands, the drops and the entry transfer,
    // which all record their changes through steps_. Emptying the folder ahead of a search goes
    // through steps_ as well, not straight to the catalogue.
    undoStack_ = new QUndoStack(this);
    steps_ = new CatalogueHistory(*undoStack_, *TreeView, ProjectRows(), this);
    folderEditing_->SetHistory(steps_);
    searchCommands_ = std::make_unique<SearchCommands>(services_, *searchDlg_, ProjectRows(),
                                                       [this] { steps_->EmptySelectedFolder(); });
    archiveImport_ = std::make_unique<ArchiveImport>(services_, this);
    // The first function does the save and refuses for a second instance, whose catalogue was
    // never loaded, and after the close. The second tells whether a search is under way, when the
    // catalogue is still changing.
    autosave_ = std::make_unique<CatalogueAutosave>(
        [this] {
            return !secondInstance_ && !closed_ &&
                   dataFiles_->WriteCatalogue(dataFiles_->CatalogueFile(), tree_, false);
        },
        [this] { return searchCommands_->Running() || searchDlg_->Search != nullptr; });
    ConnectAutosave();
    // The menus come before ConnectSteps and the tool bars, as both take actions out of them.
    menus_ = std::make_unique<MainMenus>(*menuBar(), *ProjectList);
    ConnectSteps();
    toolBars_ = std::make_unique<ToolBars>(
        services_, settings_.ToolBar,
        ToolBarControls{NmlBar, AplBar, KemBar, menus_->Item(MenuCommand::NmlBar),
                        menus_->Item(MenuCommand::AplBar), menus_->Item(MenuCommand::KemBar)},
        editorSettingsWriter_, this);
    menus_->ShowPictures(toolBars_->ImageList_NmlBar());
    historyView_->AddViewMenuItems(*menus_->ViewMenu());
    ProjectList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The commands are brought up to date before the menu is placed at the mouse; the point
    // arrives in the coordinates of the viewport and has to be mapped to the screen.
    connect(ProjectList, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        ListView_PopupMenuPopup();
        ListView_PopupMenu()->popup(ProjectList->viewport()->mapToGlobal(p));
    });
    connect(ProjectList, &ProjectListView::Clicked, this, &TMainForm::ProjectListClick);
    connect(ProjectList, &ProjectListView::DoubleClicked, this, &TMainForm::ProjectListDblClick);
    connect(ProjectList, &ProjectListView::ShownTitleGone, this,
            [this] { SetStatusPanelText(1, QString()); });
    // The list and its controller follow the tree's model here: folders that were removed must be
    // forgotten by the list, and a changed folder row reaches the controller as a possible new
    // name.
    connect(&TreeView->Model(), &QAbstractItemModel::rowsRemoved, ProjectList,
            &ProjectListView::ForgetRemovedFolders);
    connect(&TreeView->Model(), &QAbstractItemModel::dataChanged, &ProjectRows(),
            &ProjectListController::FolderRenamed);
    connect(&ProjectRows(), &ProjectListController::ShownCountChanged, this,
            &TMainForm::ShowFilterCount);
    connect(ProjectList->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TMainForm::ProjectListColumnClick);
    // Keeps the enabled state of the commands current between openings of the menu. An action's
    // shortcut works only while the action is enabled, so a stale state would block a key or let
    // it through wrongly.
    connect(&ProjectRows(), &ProjectListController::SelectionChanged, this,
            &TMainForm::MainMenu_EditClick);
    if (services_.clipboard) {
        connect(services_.clipboard.get(), &ClipboardService::Changed, this,
                &TMainForm::MainMenu_EditClick);
    }
}

// Listens to the list's model and the tree's model alike. The six signals cover rows added,
// removed, moved, reordered, edited and replaced as a whole; a change that raises none of them
// would not reach the autosave from here. The slot only reports the change, and the writing is
// left to autosave_.
void TMainForm::ConnectAutosave() {
    auto changed = [this] { autosave_->Changed(); };
    // Every change of the catalogue shows in the project list or in the tree.
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(ProjectList->model()),
                                      static_cast<QAbstractItemModel*>(&TreeView->Model())}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::rowsMoved, this, changed);
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
    }
}

// Keeps the two menu items in line with the undo stack. When the step to undo is called 並べ替え, the
// item reads "元に戻す(&U): 並べ替え"; with nothing to undo the name is empty and the plain caption stays.
// The call of follow() at the end sets the first state, since the stack signals nothing until it
// changes.
void TMainForm::ConnectSteps() {
    QAction* undo = menus_->Item(MenuCommand::Undo);
    QAction* redo = menus_->Item(MenuCommand::Redo);
    auto named = [](const QString& caption, const QString& step) {
        return step.isEmpty() ? caption : caption + QStringLiteral(": ") + step;
    };
    auto follow = [this, undo, redo, named] {
        undo->setEnabled(undoStack_->canUndo());
        undo->setText(named(QStringLiteral("元に戻す(&U)"), undoStack_->undoText()));
        redo->setEnabled(undoStack_->canRedo());
        redo->setText(named(QStringLiteral("やり直し(&R)"), undoStack_->redoText()));
    };
    connect(undoStack_, &QUndoStack::indexChanged, this, follow);
    connect(undoStack_, &QUndoStack::cleanChanged, this, follow);
    // An undo or redo is a change to be saved like any other, so it is reported here whatever the
    // models signal for it.
    connect(undoStack_, &QUndoStack::indexChanged, this, [this] { autosave_->Changed(); });
    follow();
}

void TMainForm::MainMenu_UndoClick() {
    undoStack_->undo();
}

void TMainForm::MainMenu_RedoClick() {
    undoStack_->redo();
}

void TMainForm::ConnectMenus() {
    using Handler = void (TMainForm::*)();
    const std::pair<MenuCommand, Handler> handlers[] = {
        {MenuCommand::ArchiveImport, &TMainForm::MainMenu_ArchiveImportClick},
        {MenuCommand::Exit, &TMainForm::MainMenu_ExitClick},
        {MenuCommand::Undo, &TMainForm::MainMenu_UndoClick},
        {MenuCommand::Redo, &TMainForm::MainMenu_RedoClick},
        {MenuCommand::OpenProjectFolder, &TMainForm::OpenProjectFolder},
        {MenuCommand::GoToFolder, &TMainForm::MainMenu_GoToFolderClick},
        {MenuCommand::Properties, &TMainForm::MainMenu_PropertiesClick},
        {MenuCommand::Cut, &TMainForm::ListView_Cut},
        {MenuCommand::Copy, &TMainForm::ListView_Copy},
        {MenuCommand::Paste, &TMainForm::ListView_Paste},
        {MenuCommand::Delete, &TMainForm::ListView_Delete},
        {MenuCommand::SelectAll, &TMainForm::ListView_SelectAll},
        {MenuCommand::SelectMissing, &TMainForm::MainMenu_SelectMissingClick},
        {MenuCommand::Setting, &TMainForm::MainMenu_SettingClick},
        {MenuCommand::RPG2000Search, &TMainForm::MainMenu_RPG2000SearchClick},
        {MenuCommand::GameStart, &TMainForm::GameStart},
        {MenuCommand::TestPlay, &TMainForm::TestPlay},
        {MenuCommand::ThukuruExecute, &TMainForm::TukuruExecute},
        {MenuCommand::OpenGameLog, &TMainForm::OpenGameLog},
        {MenuCommand::Customize, &TMainForm::MainMenu_Customize},
        {MenuCommand::OpenHelp, &TMainForm::OpenHelp},
        {MenuCommand::EnvironmentCheck, &TMainForm::MainMenu_EnvironmentCheckClick},
        {MenuCommand::About, &TMainForm::AboutSoftware},
    };
    // The handler is copied into the lambda under its own name because a structured binding cannot
    // be captured directly before C++20. The copy also outlives the local table, which is gone
    // when this method returns.
    for (const auto& [command, handler] : handlers) {
        menus_->Connect(command, [this, handler = handler] { (this->*handler)(); });
    }
    ConnectToolBars();
    // Alt+Enter of the keypad too.
    menus_->Item(MenuCommand::Properties)
        ->setShortcuts(
            {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    // Both menus refresh their commands just before they show, in addition to the refreshes on
    // selection and clipboard changes.
    connect(menus_->EditMenu(), &QMenu::aboutToShow, this, &TMainForm::MainMenu_EditClick);
    connect(ListView_PopupMenu(), &QMenu::aboutToShow, this, &TMainForm::ListView_PopupMenuPopup);
}

void TMainForm::FillTreePictures() {
    // Cleared first so that a second call does not append the pictures again. The pictures carry
    // no names, so their order (application, closed folder, open folder) has to stay as it is.
    ImageList_TreeViewIcon.clear();
    ImageList_TreeViewIcon << services_.icons->ApplicationIcon()
                           << services_.icons->ClosedFolderIcon()
                           << services_.icons->OpenFolderIcon();
    TreeView->Model().SetImageList(ImageList_TreeViewIcon);
}

// Runs the start-up steps in an order that matters: the instance lock before any file, the
// catalogue before the layout, which names folders by their index in the tree, and the settings
// before everything that applies them. For a second instance it returns early, leaving drops,
// entryTransfer_ and the catalogue untouched.
void TMainForm::FormCreate() {
    // The desktop may end the program at any time from here on; a second instance only ends.
    new SessionEnd(
        services_.termination.get(), [this](bool endOfRun) { return SaveWithoutAsking(endOfRun); },
        this);
    // 1-2: the single-instance guard. A second instance says so, asks the first for its
    // window and ends before it reads any file (the program entry does not start its loop).
    if (services_.instanceLock->HeldByAnotherInstance()) {
        // closeEvent, SaveWithoutAsking and the autosave's save function all check this flag.
        // Without it, the end of this instance could write its unloaded catalogue over the real
        // file.
        secondInstance_ = true;
        autosave_->Stop();
        // Paths given to this start are searched by the instance that runs, which comes to
        // the front with them: that is the answer, without a message to click away.
        if (!givenPaths_.isEmpty() && services_.instanceLock->AskHolderToComeToFront(givenPaths_)) {
            return;
        }
        services_.dialogs->ShowMessage(this, QStringLiteral("既に起動しています。"),
                                       QStringLiteral("Velmora"), MessageIcon::None,
                                       MessageButtons::Ok);
        services_.instanceLock->AskHolderToComeToFront({});
        return;
    }
    // A failure does not stop the start: the user is warned and the program goes on without the
    // lock. ownsInstanceLock_ then stays false, so ReleaseInstanceLock leaves the lock alone at
    // the end.
    ownsInstanceLock_ = services_.instanceLock->Acquire();
    if (!ownsInstanceLock_) {
        services_.dialogs->ShowMessage(
            this,
            QStringLiteral("Velmora がもう一つ起動しているかどうかを確かめられません。\n"
                           "二つ起動すると、終了時に一方の変更が失われます。"),
            QStringLiteral("Velmora"), MessageIcon::Warning, MessageButtons::Ok);
    }
    // Requests may come in while the rest of this method still runs, for instance during a
    // start-up message. OpenGivenPaths therefore only queues the paths, and the search waits until
    // the window is shown.
    services_.instanceLock->ListenForFrontRequests([this](const QStringList& paths) {
        BringToFront();
        OpenGivenPaths(paths);
    });
    dataFiles_->RemoveStaleTemporaries(std::chrono::system_clock::now());
    dataFiles_->TellOfUnsafeLinks(true);
    // Read on its own thread while the catalogue is read here.
    history_->Open();
    dataFiles_->OfferPortableCopy();
    // 3: dropped folders.
    setAcceptDrops(true);
    // 4: the private clipboard format.
    itemDataFormat_ = RegisteredClipboardFormat(QStringLiteral("Velmora ItemData"));
    // Without a clipboard service entryTransfer_ stays null, and the methods for cutting, copying,
    // pasting and deleting do nothing.
    if (services_.clipboard) {
        entryTransfer_ = std::make_unique<EntryTransfer>(ProjectRows(), *services_.clipboard,
                                                         *services_.dialogs, this, itemDataFormat_);
        entryTransfer_->SetHistory(steps_);
    }
    drops_ = new CatalogueDrops(*TreeView, *ProjectList, *steps_, itemDataFormat_, this);
    drops_->searchDroppedFolders = [this](Folder* target, const QStringList& paths) {
        // Into the folder they were dropped on, which the list then shows.
        if (target != tree_.Selected()) {
            // The catalogue, the tree view and the list are all moved to the target before the
            // search. TreeViewChange is called directly, without waiting for
            // SelectedFolderSettled, because WMDropFiles asks the list's controller for its folder
            // straight away.
            tree_.SetSelected(target);
            TreeView->Select(target);
            TreeViewChange(target);
        }
        WMDropFiles(paths);
    };
    // 5-6: the program folder and the help file.
    appPath_ = services_.locations.programFolder;
    helpFile_ = services_.locations.helpFile;
    // 7: the folder pictures.
    FillTreePictures();
    // 8: the catalogue; from here on it is also saved a little after each change.
    LoadCatalogue(dataFiles_->CatalogueFile());
    // The load may raise the same model signals as a change by the user, and ConnectAutosave
    // passes those on. Marking the catalogue as saved afterwards keeps the load from counting as a
    // change.
    autosave_->MarkSaved();
    // 9: the record's list font is the list's own font.
    settings_.Setting.ListFont = &ProjectList->ListFont();
    // 10: the settings record, then the window layout, from the settings file.
    {
        // One reading of the file serves both the settings record and the layout. The list font
        // was linked to the record just above, so it is in place before LoadSettings fills the
        // record.
        IniFile ini = dataFiles_->ReadSettings();
        LoadSettings(settings_, ini);
        LoadLayout(ini);
    }
    ApplyWineSettings();
    // What unpacks of archives that never ended left in the library folder, in the background.
    archiveImport_->RemoveLeftovers(settings_.Archive.LibraryFolder);
    // 11: the list's look and the popup's default item.
    ApplyListSettings();
    ApplyDblClickDefault(settings_.Setting.DblClick);
    MainMenu_EditClick();
    // 12: the tool bars, where the layout placed them.
    BuildToolBars();
    // The window is not shown at this point, so the paths only join the queue and are searched
    // once the event loop runs and the window is visible.
    OpenGivenPaths(givenPaths_);
}

// Passes the Wine settings on to the Wine service, at the start and again after the settings form
// was accepted. A text that cannot be converted counts as empty: for the command that means
// "wine", while the locale and the prefix are passed on empty.
void TMainForm::ApplyWineSettings() {
    if (!services_.wine) {
        return;
    }
    // The settings hold CP932 texts; the host takes UTF-8.
    auto host = [](const std::string& text) {
        return codepage::Cp932ToUtf8(text).value_or(std::string());
    };
    std::string command = host(settings_.Wine.Command);
    services_.wine->SetCommand(command.empty() ? std::string("wine") : command);
    services_.wine->SetLocale(host(settings_.Wine.Locale));
    services_.wine->SetPrefix(host(settings_.Wine.Prefix));
}

// Applies the stored layout part by part. Each part is optional, and one that is missing from the
// file leaves the window as BuildControls and LoadCatalogue set it up. The catalogue must be
// loaded by now, because folders are stored as positions in tree order.
void TMainForm::LoadLayout(const IniFile& ini) {
    // The second argument is the current tree width, or 165, the first width given by
    // BuildControls, while the tree has none.
    WindowLayout layout = ReadLayout(ini, TreeView->width() > 0 ? TreeView->width() : 165);
    if (layout.Position) {
        // "disx" is the frame's top edge and "disy" its left edge; the size is the client
        // area's.
        placement_->Apply(*layout.Position, layout.Maximized);
    }
    if (layout.Columns) {
        ProjectList->SetColumnWidths(layout.Columns->Path, layout.Columns->Title);
    }
    if (layout.ToolBarPos) {
        ArrangeToolBars(*this, {{NmlBar, layout.ToolBarPos->Nml},
                                {AplBar, layout.ToolBarPos->Apl},
                                {KemBar, layout.ToolBarPos->Kem}});
    }
    if (layout.ListFont) {
        ProjectList->ListFont().Set(*layout.ListFont);
    }
    if (layout.Tree) {
        SetTreeWidth(layout.Tree->Width);
        int count = tree_.FolderCount();
        // With 5 folders the indexes 1 to 4 are taken. Index 0, a negative one, or 5 and above
        // after the catalogue has shrunk keep the selection that LoadCatalogue made.
        if (layout.Tree->Index > 0 && layout.Tree->Index < count) {
            Folder* folder = tree_.AtTreeOrderIndex(layout.Tree->Index);
            tree_.SetSelected(folder);
            TreeView->Select(folder);
            TreeView->ScrollIntoView(folder);
        }
    }
    if (layout.ExpandedFolders) {
        TreeView->SetExpandedFolderIndexes(*layout.ExpandedFolders);
    }
    historyView_->Columns().ApplyLayout(layout.PlayColumns);
}

// Collects the layout that LoadLayout reads back at the next start; a new part has to be handled
// in both. It changes nothing, so SaveWithoutAsking can call it in the middle of a run.
LayoutToSave TMainForm::SaveLayout() const {
    LayoutToSave layout;
    layout.Window = placement_->Normal();
    layout.Maximized = placement_->Maximised();
    layout.Columns = {ProjectList->StoredColumnWidth(PathColumn),
                      ProjectList->StoredColumnWidth(TitleColumn)};
    layout.Bars = {PlaceOf(*this, NmlBar), PlaceOf(*this, AplBar), PlaceOf(*this, KemBar)};
    layout.ListBGColor = FromQColor(ProjectList->palette().color(QPalette::Base));
    layout.ListFont = ProjectList->ListFont().Get();
    // TreeOrderIndex gives a negative number when the selected folder has no place in the tree,
    // and 0 is stored then. LoadLayout skips index 0, so the next start keeps the selection of the
    // catalogue.
    int index = tree_.TreeOrderIndex(tree_.Selected());
    layout.TreeIndex = index < 0 ? 0 : index;
    layout.TreeWidth = TreeWidth();
    layout.ExpandedFolders = TreeView->ExpandedFolderIndexes();
    layout.PlayColumns = historyView_->Columns().Layout();
    return layout;
}

void TMainForm::ApplyListSettings() {
    ProjectList->ApplyListSettings(settings_.Setting);
}

// Fills the tree from the file, or with the default folders when there is no file yet, as on a
// first start. The views are then brought in line by hand: the model is told of the selection, and
// the folders marked as expanded are opened one by one.
void TMainForm::LoadCatalogue(const QString& path) {
    if (QFileInfo::exists(path)) {
        ReadCatalogue(path);
    } else {
        BuildDefaultTree(tree_);
    }
    TreeView->Model().SelectionChanged(nullptr, tree_.Selected());
    if (Folder* selected = tree_.Selected()) {
        TreeView->Select(selected);
        TreeView->ScrollIntoView(selected);
    }
    for (Folder* f : tree_.InTreeOrder()) {
        if (f->Expanded) {
            TreeView->expand(TreeView->Model().IndexOf(f));
        }
    }
}

void TMainForm::ReadCatalogue(const QString& path) {
    // The result is judged by dataFiles_, which also does what is needed with the file. When it
    // answers true, the default tree takes the place of whatever was read.
    CatalogueReadResult result = ReadCatalogueFile(HostPath(path), tree_);
    // A file that could not be taken has been kept aside: the program is usable at once.
    if (dataFiles_->AfterCatalogueRead(result, path)) {
        BuildDefaultTree(tree_);
    }
}

// The save of a normal close, with the user there to answer. The autosave and SaveWithoutAsking,
// which must not ask anything, call dataFiles_ themselves with false as the last argument.
bool TMainForm::WriteCatalogue(const QString& path) {
    return dataFiles_->WriteCatalogue(path, tree_, true);
}

// Saves both files and gives up the lock; returns false when the window has to stay open. The
// settings are written only after the catalogue succeeded. Any answer other than quitting or
// staying open goes round the loop and writes both files again, including a catalogue that was
// already written.
bool TMainForm::FormClose() {
    for (;;) {
        // 1: the catalogue; 2: the settings record and then the layout, into the file as it is
        // now, replaced in one step so that a failure leaves the old file whole.
        if (WriteCatalogue(dataFiles_->CatalogueFile()) &&
            dataFiles_->WriteSettings(settings_, SaveLayout(), true)) {
            dataFiles_->ReportSavedElsewhere();
            break;
        }
        DataFiles::AfterFailedSave choice = dataFiles_->AskAfterFailedSave();
        // Quitting without saving still passes through the release of the lock below and returns
        // true, so the caller closes the window as after a good save.
        if (choice == DataFiles::AfterFailedSave::QuitWithoutSaving) {
            break;
        }
        if (choice == DataFiles::AfterFailedSave::StayOpen) {
            return false; // closing again retries
        }
    }
    // 3: the single-instance guard.
    ReleaseInstanceLock();
    return true;
}

// The save that SessionEnd asks for. With endOfRun false the files are written and the run goes
// on, still holding the lock. With endOfRun true a success closes the run: after SIGTERM, for
// example, the about-to-quit that follows finds closed_ set and returns true at once. A failure
// leaves closed_ false, so that later call tries again.
bool TMainForm::SaveWithoutAsking(bool endOfRun) {
    if (secondInstance_ || closed_) {
        return true;
    }
    bool saved = dataFiles_->WriteCatalogue(dataFiles_->CatalogueFile(), tree_, false) &&
                 dataFiles_->WriteSettings(settings_, SaveLayout(), false);
    if (saved && endOfRun) {
        // Released only after both files are written. Given up earlier, the lock would let a new
        // instance read files that are still to be replaced.
        ReleaseInstanceLock();
        closed_ = true;
        autosave_->Stop();
    }
    return saved;
}

// Clears the flag along with the lock, so a second call does nothing, and neither does a call when
// the lock was never acquired.
void TMainForm::ReleaseInstanceLock() {
    if (ownsInstanceLock_) {
        services_.instanceLock->Release();
        ownsInstanceLock_ = false;
    }
}

void TMainForm::BringToFront() {
    // Asked by a second instance. A modal dialog that is open is what the user must answer;
    // a window not shown yet is still starting (its start-up messages may be open) and is
    // shown by the program entry.
    QWidget* front = QApplication::activeModalWidget();
    if (isVisible()) {
        if (isMinimized()) {
            showNormal();
        }
        if (front == nullptr) {
            front = this;
        }
    }
    // Still null when the window is not visible and no modal dialog is open; there is nothing to
    // activate then.
    if (front != nullptr) {
        ActivateAtUsersRequest(*front);
    }
}

// Lets the window close only after FormClose agreed. Setting closed_ afterwards keeps a repeated
// close event, the about-to-quit save and a waiting search of given paths from acting on a
// finished run.
void TMainForm::closeEvent(QCloseEvent* event) {
    if (secondInstance_ || closed_) {
        event->accept();
        return;
    }
    if (!FormClose()) {
        event->ignore(); // the window stays open; closing again retries
        return;
    }
    closed_ = true;
    autosave_->Stop();
    event->accept();
}

void TMainForm::MainMenu_ExitClick() {
    // Goes through closeEvent, so the menu saves and asks just as the window's close button does.
    close();
}

void TMainForm::OpenHelp() {
    if (services_.help) {
        services_.help->OpenFinder(this, helpFile_);
    }
}

void TMainForm::MainMenu_EnvironmentCheckClick() {
    // The check needs all three services; with one missing the command does nothing.
    if (!services_.wine || !services_.wineTools || !services_.fonts) {
        return;
    }
    // The settings in effect: the Wine the games start with now.
    TEnvironmentCheckForm form(
        services_,
        MakeCheckRequest(
            services_, *services_.wine, settings_.Wine.Runtime == RuntimeNative,
            codepage::Cp932ToUtf8(settings_.Wine.NativeCommand).value_or(std::string())),
        this);
    form.exec();
}

void TMainForm::AboutSoftware() {
    // Qualified because the method hides the free function of the same name; unqualified, the name
    // would find this method, which takes no arguments.
    velmora::AboutSoftware(services_, this);
}

bool TMainForm::CanPaste() const {
    return services_.clipboard && services_.clipboard->HasFormat(itemDataFormat_);
}

// Updates the commands of the main menu and, through ListView_PopupMenuPopup, those of the popup.
// CanPaste is asked anew each time, since another program may have changed the clipboard.
void TMainForm::MainMenu_EditClick() {
    // Also kept current on every selection and clipboard change, so that a shortcut key obeys
    // the same rule as the opened menu.
    ProjectList->UpdateEntryCommands(menus_->MainEntryItems(), CanPaste());
    ListView_PopupMenuPopup();
}

// The Properties item is set apart from the other entry commands: it follows the focused row, not
// the selection, and is set in both menus here.
void TMainForm::ListView_PopupMenuPopup() {
    ProjectList->UpdateEntryCommands(menus_->PopupEntryItems(), CanPaste());
    // A game's page needs a game: the focused row's.
    const bool focused = ProjectList->CurrentLaunchTarget().hasFocus;
    menus_->Item(MenuCommand::Properties)->setEnabled(focused);
    menus_->PopupItem(MenuCommand::Properties)->setEnabled(focused);
}

void TMainForm::MainMenu_PropertiesClick() {
    const int row = ProjectRows().FocusedRow();
    TCustomItem* entry = ProjectRows().EntryAt(row);
    // Reached when no row has the focus or the row has no entry. The shortcut may arrive without a
    // menu having been opened, so the method does not rely on the item being disabled.
    if (entry == nullptr) {
        return;
    }
    const QIcon icon = qvariant_cast<QIcon>(
        ProjectList->model()->data(ProjectList->model()->index(row, 0), Qt::DecorationRole));
    // A copy, taken while the entry is at hand. The lambda below holds its own copy as well, so it
    // does not depend on the entry while the dialog is open.
    const std::string path = entry->GetField(0);
    TPropertyForm form(
        services_, *history_, {path, entry->GetField(1), icon},
        [this, path] {
            // The target is put together from the path of the game shown, not from
            // CurrentLaunchTarget(), so the form opens the folder of its own game.
            launcher_->OpenProjectFolder({true, true, path});
        },
        this);
    form.EditGameSettings();
}

QMenu* TMainForm::ListView_PopupMenu() const {
    return menus_->ListView_PopupMenu();
}

void TMainForm::ApplyDblClickDefault(int action) {
    menus_->ApplyDblClickDefault(action);
}

void TMainForm::ProjectListClick() {
    // When the click gives no title, the panel keeps what it shows; ShownTitleGone is what empties
    // it.
    if (std::optional<QString> title = ProjectList->ClickedTitleLine()) {
        SetStatusPanelText(1, *title);
    }
}

void TMainForm::ProjectListDblClick() {
    ProjectList->DispatchDblClick(settings_.Setting.DblClick);
}

void TMainForm::ProjectListColumnClick(int column) {
    // What SortByColumn returns is handed to the history, which makes the sort a step of its own
    // under this name.
    steps_->Record(ProjectList->SortByColumn(column), QStringLiteral("並べ替え"));
}

int TMainForm::ColumnTag(int column) const {
    return ProjectList->ColumnTag(column);
}

void TMainForm::MainMenu_SettingClick() {
    // The list gets to refresh the record before the form edits it. The three calls below run only
    // when the form was accepted; a new setting that has to take effect at once needs its own call
    // there and in FormCreate.
    ProjectList->RefreshListSettings(settings_.Setting);
    TSettingForm form(services_, this);
    if (form.EditSettings(settings_)) {
        ApplyListSettings();
        ApplyDblClickDefault(settings_.Setting.DblClick);
        ApplyWineSettings();
    }
}

void TMainForm::ListView_SelectAll() {
    ProjectRows().SelectAll();
}

void TMainForm::MainMenu_SelectMissingClick() {
    if (missingSelection_) {
        missingSelection_->SelectMissingProjects();
    }
}

void TMainForm::MainMenu_GoToFolderClick() {
    FilterBox->GoToFolder();
}

// An empty text means there is no count to show, and the whole panel is hidden so that no empty
// frame stays in the status bar.
void TMainForm::ShowFilterCount() {
    const QString text = FilterBox->ShownCountText();
    filterCount_->setText(text);
    filterCount_->setVisible(!text.isEmpty());
}

ProjectListController& TMainForm::ProjectRows() {
    return ProjectList->Rows();
}

QString TMainForm::SearchOutcomeText() const {
    // isHidden tells whether the label itself was hidden. isVisible would also be false while the
    // window is not shown, and the text would seem to be gone.
    return searchOutcome_->isHidden() ? QString() : searchOutcome_->text();
}

void TMainForm::ShowSearchOutcome() {
    // When the last command did not search, the earlier outcome stays as it is. Otherwise 3
    // projects found with 2 of them added reads "3 個のプロジェクトが見つかり、2 個を追加しました".
    const SearchCommands::Outcome outcome = searchCommands_->LastOutcome();
    if (!outcome.searched) {
        return;
    }
    searchOutcome_->setText(QStringLiteral("%1 個のプロジェクトが見つかり、%2 個を追加しました")
                                .arg(outcome.found)
                                .arg(outcome.added));
    searchOutcome_->show();
    // Remembered so that TreeViewChange can tell when another folder is shown and the outcome no
    // longer belongs to it.
    searchOutcomeFolder_ = tree_.Selected();
}

void TMainForm::TreeViewChange(Folder* folder) {
    // The same folder reported again keeps the outcome on show. The remembered pointer is only
    // compared here, not followed.
    if (folder != searchOutcomeFolder_) {
        searchOutcome_->hide();
        searchOutcomeFolder_ = nullptr;
    }
    ProjectRows().ShowFolder(folder);
    if (projectStatus_) {
        projectStatus_->ShowFolder(folder);
    }
}

void TMainForm::ListView_Cut() {
    if (entryTransfer_) {
        entryTransfer_->ListView_Cut();
    }
}

void TMainForm::ListView_Copy() {
    if (entryTransfer_) {
        entryTransfer_->ListView_Copy();
    }
}

void TMainForm::ListView_Paste() {
    if (entryTransfer_) {
        entryTransfer_->ListView_Paste();
    }
}

void TMainForm::ListView_Delete() {
    if (entryTransfer_) {
        entryTransfer_->ListView_Delete();
    }
}

QString TMainForm::StatusPanelText(int panel) const {
    return (panel == 0 || panel == 1) ? statusTexts_[panel] : QString();
}

// Stores the text as given and shows it without its line ends. For "Title\r\n" the label shows
// "Title", while StatusPanelText still returns the text with both characters. A panel number other
// than 0 or 1 is ignored, as it would lie outside the arrays.
void TMainForm::SetStatusPanelText(int panel, const QString& text) {
    if (panel != 0 && panel != 1) {
        return;
    }
    statusTexts_[panel] = text;
    // A panel shows one line: the line end that follows a title is not drawn.
    QString shown = text;
    while (shown.endsWith(QLatin1Char('\n')) || shown.endsWith(QLatin1Char('\r'))) {
        shown.chop(1);
    }
    statusPanels_[panel]->setText(shown);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void TMainForm::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // dragEnterEvent lets in whatever carries URLs, so the sorting out happens here: a web
        // address has no local path and is left out. When nothing remains, the drop is not
        // accepted and no search starts.
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    if (!paths.isEmpty()) {
        event->acceptProposedAction();
        WMDropFiles(paths);
    }
}

SearchOptions TMainForm::SearchOptionsOfRecord() const {
    return {settings_.RpgSearch.Fpath, settings_.RpgSearch.Insert, settings_.RpgSearch.DupChk};
}

void TMainForm::WMDropFiles(const QStringList& paths) {
    // Found projects go into the selected folder: with none, no archive is unpacked either.
    if (!ProjectRows().HasFolder()) {
        return;
    }
    SearchDroppedPaths(paths, QStringLiteral("ドロップしたフォルダの検索"), true);
}

void TMainForm::MainMenu_ArchiveImportClick() {
    if (!ProjectRows().HasFolder()) {
        return;
    }
    const QStringList archives = archiveImport_->ChooseArchives();
    if (archives.isEmpty()) {
        return;
    }
    SearchDroppedPaths(archives, QStringLiteral("アーカイブから追加"), false);
}

// Shared by drops, given paths and the archive command. Archives are unpacked first, before the
// batch begins; then the plain folders and the unpacked ones are searched between BeginFolderBatch
// and EndFolderBatch, so that the whole import forms one step with one name. The messages about
// archives come last, when the step is closed.
void TMainForm::SearchDroppedPaths(const QStringList& paths, const QString& stepName,
                                   bool showAdded) {
    const ArchiveImport::SortedPaths sorted =
        archiveImport_->UnpackArchives(paths, settings_.Archive.LibraryFolder);
    const SearchOptions options = SearchOptionsOfRecord();
    std::vector<ArchiveImport::UnpackedArchive> withoutProject;
    steps_->BeginFolderBatch();
    searchCommands_->WMDropFiles(this, sorted.folders, options);
    // A game taken from an archive is added to what the folder holds: 追記する off empties it
    // for a search of folders, never for an import. Searched from the last to the first, as
    // a drop is.
    for (auto it = sorted.unpacked.crbegin(); it != sorted.unpacked.crend(); ++it) {
        if (searchCommands_->SearchUnpackedFolder(this, it->folder, options.DupChk) == 0) {
            // Inserting at the front undoes the reversed order of the loop. For archives A, B and
            // C, of which A and C hold no project, C is added first and A is then put before it,
            // so the user reads A, C.
            withoutProject.insert(withoutProject.begin(), *it);
        }
    }
    steps_->EndFolderBatch(stepName, showAdded);
    ShowSearchOutcome();
    archiveImport_->TellNoProjectFound(withoutProject);
}

// Takes paths from the start of the program and from later instances alike. They are appended to
// those still waiting, so requests that arrive close together end up in one search.
void TMainForm::OpenGivenPaths(const QStringList& paths) {
    waitingPaths_ += paths;
    TakeGivenPaths();
}

void TMainForm::TakeGivenPaths() {
    if (waitingPaths_.isEmpty() || givenPathsQueued_) {
        return;
    }
    // Taken from the event loop, never inside the caller (a start-up step, the instance
    // lock's request), and not while a modal window has the user's attention.
    givenPathsQueued_ = true;
    // A window that is ready is served as soon as the event loop is free. Otherwise the timer
    // looks again every 200 ms until the window is shown and no modal dialog is open.
    const int wait = isVisible() && QApplication::activeModalWidget() == nullptr ? 0 : 200;
    QTimer::singleShot(wait, this, [this] {
        givenPathsQueued_ = false;
        if (closed_) {
            return;
        }
        // Checked again because a dialog may have opened between setting the timer and its firing.
        // givenPathsQueued_ was cleared above, or this call would return without setting a new
        // timer.
        if (!isVisible() || QApplication::activeModalWidget() != nullptr) {
            TakeGivenPaths();
            return;
        }
        // The member is emptied before the search starts, so paths that arrive while it runs wait
        // for the next round and none is searched twice. If no folder is selected, WMDropFiles
        // returns at once and these paths are not kept.
        WMDropFiles(std::exchange(waitingPaths_, {}));
    });
}

void TMainForm::MainMenu_RPG2000SearchClick() {
    // A working copy of the stored options. It is written back to the record below, whatever the
    // outcome of the search, so the next search, drop or import starts from what this one left in
    // it.
    SearchOptions options = SearchOptionsOfRecord();
    steps_->BeginFolderBatch();
    searchCommands_->MainMenu_RPG2000SearchClick(this, options);
    steps_->EndFolderBatch(QStringLiteral("検索"));
    ShowSearchOutcome();
    settings_.RpgSearch = {options.Fpath, options.Insert, options.DupChk};
}

void TMainForm::OpenProjectFolder() {
    launcher_->OpenProjectFolder(ProjectList->CurrentLaunchTarget());
}

// Serves the menu, the tool button and the double click, so the check against a game that is
// already running covers all three. It is made only when a row has the focus and there is a
// processes service; a refusal ends the command before the launcher is called.
void TMainForm::GameStart() {
    const LaunchTarget target = ProjectList->CurrentLaunchTarget();
    if (running_ != nullptr && target.hasFocus) {
        TCustomItem* entry = ProjectRows().EntryAt(ProjectRows().FocusedRow());
        if (!running_->AllowsStart(target.focusedCaption,
                                   entry != nullptr ? entry->GetField(1) : std::string(),
                                   *services_.dialogs, this)) {
            return;
        }
    }
    launcher_->GameStart(target);
}

void TMainForm::TestPlay() {
    launcher_->TestPlay(ProjectList->CurrentLaunchTarget());
}

void TMainForm::TukuruExecute() {
    launcher_->TukuruExecute(ProjectList->CurrentLaunchTarget());
}

void TMainForm::OpenGameLog() {
    launcher_->OpenGameLog(ProjectList->CurrentLaunchTarget());
}

// Called by ConnectMenus once toolBars_ exists. The buttons use the same methods as the menu
// items, so a command behaves alike from either place. The application buttons are numbered from
// 1, not 0, and pass themselves along, which is how one method serves them all.
void TMainForm::ConnectToolBars() {
    using Handler = void (TMainForm::*)();
    for (MenuCommand command : {MenuCommand::NmlBar, MenuCommand::AplBar, MenuCommand::KemBar}) {
        QAction* item = menus_->Item(command);
        menus_->Connect(command, [this, item] { MainMenu_ToolBar_Click(item); });
    }
    const std::pair<StandardButton, Handler> standardButtons[] = {
        {StandardButton::OpenProjectFolder, &TMainForm::OpenProjectFolder},
        {StandardButton::RpgSearch, &TMainForm::MainMenu_RPG2000SearchClick},
        {StandardButton::GameStart, &TMainForm::GameStart},
        {StandardButton::TestPlay, &TMainForm::TestPlay},
        {StandardButton::ThukuruExecute, &TMainForm::TukuruExecute},
        {StandardButton::DeleteListItem, &TMainForm::ListView_Delete},
    };
    for (const auto& [button, handler] : standardButtons) {
        connect(toolBars_->Button(button), &QAction::triggered, this,
                [this, handler = handler] { (this->*handler)(); });
    }
    for (int number = 1; number <= ToolBars::kAplButtonCount; ++number) {
        QAction* button = toolBars_->AplButton(number);
        connect(button, &QAction::triggered, this, [this, button] { AplButtonClick(button); });
    }
    const std::pair<toolbartargets::CompanionTool, Handler> companionButtons[] = {
        {toolbartargets::CompanionTool::Pondrel, &TMainForm::Bt_pondrelClick},
        {toolbartargets::CompanionTool::Harfin, &TMainForm::Bt_harfinClick},
        {toolbartargets::CompanionTool::Tamok, &TMainForm::Bt_tamokClick},
        {toolbartargets::CompanionTool::Sorbe, &TMainForm::Bt_sorbeClick},
    };
    for (const auto& [tool, handler] : companionButtons) {
        connect(toolBars_->CompanionButton(tool), &QAction::triggered, this,
                [this, handler = handler] { (this->*handler)(); });
    }
}

void TMainForm::BuildToolBars() {
    toolBars_->BuildToolBars();
}

void TMainForm::MainMenu_Customize() {
    // Done before the form opens, so that bars shown or hidden from the View menu are already
    // stored when the form edits the record. The bars are rebuilt only when the form was accepted.
    toolBars_->StoreBarVisibility();
    TCustomizeForm form(services_, this);
    if (form.EditToolBars(settings_.ToolBar)) {
        BuildToolBars();
    }
}

void TMainForm::MainMenu_ToolBar_Click(QAction* item) {
    toolBars_->MainMenu_ToolBar_Click(item);
}

void TMainForm::AplButtonClick(QAction* button) {
    toolBars_->AplButtonClick(button);
}

void TMainForm::Bt_pondrelClick() {
    // This tool is given the current launch target; the other three companion tools are started
    // without one.
    toolBars_->Bt_pondrelClick(ProjectList->CurrentLaunchTarget());
}

void TMainForm::Bt_harfinClick() {
    toolBars_->CompanionClick(toolbartargets::CompanionTool::Harfin);
}

void TMainForm::Bt_tamokClick() {
    toolBars_->CompanionClick(toolbartargets::CompanionTool::Tamok);
}

void TMainForm::Bt_sorbeClick() {
    toolBars_->CompanionClick(toolbartargets::CompanionTool::Sorbe);
}

// treeWidth_ holds the last width known from SetTreeWidth or from dragging the handle. It also
// stands in when the splitter reports no size for the tree.
int TMainForm::TreeWidth() const {
    // Before the window is first laid out the splitter reports no real sizes yet.
    return Splitter->isVisible() ? Splitter->sizes().value(0, treeWidth_) : treeWidth_;
}

// Sets the tree's width and gives the rest to the list. With sizes 165 and 544 the total is 709,
// so a width of 200 gives 200 and 509; a width of 800 gives the list 0, not a negative size. While
// the splitter has no sizes yet, the window's width serves as the total.
void TMainForm::SetTreeWidth(int width) {
    QList<int> sizes = Splitter->sizes();
    int total = 0;
    for (int s : sizes) {
        total += s;
    }
    if (total <= 0) {
        total = this->width();
    }
    Splitter->setSizes({width, std::max(0, total - width)});
    // Stored by hand because setSizes does not emit splitterMoved, which otherwise keeps this
    // value current.
    treeWidth_ = width;
}

} // namespace velmora
