#pragma once
// What a dialog of one size must be: its frame names its buttons itself and offers no maximise
// or minimise button, and the user cannot make it larger or smaller.
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace velmora {

inline void ExpectOneSizeWithoutMaximise(QDialog& dialog) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const Qt::WindowFlags flags = dialog.windowFlags();
    const std::string name = dialog.windowTitle().toStdString();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << name;
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << name;
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << name;
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)) << name;
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << name;
    EXPECT_EQ(dialog.size(), dialog.maximumSize()) << name;
    dialog.hide();
}

} // namespace velmora
