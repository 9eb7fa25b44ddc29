#pragma once
// Records every start of a project that the process watcher tells of, and its end, in the play
// history. The time played is the run's own duration on the steady clock, so a change of the
// system clock while a game runs neither adds nor takes away play time; the end is recorded as
// the start plus that duration.
#include <QObject>
#include <cstdint>
#include <unordered_map>

#include "platform/ProjectRun.h"

namespace velmora {

class PlayHistory;
class ProcessWatcher;

class PlayRecorder : public QObject {
    Q_OBJECT
public:
    PlayRecorder(PlayHistory& history, ProcessWatcher& processes, QObject* parent = nullptr);

private:
    void RunBegan(const RunStart& start);
    void RunEnded(const RunEnd& end);

    PlayHistory& history_;
    // The history's key of each run going, by the watcher's id.
    std::unordered_map<std::uint64_t, std::uint64_t> keys_;
};

} // namespace velmora
