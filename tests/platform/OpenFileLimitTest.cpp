/*
 * Lowers the process's soft limit on open descriptors, has it raised, and reads it back from the
 * kernel to compare with the hard limit.
 */
#include "platform/OpenFileLimit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

using velmora::RaiseOpenFileLimit;

TEST(OpenFileLimit, SoftLimitIsRaisedToTheHardLimit) {
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    if (saved.rlim_max < 64) {
        GTEST_SKIP() << "a hard limit too low to lower the soft one below it";
    }
    // As a desktop starts programs: a soft limit well below the hard one.
    struct rlimit lowered = saved;
    // With a hard limit of 4096 this gives 2048; were both already equal, a call that did nothing
    // would pass.
    lowered.rlim_cur = saved.rlim_max / 2;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    EXPECT_TRUE(RaiseOpenFileLimit());
    struct rlimit now {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &now), 0);
    EXPECT_EQ(now.rlim_cur, saved.rlim_max);
    EXPECT_EQ(now.rlim_max, saved.rlim_max);
    EXPECT_TRUE(RaiseOpenFileLimit()); // already there
    // Limits belong to the whole process, so later tests in it would inherit the raised one.
    setrlimit(RLIMIT_NOFILE, &saved);
}
