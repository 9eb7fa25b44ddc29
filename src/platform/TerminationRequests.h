#pragma once
// The desktop asking the program to end other than through its window (SIGTERM at logout or
// shutdown, SIGHUP when its terminal or session goes away), delivered on the user-interface
// thread through the event loop. Tests send the request themselves.
#include <QObject>
#include <chrono>

namespace velmora {

class TerminationRequests : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Once the saves of a request are done: the process ends by itself within `grace`, or is
    // ended then, whatever its threads are doing. A thread may wait in the kernel on a mount
    // that never answers, and the normal way out (which waits for the threads) would wait
    // with it; what matters is saved by now.
    virtual void EndWithin(std::chrono::milliseconds grace) = 0;

signals:
    void Requested(int signalNumber);
};

} // namespace velmora
