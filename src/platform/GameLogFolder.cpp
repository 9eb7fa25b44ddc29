#include "platform/GameLogFolder.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/FileSteps.h"
#include "launch/GameLogName.h"

namespace velmora {
namespace {

int InMemoryLog() {
    return ::memfd_create("velmora-game-log", MFD_CLOEXEC);
}

} // namespace

GameLogFolder::GameLogFolder(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/') {
        folder_.pop_back();
    }
}

int GameLogFolder::FolderDescriptor() {
    if (!tried_) {
        tried_ = true;
        if (!folder_.empty()) {
            opened_ = PrivateFolder::Open(folder_, true);
        }
        if (opened_) {
            // What a start killed between making a log and naming it left behind.
            opened_->RemoveStaleTemporaries(std::chrono::system_clock::now());
        }
    }
    return opened_ ? opened_->Descriptor() : -1;
}

GameLogFolder::NewLog GameLogFolder::Open(const std::string& project) {
    const int folder = FolderDescriptor();
    if (folder < 0) {
        return {InMemoryLog(), {}};
    }
    const std::string name = gamelog::LogNameOf(project);
    // The last run's log becomes the previous one (a link of that name is moved, never
    // followed); when it cannot be, the new log replaces it all the same.
    (void)::renameat(folder, name.c_str(), folder, (name + ".1").c_str());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = filesteps::TemporaryNameFor(name);
        const int fd = ::openat(folder, temporary.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            break;
        }
        if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
            ::unlinkat(folder, temporary.c_str(), 0);
            ::close(fd);
            break;
        }
        return {fd, folder_ + "/" + name};
    }
    return {InMemoryLog(), {}};
}

std::optional<std::string> GameLogFolder::LastLogOf(const std::string& project) const {
    if (folder_.empty()) {
        return std::nullopt;
    }
    const std::string path = folder_ + "/" + gamelog::LogNameOf(project);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return path;
}

} // namespace velmora
