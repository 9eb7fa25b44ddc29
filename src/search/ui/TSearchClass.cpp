#include "search/ui/TSearchClass.h"

#include <utility>

namespace velmora {

std::atomic<int> TSearchClass::leftRunning_{0};

TSearchClass::TSearchClass(FoundProjectTarget& List, std::string StartFolder,
                           std::string MarkerName, bool NoDuplicates)
    : List(List), StartFolder(std::move(StartFolder)), MarkerName(std::move(MarkerName)),
      NoDuplicates(NoDuplicates), walk_(this->MarkerName), adder_(List, NoDuplicates) {}

TSearchClass::~TSearchClass() {
    if (!thread_.joinable()) {
        return;
    }
    walk_.RequestTerminate();
    walk_.Resume();
    thread_.join();
}

void TSearchClass::Start() {
    walk_.resolveDosPath = resolveDosPath;
    walk_.onFound = [this](const FoundProject& project) {
        // Stopped: nothing more is read, nor taken (a folder that came back after 中止).
        if (walk_.TerminateRequested()) {
            return;
        }
        // Read here so a slow disk never holds up the window.
        TitledProject titled{project.path, readTitle(project.hostPath)};
        std::lock_guard<std::mutex> lock(foundMutex_);
        found_.push_back(std::move(titled));
        ++projectsFound_;
    };
    thread_ = std::thread([this] { Execute(); });
}

void TSearchClass::Execute() {
    // Found here, not on the window's thread: the start folder may lie on a mount that hangs.
    if (!hostStartFolder_) {
        hostStartFolder_ = walk_.HostStartFolder(StartFolder).value_or(std::string());
    }
    end_ = walk_.Run(*hostStartFolder_);
    bool leftBehind = false;
    {
        std::lock_guard lock(endMutex_);
        finished_ = true;
        leftBehind = leftBehind_;
    }
    ended_.notify_all();
    emit Terminated();
    if (leftBehind) {
        --leftRunning_;
        // Nothing of the worker is touched after this.
        deleteLater();
    }
}

void TSearchClass::WaitFor() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool TSearchClass::WaitFor(std::chrono::milliseconds limit) {
    {
        std::unique_lock lock(endMutex_);
        if (!ended_.wait_for(lock, limit, [this] { return finished_.load(); })) {
            return false;
        }
    }
    WaitFor();
    return true;
}

void TSearchClass::LeaveRunning(std::unique_ptr<TSearchClass> worker) {
    {
        std::lock_guard lock(worker->endMutex_);
        if (!worker->finished_ && worker->thread_.joinable()) {
            worker->leftBehind_ = true;
            ++leftRunning_;
            worker->thread_.detach();
            worker.release(); // deletes itself when its thread ends
            return;
        }
    }
    worker.reset();
}

int TSearchClass::AddFoundProjects() {
    std::vector<TitledProject> batch;
    {
        std::lock_guard<std::mutex> lock(foundMutex_);
        batch.swap(found_);
    }
    if (batch.empty()) {
        return 0;
    }
    const int added = adder_.AddFoundProjects(batch);
    added_ += added;
    return added;
}

} // namespace velmora
