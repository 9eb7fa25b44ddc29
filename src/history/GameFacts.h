#pragma once
// What a game's page tells of its project folder on disk: whether RPG_RT.exe is there (in any
// letter case) and its file version, whether the game needs the RTP (FullPackageFlag of
// RPG_RT.ini), its save files SaveNN.lsd and the time of the newest, and how much the folder
// takes on disk. Read on a worker thread: a folder on a slow or hung mount may take long.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

struct GameFacts {
    bool folderFound = false;
    // The runtime's file name as it is on disk; empty when there is none.
    std::string runtimeFile;
    std::optional<std::string> fileVersion;
    enum class Rtp { Unknown, Needed, NotNeeded };
    // NotNeeded: FullPackageFlag=1; Needed: RPG_RT.ini says otherwise; Unknown: no RPG_RT.ini.
    Rtp rtp = Rtp::Unknown;
    int saveCount = 0;
    std::optional<std::int64_t> newestSaveMs; // milliseconds since the epoch
    // The blocks the folder's files and folders take, each file counted once however many
    // links it has; links are not followed.
    std::uint64_t sizeOnDisk = 0;
    // False when part of the folder could not be read, or it was not all counted by the
    // deadline (the size is then at least that).
    bool sizeComplete = true;
    // The count of the folder's size stopped at the deadline.
    bool sizeCutShort = false;
};

// hostFolder: the project folder as the host names it, with or without a trailing '/'.
// sizeDeadline: when the count of the folder's size stops where it is (a large folder on a
// slow mount); the other facts are read whatever the time.
GameFacts ReadGameFacts(const std::string& hostFolder,
                        std::chrono::steady_clock::time_point sizeDeadline =
                            std::chrono::steady_clock::time_point::max());

} // namespace velmora
