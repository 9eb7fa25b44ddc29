/*
 * Holds the table of runs between their start and their end. Begin files a run under a fresh id
 * and announces it, and End takes it out by that id and announces the finished record. Both emit
 * from a copy once the table is up to date, so a slot may query the watcher or end a run.
 */
#include "platform/ProcessWatcher.h"

namespace velmora {

bool ProcessWatcher::IsRunning(const std::string& project) const {
    for (const auto& [id, going] : going_) {
        if (going.start.run.project == project) {
            return true;
        }
    }
    return false;
}

std::vector<RunStart> ProcessWatcher::Running() const {
    std::vector<RunStart> runs;
    for (const auto& [id, going] : going_) {
        runs.push_back(going.start);
    }
    return runs;
}

std::uint64_t ProcessWatcher::Begin(const ProjectRun& run) {
    // Counted up before use: the first id is 1, and 0 stays the value of a RunStart never begun.
    const std::uint64_t id = ++lastId_;
    Going& going = going_[id];
    going.start = {id, run, std::chrono::system_clock::now()};
    going.steadyStart = std::chrono::steady_clock::now();
    const RunStart start = going.start; // a slot may end runs
    emit RunBegan(start);
    return id;
}

void ProcessWatcher::End(std::uint64_t id, bool statusKnown, int exitCode, int signal) {
    auto it = going_.find(id);
    // An id that is unknown or has already ended changes nothing and emits nothing.
    if (it == going_.end()) {
        return;
    }
    RunEnd end;
    end.start = it->second.start;
    end.endTime = std::chrono::system_clock::now();
    end.duration = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - it->second.steadyStart);
    end.statusKnown = statusKnown;
    end.exitCode = statusKnown ? exitCode : 0;
    end.signal = statusKnown ? signal : 0;
    going_.erase(it);
    emit RunEnded(end);
}

} // namespace velmora
