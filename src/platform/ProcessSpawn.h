#pragma once
// Starting a host program as a process of its own: an argument vector (never a command line),
// a session of its own so that nothing sent to ours (a terminal's hang-up or interrupt) reaches
// it, default signal handling and an empty signal mask whatever ours are, standard input from
// /dev/null, and none of our descriptors besides the three standard ones.
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmora {

struct SpawnRequest {
    std::string program;                // host path (UTF-8), absolute
    std::vector<std::string> arguments; // after argv[0], which is the program
    std::string workingFolder;          // host path; empty to inherit ours
    // "NAME=value" entries; null to inherit ours.
    const std::vector<std::string>* environment = nullptr;
    int standardInput = -1; // a descriptor of ours; -1 for /dev/null
    // Descriptors of ours; -1 to share ours, kNullDevice for /dev/null.
    int standardOutput = -1;
    int standardError = -1;
};
inline constexpr int kNullDevice = -2;

// 0 with the child's id in *pid, or the errno of the failure (the program could not be
// executed, the working folder not entered).
int SpawnProcess(const SpawnRequest& request, pid_t* pid);

} // namespace velmora
