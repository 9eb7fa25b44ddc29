/*
 * Holds a checked folder open by descriptor and does its file work relative to that descriptor.
 * Open makes the folder if asked, opens it without following a link and checks what it opened
 * before it builds the object. Replace writes a temporary, flushes it and renames it over the
 * target; a run killed between those steps leaves the temporary, which RemoveStaleTemporaries
 * later deletes by its age. The object owns the descriptor, and a move hands it on.
 */
#include "common/PrivateFolder.h"

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/FileSteps.h"
#include "common/FolderTrust.h"

namespace velmora {
namespace {

constexpr int kNameAttempts = 100;

// A '/' or ".." would let the *at() calls leave the folder, and a '\0' would cut the name short in
// c_str().
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// A folder made now gets 0700 even where the umask took some of the user's own access away.
bool MakeOwnFolder(const std::string& path) {
    // Returning at once keeps mkdir's errno intact for MakeFolders to read.
    if (::mkdir(path.c_str(), 0700) != 0) {
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        ::fchmod(fd, 0700);
        ::close(fd);
    }
    return true;
}

// The missing folders of the path made, each with 0700; true when the last one is there.
bool MakeFolders(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const std::size_t slash = path.rfind('/');
    // Parents come first, since mkdir makes one level. For "/a/b/c" with just "/a" present, the
    // calls go up to "/a", then make "/a/b" and "/a/b/c". The test slash > 0 stops the recursion
    // below the root.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) {
        return false;
    }
    // EEXIST arises when another process makes the folder between the stat above and this mkdir.
    return MakeOwnFolder(path) || errno == EEXIST;
}

// With a trailing '/', rfind would name the folder as its own parent, and open would follow a link
// despite O_NOFOLLOW. "/" itself is kept.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

std::optional<PrivateFolder> PrivateFolder::Open(const std::string& path, bool create) {
    const std::string folder = WithoutTrailingSlashes(path);
    if (folder.empty()) {
        return std::nullopt;
    }
    if (create) {
        const std::size_t slash = folder.rfind('/');
        if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) {
            return std::nullopt;
        }
        // The result is not needed: mkdir also fails on a folder that is already there, and the
        // open and checks below decide in either case.
        MakeOwnFolder(folder);
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    // What was opened is checked, not the name, which another user may have swapped since.
    const bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) &&
                    info.st_uid == ::geteuid() && IsClosedToOthers(info);
    if (!ok) {
        ::close(fd);
        return std::nullopt;
    }
    return PrivateFolder(fd, folder);
}

PrivateFolder::PrivateFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
    // Otherwise the moved-from object's destructor would close the descriptor now held here.
    other.fd_ = -1;
}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
    // Without this test a self-move would close the descriptor and leave -1 behind.
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

PrivateFolder::~PrivateFolder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool PrivateFolder::Replace(std::string_view name, std::string_view content) const {
    if (!IsPlainName(name)) {
        return false;
    }
    const std::string target(name);
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name already in use, so a clash asks for another name, up to 100 times; a
    // different error ends the attempt at once.
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temp = filesteps::TemporaryNameFor(name);
        fd =
            ::openat(fd_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    // The content must be flushed before the rename, or a crash could leave the name on an empty
    // or partial file.
    bool ok = filesteps::WriteAll(fd, content) && ::fsync(fd) == 0;
    // close stands on the left so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    // rename replaces whatever has the name, a link included, and never follows it.
    if (ok && ::renameat(fd_, temp.c_str(), fd_, target.c_str()) == 0) {
        ::fsync(fd_);
        return true;
    }
    ::unlinkat(fd_, temp.c_str(), 0);
    return false;
}

FileReadStatus PrivateFolder::Read(std::string_view name, std::string& content,
                                   std::size_t maxBytes) const {
    // Cleared first, so that an early return does not leave old content with the caller.
    content.clear();
    if (!IsPlainName(name)) {
        return FileReadStatus::Missing;
    }
    const std::string file(name);
    struct stat before {};
    // The entry may change between this look and the openat below, so the flags there cover that
    // gap: O_NOFOLLOW fails with ELOOP on a link, and O_NONBLOCK keeps a pipe from blocking the
    // open.
    if (::fstatat(fd_, file.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Unreadable;
    }
    if (!S_ISREG(before.st_mode)) {
        return FileReadStatus::NotRegularFile;
    }
    if (static_cast<std::uintmax_t>(before.st_size) > maxBytes) {
        return FileReadStatus::TooLarge;
    }
    const int fd =
        ::openat(fd_, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) {
            return FileReadStatus::NotRegularFile;
        }
        return errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Unreadable;
    }
    const FileReadStatus status = filesteps::ReadOpenFile(fd, content, maxBytes);
    ::close(fd);
    return status;
}

int PrivateFolder::RemoveStaleTemporaries(std::chrono::system_clock::time_point olderThan) const {
    // closedir closes the descriptor that fdopendir took over, so the listing gets one of its own
    // and fd_ stays open.
    const int listing = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (dir == nullptr) {
        if (listing >= 0) {
            ::close(listing);
        }
        return 0;
    }
    // Names are gathered first and unlinked after the listing, so this method does not change the
    // folder while readdir walks it.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        if (!filesteps::IsTemporaryName(entry->d_name)) {
            continue;
        }
        struct stat info {};
        // A link is judged as itself and fails the regular-file test. A file changed exactly at
        // olderThan stays.
        if (::fstatat(fd_, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            filesteps::ModifiedAt(info) < olderThan) {
            stale.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : stale) {
        if (::unlinkat(fd_, name.c_str(), 0) == 0) {
            ++removed;
        }
    }
    return removed;
}

} // namespace velmora
