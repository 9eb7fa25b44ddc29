#pragma once
// The runs of projects going now: every game, test play and editor start is watched from its
// start until it ends, by one object on the user-interface thread, without a thread of its own
// and without ever blocking (the Linux backend waits on process descriptors through the event
// loop). What we start outlives us and is never ended by us; a run still going when the watcher
// goes gets no end.
//
//   RunBegan(start)  while the start is made, once the process exists: the project as the
//                    catalogue holds it, the kind (play, test play, editor), the runtime (Wine
//                    or native) and the start time.
//   RunEnded(end)    from the event loop, when the process has ended: the start again, the end
//                    time, the run's duration and its exit status or the signal that ended it.
//   IsRunning(p)     whether a run of the project p (the same bytes as the catalogue's entry)
//                    is going now; Running() lists every run going now, oldest first.
//
// Both signals come on the user-interface thread. During RunEnded the run no longer counts as
// going. The backends tell it through Begin and End; a test drives the recording fake.
#include <QObject>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/ProjectRun.h"

namespace velmora {

class ProcessWatcher : public QObject {
    Q_OBJECT
public:
    bool IsRunning(const std::string& project) const;
    std::vector<RunStart> Running() const;

signals:
    void RunBegan(const velmora::RunStart& start);
    void RunEnded(const velmora::RunEnd& end);

protected:
    // The backend's side: a start has begun (its id is returned), and it has ended.
    // statusKnown false: reaped by someone else, so its status is not known.
    std::uint64_t Begin(const ProjectRun& run);
    void End(std::uint64_t id, bool statusKnown, int exitCode, int signal);

private:
    struct Going {
        RunStart start;
        std::chrono::steady_clock::time_point steadyStart;
    };
    std::map<std::uint64_t, Going> going_; // by id, which counts up: oldest first
    std::uint64_t lastId_ = 0;
};

} // namespace velmora
