#pragma once
// How an unpack ended, in terms a message can be made of: which rule an archive broke, the
// entry that broke it and the numbers involved.
#include <cstdint>
#include <string>

namespace velmora::archive {

enum class UnpackStatus {
    Unpacked,
    Cancelled,
    NotReadable,        // the file cannot be opened (detail: the system's words)
    UnknownFormat,      // not a zip, lzh or 7z archive
    Damaged,            // truncated or corrupt (detail: libarchive's words)
    Encrypted,          // entry; empty when the archive's headers themselves are encrypted
    UndecodableName,    // entry as far as its bytes can be shown; empty: see index
    UnstorableName,     // entry: a name the catalogue could not hold
    OutsideFolder,      // entry: an absolute name, a drive letter or ".."
    LinkLeaves,         // entry, detail: the link's target
    SpecialFile,        // entry: a device, FIFO, socket or hard link
    Conflict,           // entry: a file where a folder is, or a folder where a link is
    TooManyEntries,     // count
    TooLarge,           // bytes
    RatioTooHigh,       // bytes, packedBytes
    NoSpace,            // bytes needed, available
    DiskFull,           // entry being written
    WriteFailed,        // entry, detail: the system's words
    FolderNameUnusable, // the archive's name gives no folder name the catalogue could hold
    LibraryUnusable,    // the library folder cannot be made or opened (detail)
};

struct UnpackResult {
    UnpackStatus status = UnpackStatus::Unpacked;
    std::string entry;       // UTF-8
    std::string detail;      // UTF-8
    std::uint64_t index = 0; // the entry's number, from 1, for statuses that name one
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
    std::uint64_t packedBytes = 0;
    std::uint64_t available = 0;
    std::string folder; // Unpacked: the new folder (host path, no trailing '/')
};

} // namespace velmora::archive
