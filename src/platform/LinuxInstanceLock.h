#pragma once
// The instance lock as an flock'ed file: $XDG_RUNTIME_DIR/<name>.lock, or the temporary
// folder with the user id in the name. The kernel drops the lock when the process dies, so a
// crash never blocks the next start.
#include <string>

#include "platform/InstanceLock.h"

namespace velmora {

class LinuxInstanceLock : public InstanceLock {
public:
    explicit LinuxInstanceLock(std::string name);
    ~LinuxInstanceLock() override;
    bool HeldByAnotherInstance() override;
    bool Acquire() override;
    void Release() override;

    std::string LockFilePath() const { return path_; }

private:
    bool TryLock();
    std::string path_;
    int fd_ = -1;
    bool held_ = false;
};

} // namespace velmora
