/*
 * Reads the process's descriptor limits, then writes them back if needed.
 */
#include "platform/OpenFileLimit.h"

#include <sys/resource.h>

namespace velmora {

bool RaiseOpenFileLimit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return false;
    }
    if (limit.rlim_cur == limit.rlim_max) {
        return true;
    }
    // Raising the soft limit this far needs no privilege; rlim_max stays as read.
    limit.rlim_cur = limit.rlim_max;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

} // namespace velmora
