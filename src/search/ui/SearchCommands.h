#pragma once
// The two ways the main window starts a search: the menu command (search options dialog,
// then a search of the start folder) and folders dropped onto the window (one search each).
#include <QStringList>
#include <functional>
#include <optional>

#include "search/FoundProjectTarget.h"
#include "search/SearchOptions.h"

class QWidget;

namespace velmora {

struct Services;
class TSearchDlg;

class SearchCommands {
public:
    // clearSelectedFolder empties the selected folder and sets the list's row count to 0. It
    // runs only once the walk has entered a start folder: one that cannot be searched leaves
    // the folder as it was.
    SearchCommands(Services& services, TSearchDlg& searchDlg, FoundProjectTarget& list,
                   std::function<void()> clearSelectedFolder);

    // RPGツクール2000検索: edit the options; with 検索開始 search Fpath into the selected folder.
    void MainMenu_RPG2000SearchClick(QWidget* owner, SearchOptions& RpgSearch);
    // Dropped local paths, as the drop lists them; searched from the last to the first.
    void WMDropFiles(QWidget* mainWindow, const QStringList& droppedPaths,
                     const SearchOptions& RpgSearch);
    // A folder an archive was just unpacked into (a host path): searched into the selected
    // folder, whose entries stay whatever 追記する says; 重複させない holds. The projects the
    // search found, listed already or not; nullopt when it was stopped or could not start.
    std::optional<int> SearchUnpackedFolder(QWidget* mainWindow, const QString& folder,
                                            bool noDuplicates);
    // While either command runs (its searches and the emptying before them).
    bool Running() const { return running_; }
    // What the last command's searches found and added, all together (a drop's folders and the
    // unpacked archives searched after them); searched is false when it searched nothing (the
    // options were only kept or cancelled, nothing was dropped).
    struct Outcome {
        bool searched = false;
        int found = 0;
        int added = 0;
    };
    Outcome LastOutcome() const { return outcome_; }

private:
    Services& services_;
    TSearchDlg& searchDlg_;
    FoundProjectTarget& list_;
    std::function<void()> clearSelectedFolder_;
    bool running_ = false;
    Outcome outcome_;
};

} // namespace velmora
