#pragma once
// Tests about permissions, run as an ordinary user. Root reads, writes and enters whatever it
// likes, so such a test proves nothing as root, and CI runs as root. A permission test starts
// with RUN_AS_ORDINARY_USER(): as an ordinary user it simply goes on; as root it runs itself
// again, alone, as the user "nobody" (uid and gid 65534, no groups, no capabilities) through
// setpriv, and that run's result is its own.
//
// The run gets a world-readable folder of its own under /tmp holding a hard link to (or a copy
// of) the test program, because the build folder may lie where that user cannot go (a clone
// under /root), and a HOME, TMPDIR and XDG_RUNTIME_DIR of its own there. Fixture files of the
// source tree may be out of that user's reach too: a permission test builds what it needs.
//
// A test about another local user (an attacker who came first) passes a step that root runs
// before the ordinary user's run; it receives the run's TMPDIR. In it root plays that other
// user, or has a second ordinary user (uid and gid 65533, kOtherUid) act through AsOtherUser.
// Such a run also has a folder that both users may write to, SharedFolder(): mode 0777
// without the sticky bit, as a folder that a user opened to everyone is. Without root there is
// no other user to play, and such a test says so and is skipped.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velmora::testing {

inline constexpr uid_t kOrdinaryUid = 65534;
inline constexpr uid_t kOtherUid = 65533;

namespace ordinary_user_detail {

// The run writes its user id here when its test body starts, so that a filter that matched
// nothing (which gtest counts as success) never passes for a run.
inline constexpr const char* kMarkVariable = "VELMORA_ORDINARY_USER_MARK";

inline std::string MakeFolder(const std::string& path, mode_t mode, bool forUser) {
    if (::mkdir(path.c_str(), mode) != 0 || ::chmod(path.c_str(), mode) != 0 ||
        (forUser && ::chown(path.c_str(), kOrdinaryUid, kOrdinaryUid) != 0)) {
        ADD_FAILURE() << "cannot make " << path << ": " << std::strerror(errno);
    }
    return path;
}

// The test program where that user can run it: a hard link when the program is on the same
// file system and executable by others, else a copy.
inline std::string PlaceProgram(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string placed = folder + "/test-program";
    struct stat info {};
    if (!error && ::stat(self.c_str(), &info) == 0 && (info.st_mode & S_IXOTH) != 0 &&
        ::link(self.c_str(), placed.c_str()) == 0) {
        return placed;
    }
    std::filesystem::copy_file(self, placed, error);
    if (error || ::chmod(placed.c_str(), 0755) != 0) {
        ADD_FAILURE() << "cannot place the test program in " << folder;
    }
    return placed;
}

inline std::string CurrentTestFilter() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

} // namespace ordinary_user_detail

// True when the test has been run as the ordinary user by another process (root only): the
// caller returns at once. False: the caller is the ordinary user and runs the test itself.
inline bool
RunAsOrdinaryUser(const std::function<void(const std::string& userTemp)>& asOtherUser = {}) {
    using namespace ordinary_user_detail;
    if (::geteuid() != 0) {
        if (const char* mark = std::getenv(kMarkVariable)) {
            std::ofstream(mark) << ::geteuid();
        }
        return false;
    }
    char pattern[] = "/tmp/velmora-as-user-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        ADD_FAILURE() << "cannot make a folder for the run as an ordinary user";
        return true;
    }
    const std::string folder = pattern;
    ::chmod(folder.c_str(), 0755);
    const std::string home = MakeFolder(folder + "/home", 0700, true);
    const std::string temp = MakeFolder(folder + "/tmp", 0700, true);
    const std::string runtime = MakeFolder(folder + "/runtime", 0700, true);
    const std::string markFolder = MakeFolder(folder + "/mark", 0700, true);
    const std::string mark = markFolder + "/ran";
    const std::string program = PlaceProgram(folder);
    if (asOtherUser) {
        MakeFolder(folder + "/shared", 0777, false);
        asOtherUser(temp);
    }

    // Everything exec needs is made before fork: the child only changes folder and execs.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "HOME" && name != "TMPDIR" && name != "XDG_RUNTIME_DIR" &&
            name != "XDG_CONFIG_HOME" && name != "XDG_CACHE_HOME" && name != kMarkVariable) {
            environment.push_back(entry);
        }
    }
    environment.push_back("HOME=" + home);
    environment.push_back("TMPDIR=" + temp);
    environment.push_back("XDG_RUNTIME_DIR=" + runtime);
    environment.push_back(std::string(kMarkVariable) + "=" + mark);
    const std::vector<std::string> arguments = {
        "setpriv",
        "--reuid=65534",
        "--regid=65534",
        "--clear-groups",
        "--inh-caps=-all",
        program,
        "--gtest_filter=" + CurrentTestFilter(),
    };
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);

    std::cout.flush();
    std::cerr.flush();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) == 0) {
            ::execvpe("setpriv", argv.data(), envp.data());
        }
        ::_exit(127);
    }
    int status = -1;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::string ranAs;
    std::ifstream(mark) >> ranAs;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run as uid 65534 failed (wait status " << status
        << "; 127: setpriv of util-linux is missing)";
    EXPECT_EQ(ranAs, std::to_string(kOrdinaryUid)) << "the test body did not run as uid 65534";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return true;
}

// Inside a run that root started: the run's TMPDIR, where a step of another user prepared what
// the test needs. Nullopt when the test runs as an ordinary user from the start, with no other
// user to play.
inline std::optional<std::string> OtherUsersFolder() {
    const char* temp = std::getenv("TMPDIR");
    if (std::getenv(ordinary_user_detail::kMarkVariable) == nullptr || temp == nullptr) {
        return std::nullopt;
    }
    return std::string(temp);
}

// In a step of another user, or in the run that follows it: the folder both users may write to.
// Nullopt outside a run that root started with such a step.
inline std::optional<std::string> SharedFolder() {
    const std::optional<std::string> temp = OtherUsersFolder();
    if (!temp) {
        return std::nullopt;
    }
    const std::string shared = std::filesystem::path(*temp).parent_path().string() + "/shared";
    struct stat info {};
    if (::lstat(shared.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return shared;
}
inline std::string SharedFolderOf(const std::string& userTemp) {
    return std::filesystem::path(userTemp).parent_path().string() + "/shared";
}

// Root only: runs a command as the second ordinary user (kOtherUid, no groups, no
// capabilities) through setpriv and waits for it; true when it ended with status 0. A command
// and not a function, because a child of a program with threads may only exec.
inline bool AsOtherUser(const std::vector<std::string>& command) {
    const std::string id = std::to_string(kOtherUid);
    std::vector<std::string> arguments = {"setpriv", "--reuid=" + id, "--regid=" + id,
                                          "--clear-groups", "--inh-caps=-all"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::cout.flush();
    std::cerr.flush();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp("setpriv", argv.data());
        ::_exit(127);
    }
    int status = -1;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(ok) << "the step as uid " << kOtherUid << " failed (wait status " << status << ")";
    return ok;
}
// The same with a shell command line (for a few steps at once).
inline bool AsOtherUser(const std::string& shellCommand) {
    return AsOtherUser(std::vector<std::string>{"sh", "-c", shellCommand});
}

} // namespace velmora::testing

// At the start of a test about permissions (see above).
#define RUN_AS_ORDINARY_USER(...)                                                                  \
    do {                                                                                           \
        if (::velmora::testing::RunAsOrdinaryUser(__VA_ARGS__)) {                                  \
            return;                                                                                \
        }                                                                                          \
    } while (false)
