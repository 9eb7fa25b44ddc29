/*
 * Turns static tables into the window's menu bar and the project list's popup. The constructor
 * first makes the menus, then one main item for each row, then the popup from its own list of
 * commands, and files the actions in two maps by command. Everything afterwards, such as
 * connecting handlers, choosing the bold item and showing pictures, finds its actions through
 * those maps. A new command therefore needs a row in Rows(), and a place in kPopup as well if it
 * is to have a twin.
 */
#include "app/MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "launch/ui/StandardBarPictures.h"

namespace velmora {
namespace {

// Only a key that ties a row to its menu while the constructor runs; the order on screen comes
// from kMenus, not from here.
enum class MenuId { File, Edit, Search, View, ToolBar, Start, Help };

// The name becomes the menu's object name and is not shown; the caption is the visible text, where
// "&" marks the access key.
struct MenuHead {
    MenuId id;
    const char* name;
    const char* caption; // UTF-8
};

// In the order of the menu bar; the tool-bar submenu opens from the View menu's first item.
const MenuHead kMenus[] = {
    {MenuId::File, "MainMenu_File", "ファイル(&F)"},
    {MenuId::Edit, "MainMenu_Edit", "編集(&E)"},
    {MenuId::Search, "MainMenu_Search", "検索(&R)"},
    {MenuId::View, "MainMenu_View", "表示(&V)"},
    {MenuId::ToolBar, "MainMenu_ToolBar", "ツールバー(&R)"},
    {MenuId::Start, "MainMenu_Start", "起動(&S)"},
    {MenuId::Help, "MainMenu_Help", "ヘルプ(&H)"},
};

// The fields after the key have defaults, so a row without a twin ends there. A checkable row
// without a twin has to spell out the popup fields before it, as the tool-bar rows do.
struct MenuRow {
    MenuCommand command;
    MenuId menu;
    bool separatorBefore; // in the main menu
    const char* name;
    const char* caption; // UTF-8, with the access key
    QKeySequence key;
    // Setting this does not by itself put the command into the popup: kPopup decides that. A
    // command listed there needs a name here, or its twin has no usable object name.
    const char* popupName = nullptr;    // the twin in the list's popup
    const char* popupCaption = nullptr; // where it differs from the main item's
    // False leaves the twin without any shortcut: F9 opens the project folder from the main menu,
    // but is not shown in the popup.
    bool popupShowsKey = true;
    bool checkable = false;
};

using C = MenuCommand;
using M = MenuId;
// An empty sequence, which AddItem takes as "set no shortcut".
const QKeySequence kNone;

// clang-format off
const std::vector<MenuRow>& Rows() {
    // Built at the first call and kept for the rest of the run, so the references RowOf returns
    // stay valid. Within one menu, the order of the rows is the order of the items.
    static const std::vector<MenuRow> rows = {
        // command            menu       sep    name                          caption                             key
        //                                      popup twin                    popup caption where it differs      popup shows key, checkable
        {C::ArchiveImport,     M::File,   false, "MainMenu_ArchiveImport",     "アーカイブから追加(&A)...",        kNone},
        {C::Exit,              M::File,   true,  "MainMenu_Exit",              "終了(&X)",                          kNone},
        {C::Undo,              M::Edit,   false, "MainMenu_Undo",              "元に戻す(&U)",                     QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {C::Redo,              M::Edit,   false, "MainMenu_Redo",              "やり直し(&R)",                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {C::OpenProjectFolder, M::Edit,   true,  "MainMenu_OpenProjectFolder", "プロジェクトのフォルダを開く(&S)", QKeySequence(Qt::Key_F9),
                                                 "ListPop_OpenProjectFolder",  "プロジェクトのフォルダを開く(&F)", false},
        {C::GoToFolder,        M::Edit,   false, "MainMenu_GoToFolder",        "フォルダへ移動",                   kNone,
                                                 "ListPop_GoToFolder"},
        {C::Properties,        M::Edit,   false, "MainMenu_Properties",        "プロパティ(&I)...",                QKeySequence(Qt::ALT | Qt::Key_Return),
                                                 "ListPop_Properties",         "プロパティ(&R)..."},
        {C::Cut,               M::Edit,   true,  "MainMenu_Cut",               "アイテムを切り取り(&T)",           QKeySequence(Qt::CTRL | Qt::Key_X),
                                                 "ListPop_Cut"},
        {C::Copy,              M::Edit,   false, "MainMenu_Copy",              "アイテムをコピー(&C)",             QKeySequence(Qt::CTRL | Qt::Key_C),
                                                 "ListPop_Copy"},
        {C::Paste,             M::Edit,   false, "MainMenu_Paste",             "アイテムを貼り付け(&P)",           QKeySequence(Qt::CTRL | Qt::Key_V),
                                                 "ListPop_Paste"},
        {C::Delete,            M::Edit,   false, "MainMenu_Delete",            "アイテムを削除(&D)",               QKeySequence(Qt::Key_Delete),
                                                 "ListPop_Delete"},
        {C::SelectAll,         M::Edit,   true,  "MainMenu_SelectAll",         "すべて選択(&A)",                   QKeySequence(Qt::CTRL | Qt::Key_A)},
        {C::SelectMissing,     M::Edit,   false, "MainMenu_SelectMissing",     "見つからないプロジェクトを選択",   kNone},
        {C::Setting,           M::Edit,   true,  "MainMenu_Setting",           "環境設定(&S)...",                  kNone},
        {C::RPG2000Search,     M::Search, false, "MainMenu_RPG2000Search",     "RPGツクール2000検索(&S)...",        QKeySequence(Qt::Key_F3)},
        {C::NmlBar,            M::ToolBar, false, "MenuItem_NmlBar",           "標準",                             kNone,
                                                 nullptr, nullptr, true, true},
        {C::AplBar,            M::ToolBar, false, "MenuItem_AplBar",           "アプリケーション",                 kNone,
                                                 nullptr, nullptr, true, true},
        {C::KemBar,            M::ToolBar, false, "MenuItem_KemBar",           "Kem Soft",                         kNone,
                                                 nullptr, nullptr, true, true},
        {C::Customize,         M::View,   true,  "MainMenu_Customize",         "カスタマイズ(&C)...",              kNone},
        {C::GameStart,         M::Start,  false, "MainMenu_GameStart",         "ゲーム実行(&G)",                   QKeySequence(Qt::Key_F5),
                                                 "ListPop_GameStart"},
        {C::TestPlay,          M::Start,  false, "MainMenu_TestPlay",          "テストプレー(&T)",                 kNone,
                                                 "ListPop_TestPlay"},
        {C::ThukuruExecute,    M::Start,  false, "MainMenu_ThukuruExecute",    "RPGツクールで編集(&E)",            kNone,
                                                 "ListPop_ThukuruExecute"},
        {C::OpenGameLog,       M::Start,  true,  "MainMenu_OpenGameLog",       "ゲームのログを開く(&L)",           kNone,
                                                 "ListPop_OpenGameLog"},
        {C::OpenHelp,          M::Help,   false, "MainMenu_OpenHelp",          "トピックの検索(&H)",               QKeySequence(Qt::Key_F1)},
        {C::EnvironmentCheck,  M::Help,   false, "MainMenu_EnvironmentCheck",  "環境チェック(&C)...",              kNone},
        {C::About,             M::Help,   true,  "MainMenu_About",             "バージョン情報(&A)...",            kNone},
    };
    return rows;
}

// The separators are the popup's own and need not agree with the main menu's: ゲーム実行 has none
// before it there, being first in its menu, but begins a new group here.
struct PopupRow {
    MenuCommand command;
    bool separatorBefore;
};

// The popup's own order: the launch commands come before the entry commands.
const PopupRow kPopup[] = {
    {C::OpenProjectFolder, false}, {C::GoToFolder, false},
    {C::GameStart, true}, {C::TestPlay, false}, {C::ThukuruExecute, false},
    {C::OpenGameLog, false},
    {C::Cut, true}, {C::Copy, false}, {C::Paste, false}, {C::Delete, false},
    {C::Properties, true},
};
// clang-format on

// Main-menu items that show the standard bar's picture of their command.
const std::pair<MenuCommand, NmlBarPicture> kPictures[] = {
    {C::OpenProjectFolder, PictureOpenProjectFolder},
    {C::Cut, PictureCut},
    {C::Copy, PictureCopy},
    {C::Paste, PicturePaste},
    {C::Delete, PictureDeleteListItem},
    {C::RPG2000Search, PictureRpgSearch},
    {C::GameStart, PictureGameStart},
    {C::TestPlay, PictureTestPlay},
    {C::ThukuruExecute, PictureThukuruExecute},
    {C::OpenHelp, PictureHelp},
};

// Stops with an exception when the tables disagree, so a command put into kPopup without a row
// shows up as soon as the menus are built.
const MenuRow& RowOf(MenuCommand command) {
    for (const MenuRow& row : Rows()) {
        if (row.command == command) {
            return row;
        }
    }
    throw std::logic_error("a menu command without a row");
}

// The menu owns the action it returns; the maps only point to it. Captions are decoded as UTF-8
// because they hold Japanese text, while the object names are plain ASCII.
QAction* AddItem(QMenu& menu, const char* name, const char* caption, const QKeySequence& key) {
    QAction* action = menu.addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        action->setShortcut(key);
    }
    return action;
}

} // namespace

MainMenus::MainMenus(QMenuBar& bar, QWidget& projectList) {
    bar.setObjectName(QStringLiteral("MainMenu"));
    std::map<MenuId, QMenu*> menus;
    for (const MenuHead& head : kMenus) {
        // The tool-bar menu hangs below View, so View has to stand before it in kMenus; otherwise
        // at() throws. As it is added before any row is, it comes first in View, and the separator
        // and カスタマイズ follow it.
        QMenu* menu = head.id == MenuId::ToolBar
                          ? menus.at(MenuId::View)->addMenu(QString::fromUtf8(head.caption))
                          : bar.addMenu(QString::fromUtf8(head.caption));
        menu->setObjectName(QString::fromLatin1(head.name));
        menus[head.id] = menu;
    }
    edit_ = menus.at(MenuId::Edit);
    toolBar_ = menus.at(MenuId::ToolBar);
    view_ = menus.at(MenuId::View);
    for (const MenuRow& row : Rows()) {
        QMenu& menu = *menus.at(row.menu);
        if (row.separatorBefore) {
            menu.addSeparator();
        }
        QAction* item = AddItem(menu, row.name, row.caption, row.key);
        item->setCheckable(row.checkable);
        // One item is kept per command. A second row for the same command would still appear in
        // the menu, but the map would then hold only the later item, and handlers would never
        // reach the earlier one.
        items_[row.command] = item;
    }
    // やり直し also answers to the key other programs use for it.
    items_.at(MenuCommand::Redo)
        ->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});

    // Being a child of the list, the popup is deleted with it, so popup_ and the pointers in
    // popupItems_ must not be used after the list is gone.
    popup_ = new QMenu(&projectList);
    popup_->setObjectName(QStringLiteral("ListView_PopupMenu"));
    for (const PopupRow& place : kPopup) {
        const MenuRow& row = RowOf(place.command);
        if (place.separatorBefore) {
            popup_->addSeparator();
        }
        // Without a popup caption the main one is used. Properties has its own because the access
        // key differs: (&I) in the main menu, (&R) here.
        QAction* twin =
            AddItem(*popup_, row.popupName, row.popupCaption ? row.popupCaption : row.caption,
                    row.popupShowsKey ? row.key : QKeySequence());
        // The popup shows the same keys as the main menu, whose items carry them out; here
        // they act only while the popup itself is open.
        twin->setShortcutContext(Qt::WidgetShortcut);
        popupItems_[row.command] = twin;
    }
    // Holds until ApplyDblClickDefault is called with the user's choice.
    popup_->setDefaultAction(popupItems_.at(MenuCommand::OpenProjectFolder));
}

// Throws std::out_of_range for a command without a row. Each command of the enumeration has one at
// present, so callers use the result without a null check.
QAction* MainMenus::Item(MenuCommand command) const {
    return items_.at(command);
}

// Looked up with find, because having no twin is an ordinary answer: 元に戻す, for example, is in the
// main menu only.
QAction* MainMenus::PopupItem(MenuCommand command) const {
    auto it = popupItems_.find(command);
    return it == popupItems_.end() ? nullptr : it->second;
}

// The handler is copied into each connection, so the caller's object may be a temporary, but
// whatever it captures must live as long as the actions. Connections add up: a second call for the
// same command makes both handlers run on one click.
void MainMenus::Connect(MenuCommand command, const std::function<void()>& handler) {
    for (QAction* action : {Item(command), PopupItem(command)}) {
        if (action != nullptr) {
            // The action is also the context object, so the connection ends with it. The lambda
            // drops the checked state that triggered() sends; a handler for a checkable item has
            // to ask the item itself.
            QObject::connect(action, &QAction::triggered, action, [handler] { handler(); });
        }
    }
}

// The values are given by position, so their order has to match the fields of EntryCommandItems,
// here and in PopupEntryItems alike.
EntryCommandItems MainMenus::MainEntryItems() const {
    return {Item(MenuCommand::Cut), Item(MenuCommand::Copy), Item(MenuCommand::Paste),
            Item(MenuCommand::Delete), Item(MenuCommand::GoToFolder)};
}

// All five commands are in kPopup, so none of these pointers is null; taking one out of that table
// would change this.
EntryCommandItems MainMenus::PopupEntryItems() const {
    return {PopupItem(MenuCommand::Cut), PopupItem(MenuCommand::Copy),
            PopupItem(MenuCommand::Paste), PopupItem(MenuCommand::Delete),
            PopupItem(MenuCommand::GoToFolder)};
}

// The three commands named here have twins in the popup. Any other value falls to the default
// branch, where a null action takes the bold mark away without choosing another.
void MainMenus::ApplyDblClickDefault(int action) {
    switch (action) {
    case DblClickOpenFolder:
        popup_->setDefaultAction(PopupItem(MenuCommand::OpenProjectFolder));
        break;
    case DblClickGameStart:
        popup_->setDefaultAction(PopupItem(MenuCommand::GameStart));
        break;
    case DblClickEditor:
        popup_->setDefaultAction(PopupItem(MenuCommand::ThukuruExecute));
        break;
    default:
        popup_->setDefaultAction(nullptr);
        break;
    }
}

void MainMenus::ShowPictures(const QList<QIcon>& nmlBarPictures) {
    for (const auto& [command, picture] : kPictures) {
        // The picture is an index into the list, and one beyond its end is skipped: a list of
        // three serves only the indices 0 to 2, and the other items keep the icon they had. Popup
        // twins get no picture.
        if (picture < nmlBarPictures.size()) {
            Item(command)->setIcon(MenuPictureOf(nmlBarPictures[picture]));
        }
    }
}

} // namespace velmora
