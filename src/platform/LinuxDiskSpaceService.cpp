#include "platform/LinuxDiskSpaceService.h"

#include <sys/statvfs.h>

namespace velmora {

std::optional<std::uint64_t> LinuxDiskSpaceService::AvailableBytes(const std::string& hostFolder) {
    // A folder still to be made is on the file system of the nearest one above it.
    std::string folder = hostFolder;
    for (;;) {
        struct statvfs info {};
        if (statvfs(folder.empty() ? "/" : folder.c_str(), &info) == 0) {
            return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
        }
        const auto slash = folder.find_last_of('/');
        if (folder.empty() || slash == std::string::npos) {
            return std::nullopt;
        }
        folder.erase(slash);
    }
}

} // namespace velmora
