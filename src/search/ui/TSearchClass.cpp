#include "search/ui/TSearchClass.h"

#include <utility>

namespace velmora {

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
    if (!hostStartFolder_) {
        walk_.resolveDosPath = resolveDosPath;
        hostStartFolder_ = walk_.HostStartFolder(StartFolder).value_or(std::string());
    }
    walk_.onFound = [this](const FoundProject& project) {
        // Read here so a slow disk never holds up the window.
        TitledProject titled{project.path, readTitle(project.hostPath)};
        std::lock_guard<std::mutex> lock(foundMutex_);
        found_.push_back(std::move(titled));
        ++projectsFound_;
    };
    thread_ = std::thread([this] { Execute(); });
}

void TSearchClass::Execute() {
    end_ = walk_.Run(*hostStartFolder_);
    finished_ = true;
    emit Terminated();
}

void TSearchClass::WaitFor() {
    if (thread_.joinable()) {
        thread_.join();
    }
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
