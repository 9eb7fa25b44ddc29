#pragma once
// GameIconCache, the pictures of the games' executables kept on disk between runs, so that a
// list of many games shows their icons at once after a restart instead of reading every
// RPG_RT.exe again. One record per executable, named after a hash of its host path, holds the
// path, the file's size and modification time when it was read, and its small icon as an .ico
// file's bytes (none for an executable without an icon). A record whose path, size or time
// differs from the file's is stale and read again; a damaged record counts as none. Records
// are replaced atomically, so readers on other threads never see half of one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
    // folder: host path of the folder the records live in; made (mode 0700) on first store.
    explicit GameIconCache(std::string folder);

    // The .ico bytes of the record for this file in this state: empty for an executable that
    // holds no icon, nullopt when there is no usable record.
    std::optional<std::string> Find(const std::string& exePath, const FileStamp& stamp) const;
    // Replaces the file's record; false when it cannot be written (the cache is only a help).
    bool Store(const std::string& exePath, const FileStamp& stamp, std::string_view icoBytes) const;
    // Where the record of a file lives.
    std::string RecordPath(const std::string& exePath) const;

private:
    std::string folder_; // ends in '/'
};

// The small icon of an executable as the bytes of an .ico file (IcoFileBytes), through the
// cache when one is given: from its record when the file has not changed, else read from the
// file and stored. Empty when the executable holds no icon or is damaged; nullopt when it is
// not there (or is not a regular file).
std::optional<std::string> ExeIconThroughCache(const std::string& exePath,
                                               const GameIconCache* cache);

} // namespace velmora
