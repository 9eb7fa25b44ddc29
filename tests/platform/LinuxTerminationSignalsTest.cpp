// The end of the process after a termination request's saves: it comes even while a thread
// waits for ever and the main thread waits for that thread (as a search stuck on a hung mount
// and the dialog that waits for the search do). Run in a process of its own, which must end.
#include "platform/LinuxTerminationSignals.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kChildVariable = "VELMORA_END_WITHIN_CHILD";

// The child's part: never returns by itself. The stuck thread waits on a promise never kept,
// not on a descriptor: the end closes every descriptor, and a thread that came to its read of
// a pipe only after that (late to start on a loaded machine) would get EBADF and return.
[[noreturn]] void WaitForEverAfterAskingForTheEnd() {
    velmora::LinuxTerminationSignals requests;
    std::promise<void> never; // never kept
    std::thread stuck([future = never.get_future()] { future.wait(); });
    requests.EndWithin(std::chrono::milliseconds(100));
    stuck.join();
    ::_exit(4); // not reached: the end came first
}

} // namespace

TEST(LinuxTerminationSignals, EndWithinEndsAProcessWhoseThreadsNeverReturn) {
    if (std::getenv(kChildVariable) != nullptr) {
        WaitForEverAfterAskingForTheEnd();
    }
    const std::string filter =
        "--gtest_filter=LinuxTerminationSignals.EndWithinEndsAProcessWhoseThreadsNeverReturn";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    environment.push_back(std::string(kChildVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    std::vector<char*> argv = {self, const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, self, nullptr, nullptr, argv.data(), envp.data()), 0);

    // Far beyond the grace asked for: this is whether it ends at all, not how fast.
    int status = -1;
    pid_t ended = 0;
    for (int waited = 0; waited < 1000 && ended == 0; ++waited) {
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the process did not end within 10 s";
    }
    EXPECT_TRUE(WIFEXITED(status)) << "wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
