#pragma once
// Watches one started process until it ends, for the process watcher: tells when it has ended
// and how, and through its first seconds keeps the first lines of its error output: when it
// ends in that time with a failure status, they go to the report. The process is never waited
// on, never ended, and outlives us: after the first seconds (or when we go first) its error
// output is passed to a relay of its own that outlives us, so it never writes into a closed
// pipe, and nothing of its output stays with us beyond a small cap.
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <sys/types.h>

#include "platform/ShellService.h"

class QSocketNotifier;

namespace velmora {

class EarlyEndWatch : public QObject {
    Q_OBJECT
public:
    // pid: our child, in a session of its own; errorRead: the read end of its error output
    // (taken over). relay: the program that takes over the error output after the first
    // seconds, reading its standard input ("cat").
    EarlyEndWatch(pid_t pid, int errorRead, int windowMs, std::string relay,
                  EarlyEndHandler onEarlyEnd);
    ~EarlyEndWatch() override;

    // The process and the relay have ended and been reaped, and the first seconds are over.
    bool Done() const;

    // The most of the error output kept, and the lines of it a report shows.
    static constexpr std::size_t kKeptBytes = 4096;
    static constexpr int kReportedLines = 8;
    // The first lines of an error output, without the line ends and control characters that
    // a message box would show as noise.
    static std::string FirstLines(const std::string& output, int lines);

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
    void ReportEarlyEnd();
    void CloseWindow();
    void HandOffErrorOutput();
    void CloseErrorOutput();
    void FinishIfDone();

    Child process_;
    Child relay_;
    int errorRead_;
    std::string relayProgram_;
    EarlyEndHandler onEarlyEnd_;
    QSocketNotifier* errorNotifier_ = nullptr;
    QTimer window_;
    QTimer poll_; // only where the kernel gives no process descriptor
    std::string kept_;
    bool windowOpen_ = true;
};

} // namespace velmora
