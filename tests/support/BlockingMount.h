#pragma once
// BlockingMount, a mount that hangs, for tests of what the program does while a file system
// does not answer (a network mount gone away). It mounts tests/support/blocking_fs.c in a
// fresh temporary folder: Root() shows the folder Backing(), and every operation on one of the
// blocked names (relative to Root(); "" blocks the whole mount, Root() itself included) or on
// anything below it never returns until Release(), while everything else answers at once. The
// folders above a blocked name answer as Backing() has them. Keep the blocked names in a folder
// of their own: a name beside a blocked one in the same folder may wait behind it (the kernel
// can look up one name at a time per folder there).
//
//     #include "support/BlockingMount.h"
//     TEST(Something, HoldsOnlyTheHungPath) {
//         SKIP_WITHOUT_BLOCKING_MOUNT();          // no /dev/fuse here: skipped, reason printed
//         velmora::testing::BlockingMount mount({"net/hung"});
//         ASSERT_TRUE(mount.Mounted()) << mount.Error();
//         mount.File("ok/RPG_RT.lmt");            // written in Backing()
//         mount.Folder("net");
//         // mount.Path("ok") answers; any look at mount.Path("net/hung/...") hangs
//         ... start the work ...
//         ASSERT_TRUE(mount.WaitBlocked(1));      // the work really is stuck in there now
//         ...
//     }                                           // taken away, even with threads stuck in it
//
// A thread stuck in a FUSE request may not even be killable, so the mount goes before anything
// else that waits for such threads: declare the BlockingMount after (destroyed before) the
// objects whose destructors wait for their threads, or call Unmount() first. Unmount() ends
// the file system's program, which answers every waiting request with ENOTCONN, and takes the
// mount away lazily; the program also ends by itself when the test's process ends. Tests that
// use it are built with VELMORA_BLOCKING_FS naming the program (tests/CMakeLists.txt does this
// for the core and window tests); for shell tests see tests/support/blocking_fs.sh.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velmora::testing {

class BlockingMount {
public:
    // Why no blocking mount can be made here; nullopt when one can.
    static std::optional<std::string> Unavailable() {
#ifndef VELMORA_BLOCKING_FS
        return std::string("the blocking FUSE file system was not built (libfuse3-dev missing)");
#else
        if (::access(VELMORA_BLOCKING_FS, X_OK) != 0) {
            return std::string("the blocking FUSE file system is missing: ") + VELMORA_BLOCKING_FS;
        }
        struct stat info {};
        if (::stat("/dev/fuse", &info) != 0) {
            return std::string("/dev/fuse is missing: no FUSE mount can be made here");
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            return std::string("/dev/fuse is not open to this user");
        }
        return std::nullopt;
#endif
    }

    struct Options {
        bool allowOther = false; // other users may enter it too (mounting as root)
    };

    explicit BlockingMount(std::vector<std::string> blocked) : BlockingMount(blocked, Options()) {}
    BlockingMount(const std::vector<std::string>& blocked, Options options) {
        std::string pattern = std::filesystem::temp_directory_path() / "velmora-blockfs-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            error_ = "cannot make a temporary folder";
            return;
        }
        base_ = pattern;
        ::mkdir(Backing().c_str(), 0755);
        ::mkdir(Root().c_str(), 0755);
        if (const std::optional<std::string> why = Unavailable()) {
            error_ = *why;
            return;
        }
        Start(blocked, options);
    }
    ~BlockingMount() {
        Unmount();
        if (!base_.empty() && !MountedAt(Root())) {
            std::error_code ignored;
            std::filesystem::remove_all(base_, ignored);
        }
    }
    BlockingMount(const BlockingMount&) = delete;
    BlockingMount& operator=(const BlockingMount&) = delete;

    bool Mounted() const {
        return pid_ > 0 && error_.empty();
    }
    // Why it is not mounted.
    const std::string& Error() const {
        return error_;
    }

    // The mount's root, and a path below it.
    std::string Root() const {
        return base_ + "/mnt";
    }
    std::string Path(const std::string& relative) const {
        return Root() + "/" + relative;
    }
    // The folder the mount shows; writing here never blocks.
    std::string Backing() const {
        return base_ + "/data";
    }
    // Writes a file below Backing(), making the folders that hold it.
    void File(const std::string& relative, const std::string& content = std::string()) const {
        const std::filesystem::path path = Backing() + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    void Folder(const std::string& relative) const {
        std::filesystem::create_directories(Backing() + "/" + relative);
    }

    // The waiting requests go on and nothing blocks any more; Block() blocks again.
    void Release() const {
        Signal(SIGUSR1);
    }
    void Block() const {
        Signal(SIGUSR2);
    }

    // How many requests have started to wait so far.
    int Blocked() const {
        std::ifstream log(base_ + "/blocked.log");
        int lines = 0;
        for (std::string line; std::getline(log, line);) {
            ++lines;
        }
        return lines;
    }
    // Whether at least `count` requests have started to wait within the time given.
    bool WaitBlocked(int count,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (Blocked() < count) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Ends the file system at once, also while requests wait in it (they fail with ENOTCONN),
    // and takes the mount away. Safe to call twice.
    void Unmount() {
        if (pid_ <= 0) {
            return;
        }
        ::kill(pid_, SIGTERM);
        if (!Reap(std::chrono::seconds(5))) {
            ::kill(pid_, SIGKILL);
            Reap(std::chrono::seconds(5));
        }
        pid_ = 0;
        if (MountedAt(Root())) {
            // Killed before it could take the mount away itself.
            if (::umount2(Root().c_str(), MNT_DETACH) != 0) {
                RunToEnd({"fusermount3", "-u", "-z", Root()});
            }
        }
    }

    // Whether the mount table of this process holds a mount at that path.
    static bool MountedAt(const std::string& path) {
        std::ifstream table("/proc/self/mountinfo");
        for (std::string line; std::getline(table, line);) {
            std::istringstream fields(line);
            std::string id, parent, device, root, point;
            fields >> id >> parent >> device >> root >> point;
            if (Unescaped(point) == path) {
                return true;
            }
        }
        return false;
    }

private:
    void Start(const std::vector<std::string>& blocked, Options options) {
        std::vector<std::string> arguments{Program()};
        for (const std::string& name : blocked) {
            arguments.insert(arguments.end(), {"--block", name});
        }
        arguments.insert(arguments.end(), {"--log", base_ + "/blocked.log"});
        if (options.allowOther) {
            arguments.emplace_back("--allow-other");
        }
        arguments.insert(arguments.end(), {Backing(), Root()});
        const std::string output = base_ + "/output.log";
        pid_ = Spawn(arguments, output);
        if (pid_ <= 0) {
            error_ = "cannot start " + arguments[0];
            return;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!MountedAt(Root())) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                std::ifstream said(output);
                error_ = "the blocking file system did not mount: " +
                         std::string(std::istreambuf_iterator<char>(said), {});
                return;
            }
            if (std::chrono::steady_clock::now() > until) {
                Unmount();
                error_ = "the blocking file system did not mount within 10 s";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    static const char* Program() {
#ifdef VELMORA_BLOCKING_FS
        return VELMORA_BLOCKING_FS;
#else
        return "";
#endif
    }

    static pid_t Spawn(const std::vector<std::string>& arguments, const std::string& output) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return failed == 0 ? pid : 0;
    }

    static void RunToEnd(const std::vector<std::string>& arguments) {
        const pid_t pid = Spawn(arguments, "/dev/null");
        int status = 0;
        if (pid > 0) {
            ::waitpid(pid, &status, 0);
        }
    }

    bool Reap(std::chrono::milliseconds timeout) const {
        const auto until = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void Signal(int number) const {
        if (pid_ > 0) {
            ::kill(pid_, number);
        }
    }

    // A mount point as /proc/self/mountinfo writes it: space, tab, newline and backslash as
    // octal escapes.
    static std::string Unescaped(const std::string& field) {
        std::string text;
        for (std::size_t i = 0; i < field.size(); ++i) {
            if (field[i] == '\\' && i + 3 < field.size()) {
                text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
                i += 3;
            } else {
                text += field[i];
            }
        }
        return text;
    }

    std::string base_;
    std::string error_;
    pid_t pid_ = 0;
};

} // namespace velmora::testing

// Skips the test, saying why, where no blocking mount can be made (no /dev/fuse).
#define SKIP_WITHOUT_BLOCKING_MOUNT()                                                              \
    do {                                                                                           \
        if (const std::optional<std::string> why_ =                                                \
                ::velmora::testing::BlockingMount::Unavailable()) {                                \
            GTEST_SKIP() << *why_;                                                                 \
        }                                                                                          \
    } while (0)
