#pragma once
// A start of a project (a game, a test play or the editor) and the record of one run of it, from
// its start to its end, as the process watcher tells them.
#include <chrono>
#include <cstdint>
#include <string>

namespace velmora {

enum class RunKind { Play, TestPlay, Editor };
enum class RunRuntime { Wine, Native };

// What is started, as the launch commands know it.
struct ProjectRun {
    // The project folder path exactly as the catalogue holds it (CP932, DOS or POSIX form).
    std::string project;
    RunKind kind = RunKind::Play;
    RunRuntime runtime = RunRuntime::Wine;
};

struct RunStart {
    std::uint64_t id = 0; // one per start, never reused while the program runs
    ProjectRun run;
    std::chrono::system_clock::time_point startTime;
};

struct RunEnd {
    RunStart start;
    std::chrono::system_clock::time_point endTime;
    // Measured on the steady clock: a change of the system clock during the run does not count.
    std::chrono::milliseconds duration{0};
    // False when the process was reaped by someone else: its status is not known.
    bool statusKnown = true;
    int exitCode = 0; // the exit status, when it exited
    int signal = 0;   // the signal that ended it, else 0
};

} // namespace velmora
