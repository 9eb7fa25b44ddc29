/*
 * Closes every descriptor from 3 up, then exits with the caller's status.
 */
#include "platform/ProcessEnd.h"

#include <sys/resource.h>
#include <unistd.h>

namespace velmora {

void EndProcessNow(int status) {
    // When close_range fails, descriptors are closed one by one below the soft limit, or below
    // 65536 without a finite one.
    if (::close_range(3, ~0U, 0) != 0) {
        struct rlimit limit {};
        const rlim_t last =
            ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                ? limit.rlim_cur
                : 65536;
        for (rlim_t fd = 3; fd < last; ++fd) {
            ::close(static_cast<int>(fd));
        }
    }
    ::_exit(status);
}

} // namespace velmora
