#include "platform/EarlyEndWatch.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "launch/ErrorOutputReport.h"
#include "platform/ProcessSpawn.h"

namespace velmora {
namespace {

int OpenProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Passes bytes on to our own error output without ever waiting for it: a reader that is
// slow or gone (a full pipe) must not hold up the window, so what it cannot take is dropped.
void PassOn(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        pollfd ready{fd, POLLOUT, 0};
        if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0) {
            return;
        }
        // Up to PIPE_BUF bytes fit whole into a pipe that has room at all.
        const ssize_t written = ::write(fd, data, std::min<std::size_t>(size, PIPE_BUF));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return; // our own error output is gone or full: nothing to pass it on to
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The last bytes of the log, as far as the report keeps them.
std::string ReadLogTail(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        return {};
    }
    const auto size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    // One byte before the kept ones tells whether they begin a line.
    const std::size_t wanted = std::min(size, erroroutput::kKeptBytes + 1);
    std::string tail(wanted, '\0');
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n =
            ::pread(fd, tail.data() + got, wanted - got, static_cast<off_t>(size - wanted + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    tail.resize(got);
    return tail;
}

} // namespace

EarlyEndWatch::EarlyEndWatch(pid_t pid, WatchedOutput output, int windowMs,
                             EarlyEndHandler onEarlyEnd)
    : errorRead_(output.errorRead), errorRelay_(std::move(output.errorRelay)),
      logRead_(output.logRead), logPath_(std::move(output.logPath)),
      onEarlyEnd_(std::move(onEarlyEnd)) {
    if (errorRead_ >= 0) {
        ::fcntl(errorRead_, F_SETFL, ::fcntl(errorRead_, F_GETFL) | O_NONBLOCK);
        errorNotifier_ = new QSocketNotifier(errorRead_, QSocketNotifier::Read, this);
        connect(errorNotifier_, &QSocketNotifier::activated, this, &EarlyEndWatch::ReadErrorOutput);
    }
    poll_.setInterval(200);
    connect(&poll_, &QTimer::timeout, this, &EarlyEndWatch::CheckChildren);
    settle_.setSingleShot(true);
    settle_.setInterval(kRelaySettleMs);
    connect(&settle_, &QTimer::timeout, this, &EarlyEndWatch::Report);
    Watch(process_, pid);
    if (output.logRelay > 0) {
        Watch(relay_, output.logRelay);
    }
    window_.setSingleShot(true);
    window_.setInterval(windowMs);
    connect(&window_, &QTimer::timeout, this, &EarlyEndWatch::CloseWindow);
    window_.start();
}

EarlyEndWatch::~EarlyEndWatch() {
    // We are going first: the process keeps running, and its error output goes on to a relay.
    onEarlyEnd_ = nullptr;
    windowOpen_ = false;
    if (errorRead_ >= 0) {
        HandOffErrorOutput();
    }
    CloseErrorOutput();
    CloseLog();
    Release(process_);
    Release(relay_);
}

bool EarlyEndWatch::Done() const {
    return process_.ended && relay_.ended && errorRead_ < 0 && logRead_ < 0 && !windowOpen_ &&
           !reportDue_;
}

void EarlyEndWatch::Watch(Child& child, pid_t pid) {
    child.pid = pid;
    child.ended = false;
    child.descriptor = OpenProcessDescriptor(pid);
    if (child.descriptor >= 0) {
        child.notifier = new QSocketNotifier(child.descriptor, QSocketNotifier::Read, this);
        connect(child.notifier, &QSocketNotifier::activated, this, &EarlyEndWatch::CheckChildren);
    } else {
        poll_.start();
    }
}

bool EarlyEndWatch::Reap(Child& child) {
    if (child.ended) {
        return false;
    }
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(child.pid, &child.status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0) {
        return false;
    }
    if (reaped < 0) {
        child.status = -1; // reaped by someone else: its status is unknown
    }
    child.ended = true;
    return true;
}

void EarlyEndWatch::Release(Child& child) {
    delete child.notifier;
    child.notifier = nullptr;
    if (child.descriptor >= 0) {
        ::close(child.descriptor);
        child.descriptor = -1;
    }
}

void EarlyEndWatch::CheckChildren() {
    if (Reap(relay_)) {
        Release(relay_);
        if (reportDue_ && process_.ended) {
            settle_.stop();
            Report(); // the relay has written the last of the output
        }
    }
    if (Reap(process_)) {
        Release(process_);
        ProcessHasEnded();
        const int status = process_.status;
        const bool known = status != -1;
        emit ProcessEnded(known, known && WIFEXITED(status) ? WEXITSTATUS(status) : 0,
                          known && WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    if (process_.ended && relay_.ended) {
        poll_.stop();
    }
    FinishIfDone();
}

void EarlyEndWatch::ReadErrorOutput() {
    char buffer[4096];
    while (errorRead_ >= 0) {
        const ssize_t got = ::read(errorRead_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return; // all there is for now
        }
        if (got == 0) {
            CloseErrorOutput(); // every writer has closed it
            FinishIfDone();
            return;
        }
        const auto size = static_cast<std::size_t>(got);
        if (windowOpen_) {
            kept_.append(buffer, size);
            // The last bytes are the ones a report shows; the rest goes in large steps.
            if (kept_.size() > 4 * erroroutput::kKeptBytes) {
                kept_.erase(0, kept_.size() - erroroutput::kKeptBytes - 1);
            }
        }
        // Passed on to where our own error output goes, where it went before we watched it.
        PassOn(2, buffer, size);
    }
}

void EarlyEndWatch::ProcessHasEnded() {
    const int status = process_.status;
    const bool failed = status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    if (!windowOpen_ || !failed || status == -1 || !onEarlyEnd_) {
        return;
    }
    reportDue_ = true;
    if (logRead_ >= 0 && !relay_.ended) {
        settle_.start(); // or sooner, when the relay ends
        return;
    }
    Report();
}

void EarlyEndWatch::Report() {
    if (!reportDue_) {
        return;
    }
    reportDue_ = false;
    std::string output;
    if (logRead_ >= 0) {
        output = ReadLogTail(logRead_);
    } else {
        ReadErrorOutput(); // what it wrote before it ended
        output = kept_;
    }
    if (!windowOpen_) {
        CloseLog();
    }
    const int status = process_.status;
    EarlyEnd end;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    erroroutput::Report report = erroroutput::Compose(erroroutput::Tail(output));
    end.errorOutput = std::move(report.lines);
    end.details = std::move(report.details);
    end.logPath = logPath_;
    // The report may show a dialog with an event loop of its own: it runs once this call has
    // returned, so that the watch is never inside it.
    if (onEarlyEnd_) {
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [handler = std::move(onEarlyEnd_), end] { handler(end); });
    }
    onEarlyEnd_ = nullptr;
    FinishIfDone();
}

void EarlyEndWatch::CloseWindow() {
    windowOpen_ = false;
    if (!reportDue_) {
        onEarlyEnd_ = nullptr;
        CloseLog();
    }
    std::string().swap(kept_);
    if (errorRead_ >= 0) {
        HandOffErrorOutput();
    }
    FinishIfDone();
}

void EarlyEndWatch::HandOffErrorOutput() {
    // The relay shares the open pipe with us: it must block on it, as we do not.
    ::fcntl(errorRead_, F_SETFL, ::fcntl(errorRead_, F_GETFL) & ~O_NONBLOCK);
    pid_t relay = -1;
    SpawnRequest request;
    request.program = errorRelay_;
    request.standardInput = errorRead_;
    if (!errorRelay_.empty() && SpawnProcess(request, &relay) == 0) {
        // It ends when the last writer has closed the error output; reaped while we run.
        Watch(relay_, relay);
        CloseErrorOutput();
        return;
    }
    ::fcntl(errorRead_, F_SETFL, ::fcntl(errorRead_, F_GETFL) | O_NONBLOCK);
    // Without a relay we go on reading it ourselves, keeping nothing, for as long as we run.
}

void EarlyEndWatch::CloseErrorOutput() {
    delete errorNotifier_;
    errorNotifier_ = nullptr;
    if (errorRead_ >= 0) {
        ::close(errorRead_);
        errorRead_ = -1;
    }
}

void EarlyEndWatch::CloseLog() {
    if (logRead_ >= 0) {
        ::close(logRead_);
        logRead_ = -1;
    }
}

void EarlyEndWatch::FinishIfDone() {
    if (Done()) {
        emit Finished();
    }
}

} // namespace velmora
