#pragma once
// LinuxMountTable, the mounts of this process as /proc/self/mountinfo lists them, read again
// when the kernel says the table changed (looked at no more than twice a second).
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MountTable.h"

namespace velmora {

class LinuxMountTable : public MountTable {
public:
    // table: the file to read; another one than the kernel's for tests.
    explicit LinuxMountTable(std::string table = "/proc/self/mountinfo");
    ~LinuxMountTable() override;
    LinuxMountTable(const LinuxMountTable&) = delete;
    LinuxMountTable& operator=(const LinuxMountTable&) = delete;

    std::string MountOf(std::string_view hostPath) override;

    // The mount points of a mountinfo text, decoded, longest first.
    static std::vector<std::string> MountPoints(std::string_view mountinfo);

private:
    void ReadIfChanged();

    std::string table_;
    std::mutex mutex_;
    int descriptor_ = -1;
    std::vector<std::string> points_; // longest first
    std::chrono::steady_clock::time_point lastLook_{};
    bool read_ = false;
};

// The text of a path with "." and ".." worked out and repeated or trailing '/' dropped ("/"
// stays "/"); ".." above the root stays at the root.
std::string LexicallyNormal(std::string_view path);

} // namespace velmora
