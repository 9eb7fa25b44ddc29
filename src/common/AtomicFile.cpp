#include "common/AtomicFile.h"

#include "common/FileSteps.h"
#include "common/FolderTrust.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmora {
namespace {

constexpr int kAsideAttempts = 1000;
constexpr std::string_view kBackupSuffix = ".bak";

using filesteps::WriteAll;

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncFolder(const std::string& path) {
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The new file takes the old one's owner and group where the system lets it (root keeps a
// user's file the user's; a user can still keep the group), then its permissions, which a
// change of owner may have cleared.
void TakeOwnerAndMode(int fd, const struct stat* old) {
    if (old == nullptr) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        return;
    }
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
    }
    ::fchmod(fd, old->st_mode & 07777);
}

// A temporary file beside `path`, named as the stale-temporary cleaning expects.
int MakeTemporary(const std::string& path, std::string& temp) {
    temp = path + std::string(filesteps::kTemporaryMark) + "XXXXXX";
    return ::mkostemp(temp.data(), O_CLOEXEC);
}

// Reads a file without following a link at its name.
FileReadStatus ReadNotFollowing(const std::string& path, std::string& content,
                                std::size_t maxBytes) {
    content.clear();
    struct stat before {};
    if (::lstat(path.c_str(), &before) != 0) {
        return (errno == ENOENT || errno == ENOTDIR) ? FileReadStatus::Missing
                                                     : FileReadStatus::Unreadable;
    }
    if (!S_ISREG(before.st_mode)) {
        return FileReadStatus::NotRegularFile;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ELOOP) {
            return FileReadStatus::NotRegularFile; // swapped for a link since
        }
        return errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Unreadable;
    }
    const FileReadStatus status = filesteps::ReadOpenFile(fd, content, maxBytes);
    ::close(fd);
    return status;
}

// "<file>.bak" takes the file's present content: a hard link when the file system has them
// (no bytes copied, no room needed), else a copy; either is renamed over the old backup in one
// step. What is renamed is always a regular file of its own: a backup is never a link.
void MakeBackup(const std::string& file, const struct stat& info) {
    const std::string backup = file + std::string(kBackupSuffix);
    std::string temp;
    bool made = false;
    for (int attempt = 0; attempt < 100 && !made; ++attempt) {
        temp = filesteps::TemporaryNameFor(backup);
        if (::link(file.c_str(), temp.c_str()) == 0) {
            made = true;
        } else if (errno != EEXIST) {
            break;
        }
    }
    struct stat linked {};
    if (made && (::lstat(temp.c_str(), &linked) != 0 || !S_ISREG(linked.st_mode))) {
        // The file was swapped for a link after it was looked at (link() takes the link).
        ::unlink(temp.c_str());
        made = false;
    }
    if (!made) {
        std::string content;
        if (ReadNotFollowing(file, content, kLargestFileRead) != FileReadStatus::Read) {
            return;
        }
        int fd = MakeTemporary(backup, temp);
        if (fd < 0) {
            return;
        }
        TakeOwnerAndMode(fd, &info);
        made = WriteAll(fd, content) && ::fsync(fd) == 0;
        made = ::close(fd) == 0 && made;
    }
    if (!made || ::rename(temp.c_str(), backup.c_str()) != 0) {
        ::unlink(temp.c_str());
    }
}

// The name a replace or a read of `path` works on: the end of its safe links, or an unsafe
// link itself, which a replace puts the file in place of.
std::optional<std::string> ReplacedName(const std::string& path) {
    std::optional<SafeLinkEnd> end = FollowSafeLinks(path);
    if (!end) {
        return std::nullopt;
    }
    return end->path;
}

bool Replace(const std::string& path, std::string_view content, bool keepBackup) {
    const std::optional<std::string> target = ReplacedName(path);
    if (!target) {
        return false;
    }
    std::string temp;
    int fd = MakeTemporary(*target, temp);
    if (fd < 0) {
        return false;
    }
    // Only a regular file hands on its owner, permissions and content; a link that is
    // replaced hands on nothing.
    struct stat old {};
    const bool hadOld = ::lstat(target->c_str(), &old) == 0 && S_ISREG(old.st_mode);
    TakeOwnerAndMode(fd, hadOld ? &old : nullptr);
    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && keepBackup && hadOld) {
        MakeBackup(*target, old);
    }
    if (ok && ::rename(temp.c_str(), target->c_str()) == 0) {
        SyncFolder(*target);
        return true;
    }
    ::unlink(temp.c_str());
    return false;
}

int RemoveTemporariesIn(const std::string& folder, const std::string& base,
                        std::chrono::system_clock::time_point olderThan) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    const std::string backupBase = base + std::string(kBackupSuffix);
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (!filesteps::IsTemporaryOf(name, base) && !filesteps::IsTemporaryOf(name, backupBase)) {
            continue;
        }
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            filesteps::ModifiedAt(info) < olderThan) {
            stale.emplace_back(name);
        }
    }
    int removed = 0;
    for (const std::string& name : stale) {
        if (::unlinkat(::dirfd(dir), name.c_str(), 0) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

} // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view content) {
    return Replace(path, content, false);
}

bool ReplaceFileKeepingBackup(const std::string& path, std::string_view content) {
    return Replace(path, content, true);
}

NewFileResult WriteNewFile(const std::string& path, std::string_view content, unsigned mode) {
    // O_EXCL claims a name no file has, so an earlier copy is never overwritten.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
    if (fd < 0) {
        return errno == EEXIST ? NewFileResult::NameTaken : NewFileResult::Failed;
    }
    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(path.c_str());
        return NewFileResult::Failed;
    }
    return NewFileResult::Written;
}

FileReadStatus ReadRegularFile(const std::string& path, std::string& content,
                               std::size_t maxBytes) {
    content.clear();
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        return (errno == ENOENT || errno == ENOTDIR) ? FileReadStatus::Missing
                                                     : FileReadStatus::Unreadable;
    }
    if (!S_ISREG(before.st_mode)) {
        return FileReadStatus::NotRegularFile;
    }
    if (static_cast<std::uintmax_t>(before.st_size) > maxBytes) {
        return FileReadStatus::TooLarge;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Unreadable;
    }
    const FileReadStatus status = filesteps::ReadOpenFile(fd, content, maxBytes);
    ::close(fd);
    return status;
}

FileReadStatus ReadUserFile(const std::string& path, std::string& content, std::size_t maxBytes) {
    content.clear();
    const std::optional<SafeLinkEnd> end = FollowSafeLinks(path);
    if (!end) {
        return FileReadStatus::Unreadable;
    }
    if (end->unsafeLink) {
        return FileReadStatus::Missing; // nothing of the user's own is there
    }
    return ReadNotFollowing(end->path, content, maxBytes);
}

bool ReadWholeFile(const std::string& path, std::string& content, std::size_t maxBytes) {
    return ReadRegularFile(path, content, maxBytes) == FileReadStatus::Read;
}

std::string MoveAside(const std::string& path, const std::string& suffix) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return {};
    }
    std::string subject = path;
    if (S_ISLNK(info.st_mode)) {
        const std::optional<std::string> target = ReplacedName(path);
        struct stat targetInfo {};
        if (target && ::lstat(target->c_str(), &targetInfo) == 0 && S_ISREG(targetInfo.st_mode)) {
            subject = *target;
        }
    }
    for (int attempt = 1; attempt <= kAsideAttempts; ++attempt) {
        std::string candidate = subject + suffix;
        if (attempt > 1) {
            candidate += "-" + std::to_string(attempt);
        }
        if (::renameat2(AT_FDCWD, subject.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) ==
            0) {
            SyncFolder(candidate);
            return candidate;
        }
        if (errno == EEXIST) {
            continue; // an earlier copy keeps its name
        }
        if (errno != EINVAL && errno != ENOSYS) {
            return {};
        }
        // A file system without the no-replace rename: the instance lock keeps other copies
        // of the program away, so the name checked is still free when it is taken.
        struct stat taken {};
        if (::lstat(candidate.c_str(), &taken) == 0) {
            continue;
        }
        if (::rename(subject.c_str(), candidate.c_str()) == 0) {
            SyncFolder(candidate);
            return candidate;
        }
        return {};
    }
    return {};
}

int RemoveStaleTemporaries(const std::string& path,
                           std::chrono::system_clock::time_point olderThan) {
    int removed = RemoveTemporariesIn(FolderOf(path), NameOf(path), olderThan);
    const std::optional<std::string> target = ReplacedName(path);
    if (target && *target != path) {
        removed += RemoveTemporariesIn(FolderOf(*target), NameOf(*target), olderThan);
    }
    return removed;
}

} // namespace velmora
