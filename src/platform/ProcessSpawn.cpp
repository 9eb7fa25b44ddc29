/*
 * Turns a SpawnRequest into one posix_spawn call. The request becomes argument and environment
 * arrays, then file actions for the child's descriptors and folder, then attributes for its
 * session and signals. The first failing step leaves its code in error, which skips the later
 * steps but still reaches the cleanup at the end.
 */
#include "platform/ProcessSpawn.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace velmora {

int SpawnProcess(const SpawnRequest& request, pid_t* pid) {
    // The arrays borrow the request's strings, so the request must stay unchanged until
    // posix_spawn returns. Both need a closing null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(request.program.c_str()));
    for (const auto& argument : request.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (request.environment != nullptr) {
        for (const auto& entry : *request.environment) {
            envp.push_back(const_cast<char*>(entry.c_str()));
        }
        envp.push_back(nullptr);
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return ENOMEM;
    }
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return ENOMEM;
    }
    int error = 0;
    if (request.standardInput >= 0) {
        error = posix_spawn_file_actions_adddup2(&actions, request.standardInput, 0);
    } else {
        error = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    // With -1 neither branch applies and the child shares our descriptor; 5 for standardOutput is
    // duplicated onto 1, and kNullDevice opens /dev/null there.
    for (const auto& [descriptor, target] :
         {std::pair{request.standardOutput, 1}, std::pair{request.standardError, 2}}) {
        if (error == 0 && descriptor >= 0) {
            error = posix_spawn_file_actions_adddup2(&actions, descriptor, target);
        } else if (error == 0 && descriptor == kNullDevice) {
            error = posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_WRONLY, 0);
        }
    }
    if (error == 0 && !request.workingFolder.empty()) {
        error = posix_spawn_file_actions_addchdir_np(&actions, request.workingFolder.c_str());
    }
    // A descriptor of ours left open in a game would keep, say, our instance lock held for as
    // long as the game runs.
    if (error == 0) {
        // File actions run in the order added, so this must follow the duplications, whose sources
        // may be 3 or higher.
        error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    }
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    // The handling of SIGKILL and SIGSTOP cannot be changed, so they are left out of the set.
    sigdelset(&allSignals, SIGKILL);
    sigdelset(&allSignals, SIGSTOP);
    if (error == 0) {
        error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                          POSIX_SPAWN_SETSIGDEF);
    }
    if (error == 0) {
        error = posix_spawnattr_setsigmask(&attributes, &noSignals);
    }
    if (error == 0) {
        // Ignored signals stay ignored across exec, hence the explicit reset to default.
        error = posix_spawnattr_setsigdefault(&attributes, &allSignals);
    }
    if (error == 0) {
        error = posix_spawn(pid, request.program.c_str(), &actions, &attributes, argv.data(),
                            request.environment != nullptr ? envp.data() : environ);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

} // namespace velmora
