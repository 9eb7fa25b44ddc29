/*
 * Turns the watcher's two signals into calls on the play history. The beginning of a run yields a
 * key, which waits in keys_ under the run's id until the end of the same run looks it up and
 * closes the record. Times go to the history as milliseconds since the system clock's epoch.
 */
#include "history/ui/PlayRecorder.h"

#include "history/ui/PlayHistory.h"
#include "platform/ProcessWatcher.h"

namespace velmora {
namespace {

std::int64_t Milliseconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

PlayKind KindOf(RunKind kind) {
    switch (kind) {
    case RunKind::Play:
        return PlayKind::Play;
    case RunKind::TestPlay:
        return PlayKind::TestPlay;
    case RunKind::Editor:
        return PlayKind::Editor;
    }
    return PlayKind::Play;
}

} // namespace

PlayRecorder::PlayRecorder(PlayHistory& history, ProcessWatcher& processes, QObject* parent)
    : QObject(parent), history_(history) {
    connect(&processes, &ProcessWatcher::RunBegan, this, &PlayRecorder::RunBegan);
    connect(&processes, &ProcessWatcher::RunEnded, this, &PlayRecorder::RunEnded);
}

void PlayRecorder::RunBegan(const RunStart& start) {
    const std::uint64_t key = history_.PlayStarted(
        {start.run.project, KindOf(start.run.kind),
         start.run.runtime == RunRuntime::Native ? PlayRuntime::Native : PlayRuntime::Wine,
         Milliseconds(start.startTime)});
    // Key 0 means there is no record to close: it is not kept, and RunEnded then ignores the end
    // of that run.
    if (key != 0) {
        keys_[start.id] = key;
    }
}

void PlayRecorder::RunEnded(const RunEnd& end) {
    auto found = keys_.find(end.start.id);
    if (found == keys_.end()) {
        return;
    }
    // The key is copied out first, since erase makes found invalid.
    const std::uint64_t key = found->second;
    keys_.erase(found);
    // A start at 1000 with a duration count of 500 ends at 1500.
    history_.PlayEnded(key, {Milliseconds(end.start.startTime) + end.duration.count(), end.exitCode,
                             end.signal, end.statusKnown});
}

} // namespace velmora
