#include "platform/GameLogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "launch/GameLogName.h"

namespace velmora {
namespace {

// The user's own (or root's), and nobody else may change what it holds.
bool ClosedToOthers(const struct stat& folder) {
    return S_ISDIR(folder.st_mode) && (folder.st_uid == ::geteuid() || folder.st_uid == 0) &&
           (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int InMemoryLog() {
    return ::memfd_create("velmora-game-log", MFD_CLOEXEC);
}

} // namespace

GameLogFolder::GameLogFolder(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/') {
        folder_.pop_back();
    }
}

GameLogFolder::~GameLogFolder() {
    if (folderFd_ >= 0) {
        ::close(folderFd_);
    }
}

int GameLogFolder::FolderDescriptor() {
    if (tried_) {
        return folderFd_;
    }
    tried_ = true;
    if (folder_.empty()) {
        return -1;
    }
    // Missing parents are made as the user's own; the logs folder is the user's alone.
    const QString path = QString::fromStdString(folder_);
    QDir().mkpath(QFileInfo(path).path());
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
        return -1;
    }
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !ClosedToOthers(info)) {
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    folderFd_ = fd;
    return folderFd_;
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
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        const std::string temporary = name + ".tmp-" + suffix;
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
