#pragma once
// The desktop asking the program to end other than through its window (SIGTERM at logout or
// shutdown, SIGHUP when its terminal or session goes away), delivered on the user-interface
// thread through the event loop. Tests send the request themselves.
#include <QObject>

namespace velmora {

class TerminationRequests : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void Requested(int signalNumber);
};

} // namespace velmora
