#pragma once
// How much an archive may unpack to. Archives come from strangers: these bounds keep a
// crafted one (a zip bomb, millions of empty entries) from filling the disk or the folder,
// while every real game fits well inside them.
#include <cstdint>

namespace velmora::archive {

struct ArchiveLimits {
    std::uint64_t maxTotalBytes = std::uint64_t(4) << 30; // 4 GiB unpacked
    std::uint64_t maxEntries = 100000;
    // Unpacked bytes per byte of the archive file.
    std::uint64_t maxRatio = 200;
};

} // namespace velmora::archive
