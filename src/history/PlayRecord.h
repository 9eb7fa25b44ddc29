#pragma once
// What is recorded of one start of a project: the game played, test-played or opened in the
// editor, with what, when it began and how it ended. Times are milliseconds since the epoch
// (UTC), as the system clock tells them.
#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// The values are stored: never renumber them.
enum class PlayKind : int { Play = 0, TestPlay = 1, Editor = 2 };
enum class PlayRuntime : int { Wine = 0, Native = 1 };

struct PlayStart {
    std::string path; // the project's stored path (CP932, as field 0 of its entry)
    PlayKind kind = PlayKind::Play;
    PlayRuntime runtime = PlayRuntime::Wine;
    std::int64_t startedMs = 0;
};

struct PlayEnd {
    std::int64_t endedMs = 0;
    int exitCode = 0; // when it exited
    int signal = 0;   // the signal that ended it, else 0
    // False when the process was reaped by someone else: neither is known (stored as NULL).
    bool statusKnown = true;
};

// One recorded start as the store holds it.
struct PlayRecord {
    // The values are stored: never renumber them.
    enum class State : int {
        Running = 0, // started, its end not seen yet
        Ended = 1,
        LeftOpen = 2, // still running when the program ended: its end is unknown
    };
    std::int64_t id = 0;
    PlayStart start;
    State state = State::Running;
    std::optional<PlayEnd> end;
};

} // namespace velmora
