/*
 * Runs searches for the menu command, for dropped folders and for freshly unpacked folders, each
 * through the modal search dialog, so a call returns only when its searches are over. All three do
 * nothing unless a folder is selected to receive the projects. The first two start outcome_
 * afresh, while the unpacked search adds to it, so it belongs after the command whose totals it
 * extends.
 */
#include "search/ui/SearchCommands.h"

#include <QFile>
#include <QWidget>

#include "common/ui/QtText.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "search/ui/TSearchDlg.h"
#include "search/ui/TSearchForm.h"

namespace velmora {

SearchCommands::SearchCommands(Services& services, TSearchDlg& searchDlg, FoundProjectTarget& list,
                               std::function<void()> clearSelectedFolder)
    : services_(services), searchDlg_(searchDlg), list_(list),
      clearSelectedFolder_(std::move(clearSelectedFolder)) {}

void SearchCommands::MainMenu_RPG2000SearchClick(QWidget* owner, SearchOptions& RpgSearch) {
    outcome_ = {};
    // Found projects go into the selected folder: with none there is nothing to search for.
    if (!list_.HasFolder()) {
        return;
    }
    int result = 0;
    {
        // The scope destroys the options form before the search dialog opens.
        TSearchForm form(services_, owner);
        result = form.EditSearchOptions(RpgSearch);
    }
    if (result != TSearchForm::EditedOptionsAndSearch) {
        return;
    }
    running_ = true;
    // With Insert set, an empty callback is passed and the existing entries stay.
    searchDlg_.RunSearch(list_, RpgSearch.Fpath, RpgSearch.DupChk,
                         RpgSearch.Insert ? std::function<void()>() : clearSelectedFolder_);
    running_ = false;
    outcome_ = {true, searchDlg_.LastFound(), searchDlg_.LastAdded()};
    if (searchDlg_.LastEnd() == SearchEnd::StartFolderUnusable) {
        services_.dialogs->ShowMessage(
            owner,
            QStringLiteral("検索開始フォルダ %1 が見つからないか、開けません。\n"
                           "一覧はそのままです。")
                .arg(ToQString(RpgSearch.Fpath)),
            QStringLiteral("RPGツクール2000検索"), MessageIcon::Warning, MessageButtons::Ok);
    }
}

void SearchCommands::WMDropFiles(QWidget* mainWindow, const QStringList& droppedPaths,
                                 const SearchOptions& RpgSearch) {
    outcome_ = {};
    // A drop without local items must not empty the folder; without a selected folder there
    // is nowhere to put what is found.
    if (droppedPaths.isEmpty() || !list_.HasFolder()) {
        return;
    }
    if (mainWindow != nullptr) {
        mainWindow->raise();
        mainWindow->activateWindow();
    }
    // Emptied once, before the first dropped folder that can be searched.
    bool emptied = RpgSearch.Insert;
    running_ = true;
    for (auto it = droppedPaths.crbegin(); it != droppedPaths.crend(); ++it) {
        std::function<void()> emptyFirst;
        if (!emptied) {
            // The callback runs only once a start folder is entered. If C of A, B, C cannot be
            // opened, emptied stays false, B empties the list, and A then adds to B's projects.
            // Capturing emptied by reference works because the dialog drops the callback before
            // its search returns.
            emptyFirst = [this, &emptied] {
                emptied = true;
                clearSelectedFolder_();
            };
        }
        searchDlg_.RunSearchOnHostFolder(list_, QFile::encodeName(*it).toStdString(),
                                         RpgSearch.DupChk, std::move(emptyFirst));
        outcome_.found += searchDlg_.LastFound();
        outcome_.added += searchDlg_.LastAdded();
    }
    outcome_.searched = true;
    running_ = false;
}

std::optional<int> SearchCommands::SearchUnpackedFolder(QWidget* mainWindow, const QString& folder,
                                                        bool noDuplicates) {
    if (!list_.HasFolder()) {
        return std::nullopt;
    }
    if (mainWindow != nullptr) {
        mainWindow->raise();
        mainWindow->activateWindow();
    }
    running_ = true;
    searchDlg_.RunSearchOnHostFolder(list_, QFile::encodeName(folder).toStdString(), noDuplicates);
    running_ = false;
    outcome_.searched = true;
    // Added up, not assigned: 2 found by a drop and 3 here give 5, while this call returns 3.
    outcome_.found += searchDlg_.LastFound();
    outcome_.added += searchDlg_.LastAdded();
    // A stopped search returns nullopt, yet what it found is already counted in outcome_.
    if (searchDlg_.LastEnd() != SearchEnd::Completed) {
        return std::nullopt;
    }
    return searchDlg_.LastFound();
}

} // namespace velmora
