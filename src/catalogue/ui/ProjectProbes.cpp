/*
 * Asks whether project folders exist and what their icons are, off the window's thread, by two
 * routes. Ask starts one look per path, and its result comes back through Looked and Hand, which
 * gathers answers until a queued call delivers them. SweepPresence checks a whole list in the
 * background, writes marks straight from the worker threads and reports progress in batches. The
 * two routes share beingLookedAt_, so a sweep leaves a path alone while a look is at it. Worker
 * functions capture copies and shared pointers, not the object itself, so they can outlast it.
 */
#include "catalogue/ui/ProjectProbes.h"

#include <atomic>

#include "platform/HostPaths.h"

namespace velmora {

// What one sweep shares between its worker threads and the window's thread. The changed flag is
// atomic because workers raise it while the window's thread clears it.
struct ProjectProbes::Later {
    PackedPaths paths;
    std::shared_ptr<PresenceMarks> marks;
    std::shared_ptr<const WineEnvironment> wine;
    std::atomic<bool> changed{false};
    std::size_t ended = 0; // on the window's thread
};

// The paths that looks asked now are at, until the look returns (also after its time is out).
struct ProjectProbes::BeingLookedAt {
    std::mutex mutex;
    // A multiset, because a look that ran out of time may still hold its path when a new look at
    // the same path starts; each removal must take away one entry, not both.
    std::unordered_multiset<std::string> paths;

    bool Holds(const std::string& path) {
        std::lock_guard lock(mutex);
        return paths.count(path) != 0;
    }
    void Add(const std::string& path) {
        std::lock_guard lock(mutex);
        paths.insert(path);
    }
    void Remove(const std::string& path) {
        std::lock_guard lock(mutex);
        if (auto found = paths.find(path); found != paths.end()) {
            paths.erase(found);
        }
    }
};

ProjectProbes::ProjectProbes(std::shared_ptr<ProjectFileService> files, const WineEnvironment* wine,
                             std::shared_ptr<PathWork> work,
                             std::function<void(std::vector<Answer>&)> answered, QObject* parent)
    : QObject(parent), files_(std::move(files)), wine_(wine), work_(std::move(work)),
      answered_(std::move(answered)), beingLookedAt_(std::make_shared<BeingLookedAt>()) {
    // The other methods use work_ without checking it, so it must be set from here on.
    if (!work_) {
        work_ = std::make_shared<PathWork>(nullptr);
    }
}

ProjectProbes::~ProjectProbes() {
    DropQueued();
}

void ProjectProbes::SetTimeout(std::chrono::milliseconds timeout) {
    // When work_ was passed in, this changes the time-out for its other users too.
    work_->SetTimeout(timeout);
}

void ProjectProbes::SetIconPixels(int pixels) {
    // Look copies the size when it starts a look, so looks already started keep the old one.
    iconPixels_ = pixels;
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
    for (const Request& request : requests) {
        auto found = looking_.find(request.path);
        if (found != looking_.end()) {
            Looking& look = found->second;
            // Only what the running look doesn't cover is noted. If it asks presence alone and the
            // request wants both, againPresence stays false and againIcon becomes true; a request
            // it fully covers adds nothing.
            look.againPresence = look.againPresence || (request.presence && !look.presence);
            look.againIcon = look.againIcon || (request.icon && !look.icon);
            continue;
        }
        Look(request.path, request.presence, request.icon);
    }
}

void ProjectProbes::Look(const std::string& path, bool presence, bool icon) {
    // Entered before the work starts, with both again flags false, so later requests for this path
    // join this look.
    looking_[path] = {presence, icon};
    std::shared_ptr<const WineEnvironment> wine = WineSnapshot();
    work_->Run<Answer>([path, wine] { return HostPathForMount(path, wine.get()); },
                       [files = files_, wine, path, presence, icon, pixels = iconPixels_,
                        looked = beingLookedAt_] {
                           // Registers the path for as long as the look runs; the destructor takes
                           // it out again however the function is left. The raw pointer and the
                           // reference stay valid because the enclosing lambda owns what they
                           // point to.
                           struct Done {
                               Done(BeingLookedAt* at, const std::string& p) : looked(at), path(p) {
                                   looked->Add(path);
                               }
                               ~Done() { looked->Remove(path); }
                               BeingLookedAt* looked;
                               const std::string& path;
                           } done(looked.get(), path);
                           Answer answer;
                           answer.path = path;
                           if (presence) {
                               answer.presence = files->ProjectPresence(path, *wine) ==
                                                         ProjectFileService::Presence::Present
                                                     ? Presence::Present
                                                     : Presence::Missing;
                           }
                           // A project that is gone has no icon to read.
                           if (icon && answer.presence != Presence::Missing) {
                               answer.icon = files->GameIcon(path, *wine, pixels);
                           }
                           answer.iconAsked = icon;
                           return answer;
                       },
                       [this, path, presence, icon](std::optional<Answer> answer) {
                           Looked(path, presence, icon, std::move(answer));
                       },
                       this);
}

void ProjectProbes::Looked(const std::string& path, bool presence, bool icon,
                           std::optional<Answer> answer) {
    Looking look;
    // The entry must go before any new Look below, which enters the same path again.
    if (auto found = looking_.find(path); found != looking_.end()) {
        look = found->second;
        looking_.erase(found);
    }
    if (!answer) {
        // What else was asked of the same path would hang the same way.
        Answer unknown;
        unknown.path = path;
        unknown.presence = presence || look.againPresence ? Presence::Unknown : Presence::NotAsked;
        unknown.iconAsked = icon || look.againIcon;
        Hand(std::move(unknown));
        return;
    }
    // Read now, because the next line moves the answer away.
    const bool missing = answer->presence == Presence::Missing;
    Hand(std::move(*answer));
    const bool againIcon = look.againIcon && !missing;
    // A missing result means this look asked presence, so againPresence is then false. A late icon
    // request for a missing project thus reaches the branch below, which answers it with no icon
    // and without another look.
    if (look.againPresence || againIcon) {
        Look(path, look.againPresence, againIcon);
    } else if (look.againIcon) {
        Answer none;
        none.path = path;
        none.iconAsked = true;
        Hand(std::move(none));
    }
}

// The answers of one turn go to the list together.
void ProjectProbes::Hand(Answer answer) {
    answers_.push_back(std::move(answer));
    if (handing_) {
        return;
    }
    handing_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared, and the answers swapped out, before the callback runs, so an answer handed
            // over during it starts a new batch.
            handing_ = false;
            std::vector<Answer> answers;
            answers.swap(answers_);
            if (!answers.empty() && answered_) {
                answered_(answers);
            }
        },
        Qt::QueuedConnection);
}

void ProjectProbes::SweepPresence(PackedPaths paths, std::shared_ptr<PresenceMarks> marks,
                                  std::function<void(SweepNews&)> news) {
    if (paths.Size() == 0) {
        // With no paths no batch would ever report the end, so news is called here, before this
        // method returns.
        SweepNews none;
        none.finished = true;
        news(none);
        return;
    }
    auto later = std::make_shared<Later>();
    later->paths = std::move(paths);
    later->marks = std::move(marks);
    later->wine = WineSnapshot();
    std::weak_ptr<Later> weak = later;
    later_.push_back(work_->RunInBackground(
        later->paths.Size(),
        [later](std::size_t i) {
            return HostPathForMount(std::string(later->paths.At(i)), later->wine.get());
        },
        [later, files = files_, looked = beingLookedAt_](std::size_t i) {
            const std::string path(later->paths.At(i));
            // A look asked now is at it: that look tells.
            if (looked->Holds(path)) {
                return;
            }
            const bool missing =
                files->ProjectPresence(path, *later->wine) == ProjectFileService::Presence::Missing;
            const PresenceMarks::Mark old = later->marks->Set(
                path, missing ? PresenceMarks::Mark::Missing : PresenceMarks::Mark::Present);
            // Only a change to or from missing counts: a first mark of Present leaves the flag
            // alone, a first mark of Missing raises it.
            if (missing != (old == PresenceMarks::Mark::Missing)) {
                later->changed = true;
            }
        },
        [weak, news = std::move(news)](std::vector<PathWork::BackgroundAnswer>& answers) {
            const std::shared_ptr<Later> later = weak.lock();
            if (!later) {
                return;
            }
            SweepNews told;
            for (const PathWork::BackgroundAnswer& piece : answers) {
                if (!piece.answered) {
                    // Unless it has answered meanwhile: a late answer is still the truth.
                    std::string path(later->paths.At(piece.index));
                    later->marks->Set(path, PresenceMarks::Mark::Unknown, true);
                    told.unknown.push_back(std::move(path));
                }
            }
            later->ended += answers.size();
            told.changed = later->changed.exchange(false) || !told.unknown.empty();
            // With three paths answered in batches of two and one, ended goes from 2 to 3, and
            // only the second batch reports finished.
            told.finished = later->ended >= later->paths.Size();
            news(told);
        },
        this));
}

void ProjectProbes::DropQueued() {
    for (const std::shared_ptr<PathWork::Background>& later : later_) {
        later->Cancel();
    }
    later_.clear();
}

int ProjectProbes::StuckThreads() const {
    return work_->GivenUpThreads();
}

} // namespace velmora
