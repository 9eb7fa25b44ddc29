#pragma once
// PathWork, the threads that touch users' paths for the window. A path on a mount that hangs
// (a network drive gone away, a disk that does not answer) can keep a call from ever
// returning, so the window's thread makes no such call: it hands the work over with the path
// the work touches, and gets the answer back on its own thread, or "does not answer" when none
// came within the time-out (three seconds, as the project list's presence checks).
//
// Work is queued per file system: the mount holding the path (MountTable, from the path's text
// alone). Each mount has threads of its own, so a hung mount holds its own queue and never
// another's. A piece of work that runs past the time-out has its thread given up; a new thread
// takes over that mount's queue while the bounds allow: at most kMaxThreadsPerMount threads per
// mount and kMaxThreadsInAll in all exist at a time, those given up included. A mount whose
// threads are all given up and that may start no more answers what is asked of it with "does
// not answer" at once, until one of its threads comes back. A thread left idle for a while
// ends, so mounts seen once hold nothing.
//
// On the window's thread:
//
//     work.Run<bool>(hostPath,
//                    [path = hostPath] { return ::access(path.c_str(), F_OK) == 0; },
//                    [this](std::optional<bool> exists) {
//                        // nullopt: "does not answer" (応答しません)
//                    },
//                    this);
//
// `work` runs on another thread, maybe after the caller is gone, and maybe never ends: it
// captures copies or shared_ptrs, never the caller. `answered` runs on the window's thread,
// exactly once, within the time-out (and a little), unless `context` is destroyed first or
// the PathWork is. The overload taking `where` works the path out on a thread of PathWork's own
// first (for a text that needs Wine's drive links read to become a host path). Work asked now
// is taken newest first within its mount: what the user looks at last counts most.
//
// RunInBackground is for many pieces at a low priority (the presence checks of a whole folder):
// each mount's share runs on a thread of its own at the lowest priority (nice 19), in order,
// after everything asked now, and paced to use no more than a small share of a core
// (SetBackgroundShare); answers come in batches, a few times a second. Nothing in the
// background has a time-out of its own but the one for each piece that runs.
//
// Lives on the window's thread (all its functions are called there).
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/MountTable.h"

namespace velmora {

class PathWork : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{3000};
    // Threads per mount for the work asked now, and one more for the background.
    static constexpr int kThreadsPerMount = 2;
    static constexpr int kMaxThreadsPerMount = 6;
    static constexpr int kMaxThreadsInAll = 48;
    static constexpr double kDefaultBackgroundShare = 0.05;

    // mounts: null puts every path in one queue.
    explicit PathWork(std::shared_ptr<MountTable> mounts, QObject* parent = nullptr);
    // Nothing asked is answered any more; threads still working end on their own.
    ~PathWork() override;

    void SetTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds Timeout() const;
    // The share of one core the background work may use, 0 < share <= 1, and whether its
    // threads run at the lowest priority. Benchmarks measure the work's own cost with (1,
    // false); the program keeps the defaults.
    void SetBackgroundShare(double share, bool lowPriority = true);

    template <class Result>
    void Run(std::string hostPath, std::function<Result()> work,
             std::function<void(std::optional<Result>)> answered, QObject* context = nullptr) {
        Submit({}, std::move(hostPath), Wrap(std::move(work), std::move(answered)), context);
    }
    template <class Result>
    void Run(std::function<std::string()> where, std::function<Result()> work,
             std::function<void(std::optional<Result>)> answered, QObject* context = nullptr) {
        Submit(std::move(where), {}, Wrap(std::move(work), std::move(answered)), context);
    }

    struct BackgroundAnswer {
        std::size_t index = 0;
        bool answered = false; // false: the piece did not answer in time, or its mount does not
    };
    class Background;
    // `count` pieces: piece i touches the host path where(i) (worked out on a thread of
    // PathWork's own) and runs work(i) on its mount's background thread; work(i) keeps its
    // result where the caller finds it (a slot of its own per index). `answered` gets, on the
    // window's thread, the pieces that ended since the last call. Cancel() on the handle (or
    // dropping every copy of it) forgets the pieces not yet started.
    std::shared_ptr<Background>
    RunInBackground(std::size_t count, std::function<std::string(std::size_t)> where,
                    std::function<void(std::size_t)> work,
                    std::function<void(std::vector<BackgroundAnswer>&)> answered,
                    QObject* context = nullptr);

    // Threads given up now, in all and on the mount holding a path (tests, diagnostics).
    int GivenUpThreads() const;
    int GivenUpThreads(const std::string& hostPath) const;
    // Threads that exist now, given up or not.
    int Threads() const;

    struct Shared;

private:
    struct Piece {
        std::function<void()> run;             // on a thread of the mount
        std::function<void(bool ran)> deliver; // on the window's thread
    };
    template <class Result>
    static Piece Wrap(std::function<Result()> work,
                      std::function<void(std::optional<Result>)> answered) {
        auto result = std::make_shared<std::optional<Result>>();
        Piece piece;
        piece.run = [work = std::move(work), result] { *result = work(); };
        piece.deliver = [answered = std::move(answered), result](bool ran) {
            answered(ran ? std::move(*result) : std::nullopt);
        };
        return piece;
    }
    void Submit(std::function<std::string()> where, std::string hostPath, Piece piece,
                QObject* context);
    void Watch();
    void TakeAnswers();
    void StartWatch();

    std::shared_ptr<Shared> shared_;
    QTimer watch_;
    QTimer hold_; // background answers are handed over a few times a second
};

class PathWork::Background {
public:
    ~Background();
    void Cancel();

private:
    friend class PathWork;
    std::weak_ptr<PathWork::Shared> shared_;
    std::shared_ptr<void> state_;
};

} // namespace velmora
