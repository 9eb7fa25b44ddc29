#pragma once
// SIGTERM and SIGHUP as termination requests: the handler only writes the signal's number to a
// pipe (all a signal handler may safely do), and the event loop reads it and emits the request.
// One per process. EndWithin ends the process with _exit from a thread of its own, which
// nothing else can hold up, after closing every descriptor but the standard three.
#include "platform/TerminationRequests.h"

class QSocketNotifier;

namespace velmora {

class LinuxTerminationSignals : public TerminationRequests {
    Q_OBJECT
public:
    explicit LinuxTerminationSignals(QObject* parent = nullptr);
    ~LinuxTerminationSignals() override;

    void EndWithin(std::chrono::milliseconds grace) override;

private:
    void ReadPipe();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace velmora
