#pragma once
// DeepTree, a chain of nested folders whose full path is longer than the system takes in one
// call (PATH_MAX), built and removed through folder descriptors; std::filesystem and most
// tools cannot reach that far. The chain is removed when the object goes.
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmora::testing {

class DeepTree {
public:
    // depth folders named `name`, one inside the other, below the existing folder `root`.
    DeepTree(std::string root, std::string name, int depth)
        : root_(std::move(root)), name_(std::move(name)), depth_(depth) {
        int fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; level < depth_ && fd >= 0; ++level) {
            mkdirat(fd, name_.c_str(), 0755);
            int next = openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            fd = next;
        }
        if (fd >= 0) {
            close(fd);
        }
    }
    ~DeepTree() {
        int fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            RemoveAt(fd, name_);
            close(fd);
        }
    }
    DeepTree(const DeepTree&) = delete;
    DeepTree& operator=(const DeepTree&) = delete;

    // The host path of the folder at a level (1 for the first folder), ending in '/'.
    std::string Level(int level) const {
        std::string path = root_ + "/";
        for (int i = 0; i < level; ++i) {
            path += name_ + "/";
        }
        return path;
    }
    std::string Deepest() const { return Level(depth_); }

    // Calls act with the descriptor of every folder of the chain, from the first to the
    // deepest, and its level (1 for the first).
    template <typename Act> void AtEveryLevel(Act act) const {
        int fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 1; level <= depth_ && fd >= 0; ++level) {
            int next = openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            fd = next;
            if (fd >= 0) {
                act(fd, level);
            }
        }
        if (fd >= 0) {
            close(fd);
        }
    }

    // Writes a file into the folder at a level; false when it could not.
    bool File(int level, const std::string& name, const std::string& content = {}) const {
        int fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < level && fd >= 0; ++i) {
            int next = openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            fd = next;
        }
        if (fd < 0) {
            return false;
        }
        int file = openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        close(fd);
        if (file < 0) {
            return false;
        }
        const bool written =
            write(file, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        close(file);
        return written;
    }

private:
    // Removes an entry and, for a folder, everything in it; one folder open at a time and no
    // recursion, so that the depth of the chain exhausts neither descriptors nor the stack.
    static void RemoveAt(int parent, const std::string& name) {
        constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int fd = openat(parent, name.c_str(), kFlags);
        if (fd < 0) {
            unlinkat(parent, name.c_str(), 0);
            return;
        }
        std::vector<std::string> names{name}; // the folders from parent down to fd
        while (fd >= 0) {
            std::string sub;
            int reader = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (DIR* dir = reader >= 0 ? fdopendir(reader) : nullptr) {
                while (const dirent* entry = readdir(dir)) {
                    const std::string entryName = entry->d_name;
                    if (entryName != "." && entryName != ".." &&
                        unlinkat(fd, entryName.c_str(), 0) != 0) {
                        sub = entryName; // a folder: emptied first
                        break;
                    }
                }
                closedir(dir);
            }
            if (!sub.empty()) {
                int next = openat(fd, sub.c_str(), kFlags);
                if (next >= 0) {
                    close(fd);
                    fd = next;
                    names.push_back(sub);
                    continue;
                }
            }
            const std::string done = names.back();
            names.pop_back();
            int up = names.empty() ? -1 : openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            unlinkat(names.empty() ? parent : up, done.c_str(), AT_REMOVEDIR);
            fd = up;
            if (!sub.empty()) {
                break; // a folder that cannot be opened: leave the rest
            }
        }
        if (fd >= 0) {
            close(fd);
        }
    }

    std::string root_;
    std::string name_;
    int depth_;
};

} // namespace velmora::testing
