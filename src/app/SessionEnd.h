#pragma once
// The close's saves when the program ends other than through its window. A termination request
// (SIGTERM at logout or shutdown, SIGHUP when the session goes away) saves and then ends the
// event loop; the session manager's commit-data request saves and lets the session go on (the
// user may still cancel the logout); the application's about-to-quit saves whatever no close
// has saved yet. These saves show nothing, since the desktop is going away and a message box
// would only hold it up: a failure goes to the error output. After a termination request's
// saves the process ends within kEndGrace, whatever its threads are doing (a search stuck on a
// mount that never answers would otherwise keep it alive).
#include <QObject>
#include <chrono>
#include <functional>

namespace velmora {

class TerminationRequests;

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // save(endOfRun): the close's saves without asking; with endOfRun the run is over once they
    // succeeded (the lock given up, no later close saves again). Returns whether they did.
    SessionEnd(TerminationRequests* requests, std::function<bool(bool endOfRun)> save,
               QObject* parent = nullptr);

    static constexpr std::chrono::milliseconds kEndGrace{500};

    void TerminationRequested(int signalNumber);
    void CommitDataRequested();
    void AboutToQuit();

private:
    TerminationRequests* requests_;
    std::function<bool(bool)> save_;
};

} // namespace velmora
