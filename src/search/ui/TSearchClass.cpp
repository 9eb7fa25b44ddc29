#include "search/ui/TSearchClass.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <future>
#include <memory>

#include "search/ProjectTitle.h"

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
    // The worker may be waiting on a call into this thread; joining outright would deadlock.
    while (!finished_.load()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
    }
    thread_.join();
}

void TSearchClass::Start() {
    if (!hostStartFolder_) {
        walk_.resolveDosPath = resolveDosPath;
        hostStartFolder_ = walk_.HostStartFolder(StartFolder).value_or(std::string());
    }
    walk_.onFound = [this](const FoundProject& project) {
        // Read here so a slow disk never holds up the window.
        const std::string title = ReadProjectTitle(project.hostPath);
        // A blocking call into the user-interface thread, with a hand-shake of our own so
        // that thread checkers see it.
        auto added = std::make_shared<std::promise<void>>();
        std::future<void> finished = added->get_future();
        QMetaObject::invokeMethod(
            this,
            [this, &project, &title, added] {
                adder_.AddFoundProject(project.path, title);
                added->set_value();
            },
            Qt::QueuedConnection);
        try {
            finished.wait();
            finished.get();
        } catch (const std::future_error&) {
            // The call was dropped unrun (the receiver went away); nothing was added.
        }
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

} // namespace velmora
