#include "platform/LinuxProcessWatcher.h"

namespace velmora {

LinuxProcessWatcher::LinuxProcessWatcher() = default;

LinuxProcessWatcher::~LinuxProcessWatcher() {
    // The runs going on have no end to tell any more: nobody is told of them from the watches'
    // destructors.
    for (auto& watch : watches_) {
        watch->disconnect(this);
    }
}

void LinuxProcessWatcher::Watch(pid_t pid, WatchedOutput output, int earlyEndWindowMs,
                                EarlyEndHandler onEarlyEnd, const std::optional<ProjectRun>& run) {
    // Finished watches are dropped at the next start, so that they never pile up.
    watches_.remove_if([](const std::unique_ptr<EarlyEndWatch>& watch) { return watch->Done(); });
    auto watch = std::make_unique<EarlyEndWatch>(pid, std::move(output), earlyEndWindowMs,
                                                 std::move(onEarlyEnd));
    if (run) {
        const std::uint64_t id = Begin(*run);
        connect(watch.get(), &EarlyEndWatch::ProcessEnded, this,
                [this, id](bool statusKnown, int exitCode, int signal) {
                    End(id, statusKnown, exitCode, signal);
                });
    }
    watches_.push_back(std::move(watch));
}

std::size_t LinuxProcessWatcher::WatchCount() const {
    std::size_t count = 0;
    for (const auto& watch : watches_) {
        count += watch->Done() ? 0 : 1;
    }
    return count;
}

} // namespace velmora
