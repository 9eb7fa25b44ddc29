#pragma once
// ProjectProbes, the looks at project folders on disk for the project list: whether a project
// is still there, and its game's icon. The window's thread only asks and takes the answers;
// the looks run through PathWork, queued per file system with its time-out, so a project on a
// mount that hangs holds up neither the window nor the looks at projects elsewhere, and ends
// unknown.
//
// Requests and answers are keyed by the project's path text, never by an entry: an entry may
// be gone by the time its answer comes, and the answer is then simply of no use. While a path
// is being looked at, what else is asked of it waits for that look (one hung path holds one
// thread only); when the look does not answer, that is the answer to all of it. The
// background checks pass over a path that a look asked now is still at.
#include <QImage>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/ui/PresenceMarks.h"
#include "platform/PathWork.h"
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

    static constexpr int kThreads = PathWork::kThreadsPerMount;

    // Path texts side by side in one block: what a check of a whole folder takes along.
    struct PackedPaths {
        std::string text;
        std::vector<uint32_t> ends;
        std::size_t Size() const { return ends.size(); }
        std::string_view At(std::size_t i) const {
            const uint32_t begin = i == 0 ? 0 : ends[i - 1];
            return std::string_view(text).substr(begin, ends[i] - begin);
        }
        void Add(std::string_view path) {
            text += path;
            ends.push_back(static_cast<uint32_t>(text.size()));
        }
    };
    // How a check of many paths goes: `changed` when a path's mark changed in a way the list
    // shows (gone or no longer gone, or not answering), `unknown` the paths that did not
    // answer, `finished` once every path has been looked at.
    struct SweepNews {
        bool changed = false;
        bool finished = false;
        std::vector<std::string> unknown;
    };

    // wine: the live environment; each request takes a copy made on this thread. work: the
    // program's path work (null: one of the probes' own, with every path in one queue).
    // answered: called on this thread with the answers that came in since the last call.
    ProjectProbes(std::shared_ptr<ProjectFileService> files, const WineEnvironment* wine,
                  std::shared_ptr<PathWork> work,
                  std::function<void(std::vector<Answer>&)> answered, QObject* parent = nullptr);
    ~ProjectProbes() override;

    void SetTimeout(std::chrono::milliseconds timeout);
    // The icons' largest side, in pixels.
    void SetIconPixels(int pixels);

    // For what the list shows now: looked at before anything else, the last asked first. A
    // request for a path being looked at adds what it asks to that look.
    void Ask(std::vector<Request> requests);
    // Whether these projects are there, in the background after every request of Ask, in this
    // order: each answer goes straight into `marks` from the thread that found it; `news` is
    // told on this thread, a few times a second.
    void SweepPresence(PackedPaths paths, std::shared_ptr<PresenceMarks> marks,
                       std::function<void(SweepNews&)> news);
    // The checks of SweepPresence not yet started are forgotten.
    void DropQueued();

    // Threads given up for now (tests).
    int StuckThreads() const;
    PathWork& Work() { return *work_; }

private:
    struct Looking {
        bool presence = false;
        bool icon = false;
        bool againPresence = false; // asked while the look went on
        bool againIcon = false;
    };
    struct Later;
    struct BeingLookedAt;
    void Look(const std::string& path, bool presence, bool icon);
    void Looked(const std::string& path, bool presence, bool icon, std::optional<Answer> answer);
    void Hand(Answer answer);
    std::shared_ptr<const WineEnvironment> WineSnapshot();

    std::shared_ptr<ProjectFileService> files_;
    const WineEnvironment* wine_;
    std::shared_ptr<PathWork> work_;
    std::shared_ptr<const WineEnvironment> snapshot_; // for the requests of one event-loop turn
    std::function<void(std::vector<Answer>&)> answered_;
    std::unordered_map<std::string, Looking> looking_;
    std::shared_ptr<BeingLookedAt> beingLookedAt_;
    std::vector<std::shared_ptr<PathWork::Background>> later_;
    std::vector<Answer> answers_;
    bool handing_ = false;
    int iconPixels_ = 16;
};

} // namespace velmora
