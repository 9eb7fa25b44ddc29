#include "app/TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>

#include "about/ui/AboutSoftware.h"
#include "catalogue/ui/ProjectListFont.h"
#include "app/ToolBarPlacement.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/ProjectOrder.h"
#include "common/CodePage.h"
#include "common/ui/JapaneseFont.h"
#include "common/ui/QtText.h"
#include "search/ui/TSearchDlg.h"
#include "settings/ui/QtColour.h"
#include "settings/SettingsFile.h"

namespace velmora {
namespace {

// On Windows this MIME type is the registered clipboard format "Velmora ItemData" itself;
// elsewhere it names the same private format between instances of the program.
const char* const kItemDataMime = "application/x-qt-windows-mime;value=\"Velmora ItemData\"";

std::string HostPath(const QString& path) {
    return path.toStdString();
}

} // namespace

TMainForm::TMainForm(Services& services, QWidget* parent)
    : QMainWindow(parent), services_(services) {
    BuildControls();
    BuildMenus();
    BuildListPopup();
    FormCreate();
}

TMainForm::~TMainForm() {
    // The views go first, while the catalogue and the objects that serve them still exist:
    // an in-place editor still open commits while its view is destroyed.
    folderEditing_.reset();
    ProjectList->viewport()->removeEventFilter(this);
    delete Splitter;
    Splitter = nullptr;
    TreeView = nullptr;
    ProjectList = nullptr;
    tree_.SetView(nullptr);
    tree_.SetObserver(nullptr);
}

void TMainForm::BuildControls() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Velmora"));
    setFont(JapaneseGothicFont(9));
    resize(713, 367);

    NmlBar = new QToolBar(QStringLiteral("標準"), this);
    NmlBar->setObjectName(QStringLiteral("NmlBar"));
    AplBar = new QToolBar(QStringLiteral("アプリケーション"), this);
    AplBar->setObjectName(QStringLiteral("AplBar"));
    KemBar = new QToolBar(QStringLiteral("Kem Soft"), this);
    KemBar->setObjectName(QStringLiteral("KemBar"));
    for (QToolBar* bar : {NmlBar, AplBar, KemBar}) {
        bar->setMovable(true);
        bar->setFloatable(false);
        bar->setAllowedAreas(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
        bar->hide(); // shown by the tool-bar settings
    }

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(4);
    Splitter->setChildrenCollapsible(false);

    TreeView = new CatalogueTreeView(tree_, Splitter);
    ProjectList = new QTableView(Splitter);
    ProjectList->setObjectName(QStringLiteral("ProjectList"));
    projectListModel_ = new ProjectListModel(tree_, ProjectList);
    ProjectList->setModel(projectListModel_);
    ProjectList->setSelectionBehavior(QAbstractItemView::SelectRows);
    ProjectList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ProjectList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ProjectList->setShowGrid(true);
    ProjectList->setWordWrap(false);
    ProjectList->setCornerButtonEnabled(false);
    ProjectList->verticalHeader()->hide();
    ProjectList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ProjectList->horizontalHeader()->setStretchLastSection(false);
    ProjectList->horizontalHeader()->setHighlightSections(false);
    ProjectList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    listFont_ = std::make_unique<ProjectListFont>(*ProjectList, 10);
    hotTrack_ = new HotTrackDelegate(*ProjectList);
    ProjectList->setColumnWidth(0, 360);
    ProjectList->setColumnWidth(1, 150);
    projectRows_ = std::make_unique<ProjectListController>(tree_, *ProjectList, *projectListModel_);

    Splitter->addWidget(TreeView);
    Splitter->addWidget(ProjectList);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({165, 713 - 165 - 4});
    connect(Splitter, &QSplitter::splitterMoved, this,
            [this](int, int) { treeWidth_ = Splitter->sizes().value(0, treeWidth_); });
    setCentralWidget(Splitter);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 2; ++i) {
        statusPanels_[i] = new QLabel(bar);
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusPanels_[i]->setFrameShape(QFrame::Panel);
        statusPanels_[i]->setFrameShadow(QFrame::Sunken);
    }
    statusPanels_[0]->setFixedWidth(100);
    bar->addWidget(statusPanels_[0]);
    bar->addWidget(statusPanels_[1], 1);
    setStatusBar(bar);

    connect(TreeView, &CatalogueTreeView::SelectedFolderSettled, this, &TMainForm::TreeViewChange);
    folderEditing_ = std::make_unique<FolderEditing>(*TreeView, *services_.dialogs, this);
    launcher_ = std::make_unique<ProjectLauncher>(
        services_,
        [this] {
            return LaunchSettings{settings_.Setting.StartSize, settings_.Setting.Try.Use,
                                  settings_.Setting.Try.Path};
        },
        editorSettingsWriter_, this);
    // The progress dialog is made once and serves every search of the run.
    searchDlg_ = new TSearchDlg(*services_.dialogs, this);
    searchDlg_->setObjectName(QStringLiteral("SearchDlg"));
    if (services_.wine) {
        std::shared_ptr<WineEnvironment> wine = services_.wine;
        searchDlg_->resolveDosPath = [wine](const std::string& dos) {
            return wine->HostPathOf(dos).value_or(std::string());
        };
    }
    searchCommands_ =
        std::make_unique<SearchCommands>(services_, *searchDlg_, *projectRows_, [this] {
            ClearSelectedFolder(tree_);
            projectRows_->ClearRows();
        });
    ProjectList->viewport()->installEventFilter(this);
    ProjectList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ProjectList, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        ListView_PopupMenuPopup();
        listPopup_->popup(ProjectList->viewport()->mapToGlobal(p));
    });
    ProjectList->horizontalHeader()->setSectionsClickable(true);
    connect(ProjectList->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TMainForm::ProjectListColumnClick);
    connect(projectRows_.get(), &ProjectListController::SelectionChanged, this,
            &TMainForm::MainMenu_EditClick);
    if (services_.clipboard) {
        connect(services_.clipboard.get(), &ClipboardService::Changed, this,
                &TMainForm::MainMenu_EditClick);
    }
}

QAction* TMainForm::AddAction(QMenu* menu, const char* objectName, const QString& caption,
                              const QKeySequence& key) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(objectName));
    if (!key.isEmpty()) {
        action->setShortcut(key);
    }
    return action;
}

void TMainForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    MainMenu_File = bar->addMenu(QStringLiteral("ファイル(&F)"));
    MainMenu_File->setObjectName(QStringLiteral("MainMenu_File"));
    MainMenu_Exit = AddAction(MainMenu_File, "MainMenu_Exit", QStringLiteral("終了(&X)"));
    connect(MainMenu_Exit, &QAction::triggered, this, &TMainForm::MainMenu_ExitClick);

    MainMenu_Edit = bar->addMenu(QStringLiteral("編集(&E)"));
    MainMenu_Edit->setObjectName(QStringLiteral("MainMenu_Edit"));
    MainMenu_OpenProjectFolder =
        AddAction(MainMenu_Edit, "MainMenu_OpenProjectFolder",
                  QStringLiteral("プロジェクトのフォルダを開く(&S)"), QKeySequence(Qt::Key_F9));
    MainMenu_Edit->addSeparator();
    MainMenu_Cut =
        AddAction(MainMenu_Edit, "MainMenu_Cut", QStringLiteral("アイテムを切り取り(&T)"),
                  QKeySequence(Qt::CTRL | Qt::Key_X));
    MainMenu_Copy =
        AddAction(MainMenu_Edit, "MainMenu_Copy", QStringLiteral("アイテムをコピー(&C)"),
                  QKeySequence(Qt::CTRL | Qt::Key_C));
    MainMenu_Paste =
        AddAction(MainMenu_Edit, "MainMenu_Paste", QStringLiteral("アイテムを貼り付け(&P)"),
                  QKeySequence(Qt::CTRL | Qt::Key_V));
    MainMenu_Delete = AddAction(MainMenu_Edit, "MainMenu_Delete",
                                QStringLiteral("アイテムを削除(&D)"), QKeySequence(Qt::Key_Delete));
    MainMenu_Edit->addSeparator();
    MainMenu_SelectAll =
        AddAction(MainMenu_Edit, "MainMenu_SelectAll", QStringLiteral("すべて選択(&A)"),
                  QKeySequence(Qt::CTRL | Qt::Key_A));
    MainMenu_Edit->addSeparator();
    MainMenu_Setting =
        AddAction(MainMenu_Edit, "MainMenu_Setting", QStringLiteral("環境設定(&S)..."));
    connect(MainMenu_Edit, &QMenu::aboutToShow, this, &TMainForm::MainMenu_EditClick);
    connect(MainMenu_SelectAll, &QAction::triggered, this, [this] { projectRows_->SelectAll(); });
    connect(MainMenu_Cut, &QAction::triggered, this, &TMainForm::ListView_Cut);
    connect(MainMenu_Copy, &QAction::triggered, this, &TMainForm::ListView_Copy);
    connect(MainMenu_Paste, &QAction::triggered, this, &TMainForm::ListView_Paste);
    connect(MainMenu_Delete, &QAction::triggered, this, &TMainForm::ListView_Delete);

    MainMenu_Search = bar->addMenu(QStringLiteral("検索(&R)"));
    MainMenu_Search->setObjectName(QStringLiteral("MainMenu_Search"));
    MainMenu_RPG2000Search =
        AddAction(MainMenu_Search, "MainMenu_RPG2000Search",
                  QStringLiteral("RPGツクール2000検索(&S)..."), QKeySequence(Qt::Key_F3));

    MainMenu_View = bar->addMenu(QStringLiteral("表示(&V)"));
    MainMenu_View->setObjectName(QStringLiteral("MainMenu_View"));
    MainMenu_ToolBar = MainMenu_View->addMenu(QStringLiteral("ツールバー(&R)"));
    MainMenu_ToolBar->setObjectName(QStringLiteral("MainMenu_ToolBar"));
    MenuItem_NmlBar = AddAction(MainMenu_ToolBar, "MenuItem_NmlBar", QStringLiteral("標準"));
    MenuItem_AplBar =
        AddAction(MainMenu_ToolBar, "MenuItem_AplBar", QStringLiteral("アプリケーション"));
    MenuItem_KemBar = AddAction(MainMenu_ToolBar, "MenuItem_KemBar", QStringLiteral("Kem Soft"));
    for (QAction* item : {MenuItem_NmlBar, MenuItem_AplBar, MenuItem_KemBar}) {
        item->setCheckable(true);
    }
    MainMenu_View->addSeparator();
    MainMenu_Customize =
        AddAction(MainMenu_View, "MainMenu_Customize", QStringLiteral("カスタマイズ(&C)..."));

    MainMenu_Start = bar->addMenu(QStringLiteral("起動(&S)"));
    MainMenu_Start->setObjectName(QStringLiteral("MainMenu_Start"));
    MainMenu_GameStart = AddAction(MainMenu_Start, "MainMenu_GameStart",
                                   QStringLiteral("ゲーム実行(&G)"), QKeySequence(Qt::Key_F5));
    MainMenu_TestPlay =
        AddAction(MainMenu_Start, "MainMenu_TestPlay", QStringLiteral("テストプレー(&T)"));
    MainMenu_ThukuruExecute = AddAction(MainMenu_Start, "MainMenu_ThukuruExecute",
                                        QStringLiteral("RPGツクールで編集(&E)"));
    connect(MainMenu_OpenProjectFolder, &QAction::triggered, this, &TMainForm::OpenProjectFolder);
    connect(MainMenu_GameStart, &QAction::triggered, this, &TMainForm::GameStart);
    connect(MainMenu_TestPlay, &QAction::triggered, this, &TMainForm::TestPlay);
    connect(MainMenu_ThukuruExecute, &QAction::triggered, this, &TMainForm::TukuruExecute);
    connect(MainMenu_RPG2000Search, &QAction::triggered, this,
            &TMainForm::MainMenu_RPG2000SearchClick);

    MainMenu_Help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    MainMenu_Help->setObjectName(QStringLiteral("MainMenu_Help"));
    MainMenu_OpenHelp = AddAction(MainMenu_Help, "MainMenu_OpenHelp",
                                  QStringLiteral("トピックの検索(&H)"), QKeySequence(Qt::Key_F1));
    connect(MainMenu_OpenHelp, &QAction::triggered, this, &TMainForm::OpenHelp);
    MainMenu_Help->addSeparator();
    MainMenu_About =
        AddAction(MainMenu_Help, "MainMenu_About", QStringLiteral("バージョン情報(&A)..."));
    connect(MainMenu_About, &QAction::triggered, this, &TMainForm::AboutSoftware);
}

void TMainForm::BuildListPopup() {
    listPopup_ = new QMenu(ProjectList);
    listPopup_->setObjectName(QStringLiteral("ListView_PopupMenu"));
    // The popup shows the same keys as the main menu, whose items carry them out; here they
    // act only while the popup itself is open.
    auto add = [this](const char* name, const QString& caption, const QKeySequence& key = {}) {
        QAction* action = AddAction(listPopup_, name, caption, key);
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    ListPop_OpenProjectFolder =
        add("ListPop_OpenProjectFolder", QStringLiteral("プロジェクトのフォルダを開く(&F)"));
    listPopup_->addSeparator();
    ListPop_GameStart =
        add("ListPop_GameStart", QStringLiteral("ゲーム実行(&G)"), QKeySequence(Qt::Key_F5));
    ListPop_TestPlay = add("ListPop_TestPlay", QStringLiteral("テストプレー(&T)"));
    ListPop_ThukuruExecute = add("ListPop_ThukuruExecute", QStringLiteral("RPGツクールで編集(&E)"));
    listPopup_->addSeparator();
    ListPop_Cut = add("ListPop_Cut", QStringLiteral("アイテムを切り取り(&T)"),
                      QKeySequence(Qt::CTRL | Qt::Key_X));
    ListPop_Copy = add("ListPop_Copy", QStringLiteral("アイテムをコピー(&C)"),
                       QKeySequence(Qt::CTRL | Qt::Key_C));
    ListPop_Paste = add("ListPop_Paste", QStringLiteral("アイテムを貼り付け(&P)"),
                        QKeySequence(Qt::CTRL | Qt::Key_V));
    ListPop_Delete =
        add("ListPop_Delete", QStringLiteral("アイテムを削除(&D)"), QKeySequence(Qt::Key_Delete));
    listPopup_->setDefaultAction(ListPop_OpenProjectFolder);
    connect(ListPop_OpenProjectFolder, &QAction::triggered, this, &TMainForm::OpenProjectFolder);
    connect(ListPop_GameStart, &QAction::triggered, this, &TMainForm::GameStart);
    connect(ListPop_TestPlay, &QAction::triggered, this, &TMainForm::TestPlay);
    connect(ListPop_ThukuruExecute, &QAction::triggered, this, &TMainForm::TukuruExecute);
    connect(ListPop_Cut, &QAction::triggered, this, &TMainForm::ListView_Cut);
    connect(ListPop_Copy, &QAction::triggered, this, &TMainForm::ListView_Copy);
    connect(ListPop_Paste, &QAction::triggered, this, &TMainForm::ListView_Paste);
    connect(ListPop_Delete, &QAction::triggered, this, &TMainForm::ListView_Delete);
    connect(listPopup_, &QMenu::aboutToShow, this, &TMainForm::ListView_PopupMenuPopup);
}

void TMainForm::FillTreePictures() {
    ImageList_TreeViewIcon.clear();
    ImageList_TreeViewIcon << services_.icons->ApplicationIcon()
                           << services_.icons->ClosedFolderIcon()
                           << services_.icons->OpenFolderIcon();
    TreeView->Model().SetImageList(ImageList_TreeViewIcon);
}

void TMainForm::FormCreate() {
    // 1-2: the single-instance guard.
    if (services_.instanceLock->HeldByAnotherInstance()) {
        services_.dialogs->ShowMessage(this, QStringLiteral("既に起動しています。"),
                                       QStringLiteral("Velmora"), MessageIcon::None,
                                       MessageButtons::Ok);
        secondInstance_ = true;
        // Takes effect when the event loop starts; the steps below still run.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    } else {
        ownsInstanceLock_ = services_.instanceLock->Acquire();
    }
    // 3: dropped folders.
    setAcceptDrops(true);
    // 4: the private clipboard format.
    itemDataFormat_ = QString::fromLatin1(kItemDataMime);
    if (services_.clipboard) {
        entryTransfer_ = std::make_unique<EntryTransfer>(*projectRows_, *services_.clipboard,
                                                         *services_.dialogs, this, itemDataFormat_);
    }
    // 5-6: the program folder and the help file.
    appPath_ = services_.locations.programFolder;
    helpFile_ = services_.locations.helpFile;
    // 7: the folder pictures.
    FillTreePictures();
    // 8: the catalogue.
    LoadCatalogue(services_.locations.CatalogueFile());
    // 9: the record's list font is the list's own font.
    settings_.Setting.ListFont = listFont_.get();
    // 10: the settings record, then the window layout, from the settings file.
    {
        IniFile ini(HostPath(services_.locations.SettingsFile()));
        LoadSettings(settings_, ini);
        LoadLayout(ini);
    }
    ApplyWineSettings();
    // 11: the list's look and the popup's default item.
    ApplyListSettings();
    ApplyDblClickDefault(settings_.Setting.DblClick);
    MainMenu_EditClick();
}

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
}

void TMainForm::LoadLayout(const IniFile& ini) {
    WindowLayout layout = ReadLayout(ini, TreeView->width() > 0 ? TreeView->width() : 165);
    if (layout.Position) {
        // "disx" is the top edge and "disy" the left edge; the size is the client area's.
        move(layout.Position->Left, layout.Position->Top);
        resize(layout.Position->Width, layout.Position->Height);
    }
    if (layout.Columns) {
        ProjectList->setColumnWidth(0, layout.Columns->Path);
        ProjectList->setColumnWidth(1, layout.Columns->Title);
    }
    if (layout.ToolBarPos) {
        ArrangeToolBars(*this, {{NmlBar, layout.ToolBarPos->Nml},
                                {AplBar, layout.ToolBarPos->Apl},
                                {KemBar, layout.ToolBarPos->Kem}});
    }
    if (layout.ListFont) {
        listFont_->Set(*layout.ListFont);
    }
    if (layout.Tree) {
        SetTreeWidth(layout.Tree->Width);
        int count = tree_.FolderCount();
        if (layout.Tree->Index > 0 && layout.Tree->Index < count) {
            Folder* folder = tree_.AtTreeOrderIndex(layout.Tree->Index);
            tree_.SetSelected(folder);
            TreeView->Select(folder);
            TreeView->ScrollIntoView(folder);
        }
    }
}

LayoutToSave TMainForm::SaveLayout() const {
    LayoutToSave layout;
    layout.Window = {pos().y(), pos().x(), width(), height()};
    layout.Columns = {ProjectList->columnWidth(0), ProjectList->columnWidth(1)};
    layout.Bars = {PlaceOf(*this, NmlBar), PlaceOf(*this, AplBar), PlaceOf(*this, KemBar)};
    layout.ListBGColor = FromQColor(ProjectList->palette().color(QPalette::Base));
    layout.ListFont = listFont_->Get();
    int index = tree_.TreeOrderIndex(tree_.Selected());
    layout.TreeIndex = index < 0 ? 0 : index;
    layout.TreeWidth = TreeWidth();
    return layout;
}

void TMainForm::ApplyListSettings() {
    const stSettingParam& s = settings_.Setting;
    ProjectList->setSelectionBehavior(s.RowSelect ? QAbstractItemView::SelectRows
                                                  : QAbstractItemView::SelectItems);
    ProjectList->setShowGrid(s.GridLine);
    hotTrack_->SetEnabled(s.HotTrack);
    QPalette palette = ProjectList->palette();
    QColor background = s.UseBGColor ? ToQColor(s.BGColor, QApplication::palette(ProjectList))
                                     : QApplication::palette(ProjectList).color(QPalette::Base);
    palette.setColor(QPalette::Base, background);
    ProjectList->setPalette(palette);
}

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
    CatalogueReadResult result = ReadCatalogueFile(HostPath(path), tree_);
    if (!result.message.empty()) {
        services_.dialogs->ShowMessage(this, ToQString(result.message), QStringLiteral("Velmora"),
                                       MessageIcon::None, MessageButtons::Ok);
    }
    if (result.Rejected() || result.status == CatalogueReadStatus::Unreadable) {
        // The file is kept aside once, so that the catalogue written at close never destroys it.
        std::string copy = KeepRejectedCatalogue(HostPath(path));
        if (!copy.empty()) {
            services_.dialogs->ShowMessage(
                this,
                QStringLiteral("読み込めなかったカタログファイルを次の名前で残しました。\n%1")
                    .arg(QString::fromStdString(copy)),
                QStringLiteral("Velmora"), MessageIcon::Information, MessageButtons::Ok);
        }
    }
}

bool TMainForm::WriteCatalogue(const QString& path) {
    if (!WriteCatalogueFile(HostPath(path), tree_)) {
        ShowApplicationError(*services_.dialogs, this,
                             QStringLiteral("ファイル %1 を作成できません").arg(path));
        return false;
    }
    return true;
}

bool TMainForm::FormClose() {
    // 1: the catalogue.
    if (!WriteCatalogue(services_.locations.CatalogueFile())) {
        return false;
    }
    // 2: the settings record and then the layout, into the file as it is now, replaced in one
    // step so that a failure leaves the old file whole.
    const QString settingsPath = services_.locations.SettingsFile();
    IniFile ini(HostPath(settingsPath));
    if (!SaveSettingsAndLayout(settings_, SaveLayout(), ini)) {
        ShowApplicationError(
            *services_.dialogs, this,
            QString::fromStdString(SettingsWriteErrorText(HostPath(settingsPath))));
        return false;
    }
    // 3: the single-instance guard.
    if (ownsInstanceLock_) {
        services_.instanceLock->Release();
        ownsInstanceLock_ = false;
    }
    return true;
}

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
    event->accept();
}

void TMainForm::MainMenu_ExitClick() {
    close();
}

void TMainForm::OpenHelp() {
    if (services_.help) {
        services_.help->OpenFinder(this, helpFile_);
    }
}

void TMainForm::AboutSoftware() {
    velmora::AboutSoftware(services_, this);
}

void TMainForm::UpdateEntryCommands(QAction* cut, QAction* copy, QAction* paste, QAction* remove) {
    bool selected = projectRows_->HasSelection();
    cut->setEnabled(selected);
    copy->setEnabled(selected);
    remove->setEnabled(selected);
    paste->setEnabled(services_.clipboard && services_.clipboard->HasFormat(itemDataFormat_));
}

void TMainForm::MainMenu_EditClick() {
    // Also kept current on every selection and clipboard change, so that a shortcut key obeys
    // the same rule as the opened menu.
    UpdateEntryCommands(MainMenu_Cut, MainMenu_Copy, MainMenu_Paste, MainMenu_Delete);
    if (listPopup_ != nullptr) {
        ListView_PopupMenuPopup();
    }
}

void TMainForm::ListView_PopupMenuPopup() {
    UpdateEntryCommands(ListPop_Cut, ListPop_Copy, ListPop_Paste, ListPop_Delete);
}

void TMainForm::ApplyDblClickDefault(int action) {
    switch (action) {
    case 0:
        listPopup_->setDefaultAction(ListPop_OpenProjectFolder);
        break;
    case 1:
        listPopup_->setDefaultAction(ListPop_GameStart);
        break;
    case 2:
        listPopup_->setDefaultAction(ListPop_ThukuruExecute);
        break;
    default:
        listPopup_->setDefaultAction(nullptr);
        break;
    }
}

void TMainForm::ProjectListClick() {
    int focused = projectRows_->FocusedRow();
    if (focused < 0) {
        return;
    }
    TCustomItem* entry = projectRows_->EntryAt(focused);
    std::string title = entry != nullptr ? entry->GetField(1) : std::string();
    SetStatusPanelText(1, ToQString(title) + QStringLiteral("\r\n"));
}

void TMainForm::ProjectListDblClick() {
    switch (settings_.Setting.DblClick) {
    case 0:
        OpenProjectFolder();
        break;
    case 1:
        GameStart();
        break;
    case 2:
        TukuruExecute();
        break;
    case 3:
        break; // "何もしない": nothing, and nothing shown
    default:
        services_.dialogs->ShowMessage(this, QStringLiteral("Not found be specified action"),
                                       QStringLiteral("ProjectListDblClick()"), MessageIcon::None,
                                       MessageButtons::Ok);
        break;
    }
}

void TMainForm::ProjectListColumnClick(int column) {
    if (column != 0 && column != 1) {
        return;
    }
    Folder* folder = tree_.Selected();
    if (folder != nullptr && folder->Items() != nullptr) {
        int tag = columnTags_[column];
        SortEntries(*folder->Items(), column, tag);
        ProjectList->horizontalHeader()->setSortIndicatorShown(true);
        ProjectList->horizontalHeader()->setSortIndicator(column, tag != 0 ? Qt::DescendingOrder
                                                                           : Qt::AscendingOrder);
        projectRows_->Repaint();
    }
    columnTags_[column] = columnTags_[column] == 0 ? 1 : 0;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (ProjectList != nullptr && watched == ProjectList->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            ProjectListClick();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            ProjectListDblClick();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::TreeViewChange(Folder* folder) {
    projectRows_->ShowFolder(folder);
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
    searchCommands_->WMDropFiles(this, paths, SearchOptionsOfRecord());
}

void TMainForm::MainMenu_RPG2000SearchClick() {
    SearchOptions options = SearchOptionsOfRecord();
    searchCommands_->MainMenu_RPG2000SearchClick(this, options);
    settings_.RpgSearch = {options.Fpath, options.Insert, options.DupChk};
}

LaunchTarget TMainForm::CurrentLaunchTarget() const {
    LaunchTarget target;
    target.anySelected = projectRows_->HasSelection();
    int focused = projectRows_->FocusedRow();
    TCustomItem* entry = focused >= 0 ? projectRows_->EntryAt(focused) : nullptr;
    target.hasFocus = entry != nullptr;
    if (entry != nullptr) {
        target.focusedCaption = entry->GetField(0);
    }
    return target;
}

void TMainForm::OpenProjectFolder() {
    launcher_->OpenProjectFolder(CurrentLaunchTarget());
}

void TMainForm::GameStart() {
    launcher_->GameStart(CurrentLaunchTarget());
}

void TMainForm::TestPlay() {
    launcher_->TestPlay(CurrentLaunchTarget());
}

void TMainForm::TukuruExecute() {
    launcher_->TukuruExecute(CurrentLaunchTarget());
}

int TMainForm::TreeWidth() const {
    // Before the window is first laid out the splitter reports no real sizes yet.
    return Splitter->isVisible() ? Splitter->sizes().value(0, treeWidth_) : treeWidth_;
}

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
    treeWidth_ = width;
}

} // namespace velmora
