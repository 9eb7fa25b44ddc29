#include "platform/LinuxTerminationSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "platform/ProcessEnd.h"

namespace velmora {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};
int writeEnd = -1;

void OnSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    (void)::write(writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

LinuxTerminationSignals::LinuxTerminationSignals(QObject* parent) : TerminationRequests(parent) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        return; // the default action stays: the program ends without saving, as before
    }
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LinuxTerminationSignals::ReadPipe);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals) {
        ::sigaction(number, &action, nullptr);
    }
}

LinuxTerminationSignals::~LinuxTerminationSignals() {
    if (pipe_[0] < 0) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : kSignals) {
        ::sigaction(number, &action, nullptr);
    }
    writeEnd = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void LinuxTerminationSignals::EndWithin(std::chrono::milliseconds grace) {
    static std::atomic<bool> armed{false};
    if (armed.exchange(true)) {
        return;
    }
    // Nothing but the sleep, the closing and _exit: no lock another thread could hold (not even
    // stdio's), no destructor, no handler of exit that could wait for a thread.
    std::thread([grace] {
        std::this_thread::sleep_for(grace);
        EndProcessNow(0);
    }).detach();
}

void LinuxTerminationSignals::ReadPipe() {
    unsigned char byte = 0;
    while (::read(pipe_[0], &byte, 1) == 1) {
        emit Requested(byte);
    }
}

} // namespace velmora
