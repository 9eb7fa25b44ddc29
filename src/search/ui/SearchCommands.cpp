#include "search/ui/SearchCommands.h"

#include <QFile>
#include <QWidget>

#include "search/ui/TSearchDlg.h"
#include "search/ui/TSearchForm.h"

namespace velmora {

SearchCommands::SearchCommands(Services& services, TSearchDlg& searchDlg, FoundProjectTarget& list,
                               std::function<void()> clearSelectedFolder)
    : services_(services), searchDlg_(searchDlg), list_(list),
      clearSelectedFolder_(std::move(clearSelectedFolder)) {}

void SearchCommands::MainMenu_RPG2000SearchClick(QWidget* owner, SearchOptions& RpgSearch) {
    // Found projects go into the selected folder: with none there is nothing to search for.
    if (!list_.HasFolder()) {
        return;
    }
    int result = 0;
    {
        TSearchForm form(services_, owner);
        result = form.EditSearchOptions(RpgSearch);
    }
    if (result != TSearchForm::EditedOptionsAndSearch) {
        return;
    }
    if (!RpgSearch.Insert) {
        clearSelectedFolder_();
    }
    searchDlg_.RunSearch(list_, RpgSearch.Fpath, RpgSearch.DupChk);
}

void SearchCommands::WMDropFiles(QWidget* mainWindow, const QStringList& droppedPaths,
                                 const SearchOptions& RpgSearch) {
    // A drop without local items must not empty the folder; without a selected folder there
    // is nowhere to put what is found.
    if (droppedPaths.isEmpty() || !list_.HasFolder()) {
        return;
    }
    if (mainWindow != nullptr) {
        mainWindow->raise();
        mainWindow->activateWindow();
    }
    if (!RpgSearch.Insert) {
        clearSelectedFolder_();
    }
    for (auto it = droppedPaths.crbegin(); it != droppedPaths.crend(); ++it) {
        searchDlg_.RunSearchOnHostFolder(list_, QFile::encodeName(*it).toStdString(),
                                         RpgSearch.DupChk);
    }
}

} // namespace velmora
