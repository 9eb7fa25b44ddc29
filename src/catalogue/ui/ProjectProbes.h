#pragma once
// ProjectProbes, the threads that look at project folders on disk for the project list: whether
// a project is still there, and its game's icon. The window's thread only queues requests and
// takes the answers; it never waits for the file system.
//
// A folder on a network mount that hangs may keep a look from ever returning. Each look runs
// under a time-out: when it is exceeded, the project's presence is answered as unknown, the
// thread is given up and a new one takes over the queue, so one hung path holds up neither the
// window nor the looks at other projects. At most kMaxStuckThreads threads are given up at a
// time; beyond that the queue waits for one of them to come back.
//
// Requests and answers are keyed by the project's path text, never by an entry: an entry may
// be gone by the time its answer comes, and the answer is then simply of no use.
#include <QImage>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ProjectFileService.h"

namespace velmora {

class ProjectProbes : public QObject {
    Q_OBJECT
public:
    enum class Presence { NotAsked, Present, Missing, Unknown };
    struct Answer {
        std::string path;
        Presence presence = Presence::NotAsked;
        bool iconAsked = false;
        QImage icon; // null: none (or none in time)
    };
    struct Request {
        std::string path;
        bool presence = false;
        bool icon = false;
    };

    static constexpr int kThreads = 2;
    static constexpr int kMaxStuckThreads = 8;
    static constexpr std::chrono::milliseconds kDefaultTimeout{3000};

    // wine: the live environment; each request takes a copy made on this thread. answered:
    // called on this thread with the answers that came in since the last call.
    ProjectProbes(std::shared_ptr<ProjectFileService> files, const WineEnvironment* wine,
                  std::function<void(std::vector<Answer>&)> answered, QObject* parent = nullptr);
    // Queued requests are dropped; threads still looking finish on their own and their answers
    // go nowhere.
    ~ProjectProbes() override;

    void SetTimeout(std::chrono::milliseconds timeout);
    // The icons' largest side, in pixels.
    void SetIconPixels(int pixels);

    // For what the list shows now: looked at before anything else, the last asked first. A
    // request for a path that is already queued adds what it asks to that one.
    void Ask(std::vector<Request> requests);
    // Whether these projects are there, after every request of Ask, in this order.
    void AskPresenceLater(std::vector<std::string> paths);
    // The checks of AskPresenceLater not yet started are forgotten.
    void DropQueued();

    // Threads given up for now (tests).
    int StuckThreads() const;

private:
    struct Shared;
    void WakeThreads();
    void CheckTimeouts();
    void TakeAnswers();
    std::shared_ptr<const WineEnvironment> WineSnapshot();

    std::shared_ptr<Shared> shared_;
    const WineEnvironment* wine_;
    std::shared_ptr<const WineEnvironment> snapshot_; // for the requests of one event-loop turn
    std::function<void(std::vector<Answer>&)> answered_;
    QTimer watch_;
};

} // namespace velmora
