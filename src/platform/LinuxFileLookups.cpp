/*
 * Answers what a path is and what a folder holds straight from the system on each call; nothing is
 * kept between calls.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/HostPath.h"
#include "platform/FileLookups.h"

namespace velmora {

FileLookups::Kind LinuxFileLookups::KindOf(const std::string& hostPath) {
    struct stat info {};
    // An empty path means the current folder. Links are followed, so a link that leads nowhere
    // counts as None.
    if (::stat(hostPath.empty() ? "." : hostPath.c_str(), &info) != 0) {
        return Kind::None;
    }
    return S_ISDIR(info.st_mode) ? Kind::Folder : Kind::Other;
}

std::optional<std::vector<std::string>> LinuxFileLookups::List(const std::string& hostFolder) {
    const int folder = hostpath::OpenFolder(hostFolder);
    if (folder < 0) {
        return std::nullopt;
    }
    // On success the listing owns the descriptor and closedir closes it; only on failure is it
    // still ours to close.
    DIR* listing = ::fdopendir(folder);
    if (listing == nullptr) {
        ::close(folder);
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    ::closedir(listing);
    return names;
}

} // namespace velmora
