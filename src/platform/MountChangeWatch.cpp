#include "platform/MountChangeWatch.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace velmora {

MountChangeWatch::MountChangeWatch(const std::string& table, int settleMilliseconds,
                                   QObject* parent)
    : QObject(parent) {
    descriptor_ = ::open(table.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0) {
        return;
    }
    seen_ = ReadTable();
    settle_.setSingleShot(true);
    settle_.setInterval(settleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, [this] {
        // Mounts made and taken away again within the burst change nothing.
        std::string now = ReadTable();
        if (now != seen_) {
            seen_ = std::move(now);
            emit Changed();
        }
    });
    // The kernel marks a change as an exceptional condition (POLLPRI) on the open table; the
    // poll that sees it also clears it.
    notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Exception, this);
    connect(notifier_, &QSocketNotifier::activated, &settle_, qOverload<>(&QTimer::start));
}

MountChangeWatch::~MountChangeWatch() {
    delete notifier_;
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

std::string MountChangeWatch::ReadTable() {
    std::string text;
    if (::lseek(descriptor_, 0, SEEK_SET) < 0) {
        return text;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(descriptor_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

} // namespace velmora
