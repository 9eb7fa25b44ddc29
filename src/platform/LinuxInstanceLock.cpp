/*
 * Keeps one instance per user by an flock on a file in a folder private to that user, with a local
 * socket beside it for requests to the holder. The constructor settles on the folder and opens the
 * lock file; taking the lock comes next, and only then can the holder listen on the socket. A
 * second instance connects to the same socket path, writes one request and closes, and the holder
 * acts on the request once the connection has ended.
 */
#include "platform/LinuxInstanceLock.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmora {
namespace {

constexpr int kConnectMilliseconds = 2000;
// A request is this line followed by the paths, each ended by a zero byte, which no file name can
// contain.
const char kFrontRequest[] = "front\n";
// A request longer than this, or one whose sender has not closed it by then, is dropped.
constexpr qint64 kMaxRequestBytes = 1 << 20;
constexpr int kRequestMilliseconds = 5000;

// A variable that is unset, empty or relative counts as not given, so a folder never depends on
// the current one.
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
        // The mode must match exactly: 0750 is refused, and so is 02700 with its extra bit.
        ok = (info.st_mode & 07777) == 0700;
    }
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the process at the other end of a local socket runs as this user.
bool PeerIsThisUser(qintptr descriptor) {
    // The kernel supplies these credentials; the peer does not send them itself.
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

// The paths of a request, or nullopt when it is none.
std::optional<QStringList> ParseRequest(const QByteArray& request) {
    if (!request.startsWith(kFrontRequest)) {
        return std::nullopt;
    }
    QStringList paths;
    const QByteArray rest = request.mid(static_cast<qsizetype>(std::strlen(kFrontRequest)));
    // The zero byte after the last path leaves an empty piece: "a\0b\0" splits into "a", "b" and
    // "", giving two paths. A request without paths gives an empty list, which is still a valid
    // request.
    for (const QByteArray& path : rest.split('\0')) {
        if (!path.isEmpty()) {
            paths << QFile::decodeName(path);
        }
    }
    return paths;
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
    // The first folder that passes the checks is used. Instances meet only when they settle on the
    // same one, so the order of the candidates is part of the agreement between them. When none
    // fits, folder_ stays empty, and with it both paths.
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
    // An existing folder makes mkdir fail and justMade false; its mode is then checked and never
    // changed.
    const bool justMade = create && ::mkdir(folder.c_str(), 0700) == 0;
    const int dir = OpenPrivateFolder(folder, justMade);
    if (dir < 0) {
        return false;
    }
    const std::string file = name_ + ".lock";
    // Opened through the checked folder's descriptor, so the folder's name is not looked up a
    // second time.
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
    // Stays open until Release, since the flock belongs to this open file.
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
        // Set so that HeldByAnotherInstance does not read a stale errno as a lock held elsewhere.
        errno = ENOENT;
        return false;
    }
    // Does not wait for the lock. On failure errno is left as flock set it, for
    // HeldByAnotherInstance to read.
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
    // Asking has an effect: a free lock is taken here and kept, so no other instance can slip in
    // between this question and Acquire.
    if (TryLock()) {
        return false;
    }
    // Any other failure, such as having no lock file, does not mean that an instance is running;
    // Acquire then returns false as well.
    return errno == EWOULDBLOCK;
}

bool LinuxInstanceLock::Acquire() {
    return TryLock();
}

void LinuxInstanceLock::Release() {
    // The socket goes while the lock is still held. In the other order a new holder could already
    // be listening under the same name, and its socket would be the one removed.
    server_.reset(); // removes the socket
    if (fd_ >= 0) {
        if (held_) {
            ::flock(fd_, LOCK_UN);
        }
        ::close(fd_);
    }
    // The file is not opened again, so after Release this object can no longer take the lock.
    fd_ = -1;
    held_ = false;
}

void LinuxInstanceLock::ListenForFrontRequests(
    std::function<void(const QStringList& paths)> bringToFront) {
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
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            if (!PeerIsThisUser(client->socketDescriptor())) {
                client->abort();
                client->deleteLater();
                continue;
            }
            // A request that grows too long or is not ended in time is dropped whole.
            struct Request {
                QByteArray bytes;
                bool dropped = false;
            };
            // Shared by the handlers below, which run after this block has ended.
            auto request = std::make_shared<Request>();
            auto drop = [client, request] {
                // Set before the abort, because abort can emit disconnected at once and that
                // handler must already see the request as dropped.
                request->dropped = true;
                client->abort();
            };
            connect(client, &QLocalSocket::readyRead, client, [client, request, drop] {
                request->bytes.append(client->readAll());
                if (request->bytes.size() > kMaxRequestBytes) {
                    drop();
                }
            });
            connect(client, &QLocalSocket::disconnected, this, [this, client, request] {
                client->deleteLater();
                if (request->dropped) {
                    return;
                }
                // Takes what arrived together with the close. The end of the connection is the end
                // of the request, so nothing is parsed earlier.
                request->bytes.append(client->readAll());
                if (std::optional<QStringList> paths = ParseRequest(request->bytes);
                    paths && bringToFront_) {
                    bringToFront_(*paths);
                }
            });
            // Tied to the client, so the timer does nothing once the client has been deleted.
            QTimer::singleShot(kRequestMilliseconds, client, drop);
        }
    });
}

bool LinuxInstanceLock::AskHolderToComeToFront(const QStringList& paths) {
    if (folder_.empty()) {
        return false;
    }
    QByteArray request(kFrontRequest);
    for (const QString& path : paths) {
        request += QFile::encodeName(path);
        request += '\0';
    }
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(SocketPath()));
    if (!socket.waitForConnected(kConnectMilliseconds)) {
        return false;
    }
    socket.write(request);
    // The socket is a local object, so everything must be written before it goes. The time limit
    // applies to each wait, not to the whole request.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kConnectMilliseconds)) {
            return false;
        }
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(kConnectMilliseconds);
    }
    // Means that the request was sent; the holder gives no answer.
    return true;
}

} // namespace velmora
