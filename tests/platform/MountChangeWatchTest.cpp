// MountChangeWatch with a real mount: a FUSE file system mounted and taken away again is told
// each time, once the burst has settled.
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
    // Other tests may mount at the same time: only "at least one more" can be expected.
    QSignalSpy changed(&watch, &MountChangeWatch::Changed);

    velmora::testing::BlockingMount mount({});
    ASSERT_TRUE(mount.Mounted()) << mount.Error();
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() >= 1; }, 5000));
    QTest::qWait(200);
    const int before = changed.count();
    mount.Unmount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > before; }, 5000));
}

TEST(MountChangeWatch, WithoutTheTableItNeverTells) {
    MountChangeWatch watch("/nonexistent/mountinfo");
    EXPECT_FALSE(watch.Watching());
}
