#pragma once
// What the list and a game's page show of its history: how often and how long it was played
// (plays and test plays; the editor apart) and when last. A start whose end is unknown counts
// as a play but adds no time.
#include <cstdint>
#include <optional>

namespace velmora {

struct PlayFigures {
    int plays = 0;
    std::optional<std::int64_t> lastPlayedMs; // the newest start, milliseconds since the epoch
    std::int64_t playMs = 0;
    int edits = 0;
    std::optional<std::int64_t> lastEditedMs;
    std::int64_t editMs = 0;

    bool Played() const { return plays > 0; }
    bool operator==(const PlayFigures&) const = default;
};

} // namespace velmora
