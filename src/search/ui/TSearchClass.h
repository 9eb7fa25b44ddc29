#pragma once
// TSearchClass, the search worker: runs one folder walk on a thread of its own. It never touches
// the catalogue, the list or a widget. Each found project's title is read on the worker, and
// the project is queued for the user-interface thread, which takes the queue now and then and
// appends what it holds in walk order; the walk goes on meanwhile instead of waiting for each
// add and the repaint that follows it.
#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "search/FoundProjectAdder.h"
#include "search/FoundProjectTarget.h"
#include "search/ProjectTitle.h"
#include "search/SearchWalk.h"

namespace velmora {

class TSearchClass : public QObject {
    Q_OBJECT
public:
    // Created on the user-interface thread. StartFolder is a catalogue text (CP932).
    TSearchClass(FoundProjectTarget& List, std::string StartFolder, std::string MarkerName,
                 bool NoDuplicates);
    // Stops the walk and waits for the worker's end.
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
    // Joins the worker thread. The worker never waits for this thread, so this returns as
    // soon as the walk has taken its next step.
    void WaitFor();
    // The same, for at most `limit`: false when the walk has not ended by then (a folder it
    // looks at does not answer, as a mount that hangs).
    bool WaitFor(std::chrono::milliseconds limit);
    // Lets a worker whose walk does not end go: its thread goes on until the folder it waits
    // for answers, then the worker deletes itself (on the thread it lives on). A worker whose
    // walk has ended meanwhile is destroyed as usual.
    static void LeaveRunning(std::unique_ptr<TSearchClass> worker);
    // Workers let go whose threads have not ended yet (the process cannot end cleanly while
    // one waits in a file system).
    static int LeftRunning() { return leftRunning_.load(); }

    // On the user-interface thread: appends the projects found since the last call, in walk
    // order, skipping listed folders when asked to; the list takes them in as one change.
    // Returns how many entries were appended.
    int AddFoundProjects();
    // The entries all the calls together have appended so far.
    int AddedCount() const { return added_; }

    std::string CurrentFolder() const { return walk_.CurrentFolder(); }
    int SkippedNames() const { return walk_.SkippedNames(); }
    int FoldersNotSearched() const { return walk_.FoldersNotSearched(); }
    // The projects the walk has found so far, whether they were added or not (already listed,
    // a field beyond its limit).
    int ProjectsFound() const { return projectsFound_.load(); }
    bool StartFolderEntered() const { return walk_.StartFolderEntered(); }
    // The projects not added for a path or a title beyond its limit (FoundProjectAdder).
    const FoundProjectAdder& Added() const { return adder_; }
    SearchEnd End() const { return end_; }

    // DOS-form start folder -> host path (UTF-8); set before Start.
    std::function<std::string(const std::string&)> resolveDosPath;
    // The title of a found project from its host folder, read on the worker; set before Start.
    std::function<std::string(const std::string&)> readTitle = ReadProjectTitle;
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
    std::mutex foundMutex_;
    std::vector<TitledProject> found_; // filled by the worker, taken by AddFoundProjects
    std::thread thread_;
    std::atomic<bool> finished_{false};
    std::mutex endMutex_;
    std::condition_variable ended_;
    bool leftBehind_ = false; // under endMutex_
    static std::atomic<int> leftRunning_;
    std::atomic<int> projectsFound_{0};
    int added_ = 0;
    SearchEnd end_ = SearchEnd::StartFolderUnusable;
};

} // namespace velmora
