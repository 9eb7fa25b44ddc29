/*
 * Runs work on paths that may hang on detached threads grouped by mount, and hands the answers
 * back on the PathWork object's own thread. Submit and RunInBackground fill inboxes; a router
 * thread finds the mount of each piece and queues it there, threads of that mount run it, and
 * TakeAnswers delivers what they record. A timer answers pieces that are overdue as not run and
 * gives up their threads, so that others can step in within the limits. All of them work on one
 * Shared object under its mutex, which the threads keep alive after the PathWork is gone.
 */
#include "platform/PathWork.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <unordered_map>

namespace velmora {

using Clock = std::chrono::steady_clock;

namespace {

// A thread left without work this long ends.
constexpr std::chrono::seconds kIdleEnd{10};
// Pieces are routed to their mounts in runs of this many, so that work asked now never waits
// long behind a big background request.
constexpr std::size_t kRouteRun = 1024;
// The background work of a thread rests after this much CPU time, for as long as its share
// asks.
constexpr std::chrono::microseconds kBackgroundSlice{5000};
// The usual gap between two deliveries of background answers. A finished job, the last piece of a
// batch or the watch can bring them sooner.
constexpr std::chrono::milliseconds kBackgroundHold{100};

// Counts only the processor time of the calling thread, so time spent blocked on a slow disk does
// not use up the background's share.
std::chrono::nanoseconds ThreadCpuTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

// One piece asked for with Submit. Its path is either given as text or worked out by where on the
// router thread. The deadline is fixed at submission and so covers routing and queueing as well as
// the run.
struct PathWorkJob {
    std::function<std::string()> where;
    std::string path;
    std::function<void()> run;
    std::function<void(bool)> deliver;
    QPointer<QObject> context;
    // A null QPointer could mean "none was given" or "it has been destroyed"; this flag tells them
    // apart, since only the second forbids delivery.
    bool hasContext = false;
    Clock::time_point deadline;
    bool finished = false; // handed over for delivery, answered or not
    bool ran = false;
};

// One background request. The router advances routed, the mounts' threads and the watch add to
// pending, and TakeAnswers empties it.
struct PathWorkBatch {
    std::size_t count = 0;
    std::function<std::string(std::size_t)> where;
    std::function<void(std::size_t)> work;
    std::function<void(std::vector<PathWork::BackgroundAnswer>&)> answered;
    QPointer<QObject> context;
    bool hasContext = false;
    bool cancelled = false;
    std::size_t routed = 0; // pieces handed to their mounts so far
    std::size_t ended = 0;  // pieces ended so far
    std::vector<PathWork::BackgroundAnswer> pending;
};

// Held by shared_ptr from the PathWork and from each thread it starts, so a thread that returns
// late from a hung call still finds its mutex and counters.
struct PathWork::Shared {
    // The pieces of one batch that lie on one mount. The position is an index, so pieces may be
    // appended while earlier ones are being taken.
    struct Slice {
        std::shared_ptr<PathWorkBatch> batch;
        std::vector<uint32_t> pieces;
        std::size_t next = 0;
    };
    // A piece being worked on. A zero start time means the watch has not seen it yet.
    struct Running {
        std::shared_ptr<PathWorkJob> job;     // or
        std::shared_ptr<PathWorkBatch> batch; // with its piece
        std::size_t piece = 0;
        bool background = false;
        Clock::time_point started;
        bool givenUp = false;
    };
    // Threads keep a reference to their Mount, so entries of byMount are not erased; the map's
    // nodes stay put when it grows.
    struct Mount {
        std::string point;
        std::deque<std::shared_ptr<PathWorkJob>> now; // newest last, taken first
        std::deque<Slice> background;
        std::list<Running> running;
        int nowThreads = 0; // working or waiting for work, not given up
        int backgroundThreads = 0;
        int idleNow = 0;
        int idleBackground = 0;
        int givenUp = 0;
        std::condition_variable wake;
    };

    std::shared_ptr<MountTable> mounts;
    mutable std::mutex mutex;
    std::condition_variable routerWake;
    std::deque<std::shared_ptr<PathWorkJob>> inbox;
    std::deque<std::shared_ptr<PathWorkBatch>> batchInbox;
    bool routerRunning = false;
    std::unordered_map<std::string, Mount> byMount;
    // Equals the sum of nowThreads, backgroundThreads and givenUp over the mounts: giving up a
    // thread moves it between counters and leaves this total alone.
    int threads = 0; // every thread of the mounts, given up or not
    int givenUp = 0;
    std::vector<std::shared_ptr<PathWorkJob>> finished;
    std::vector<std::shared_ptr<PathWorkBatch>> answeredBatches;
    // True from queueing a TakeAnswers call until it runs, so many answers share one event.
    bool announced = false;
    bool holding = false;
    PathWork* owner = nullptr;
    bool stopping = false;
    std::chrono::milliseconds timeout = kDefaultTimeout;
    double backgroundShare = kDefaultBackgroundShare;
    bool backgroundLowPriority = true;
    // One moment for the background threads of every mount, so the share is for all of them
    // together; zero means no rest is due.
    Clock::time_point backgroundRestUntil{};

    // Everything below with the mutex held.

    Mount& MountNamed(const std::string& point) {
        // Built in place, because a Mount holds a condition variable and can be neither copied nor
        // moved.
        auto [found, added] = byMount.try_emplace(point);
        if (added) {
            found->second.point = point;
        }
        return found->second;
    }

    bool HasBackground(const Mount& mount) const {
        return std::any_of(mount.background.begin(), mount.background.end(),
                           [](const Slice& slice) { return slice.next < slice.pieces.size(); });
    }

    // Given-up threads still count towards both limits, so a mount that hangs again and again
    // cannot gather threads without end.
    bool MayStartThread(const Mount& mount) const {
        const int ofMount = mount.nowThreads + mount.backgroundThreads + mount.givenUp;
        return !stopping && ofMount < kMaxThreadsPerMount && threads < kMaxThreadsInAll;
    }

    // A mount whose threads of that kind are all given up and that may start no more.
    bool Blocked(const Mount& mount, bool background) const {
        // With a limit of N threads, a mount whose N threads are all given up is blocked: nothing
        // is left to take its queue until one of them returns.
        const int alive = background ? mount.backgroundThreads : mount.nowThreads;
        return alive == 0 && mount.givenUp > 0 && !MayStartThread(mount);
    }

    // Call with the mutex held. The counters go up before the thread exists, so the next check of
    // the limits already includes it.
    void StartThread(const std::shared_ptr<Shared>& self, Mount& mount, bool background) {
        ++threads;
        (background ? mount.backgroundThreads : mount.nowThreads) += 1;
        Mount* at = &mount;
        std::thread([self, at, background] { self->Work(*at, background); }).detach();
    }

    void EnsureThreads(const std::shared_ptr<Shared>& self, Mount& mount) {
        if (!mount.now.empty()) {
            const int waiting = static_cast<int>(mount.now.size());
            // Threads are added only for jobs that no waiting thread can take: with 3 jobs queued
            // and 1 thread idle, 2 more are started, limits permitting.
            while (mount.idleNow < waiting && mount.nowThreads < kThreadsPerMount &&
                   MayStartThread(mount)) {
                StartThread(self, mount, false);
                ++mount.idleNow; // counted as waiting until it takes a piece
            }
        }
        // A mount has one background thread at a time, so background pieces of the same mount run
        // one after another unless one was given up.
        if (HasBackground(mount) && mount.backgroundThreads == 0 && MayStartThread(mount)) {
            StartThread(self, mount, true);
            ++mount.idleBackground;
        }
        mount.wake.notify_all();
    }

    // Queues TakeAnswers on the owner's thread. During the hold, answers that are not urgent only
    // gather; the hold timer fetches them later. After the destructor has cleared owner, nothing
    // is queued.
    void Announce(bool urgent) {
        if (announced || owner == nullptr || (holding && !urgent)) {
            return;
        }
        announced = true;
        QMetaObject::invokeMethod(
            owner, [owner = owner] { owner->TakeAnswers(); }, Qt::QueuedConnection);
    }

    // The first caller decides the answer. When the watch has already reported a job as not run,
    // the late result of its thread changes nothing.
    void Finish(const std::shared_ptr<PathWorkJob>& job, bool ran) {
        if (job->finished) {
            return;
        }
        job->finished = true;
        job->ran = ran;
        finished.push_back(job);
        Announce(true);
    }

    // Enters the batch in answeredBatches only when pending was empty, so it is listed once for
    // each handover however many pieces it gathers. Answers of a cancelled batch are dropped here.
    void AnswerPiece(const std::shared_ptr<PathWorkBatch>& batch, std::size_t piece, bool ran) {
        if (batch->cancelled) {
            return;
        }
        if (batch->pending.empty()) {
            answeredBatches.push_back(batch);
        }
        batch->pending.push_back({piece, ran});
        // The last piece of a batch is handed over at once.
        Announce(++batch->ended == batch->count);
    }

    // The pieces of a blocked mount's background are answered at once.
    void AnswerBlockedBackground(Mount& mount) {
        for (Slice& slice : mount.background) {
            for (; slice.next < slice.pieces.size(); ++slice.next) {
                AnswerPiece(slice.batch, slice.pieces[slice.next], false);
            }
        }
        mount.background.clear();
    }

    void AnswerBlockedNow(Mount& mount) {
        for (const std::shared_ptr<PathWorkJob>& job : mount.now) {
            Finish(job, false);
        }
        mount.now.clear();
    }

    // Without the mutex held: the mount a path belongs to.
    std::string MountOf(const std::string& path) const {
        return mounts ? mounts->MountOf(path) : std::string("/");
    }

    // Enter and leave with the mutex held. It is released while where and MountOf run, so that
    // slow path work does not block the threads or the window.
    void Route(const std::shared_ptr<Shared>& self, const std::shared_ptr<PathWorkJob>& job,
               std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        std::string path = job->where ? job->where() : job->path;
        const std::string point = MountOf(path);
        lock.lock();
        // Things may have changed while the mutex was open, so the state is checked again before
        // anything is queued.
        if (job->finished || stopping) {
            return;
        }
        Mount& mount = MountNamed(point);
        // Answered straight away, since no thread could take it before its deadline unless a hung
        // one came back.
        if (Blocked(mount, false)) {
            Finish(job, false);
            return;
        }
        mount.now.push_back(job);
        EnsureThreads(self, mount);
    }

    // One run of a batch's pieces to their mounts.
    void RouteRun(const std::shared_ptr<Shared>& self, const std::shared_ptr<PathWorkBatch>& batch,
                  std::unique_lock<std::mutex>& lock) {
        // A batch of 2500 pieces goes in runs of 0 to 1023, 1024 to 2047 and 2048 to 2499. Between
        // two of them the router returns to its loop and can serve newly submitted jobs.
        const std::size_t from = batch->routed;
        const std::size_t to = std::min(batch->count, from + kRouteRun);
        batch->routed = to;
        lock.unlock();
        std::vector<std::pair<std::string, std::vector<uint32_t>>> runs;
        for (std::size_t i = from; i < to; ++i) {
            std::string point = MountOf(batch->where(i));
            // Groups the run by mount and keeps the order of the pieces within each group.
            auto run = std::find_if(runs.begin(), runs.end(),
                                    [&](const auto& r) { return r.first == point; });
            if (run == runs.end()) {
                runs.emplace_back(std::move(point), std::vector<uint32_t>());
                run = runs.end() - 1;
            }
            run->second.push_back(static_cast<uint32_t>(i));
        }
        lock.lock();
        if (batch->cancelled || stopping) {
            return;
        }
        for (auto& [point, pieces] : runs) {
            Mount& mount = MountNamed(point);
            // Later runs extend the batch's last slice instead of adding a new one for every run.
            if (!mount.background.empty() && mount.background.back().batch == batch) {
                Slice& last = mount.background.back();
                last.pieces.insert(last.pieces.end(), pieces.begin(), pieces.end());
            } else {
                mount.background.push_back({batch, std::move(pieces), 0});
            }
            if (Blocked(mount, true)) {
                AnswerBlockedBackground(mount);
            } else {
                EnsureThreads(self, mount);
            }
        }
    }

    // The body of the single router thread; routerRunning, changed only under the mutex, keeps a
    // second one from being started.
    void Router(const std::shared_ptr<Shared>& self) {
        std::unique_lock lock(mutex);
        for (;;) {
            if (!routerWake.wait_for(lock, kIdleEnd, [&] {
                    return stopping || !inbox.empty() || !batchInbox.empty();
                })) {
                // Cleared in the same locked section that saw empty inboxes, so the next
                // submission knows it must start a new router.
                routerRunning = false;
                return;
            }
            if (stopping) {
                routerRunning = false;
                return;
            }
            // What is asked now goes before any background run.
            if (!inbox.empty()) {
                std::shared_ptr<PathWorkJob> job = std::move(inbox.front());
                inbox.pop_front();
                Route(self, job, lock);
                continue;
            }
            // The batch stays at the front until all its pieces are routed or it is cancelled, so
            // batches are routed in the order they were asked for.
            std::shared_ptr<PathWorkBatch> batch = batchInbox.front();
            if (batch->cancelled || batch->routed >= batch->count) {
                batchInbox.pop_front();
                continue;
            }
            RouteRun(self, batch, lock);
        }
    }

    // Fills running and removes the piece from its queue; on false, running is left as it was.
    bool TakePiece(Mount& mount, bool background, Running& running) {
        if (!background) {
            if (mount.now.empty()) {
                return false;
            }
            running.job = std::move(mount.now.back());
            mount.now.pop_back();
            return true;
        }
        while (!mount.background.empty()) {
            Slice& slice = mount.background.front();
            // Used-up and cancelled slices are removed only when they reach the front, so a later
            // batch on this mount waits for the earlier one's pieces to be taken.
            if (slice.batch->cancelled || slice.next >= slice.pieces.size()) {
                mount.background.pop_front();
                continue;
            }
            running.batch = slice.batch;
            running.piece = slice.pieces[slice.next++];
            running.background = true;
            return true;
        }
        return false;
    }

    // The background rests for as long as its share of a core asks.
    void Rest(std::unique_lock<std::mutex>& lock, Mount& mount) {
        // New work also signals wake, so an early wake-up only goes round the loop and sleeps on;
        // stopping ends the rest at once.
        while (!stopping && backgroundRestUntil != Clock::time_point{}) {
            if (Clock::now() >= backgroundRestUntil) {
                backgroundRestUntil = {};
                break;
            }
            mount.wake.wait_until(lock, backgroundRestUntil);
        }
    }

    void Work(Mount& mount, bool background) {
        // The thread's processor time when its current slice of background work began: the
        // whole time it takes counts towards its share, the bookkeeping between pieces too.
        std::optional<std::chrono::nanoseconds> sliceStart;
        std::unique_lock lock(mutex);
        if (background && backgroundLowPriority) {
            // The lowest share of the processor beside other work (a thread of its own).
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
        }
        // References into the Mount, read and changed only with the mutex held. A new thread is
        // already counted in both, by StartThread and EnsureThreads.
        int& idle = background ? mount.idleBackground : mount.idleNow;
        int& alive = background ? mount.backgroundThreads : mount.nowThreads;
        for (;;) {
            Running taken;
            if (background) {
                Rest(lock, mount);
            }
            // The predicate itself takes the piece, so being woken and owning work are one step
            // and two threads cannot get the same piece. Once stopping is set, nothing more is
            // taken.
            const bool got = mount.wake.wait_for(
                lock, kIdleEnd, [&] { return stopping || TakePiece(mount, background, taken); });
            if (!got || stopping) {
                --idle;
                --alive;
                --threads;
                return;
            }
            --idle;
            // Its start is stamped by the watch that first sees it running: no clock is read
            // for every piece.
            auto self = mount.running.insert(mount.running.end(), std::move(taken));
            const bool pacing = background && backgroundShare < 1.0;
            if (pacing && !sliceStart) {
                sliceStart = ThreadCpuTime();
            }
            // The work runs without the mutex, as it may hang. The list iterator stays valid while
            // other threads add and remove their own entries.
            lock.unlock();

            if (self->job) {
                self->job->run();
            } else {
                self->batch->work(self->piece);
            }

            const std::chrono::nanoseconds cpu =
                pacing ? ThreadCpuTime() - *sliceStart : std::chrono::nanoseconds{};
            lock.lock();
            // Moved out under the mutex, so the givenUp read below is final: the watch can no
            // longer reach this entry.
            const Running done = std::move(*self);
            mount.running.erase(self);
            if (done.givenUp) {
                // Answered as "does not answer" already. The thread stays when its mount still
                // needs one of its kind, else it ends.
                --mount.givenUp;
                --givenUp;
                // The watch has lowered alive, and a replacement may have been started since. This
                // thread rejoins only if there is still room for its kind and work is queued.
                const bool needed = !stopping && alive < (background ? 1 : kThreadsPerMount) &&
                                    (background ? HasBackground(mount) : !mount.now.empty());
                if (!needed) {
                    --threads;
                    return;
                }
                ++alive;
            } else if (done.job) {
                Finish(done.job, true);
            } else {
                AnswerPiece(done.batch, done.piece, true);
            }
            ++idle;
            // At a share of 0.25 the factor is 0.75 / 0.25 = 3, so 5 ms of work are followed by 15
            // ms of rest: 5 of every 20 ms. Of two rests asked for, the later end is kept.
            if (pacing && cpu >= kBackgroundSlice) {
                const auto rest = std::chrono::duration_cast<Clock::duration>(
                    cpu * ((1.0 - backgroundShare) / backgroundShare));
                backgroundRestUntil = std::max(backgroundRestUntil, Clock::now() + rest);
                sliceStart.reset();
            }
        }
    }

    // The window's watch: pieces past their time are answered as not answering and their
    // threads given up. True while anything is left to watch.
    bool Watch(const std::shared_ptr<Shared>& self) {
        // One reading of the clock serves the whole pass, so all pieces are judged by the same
        // moment.
        const Clock::time_point now = Clock::now();
        bool working = !inbox.empty() || !batchInbox.empty();
        for (auto it = inbox.begin(); it != inbox.end();) {
            // Not even routed in time: the path's text took too long to work out.
            if (now >= (*it)->deadline) {
                Finish(*it, false);
                it = inbox.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& [point, mount] : byMount) {
            for (Running& running : mount.running) {
                if (running.givenUp) {
                    continue;
                }
                // The job's deadline runs from submission, the thread's time from when the watch
                // first saw it running. A job that queued for long is therefore answered while its
                // thread still has time left.
                if (running.job && now >= running.job->deadline) {
                    Finish(running.job, false); // its result, if it comes, is dropped
                }
                if (running.started == Clock::time_point{}) {
                    running.started = now;
                }
                if (now - running.started < timeout) {
                    working = true;
                    continue;
                }
                // From here the thread no longer counts as alive, which makes room for a
                // replacement as far as the limits allow.
                running.givenUp = true;
                ++mount.givenUp;
                ++givenUp;
                (running.background ? mount.backgroundThreads : mount.nowThreads) -= 1;
                // Background pieces have no deadline of their own, so this is where a hanging one
                // gets its answer.
                if (running.batch) {
                    AnswerPiece(running.batch, running.piece, false);
                }
            }
            for (auto it = mount.now.begin(); it != mount.now.end();) {
                if (now >= (*it)->deadline) {
                    Finish(*it, false);
                    it = mount.now.erase(it);
                } else {
                    ++it;
                }
            }
            // After the pass above, so that threads just given up can be replaced for the work
            // still queued. Whatever is then still blocked is answered instead of left waiting.
            EnsureThreads(self, mount);
            if (Blocked(mount, false)) {
                AnswerBlockedNow(mount);
            }
            if (Blocked(mount, true)) {
                AnswerBlockedBackground(mount);
            }
            working = working || !mount.now.empty() || HasBackground(mount);
        }
        return working;
    }
};

// The timers belong to this object, so the watch and the held answers run on its thread.
PathWork::PathWork(std::shared_ptr<MountTable> mounts, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()) {
    shared_->mounts = std::move(mounts);
    shared_->owner = this;
    connect(&watch_, &QTimer::timeout, this, &PathWork::Watch);
    hold_.setSingleShot(true);
    hold_.setInterval(kBackgroundHold);
    // The flag is cleared before fetching; if TakeAnswers finds background answers, it sets it
    // again and restarts this timer.
    connect(&hold_, &QTimer::timeout, this, [this] {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->holding = false;
        }
        TakeAnswers();
    });
    SetTimeout(kDefaultTimeout);
}

// Drops queued work without answering it. Clearing owner under the mutex keeps threads that finish
// later from posting to this object, and they find no more work to take.
PathWork::~PathWork() {
    std::lock_guard lock(shared_->mutex);
    shared_->owner = nullptr;
    shared_->stopping = true;
    shared_->inbox.clear();
    shared_->batchInbox.clear();
    for (auto& [point, mount] : shared_->byMount) {
        mount.now.clear();
        mount.background.clear();
        mount.wake.notify_all();
    }
    shared_->routerWake.notify_all();
    // Threads working finish their piece and end; one that hangs is not waited for.
}

// Jobs already submitted keep their deadline; running threads are judged by the new limit at the
// next watch. The watch ticks at an eighth of it, between 5 and 250 ms: 400 ms gives 50, 8000 ms
// gives 250.
void PathWork::SetTimeout(std::chrono::milliseconds timeout) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->timeout = timeout;
    }
    // Often enough that a piece is given up soon after its time is over.
    watch_.setInterval(std::clamp<int>(static_cast<int>(timeout.count() / 8), 5, 250));
}

std::chrono::milliseconds PathWork::Timeout() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->timeout;
}

// The lower bound keeps the division in Work away from zero. The share applies from the next piece
// on, the priority only to background threads started afterwards.
void PathWork::SetBackgroundShare(double share, bool lowPriority) {
    std::lock_guard lock(shared_->mutex);
    shared_->backgroundShare = std::clamp(share, 0.001, 1.0);
    shared_->backgroundLowPriority = lowPriority;
}

// Returns at once; deliver gets true if the piece ran in time and false if it was given up. Call
// it on this object's thread, as it may start the watch timer.
void PathWork::Submit(std::function<std::string()> where, std::string hostPath, Piece piece,
                      QObject* context) {
    auto job = std::make_shared<PathWorkJob>();
    job->where = std::move(where);
    job->path = std::move(hostPath);
    job->run = std::move(piece.run);
    job->deliver = std::move(piece.deliver);
    job->context = context;
    job->hasContext = context != nullptr;
    {
        std::lock_guard lock(shared_->mutex);
        job->deadline = Clock::now() + shared_->timeout;
        shared_->inbox.push_back(std::move(job));
        // Checked under the same mutex with which the router signs off, so a job cannot be left
        // behind by a router that is just ending.
        if (!shared_->routerRunning) {
            shared_->routerRunning = true;
            std::thread([self = shared_] { self->Router(self); }).detach();
        }
        shared_->routerWake.notify_one();
    }
    StartWatch();
}

// The caller must keep the returned handle for as long as it wants answers: letting go of the last
// reference cancels the batch.
std::shared_ptr<PathWork::Background>
PathWork::RunInBackground(std::size_t count, std::function<std::string(std::size_t)> where,
                          std::function<void(std::size_t)> work,
                          std::function<void(std::vector<BackgroundAnswer>&)> answered,
                          QObject* context) {
    auto batch = std::make_shared<PathWorkBatch>();
    batch->count = count;
    batch->where = std::move(where);
    batch->work = std::move(work);
    batch->answered = std::move(answered);
    batch->context = context;
    batch->hasContext = context != nullptr;
    auto handle = std::shared_ptr<Background>(new Background());
    handle->shared_ = shared_;
    handle->state_ = batch;
    // An empty request reaches no thread, and answered is not called for it.
    if (count > 0) {
        std::lock_guard lock(shared_->mutex);
        shared_->batchInbox.push_back(batch);
        if (!shared_->routerRunning) {
            shared_->routerRunning = true;
            std::thread([self = shared_] { self->Router(self); }).detach();
        }
        shared_->routerWake.notify_one();
    }
    StartWatch();
    return handle;
}

PathWork::Background::~Background() {
    Cancel();
}

// Does not wait: a piece already running goes on after this returns, so whatever the work uses
// must outlive it. A batch still in the router's inbox is left for the router to remove.
void PathWork::Background::Cancel() {
    // The handle holds the shared state weakly and may outlive the PathWork; then there is nothing
    // left to cancel.
    const std::shared_ptr<PathWork::Shared> shared = shared_.lock();
    auto batch = std::static_pointer_cast<PathWorkBatch>(state_);
    if (!shared || !batch) {
        return;
    }
    std::lock_guard lock(shared->mutex);
    batch->cancelled = true;
    batch->pending.clear();
    for (auto& [point, mount] : shared->byMount) {
        std::erase_if(mount.background,
                      [&](const PathWork::Shared::Slice& slice) { return slice.batch == batch; });
    }
}

// A QTimer can only be started on the thread it lives on, which binds the callers to that thread.
// A running timer is left alone, since starting it anew would put off its next tick.
void PathWork::StartWatch() {
    if (!watch_.isActive()) {
        watch_.start();
    }
}

void PathWork::Watch() {
    bool working = false;
    {
        std::lock_guard lock(shared_->mutex);
        working = shared_->Watch(shared_);
    }
    // Delivers what the pass has just answered without waiting for the queued call, which may then
    // find nothing.
    TakeAnswers();
    if (!working) {
        watch_.stop();
    }
}

// Collects under the mutex and calls back without it: a callback may well submit or cancel work,
// which takes the same mutex and would otherwise lock up.
void PathWork::TakeAnswers() {
    std::vector<std::shared_ptr<PathWorkJob>> jobs;
    std::vector<std::pair<std::shared_ptr<PathWorkBatch>, std::vector<BackgroundAnswer>>> batches;
    {
        std::lock_guard lock(shared_->mutex);
        jobs.swap(shared_->finished);
        for (const std::shared_ptr<PathWorkBatch>& batch : shared_->answeredBatches) {
            // A batch cancelled after it was listed is passed over. Emptying pending means its
            // next answer will list it again.
            if (!batch->cancelled && !batch->pending.empty()) {
                batches.emplace_back(batch, std::move(batch->pending));
                batch->pending.clear();
            }
        }
        shared_->answeredBatches.clear();
        // Cleared in the same locked section that takes the answers, so one recorded a moment
        // later asks for a delivery of its own.
        shared_->announced = false;
        if (!batches.empty()) {
            // Background answers wait a little to come in larger batches.
            shared_->holding = true;
        }
    }
    if (!batches.empty()) {
        hold_.start();
    }
    for (const std::shared_ptr<PathWorkJob>& job : jobs) {
        // Nothing is delivered for a context destroyed in the meantime, as the callback may refer
        // to it.
        if (!job->hasContext || job->context) {
            job->deliver(job->ran);
        }
        job->deliver = nullptr; // the result goes with it
    }
    for (auto& [batch, answers] : batches) {
        // Asked again because a callback earlier in this same delivery may have cancelled the
        // batch or destroyed its context.
        if (!batch->cancelled && (!batch->hasContext || batch->context)) {
            batch->answered(answers);
        }
    }
}

// Counts threads that are still hanging now: a thread that comes back after all is taken off
// again.
int PathWork::GivenUpThreads() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->givenUp;
}

int PathWork::GivenUpThreads(const std::string& hostPath) const {
    // Worked out before locking, as MountOf is meant to be called without the mutex. A mount that
    // has had no work yet gives 0 and gets no entry.
    const std::string point = shared_->MountOf(hostPath);
    std::lock_guard lock(shared_->mutex);
    auto found = shared_->byMount.find(point);
    return found == shared_->byMount.end() ? 0 : found->second.givenUp;
}

// Includes waiting and given-up threads of the mounts, but not the router.
int PathWork::Threads() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->threads;
}

} // namespace velmora
