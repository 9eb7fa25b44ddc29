#pragma once
// Watches one started process until it ends, for the process watcher: tells when it has ended
// and how, and when it ends within its first seconds with a failure status, hands the report
// the lines of its output that tell why (ErrorOutputReport.h). The process is never waited on,
// never ended, and outlives us. Its output takes one of two ways:
//  - a start of a project writes into its log file through a relay of its own that outlives
//    us (velmora-log-relay); we hold only the log, for the report, through the first seconds;
//  - any other start's error output comes to us through its first seconds, the last few
//    kilobytes kept for the report, and is passed on to where our own goes; after them (or
//    when we go first) a relay of its own that outlives us ("cat") takes it over, so it never
//    writes into a closed pipe.
#include <QObject>
#include <QTimer>
#include <string>
#include <sys/types.h>

#include "platform/ShellService.h"

class QSocketNotifier;

namespace velmora {

// Where a watched process's output goes.
struct WatchedOutput {
    // The read end of its error output, taken over; -1 when it writes into a log.
    int errorRead = -1;
    // The program that takes over errorRead after the first seconds, reading its standard
    // input; empty to go on reading it ourselves for as long as we run.
    std::string errorRelay;
    // Its log file, open for reading and taken over; the relay that fills it, a child of ours.
    int logRead = -1;
    pid_t logRelay = -1;
    std::string logPath; // where the log is, for the report; empty when in memory only
};

class EarlyEndWatch : public QObject {
    Q_OBJECT
public:
    // pid: our child, in a session of its own.
    EarlyEndWatch(pid_t pid, WatchedOutput output, int windowMs, EarlyEndHandler onEarlyEnd);
    ~EarlyEndWatch() override;

    // The process and its relay have ended and been reaped, the first seconds are over and
    // nothing of its output is held any more.
    bool Done() const;

    // How long the report waits, after the process has ended, for its relay to have written
    // the last of its output.
    static constexpr int kRelaySettleMs = 1000;

signals:
    // The process has ended and been reaped. statusKnown false: someone else reaped it.
    void ProcessEnded(bool statusKnown, int exitCode, int signal);
    void Finished();

private:
    // A child of ours, reaped as soon as it ends so that none is left behind as a zombie.
    struct Child {
        pid_t pid = -1;
        int descriptor = -1; // its process descriptor, where the kernel gives one
        QSocketNotifier* notifier = nullptr;
        bool ended = true;
        int status = 0;
    };
    void Watch(Child& child, pid_t pid);
    // True when the child has just been reaped.
    static bool Reap(Child& child);
    void Release(Child& child);
    void CheckChildren();
    void ReadErrorOutput();
    void ProcessHasEnded();
    void Report();
    void CloseWindow();
    void HandOffErrorOutput();
    void CloseErrorOutput();
    void CloseLog();
    void FinishIfDone();

    Child process_;
    Child relay_;
    int errorRead_;
    std::string errorRelay_;
    int logRead_;
    std::string logPath_;
    EarlyEndHandler onEarlyEnd_;
    QSocketNotifier* errorNotifier_ = nullptr;
    QTimer window_;
    QTimer poll_;   // only where the kernel gives no process descriptor
    QTimer settle_; // a report waiting for the log relay
    std::string kept_;
    bool windowOpen_ = true;
    bool reportDue_ = false;
};

} // namespace velmora
