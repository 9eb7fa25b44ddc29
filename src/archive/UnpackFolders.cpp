/*
 * Names the folders an unpack uses and clears away those left by dead processes.
 * MakeTemporaryFolder writes the maker's process id into the name, and MakerOf reads it back when
 * FindUnpackLeftovers scans the library folder, so the two must agree on the format.
 * RemoveUnpackLeftovers then deletes what was found through RemoveTree.
 */
#include "archive/UnpackFolders.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "common/AsciiCase.h"

namespace velmora::archive {

std::string FolderNameFor(std::string_view fileName) {
    for (std::string_view extension : {".zip", ".lzh", ".lha", ".7z"}) {
        // The name must be longer than the extension, so ".zip" is not stripped here and ends as
        // "zip" once its dot goes. One extension is removed at most: "a.zip.7z" becomes "a.zip".
        if (fileName.size() > extension.size() &&
            asciicase::Equal(fileName.substr(fileName.size() - extension.size()), extension)) {
            fileName.remove_suffix(extension.size());
            break;
        }
    }
    while (!fileName.empty() && fileName.front() == '.') {
        fileName.remove_prefix(1);
    }
    return fileName.empty() ? std::string("archive") : std::string(fileName);
}

std::string MakeTemporaryFolder(int libraryDescriptor) {
    // mkdtemp wants a path; the random part is made here and the folder made with mkdirat, so
    // that the library folder is the one the descriptor holds.
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-";
        unsigned char random[8];
        if (getentropy(random, sizeof random) != 0) {
            return {};
        }
        for (unsigned char byte : random) {
            // The - 1 leaves out the terminating zero, so 36 characters remain: byte 40 gives
            // index 4, an 'e'.
            name += kLetters[byte % (sizeof kLetters - 1)];
        }
        if (mkdirat(libraryDescriptor, name.c_str(), 0700) == 0) {
            return name;
        }
        // Only a taken name is worth another try with new random letters.
        if (errno != EEXIST) {
            return {};
        }
    }
    errno = EEXIST;
    return {};
}

namespace {

// The process that made a temporary folder, from its name; 0 when the name is not ours.
pid_t MakerOf(std::string_view name) {
    if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) {
        return 0;
    }
    name.remove_prefix(kTemporaryPrefix.size());
    pid_t pid = 0;
    size_t i = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && i < 10; ++i) {
        pid = pid * 10 + (name[i] - '0');
    }
    // Digits must be there and a '-' must follow: after the prefix, "4711-k3" gives 4711, while
    // "4711" and "-k3" give 0.
    if (i == 0 || i >= name.size() || name[i] != '-') {
        return 0;
    }
    return pid;
}

bool ProcessGone(pid_t pid) {
    // Signal 0 delivers nothing and just tests for the process. A failure with EPERM means it
    // exists under another user, so only ESRCH counts as gone.
    return kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

std::vector<std::string> FindUnpackLeftovers(const std::string& libraryFolder) {
    std::vector<std::string> leftovers;
    DIR* dir = opendir(libraryFolder.c_str());
    if (dir == nullptr) {
        return leftovers;
    }
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const pid_t maker = MakerOf(entry->d_name);
        // This process's own folders are skipped, since an unpack may be running in them. A
        // leftover whose id is in use again is kept too.
        if (maker <= 0 || maker == getpid() || !ProcessGone(maker)) {
            continue;
        }
        struct stat info {};
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != geteuid()) {
            continue;
        }
        std::string path = libraryFolder;
        if (path.empty() || path.back() != '/') {
            path += '/';
        }
        leftovers.push_back(path + entry->d_name);
    }
    // Also closes fd, which belongs to dir.
    closedir(dir);
    return leftovers;
}

int RemoveUnpackLeftovers(const std::string& libraryFolder) {
    int removed = 0;
    for (const std::string& leftover : FindUnpackLeftovers(libraryFolder)) {
        removed += RemoveTree(leftover) ? 1 : 0;
    }
    return removed;
}

bool RemoveTree(const std::string& path) {
    // Our own folders hold only what we made, in modes that let us list and remove it.
    std::error_code error;
    // The error_code form reports failures without throwing. A path that does not exist is no
    // error, so it gives true.
    std::filesystem::remove_all(path, error);
    return !error;
}

} // namespace velmora::archive
