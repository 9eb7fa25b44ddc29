/*
 * Tells how many bytes an unprivileged user can still write where a folder lies.
 */
#pragma once
// DiskSpaceService through statvfs.
#include "platform/DiskSpaceService.h"

namespace velmora {

class LinuxDiskSpaceService : public DiskSpaceService {
public:
    std::optional<std::uint64_t> AvailableBytes(const std::string& hostFolder) override;
};

} // namespace velmora
