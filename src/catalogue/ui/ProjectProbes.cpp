#include "catalogue/ui/ProjectProbes.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace velmora {

using Clock = std::chrono::steady_clock;

struct ProjectProbes::Shared {
    struct Job {
        bool presence = false;
        bool icon = false;
        std::shared_ptr<const WineEnvironment> wine;
    };
    struct Running {
        std::string path;
        bool presence = false;
        bool icon = false;
        Clock::time_point started;
        bool givenUp = false;
        bool replaced = false; // a new thread took its place
    };

    std::shared_ptr<ProjectFileService> files;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::unordered_map<std::string, Job> queued;
    std::vector<std::string> urgent; // the last one first
    // The presence checks of a whole folder: taken in order from `laterNext`, after every
    // urgent request, and all with the Wine environment of the folder's showing.
    std::vector<std::string> later;
    std::size_t laterNext = 0;
    std::shared_ptr<const WineEnvironment> laterWine;
    std::map<std::uint64_t, Running> running; // by thread number
    std::uint64_t nextThread = 0;
    int lookingThreads = 0; // started and not given up
    int stuckThreads = 0;
    std::vector<Answer> answers;
    bool answersAnnounced = false;
    ProjectProbes* owner = nullptr; // none once the owner is gone
    bool stopping = false;
    std::chrono::milliseconds timeout = kDefaultTimeout;
    int iconPixels = 16;

    // With the mutex held.
    void StartThread(const std::shared_ptr<Shared>& self) {
        const std::uint64_t number = nextThread++;
        ++lookingThreads;
        std::thread([self, number] { self->Work(number); }).detach();
    }

    // A path being looked at waits for that look to end, given up or not, so that one hung
    // path holds up one thread only.
    bool BeingLookedAt(const std::string& path) const {
        for (const auto& [number, look] : running) {
            if (look.path == path) {
                return true;
            }
        }
        return false;
    }

    // Takes the queued job of a listed path unless it is being looked at; false for a path
    // whose job is gone (taken through the other list, or dropped), which leaves the list.
    bool Take(const std::string& listed, bool& drop, std::string& path, Job& job) {
        auto found = queued.find(listed);
        drop = found == queued.end();
        if (drop || BeingLookedAt(listed)) {
            return false;
        }
        path = listed;
        job = std::move(found->second);
        queued.erase(found);
        drop = true;
        return true;
    }

    bool TakeJob(std::string& path, Job& job) {
        bool drop = false;
        for (std::size_t i = urgent.size(); i-- > 0;) {
            const bool taken = Take(urgent[i], drop, path, job);
            if (drop) {
                urgent.erase(urgent.begin() + static_cast<std::ptrdiff_t>(i));
            }
            if (taken) {
                return true;
            }
        }
        while (laterNext < later.size()) {
            std::string& listed = later[laterNext++];
            // Asked urgently meanwhile, or being looked at: that look tells.
            if (queued.count(listed) != 0 || BeingLookedAt(listed)) {
                continue;
            }
            path = std::move(listed);
            job = {true, false, laterWine};
            return true;
        }
        later.clear();
        laterNext = 0;
        return false;
    }

    void Work(std::uint64_t number) {
        std::unique_lock lock(mutex);
        for (;;) {
            std::string path;
            Job job;
            wake.wait(lock, [&] { return stopping || TakeJob(path, job); });
            if (stopping) {
                --lookingThreads;
                idle.notify_all();
                return;
            }
            running[number] = {path, job.presence, job.icon, Clock::now()};
            const int pixels = iconPixels;
            lock.unlock();

            Answer answer;
            answer.path = path;
            if (job.presence) {
                answer.presence =
                    files->ProjectPresence(path, *job.wine) == ProjectFileService::Presence::Present
                        ? Presence::Present
                        : Presence::Missing;
            }
            // A project that is gone has no icon to read.
            if (job.icon && answer.presence != Presence::Missing) {
                answer.icon = files->GameIcon(path, *job.wine, pixels);
            }
            answer.iconAsked = job.icon;

            lock.lock();
            const Running done = running[number];
            running.erase(number);
            if (done.givenUp) {
                // Answered as unknown already; the thread that took over goes on with the
                // queue, or this one does when none could be started.
                --stuckThreads;
                if (done.replaced) {
                    idle.notify_all();
                    return;
                }
                ++lookingThreads;
                continue;
            }
            answers.push_back(std::move(answer));
            Announce();
            // A request for the same path may have waited for this look.
            wake.notify_all();
            if (stopping) {
                --lookingThreads;
                idle.notify_all();
                return;
            }
        }
    }

    // With the mutex held: the owner takes the answers on its own thread.
    void Announce() {
        if (!answersAnnounced && owner != nullptr) {
            answersAnnounced = true;
            QMetaObject::invokeMethod(
                owner, [owner = owner] { owner->TakeAnswers(); }, Qt::QueuedConnection);
        }
    }
};

ProjectProbes::ProjectProbes(std::shared_ptr<ProjectFileService> files, const WineEnvironment* wine,
                             std::function<void(std::vector<Answer>&)> answered, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()), wine_(wine),
      answered_(std::move(answered)) {
    shared_->files = std::move(files);
    shared_->owner = this;
    connect(&watch_, &QTimer::timeout, this, &ProjectProbes::CheckTimeouts);
    SetTimeout(kDefaultTimeout);
    std::lock_guard lock(shared_->mutex);
    for (int i = 0; i < kThreads; ++i) {
        shared_->StartThread(shared_);
    }
}

ProjectProbes::~ProjectProbes() {
    std::unique_lock lock(shared_->mutex);
    shared_->owner = nullptr;
    shared_->stopping = true;
    shared_->queued.clear();
    shared_->urgent.clear();
    shared_->later.clear();
    shared_->laterNext = 0;
    shared_->wake.notify_all();
    // A thread in the middle of a look finishes it first; one that hangs is not waited for.
    shared_->idle.wait_for(lock, std::chrono::milliseconds(200),
                           [this] { return shared_->lookingThreads == 0; });
}

void ProjectProbes::SetTimeout(std::chrono::milliseconds timeout) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->timeout = timeout;
    }
    // Often enough that a look is given up soon after its time is over.
    watch_.setInterval(std::clamp<int>(static_cast<int>(timeout.count() / 4), 5, 250));
}

void ProjectProbes::SetIconPixels(int pixels) {
    std::lock_guard lock(shared_->mutex);
    shared_->iconPixels = pixels;
}

std::shared_ptr<const WineEnvironment> ProjectProbes::WineSnapshot() {
    if (!snapshot_) {
        snapshot_ = std::make_shared<const WineEnvironment>(wine_ ? *wine_ : WineEnvironment());
        // The settings may change before the next turn; the next requests copy them again.
        QMetaObject::invokeMethod(
            this, [this] { snapshot_.reset(); }, Qt::QueuedConnection);
    }
    return snapshot_;
}

void ProjectProbes::Ask(std::vector<Request> requests) {
    if (requests.empty()) {
        return;
    }
    std::shared_ptr<const WineEnvironment> wine = WineSnapshot();
    {
        std::lock_guard lock(shared_->mutex);
        for (Request& request : requests) {
            Shared::Job& job = shared_->queued[request.path];
            job.presence = job.presence || request.presence;
            job.icon = job.icon || request.icon;
            job.wine = wine;
            shared_->urgent.push_back(std::move(request.path));
        }
    }
    WakeThreads();
}

void ProjectProbes::AskPresenceLater(std::vector<std::string> paths) {
    std::shared_ptr<const WineEnvironment> wine = WineSnapshot();
    {
        std::lock_guard lock(shared_->mutex);
        shared_->later.erase(shared_->later.begin(),
                             shared_->later.begin() +
                                 static_cast<std::ptrdiff_t>(shared_->laterNext));
        shared_->laterNext = 0;
        if (shared_->later.empty()) {
            shared_->later = std::move(paths);
        } else {
            std::move(paths.begin(), paths.end(), std::back_inserter(shared_->later));
        }
        shared_->laterWine = wine;
    }
    WakeThreads();
}

void ProjectProbes::WakeThreads() {
    shared_->wake.notify_all();
    if (!watch_.isActive()) {
        watch_.start();
    }
}

void ProjectProbes::DropQueued() {
    std::lock_guard lock(shared_->mutex);
    shared_->later.clear();
    shared_->laterNext = 0;
}

int ProjectProbes::StuckThreads() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->stuckThreads;
}

void ProjectProbes::CheckTimeouts() {
    bool working = false;
    {
        std::lock_guard lock(shared_->mutex);
        const Clock::time_point now = Clock::now();
        for (auto& [number, look] : shared_->running) {
            if (look.givenUp || now - look.started < shared_->timeout) {
                continue;
            }
            look.givenUp = true;
            --shared_->lookingThreads;
            ++shared_->stuckThreads;
            // What else was asked of the same path would hang the same way.
            bool presence = look.presence;
            bool icon = look.icon;
            auto queued = shared_->queued.find(look.path);
            if (queued != shared_->queued.end()) {
                presence = presence || queued->second.presence;
                icon = icon || queued->second.icon;
                shared_->queued.erase(queued);
            }
            Answer unknown;
            unknown.path = look.path;
            unknown.presence = presence ? Presence::Unknown : Presence::NotAsked;
            unknown.iconAsked = icon;
            shared_->answers.push_back(std::move(unknown));
            if (shared_->stuckThreads <= kMaxStuckThreads) {
                look.replaced = true;
                shared_->StartThread(shared_);
            }
        }
        working = !shared_->queued.empty() || shared_->laterNext < shared_->later.size() ||
                  static_cast<int>(shared_->running.size()) > shared_->stuckThreads;
    }
    TakeAnswers();
    if (!working) {
        watch_.stop();
    }
}

void ProjectProbes::TakeAnswers() {
    std::vector<Answer> answers;
    {
        std::lock_guard lock(shared_->mutex);
        answers.swap(shared_->answers);
        shared_->answersAnnounced = false;
    }
    if (!answers.empty() && answered_) {
        answered_(answers);
    }
}

} // namespace velmora
