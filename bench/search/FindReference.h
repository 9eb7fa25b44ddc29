#pragma once
// The reference of the search benchmarks: `find ROOT -name RPG_RT.lmt`, run to its end with its
// output thrown away. Both the core walk and the window's search are compared with this same
// run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace velmora::bench {

// Seconds that find took.
inline double RunFind(const std::string& root) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = {const_cast<char*>("find"), const_cast<char*>(root.c_str()),
                               const_cast<char*>("-name"), const_cast<char*>("RPG_RT.lmt"),
                               nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("find");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

} // namespace velmora::bench
