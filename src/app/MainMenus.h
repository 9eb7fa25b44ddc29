#pragma once
// MainMenus, the main menu and the project list's popup menu, built from one table: a row
// serves a main-menu item and, where it has one, its twin in the popup (object name, caption
// with its access key, shortcut). The main window connects each command to its handler.
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <functional>
#include <map>

#include "catalogue/ui/ProjectListView.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace velmora {

enum class MenuCommand {
    ArchiveImport,
    Exit,
    Undo,
    Redo,
    OpenProjectFolder,
    GoToFolder,
    Properties,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    SelectMissing,
    Setting,
    RPG2000Search,
    NmlBar,
    AplBar,
    KemBar,
    Customize,
    GameStart,
    TestPlay,
    ThukuruExecute,
    OpenGameLog,
    OpenHelp,
    EnvironmentCheck,
    About,
};

class MainMenus {
public:
    // Fills the window's menu bar; the popup belongs to the project list.
    MainMenus(QMenuBar& bar, QWidget& projectList);

    // A command's main-menu item, and its popup twin (nullptr when it has none).
    QAction* Item(MenuCommand command) const;
    QAction* PopupItem(MenuCommand command) const;
    QMenu* EditMenu() const { return edit_; }
    QMenu* ToolBarMenu() const { return toolBar_; }
    QMenu* ViewMenu() const { return view_; }
    QMenu* ListView_PopupMenu() const { return popup_; }

    // Both the item and its twin run the handler.
    void Connect(MenuCommand command, const std::function<void()>& handler);
    EntryCommandItems MainEntryItems() const;
    EntryCommandItems PopupEntryItems() const;
    // The popup's default (bold) item is the one that a double click with this action starts;
    // none for an action that starts nothing.
    void ApplyDblClickDefault(int action);
    // The standard bar's pictures beside the main-menu items of the same commands.
    void ShowPictures(const QList<QIcon>& nmlBarPictures);

private:
    std::map<MenuCommand, QAction*> items_;
    std::map<MenuCommand, QAction*> popupItems_;
    QMenu* edit_ = nullptr;
    QMenu* toolBar_ = nullptr;
    QMenu* view_ = nullptr;
    QMenu* popup_ = nullptr;
};

} // namespace velmora
