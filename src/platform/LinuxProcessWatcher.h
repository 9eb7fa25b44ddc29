#pragma once
// The process watcher on Linux: each process the shell service starts is watched through its
// process descriptor (pidfd) with a socket notifier of the event loop, so a run of any length
// costs neither a thread nor a blocked call; it is reaped as soon as it ends, so that none is
// left behind as a zombie. Where the kernel gives no process descriptor, one timer polls every
// child. A start of a project is told as a run (ProcessWatcher.h); other starts (folders,
// documents, programs of the tool bars) are only watched for an early end and reaped.
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

#include "platform/EarlyEndWatch.h"
#include "platform/ProcessWatcher.h"
#include "platform/ShellService.h"

namespace velmora {

class LinuxProcessWatcher : public ProcessWatcher {
    Q_OBJECT
public:
    LinuxProcessWatcher();
    // What we watch goes on running; runs still going get no end.
    ~LinuxProcessWatcher() override;

    // Takes over a child of ours that has just been started in a session of its own, and what
    // holds its output (see EarlyEndWatch). run: what it is a start of, or none.
    void Watch(pid_t pid, WatchedOutput output, int earlyEndWindowMs, EarlyEndHandler onEarlyEnd,
               const std::optional<ProjectRun>& run);

    // The watches that still hold a process, a relay or an error output of ours.
    std::size_t WatchCount() const;

private:
    std::list<std::unique_ptr<EarlyEndWatch>> watches_;
};

} // namespace velmora
