#pragma once
// TSearchDlg, the search progress dialog: created once and reused by every search. Shows the folder
// being searched, adds what the walk has found a batch at a time, pauses, resumes and cancels the
// worker, and closes by itself when the walk ends.
#include <QDialog>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "search/FoundProjectTarget.h"
#include "search/SearchWalk.h"

class QLabel;
class QPushButton;

namespace velmora {

class DialogService;
class TSearchClass;

class TSearchDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSearchDlg(DialogService& dialogs, QWidget* parent = nullptr);
    ~TSearchDlg() override;

    // How long 中止 waits for the walk's end before letting a walk that waits on a folder
    // that does not answer go on by itself (TSearchClass::LeaveRunning).
    static constexpr std::chrono::milliseconds kStuckWalkWait{1000};

    // One search with the dialog shown modally; returns after the worker has ended (0).
    // StartFolder is the catalogue text (CP932) of the settings. While a search runs, a
    // further call returns at once without searching. `emptyFirst`, when given, runs once
    // before anything is added, as soon as the walk has entered its start folder: a start
    // folder that cannot be searched, or a search stopped before that, empties nothing.
    int RunSearch(FoundProjectTarget& List, const std::string& StartFolder, bool NoDuplicates,
                  std::function<void()> emptyFirst = {});
    // The same for a folder as the host names it (a dropped folder).
    int RunSearchOnHostFolder(FoundProjectTarget& List, const std::string& hostFolder,
                              bool NoDuplicates, std::function<void()> emptyFirst = {});
    // How the last search ended.
    SearchEnd LastEnd() const { return lastEnd_; }
    // The projects the last search found, added or not (already listed, a field beyond its
    // limit), and those it added.
    int LastFound() const { return lastFound_; }
    int LastAdded() const { return lastAdded_; }

    void SearchTerminated();
    void Bt_suspendClick();
    void Bt_cancelClick();

    // Maps a DOS-form start folder onto the host (the Wine drives); without it such a folder
    // is not found.
    std::function<std::string(const std::string&)> resolveDosPath;
    // Reads a found project's title from its host folder, on the worker; empty: the title file.
    std::function<std::string(const std::string&)> readTitle;

    QLabel* Label1;
    QLabel* lab_report;
    QPushButton* Bt_cancel;
    QPushButton* Bt_suspend;
    TSearchClass* Search = nullptr; // the search in progress, not owned

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int Run(std::unique_ptr<TSearchClass> worker);
    // On the report timer: the folder being searched, and the projects found since the last
    // time, appended as one change so that the list repaints once for all of them.
    void ReportProgress();
    void ShowCurrentFolder();
    void AddFoundProjects();
    // Runs emptyFirst once the walk has entered its start folder.
    void EmptyFirstOnceEntered();

    DialogService& dialogs_;
    QTimer reportTimer_;
    std::string shownFolder_;
    unsigned generation_ = 0;
    bool cancelled_ = false;
    std::function<void()> emptyFirst_;
    SearchEnd lastEnd_ = SearchEnd::Completed;
    int lastFound_ = 0;
    int lastAdded_ = 0;
};

} // namespace velmora
