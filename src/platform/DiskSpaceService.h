#pragma once
// The free room on the file system that holds a folder, asked before an archive is unpacked
// there. Asked on a worker thread.
#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

class DiskSpaceService {
public:
    virtual ~DiskSpaceService() = default;
    // Bytes an ordinary user may still write below a host folder (an existing one, or the
    // nearest existing folder above it); nullopt when that cannot be told.
    virtual std::optional<std::uint64_t> AvailableBytes(const std::string& hostFolder) = 0;
};

} // namespace velmora
