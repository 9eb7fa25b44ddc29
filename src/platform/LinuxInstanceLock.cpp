#include "platform/LinuxInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace velmora {

LinuxInstanceLock::LinuxInstanceLock(std::string name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0' && ::access(runtime, W_OK) == 0) {
        path_ = std::string(runtime) + "/" + name + ".lock";
    } else {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
        path_ = folder + "/" + name + "-" + std::to_string(::getuid()) + ".lock";
    }
}

LinuxInstanceLock::~LinuxInstanceLock() {
    Release();
}

bool LinuxInstanceLock::TryLock() {
    if (held_) {
        return true;
    }
    if (fd_ < 0) {
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            return false;
        }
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
    if (fd_ >= 0) {
        if (held_) {
            ::flock(fd_, LOCK_UN);
        }
        ::close(fd_);
    }
    fd_ = -1;
    held_ = false;
}

} // namespace velmora
