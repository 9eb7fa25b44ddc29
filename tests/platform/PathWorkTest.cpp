// Work on users' paths off the window's thread, queued per mount: answers come back on the
// window's thread, a hung mount holds its own queue and never another's, the threads given up
// stay bounded, and the background runs after what is asked now, in batches.
#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>

#include "fakes/FakeMountTable.h"
#include "platform/LinuxMountTable.h"
#include "platform/PathWork.h"

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// Work that hangs until the test lets it go (or ten seconds, so that a fault fails the test
// instead of hanging it).
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int waiting = 0;

    void Pass() {
        std::unique_lock lock(mutex);
        ++waiting;
        opened.wait_for(lock, 10s, [&] { return open; });
        --waiting;
    }
    void Open() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    int Waiting() {
        std::lock_guard lock(mutex);
        return waiting;
    }
};

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    return QTest::qWaitFor(done, static_cast<int>(limit.count()));
}

struct Answers {
    std::map<std::string, std::optional<std::string>> byPath;
    int calls = 0;
    bool offThread = false;
};

// A piece of work that names its path, hanging first when the path is below /hung.
void Ask(PathWork& work, const std::string& path, const std::shared_ptr<Gate>& gate,
         Answers& answers, QObject* context = nullptr) {
    work.Run<std::string>(
        path,
        [path, gate] {
            if (path.starts_with("/hung")) {
                gate->Pass();
            }
            return path;
        },
        [&answers, path](std::optional<std::string> answer) {
            ++answers.calls;
            answers.offThread = answers.offThread || QThread::currentThread() != qApp->thread();
            answers.byPath[path] = std::move(answer);
        },
        context);
}

} // namespace

TEST(PathWorkTest, AHungMountHoldsItsOwnQueueOnlyAndGivesUpBoundedThreads) {
    auto mounts = std::make_shared<FakeMountTable>(std::vector<std::string>{"/hung", "/local"});
    auto gate = std::make_shared<Gate>();
    Answers answers;
    {
        PathWork work(mounts);
        work.SetTimeout(300ms);
        // Twenty on the hung mount asked last, which within one queue would be taken first.
        for (int i = 0; i < 20; ++i) {
            Ask(work, "/local/game" + std::to_string(i) + "/", gate, answers);
            Ask(work, "/home/game" + std::to_string(i) + "/", gate, answers);
        }
        for (int i = 0; i < 20; ++i) {
            Ask(work, "/hung/game" + std::to_string(i) + "/", gate, answers);
        }
        // The other mounts answer (behind the hung one, they would run out of time too);
        // every piece on the hung mount ends as "does not answer", each once.
        ASSERT_TRUE(WaitFor([&] { return answers.byPath.size() == 60; }));
        for (int i = 0; i < 20; ++i) {
            for (const char* mount : {"/local/", "/home/"}) {
                const std::string path = mount + ("game" + std::to_string(i)) + "/";
                EXPECT_EQ(answers.byPath[path], std::optional<std::string>(path));
            }
            EXPECT_EQ(answers.byPath["/hung/game" + std::to_string(i) + "/"], std::nullopt) << i;
        }
        EXPECT_EQ(answers.calls, 60);
        EXPECT_FALSE(answers.offThread);
        // What was still queued when its time ran out was answered without a thread; the two
        // running are given up once they have run the whole time.
        ASSERT_TRUE(WaitFor([&] { return work.GivenUpThreads("/hung/x") > 0; }));
        QTest::qWait(100);
        EXPECT_EQ(work.GivenUpThreads("/hung/x"), PathWork::kThreadsPerMount);
        EXPECT_EQ(work.GivenUpThreads("/local/x"), 0);

        // Asked again and again, the hung mount gives up threads up to its bound only.
        for (int i = 0; i < PathWork::kMaxThreadsPerMount; ++i) {
            const std::string path = "/hung/more" + std::to_string(i) + "/";
            Ask(work, path, gate, answers);
            ASSERT_TRUE(WaitFor([&] { return answers.byPath.count(path) == 1; }));
        }
        EXPECT_EQ(work.GivenUpThreads("/hung/x"), PathWork::kMaxThreadsPerMount);
        EXPECT_EQ(gate->Waiting(), PathWork::kMaxThreadsPerMount);

        // With all its threads given up, the hung mount answers without another thread; the
        // others go on.
        answers.byPath.clear();
        Ask(work, "/hung/late/", gate, answers);
        Ask(work, "/local/late/", gate, answers);
        ASSERT_TRUE(WaitFor([&] { return answers.byPath.size() == 2; }));
        EXPECT_EQ(answers.byPath["/hung/late/"], std::nullopt);
        EXPECT_EQ(answers.byPath["/local/late/"], std::optional<std::string>("/local/late/"));
        EXPECT_EQ(gate->Waiting(), PathWork::kMaxThreadsPerMount);

        // When the mount answers again, its threads come back and it works as any other.
        gate->Open();
        ASSERT_TRUE(WaitFor([&] { return work.GivenUpThreads() == 0; }));
        answers.byPath.clear();
        Ask(work, "/hung/again/", gate, answers);
        ASSERT_TRUE(WaitFor([&] { return answers.byPath.size() == 1; }));
        EXPECT_EQ(answers.byPath["/hung/again/"], std::optional<std::string>("/hung/again/"));
    }
}

TEST(PathWorkTest, ThreadsStayBoundedInAllWithManyHungMounts) {
    std::vector<std::string> points;
    for (int i = 0; i < 20; ++i) {
        points.push_back("/hung" + std::to_string(i));
    }
    auto mounts = std::make_shared<FakeMountTable>(points);
    auto gate = std::make_shared<Gate>();
    Answers answers;
    PathWork work(mounts);
    work.SetTimeout(100ms);
    for (int round = 0; round < 4; ++round) {
        for (const std::string& point : points) {
            Ask(work, point + "/game" + std::to_string(round), gate, answers);
        }
        // A thread given up is gone from its mount's work, never from the count.
        EXPECT_LE(work.Threads(), PathWork::kMaxThreadsInAll);
        QTest::qWait(120);
    }
    ASSERT_TRUE(WaitFor([&] { return answers.byPath.size() == 80; }));
    EXPECT_LE(work.Threads(), PathWork::kMaxThreadsInAll);
    EXPECT_LE(work.GivenUpThreads(), PathWork::kMaxThreadsInAll);
    EXPECT_GT(work.GivenUpThreads(), 20);
    for (const auto& [path, answer] : answers.byPath) {
        EXPECT_EQ(answer, std::nullopt) << path;
    }
    gate->Open();
    ASSERT_TRUE(WaitFor([&] { return work.GivenUpThreads() == 0; }));
}

TEST(PathWorkTest, AnswersGoNowhereOnceTheirContextIsGone) {
    auto gate = std::make_shared<Gate>();
    Answers answers;
    PathWork work(nullptr);
    auto context = std::make_unique<QObject>();
    Ask(work, "/local/a", gate, answers, context.get());
    context.reset();
    Ask(work, "/local/b", gate, answers);
    ASSERT_TRUE(WaitFor([&] { return answers.byPath.count("/local/b") == 1; }));
    QTest::qWait(20);
    EXPECT_EQ(answers.byPath.count("/local/a"), 0u);
}

TEST(PathWorkTest, TheBackgroundRunsEachMountsPiecesInOrderInBatches) {
    auto mounts = std::make_shared<FakeMountTable>(std::vector<std::string>{"/hung", "/local"});
    auto gate = std::make_shared<Gate>();
    PathWork work(mounts);
    work.SetTimeout(200ms);
    work.SetBackgroundShare(1.0);
    constexpr std::size_t kPieces = 5000;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < kPieces; ++i) {
        // One piece in ten on the hung mount.
        paths.push_back((i % 10 == 3 ? "/hung/" : "/local/") + std::to_string(i));
    }
    auto order = std::make_shared<std::vector<std::size_t>>();
    auto orderMutex = std::make_shared<std::mutex>();
    std::map<std::size_t, bool> answered;
    int calls = 0;
    auto background = work.RunInBackground(
        kPieces, [paths](std::size_t i) { return paths[i]; },
        [paths, gate, order, orderMutex](std::size_t i) {
            if (paths[i].starts_with("/hung")) {
                gate->Pass();
            }
            std::lock_guard lock(*orderMutex);
            order->push_back(i);
        },
        [&](std::vector<PathWork::BackgroundAnswer>& pieces) {
            ++calls;
            for (const PathWork::BackgroundAnswer& piece : pieces) {
                EXPECT_TRUE(answered.emplace(piece.index, piece.answered).second) << piece.index;
            }
        });
    ASSERT_TRUE(WaitFor([&] { return answered.size() == kPieces; }));
    for (const auto& [index, ok] : answered) {
        EXPECT_EQ(ok, !paths[index].starts_with("/hung")) << index;
    }
    // Handed over a few times a second, not once per piece.
    EXPECT_LT(calls, 100);
    {
        std::lock_guard lock(*orderMutex);
        std::vector<std::size_t> local;
        for (std::size_t i : *order) {
            if (!paths[i].starts_with("/hung")) {
                local.push_back(i);
            }
        }
        EXPECT_TRUE(std::is_sorted(local.begin(), local.end()));
        EXPECT_EQ(local.size(), kPieces - kPieces / 10);
    }
    gate->Open();
    ASSERT_TRUE(WaitFor([&] { return work.GivenUpThreads() == 0; }));

    // Cancelled, the pieces not yet started are forgotten.
    auto again = std::make_shared<Gate>();
    std::map<std::size_t, bool> second;
    auto hung = work.RunInBackground(
        100, [](std::size_t) { return std::string("/hung/x"); },
        [again](std::size_t) { again->Pass(); },
        [&](std::vector<PathWork::BackgroundAnswer>& pieces) {
            for (const PathWork::BackgroundAnswer& piece : pieces) {
                second[piece.index] = piece.answered;
            }
        });
    ASSERT_TRUE(WaitFor([&] { return again->Waiting() == 1; }));
    hung->Cancel();
    QTest::qWait(300);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(again->Waiting(), 1);
    again->Open();
}

TEST(LinuxMountTableTest, FindsTheMountHoldingAPathFromItsTextAlone) {
    const std::string mountinfo = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                  "30 22 0:5 / /mnt rw - tmpfs none rw\n"
                                  "31 30 0:6 / /mnt/net\\040share rw - nfs srv:/x rw\n"
                                  "32 22 0:7 / /media/disk rw - vfat /dev/sdb1 rw\n";
    EXPECT_EQ(LinuxMountTable::MountPoints(mountinfo),
              (std::vector<std::string>{"/mnt/net share", "/media/disk", "/mnt", "/"}));

    const std::string file = ::testing::TempDir() + "/mountinfo";
    FILE* out = std::fopen(file.c_str(), "w");
    std::fputs(mountinfo.c_str(), out);
    std::fclose(out);
    LinuxMountTable table(file);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/mnt/net share/game/", "/mnt/net share"},
        {"/mnt/net share", "/mnt/net share"},
        {"/mnt/net sharing/game", "/mnt"},
        {"/mnt/x/../net share//a", "/mnt/net share"},
        {"/media/disk/../diskette", "/"},
        {"/home/user/game/", "/"},
        {"relative/game", "/"},
    };
    for (const auto& [path, point] : cases) {
        EXPECT_EQ(table.MountOf(path), point) << path;
    }
    // The kernel's own table of this process.
    LinuxMountTable own;
    EXPECT_EQ(own.MountOf("/proc/self/status"), "/proc");
}
