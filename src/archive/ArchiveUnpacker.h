#pragma once
// ArchiveUnpacker: one archive unpacked into a new folder of the library folder, whole or not
// at all. The archive is read twice: first its headers alone, where every entry's name, kind
// and size is judged (a name outside the folder, a device, an encrypted entry, a link leading
// out, the limits and the free space) before anything is written; then its data, written
// into a hidden temporary folder beside the target, which is renamed into place only once
// everything is there. Cancelling, an error or a full disk removes the temporary folder; a
// kill leaves it for FindUnpackLeftovers. The second reading judges every entry again, so
// that a file changed in between cannot slip past the first.
//
// Files are written with plain permissions (0644, or 0755 when the entry is executable): no
// set-id bits, no owner from the archive. Nothing is ever written through a link.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "archive/ArchiveLimits.h"
#include "archive/UnpackProgress.h"
#include "archive/UnpackResult.h"

namespace velmora::archive {

class ArchiveUnpacker {
public:
    ArchiveLimits limits;
    // The free bytes of the file system that holds a host folder; nullopt when that cannot be
    // told (no check is made then). Unset: no check.
    std::function<std::optional<std::uint64_t>(const std::string& hostFolder)> freeSpace;
    // Called after each entry written, with the number written so far.
    std::function<void(std::size_t entriesWritten)> afterEntry;

    // Unpacks a host path's archive into libraryFolder/folderName, or "folderName (2)" and so
    // on when that is taken; the library folder is made when missing. Runs on the calling
    // thread; progress (may be null) is reported and its Cancel obeyed between blocks.
    UnpackResult Unpack(const std::string& archivePath, const std::string& libraryFolder,
                        const std::string& folderName, UnpackProgress* progress = nullptr) const;
};

} // namespace velmora::archive
