#pragma once
// The process watcher of the tests: runs begin and end when the test says (or when the fake
// shell starts a project), with the signals and queries of the real one.
#include <vector>

#include "platform/ProcessWatcher.h"

namespace velmora {

class FakeProcessWatcher : public ProcessWatcher {
    Q_OBJECT
public:
    // A start of the run; RunBegan is emitted. Returns its id.
    std::uint64_t Begin(const ProjectRun& run) {
        begun.push_back(run);
        return ProcessWatcher::Begin(run);
    }
    // The run ends with that exit status, or by that signal when it is not 0.
    void End(std::uint64_t id, int exitCode = 0, int signal = 0) {
        ProcessWatcher::End(id, true, exitCode, signal);
    }
    // Every run begun, in order.
    std::vector<ProjectRun> begun;
};

} // namespace velmora
