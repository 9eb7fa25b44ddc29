#pragma once
// The instance lock as an flock'ed file in a folder that only this user can reach, and a local
// socket beside it through which a second instance asks for the window. The kernel drops the
// lock when the process dies, so a crash never blocks the next start.
//
// The folder is $XDG_RUNTIME_DIR when it is the user's own with mode 0700; else
// "$TMPDIR/velmora-<uid>" (or /tmp), made with mode 0700; else "$XDG_CACHE_HOME/velmora" (or
// ~/.cache/velmora). A folder is taken only when it is a real folder (no link), owned by this
// user and open to nobody else, so that no other local user can have made it first, hold the
// lock there or plant a link; the lock file itself is opened without following a link. The
// folder and the lock file are checked through what was opened, not by name, and a request on
// the socket is taken only from a process of the same user.
//
// A request is "front\n" followed by each path and a NUL byte, ended by the sender closing the
// connection; a holder that only knows "front\n" still comes to the front.
#include <QObject>
#include <memory>
#include <string>

#include "platform/InstanceLock.h"

class QLocalServer;

namespace velmora {

class LinuxInstanceLock : public QObject, public InstanceLock {
    Q_OBJECT
public:
    explicit LinuxInstanceLock(std::string name);
    ~LinuxInstanceLock() override;
    bool HeldByAnotherInstance() override;
    bool Acquire() override;
    void Release() override;
    void
    ListenForFrontRequests(std::function<void(const QStringList& paths)> bringToFront) override;
    bool AskHolderToComeToFront(const QStringList& paths) override;

    // The private folder chosen, and the lock file and socket in it; empty when no folder
    // could be used.
    std::string FolderPath() const { return folder_; }
    std::string LockFilePath() const;
    std::string SocketPath() const;

private:
    bool OpenIn(const std::string& folder, bool create);
    bool TryLock();

    std::string name_;
    std::string folder_;
    int fd_ = -1;
    bool held_ = false;
    std::unique_ptr<QLocalServer> server_;
    std::function<void(const QStringList& paths)> bringToFront_;
};

} // namespace velmora
