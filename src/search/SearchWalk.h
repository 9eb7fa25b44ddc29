#pragma once
// The project search's folder walk. Depth first from the start folder: each folder's
// sub-folders in name order (ASCII letters folded to upper case, as Windows lists them), a
// folder's own marker test after everything below it, the start folder last; nested projects
// are found and hidden folders walked.
//
// The position is kept as an explicit path per level; the process's current folder is never
// touched. As find does, links found below the start folder are not followed (the start folder
// itself may be one), file systems of the kernel's state (proc, sysfs, devtmpfs, devpts,
// cgroup and the like) are never entered, and every real folder (device and inode) is entered
// at most once, so bind mounts cannot make it run forever. A folder whose name the catalogue
// cannot hold in a path (a character CP932 lacks, a byte of the file's structure, a name that
// would not lead back to this folder) is skipped and counted rather than stored mangled.
//
// Folder listings are read ahead on helper threads along the walk's own order, while the
// walk itself, the marker tests and the hand-over of found projects stay on the calling
// thread, one at a time and in order. The descriptors kept open meanwhile are bounded; a
// folder beyond the bound is opened again by its path when its sub-folders are due.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace velmora {

struct FoundProject {
    std::string path;     // CP932, POSIX form, ending in '/'
    std::string hostPath; // the same folder as the host names it (UTF-8), ending in '/'
};

enum class SearchEnd { Completed, Terminated, StartFolderUnusable };

// One object serves one walk: its terminate request and counts are not reset.
class SearchWalk {
public:
    explicit SearchWalk(std::string markerName = "RPG_RT.lmt");
    SearchWalk(const SearchWalk&) = delete;
    SearchWalk& operator=(const SearchWalk&) = delete;

    // The host path of a start folder given as a catalogue text (CP932), found as stored paths
    // are (HostPath.h). A DOS-form text ("C:\Games") goes through resolveDosPath; without it,
    // or when it finds nothing, there is no such folder. nullopt for an empty text.
    std::optional<std::string> HostStartFolder(const std::string& startFolder) const;

    // Walks on the calling thread and returns when the walk has ended. A relative start
    // folder is taken relative to the process's current folder, resolved once here. A start
    // folder that is missing, a file or unreadable ends the walk at once with nothing found.
    SearchEnd Run(const std::string& hostStartFolder);

    // Callable from any thread while Run works. The terminate request is looked at on
    // entering each folder and before each found project; a pause takes effect at the next
    // such step and holds until Resume or a terminate request.
    void RequestTerminate();
    bool TerminateRequested() const { return terminate_.load(); }
    void Pause();
    void Resume();
    bool Paused() const { return paused_.load(); }

    // The latest folder entered (CP932, ending in '/'); empty before the first. Cheap enough
    // to poll from a timer; the walk never waits for anyone to read it.
    std::string CurrentFolder() const;
    // Folders skipped because the catalogue cannot hold their name.
    int SkippedNames() const { return skippedNames_.load(); }
    // Folders that could not be searched for another reason than no access (too many open
    // files, no memory), even when tried again.
    int FoldersNotSearched() const { return foldersNotSearched_.load(); }
    int FoldersEntered() const { return foldersEntered_.load(); }
    // Whether the start folder could be opened as a folder to walk (set before the walk lists
    // it; a start folder that is missing, a file or unreadable never sets it).
    bool StartFolderEntered() const { return startEntered_.load(); }

    // DOS-form catalogue text -> host path (UTF-8); empty when not found.
    std::function<std::string(const std::string&)> resolveDosPath;
    // Called on the walking thread for each project found, which waits for it to return.
    std::function<void(const FoundProject&)> onFound;
    // Threads that read folder listings ahead; 0 reads everything on the walking thread.
    int helperThreads = 3;

private:
    // False when the walk is to stop.
    bool WaitWhilePaused();
    void PublishCurrentFolder(const std::string& folder);

    std::string markerName_;
    std::atomic<bool> terminate_{false};
    std::atomic<bool> paused_{false};
    std::mutex pauseMutex_;
    std::condition_variable pauseChanged_;
    mutable std::mutex currentMutex_;
    std::string currentFolder_;
    std::atomic<int> skippedNames_{0};
    std::atomic<int> foldersNotSearched_{0};
    std::atomic<int> foldersEntered_{0};
    std::atomic<bool> startEntered_{false};
};

} // namespace velmora
