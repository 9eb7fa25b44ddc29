#pragma once
// TSearchClass, the search worker: runs one folder walk on a thread of its own. It never touches
// the catalogue, the list or a widget; each found project's title is read on the worker, and the
// add itself is handed to the user-interface thread as a blocking call, one at a time.
#include <QObject>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "search/FoundProjectAdder.h"
#include "search/FoundProjectTarget.h"
#include "search/SearchWalk.h"

namespace velmora {

class TSearchClass : public QObject {
    Q_OBJECT
public:
    // Created on the user-interface thread. StartFolder is a catalogue text (CP932).
    TSearchClass(FoundProjectTarget& List, std::string StartFolder, std::string MarkerName,
                 bool NoDuplicates);
    // Waits for the worker's end, carrying out its pending calls meanwhile.
    ~TSearchClass() override;

    // A folder the host names (a dropped folder) instead of the catalogue text; before Start.
    void SetHostStartFolder(std::string hostFolder) { hostStartFolder_ = std::move(hostFolder); }

    void Start();
    void Terminate() { walk_.RequestTerminate(); }
    void Suspend() { walk_.Pause(); }
    void Resume() { walk_.Resume(); }
    bool Suspended() const { return walk_.Paused(); }
    // True once the walk has ended; Terminated follows.
    bool Finished() const { return finished_.load(); }
    // Joins the worker thread; only after Finished.
    void WaitFor();

    std::string CurrentFolder() const { return walk_.CurrentFolder(); }
    int SkippedNames() const { return walk_.SkippedNames(); }
    int FoldersNotSearched() const { return walk_.FoldersNotSearched(); }
    SearchEnd End() const { return end_; }

    // DOS-form start folder -> host path (UTF-8); set before Start.
    std::function<std::string(const std::string&)> resolveDosPath;
    const int ResultCode = 0;

signals:
    // Emitted on the worker thread as its last act.
    void Terminated();

private:
    void Execute();

    FoundProjectTarget& List;
    const std::string StartFolder;
    const std::string MarkerName;
    const bool NoDuplicates;

    SearchWalk walk_;
    FoundProjectAdder adder_;
    std::optional<std::string> hostStartFolder_;
    std::thread thread_;
    std::atomic<bool> finished_{false};
    SearchEnd end_ = SearchEnd::StartFolderUnusable;
};

} // namespace velmora
