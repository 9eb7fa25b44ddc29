#pragma once
// GameIconCache, the pictures of the games' executables kept on disk between runs, so that a
// list of many games shows their icons at once after a restart instead of reading every
// RPG_RT.exe again. One record per executable, named after a hash of its host path, holds the
// path, the file's size and modification time when it was read, and its small icon as an .ico
// file's bytes (none for an executable without an icon). A record whose path, size or time
// differs from the file's is stale and read again; a damaged record counts as none. Records
// are replaced atomically, so readers on other threads never see half of one.
//
// The records live in a folder of the user's own that nobody else can write to (PrivateFolder):
// a record is written as a new file renamed into place and read without following a link, so a
// link planted in a record's place is replaced, never written through. A folder that is not the
// user's own, or that others can write to, is not used at all: the icons are then kept only in
// memory, by the list. Temporaries of records that a kill interrupted go when the folder is
// first used.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/PrivateFolder.h"

namespace velmora {

// What a file on disk was when it was looked at: a change of either means new content.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // modification time, nanoseconds since the epoch
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file (links followed); none for anything else or nothing. Never
// opens the file, so a pipe put in a game's place does not block.
std::optional<FileStamp> StampOfRegularFile(const std::string& hostPath);

class GameIconCache {
public:
    // folder: host path of the folder the records live in; made (mode 0700, and its missing
    // parents) on first store. Temporaries found there on first use that are older than this
    // object are of an earlier run.
    explicit GameIconCache(std::string folder);

    // The .ico bytes of the record for this file in this state: empty for an executable that
    // holds no icon, nullopt when there is no usable record.
    std::optional<std::string> Find(const std::string& exePath, const FileStamp& stamp) const;
    // Replaces the file's record; false when it cannot be written (the cache is only a help).
    bool Store(const std::string& exePath, const FileStamp& stamp, std::string_view icoBytes) const;
    // Where the record of a file lives.
    std::string RecordPath(const std::string& exePath) const;
    // The folder was found not to be the user's own, or open to others: nothing is kept there.
    bool Refused() const;

private:
    // The open folder; null while it is missing (and not to be made) and when it is refused.
    const PrivateFolder* Folder(bool create) const;

    std::string folder_; // ends in '/'
    std::chrono::system_clock::time_point created_;
    mutable std::mutex mutex_;
    mutable std::optional<PrivateFolder> open_;
    mutable bool refused_ = false;
};

// The small icon of an executable as the bytes of an .ico file (IcoFileBytes), through the
// cache when one is given: from its record when the file has not changed, else read from the
// file and stored. Empty when the executable holds no icon or is damaged; nullopt when it is
// not there (or is not a regular file).
std::optional<std::string> ExeIconThroughCache(const std::string& exePath,
                                               const GameIconCache* cache);

} // namespace velmora
