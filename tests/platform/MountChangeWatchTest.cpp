// MountChangeWatch with a real mount: a FUSE file system mounted and taken away again is told
// each time, after the burst settles, and nothing is told while the mounts stay as they are.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/MountChangeWatch.h"
#include "support/BlockingMount.h"

using namespace velmora;

TEST(MountChangeWatch, TellsOfAMountAndOfItsGoing) {
    SKIP_WITHOUT_BLOCKING_MOUNT();
    MountChangeWatch watch("/proc/self/mountinfo", 100);
    ASSERT_TRUE(watch.Watching());
    QSignalSpy changed(&watch, &MountChangeWatch::Changed);
    QTest::qWait(300);
    EXPECT_EQ(changed.count(), 0);

    velmora::testing::BlockingMount mount({});
    ASSERT_TRUE(mount.Mounted()) << mount.Error();
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() >= 1; }, 5000));
    const int before = changed.count();
    mount.Unmount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > before; }, 5000));
}

TEST(MountChangeWatch, WithoutTheTableItNeverTells) {
    MountChangeWatch watch("/nonexistent/mountinfo");
    EXPECT_FALSE(watch.Watching());
}
