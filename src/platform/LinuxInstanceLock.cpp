#include "platform/LinuxInstanceLock.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmora {
namespace {

constexpr int kConnectMilliseconds = 2000;
const char kFrontRequest[] = "front\n";

std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && value[0] == '/') ? std::string(value) : std::string();
}

// A descriptor of the folder when it is a real folder (not a link), this user's, and open to
// nobody else; -1 otherwise. Checked on what was opened, so the name cannot be swapped in
// between.
int OpenPrivateFolder(const std::string& path, bool justMade) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    if (ok && justMade) {
        ok = ::fchmod(fd, 0700) == 0; // the umask may have taken our own access away
    } else if (ok) {
        ok = (info.st_mode & 07777) == 0700;
    }
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

LinuxInstanceLock::LinuxInstanceLock(std::string name) : name_(std::move(name)) {
    struct Candidate {
        std::string folder;
        bool create;
    };
    std::vector<Candidate> candidates;
    if (std::string runtime = AbsoluteVariable("XDG_RUNTIME_DIR"); !runtime.empty()) {
        candidates.push_back({runtime, false});
    }
    std::string temp = AbsoluteVariable("TMPDIR");
    candidates.push_back(
        {(temp.empty() ? std::string("/tmp") : temp) + "/velmora-" + std::to_string(::geteuid()),
         true});
    std::string cache = AbsoluteVariable("XDG_CACHE_HOME");
    if (cache.empty() && !AbsoluteVariable("HOME").empty()) {
        cache = AbsoluteVariable("HOME") + "/.cache";
    }
    if (!cache.empty()) {
        ::mkdir(cache.c_str(), 0700); // the cache folder is the user's own, made when missing
        candidates.push_back({cache + "/velmora", true});
    }
    for (const Candidate& candidate : candidates) {
        if (OpenIn(candidate.folder, candidate.create)) {
            folder_ = candidate.folder;
            break;
        }
    }
}

LinuxInstanceLock::~LinuxInstanceLock() {
    Release();
}

bool LinuxInstanceLock::OpenIn(const std::string& folder, bool create) {
    const bool justMade = create && ::mkdir(folder.c_str(), 0700) == 0;
    const int dir = OpenPrivateFolder(folder, justMade);
    if (dir < 0) {
        return false;
    }
    const std::string file = name_ + ".lock";
    int fd =
        ::openat(dir, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    ::close(dir);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

std::string LinuxInstanceLock::LockFilePath() const {
    return folder_.empty() ? std::string() : folder_ + "/" + name_ + ".lock";
}

std::string LinuxInstanceLock::SocketPath() const {
    return folder_.empty() ? std::string() : folder_ + "/" + name_ + ".socket";
}

bool LinuxInstanceLock::TryLock() {
    if (held_) {
        return true;
    }
    if (fd_ < 0) {
        errno = ENOENT;
        return false;
    }
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    held_ = true;
    return true;
}

bool LinuxInstanceLock::HeldByAnotherInstance() {
    if (held_) {
        return false;
    }
    if (TryLock()) {
        return false;
    }
    return errno == EWOULDBLOCK;
}

bool LinuxInstanceLock::Acquire() {
    return TryLock();
}

void LinuxInstanceLock::Release() {
    server_.reset(); // removes the socket
    if (fd_ >= 0) {
        if (held_) {
            ::flock(fd_, LOCK_UN);
        }
        ::close(fd_);
    }
    fd_ = -1;
    held_ = false;
}

void LinuxInstanceLock::ListenForFrontRequests(std::function<void()> bringToFront) {
    if (!held_) {
        return;
    }
    bringToFront_ = std::move(bringToFront);
    const QString path = QString::fromStdString(SocketPath());
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the lock gets here, so a socket left by a crash is ours to remove.
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        server_.reset();
        return;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (client->readAll().contains(kFrontRequest) && bringToFront_) {
                    bringToFront_();
                }
                client->disconnectFromServer();
            });
        }
    });
}

bool LinuxInstanceLock::AskHolderToComeToFront() {
    if (folder_.empty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(SocketPath()));
    if (!socket.waitForConnected(kConnectMilliseconds)) {
        return false;
    }
    socket.write(kFrontRequest);
    bool sent = socket.waitForBytesWritten(kConnectMilliseconds) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(kConnectMilliseconds);
    }
    return sent;
}

} // namespace velmora
