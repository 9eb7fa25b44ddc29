/*
 * Checks how a help topic is found for the widget with the focus, and that F1 passes it to the
 * help service. TestDialog builds the widgets both tests share, and SetTopic gives a widget its
 * topic as a dynamic property. The first test calls ContextHelpTopic directly over a table of
 * topic layouts. The second installs the help on a shown dialog and presses the key, with
 * FakeHelpService recording the calls.
 */
#include "about/ui/ContextHelp.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "fakes/FakePlatformServices.h"

namespace velmora {
namespace {

// A dialog like the program's tabbed ones: two pages, each with an edit, and an edit of the
// dialog's own below the page control.
struct TestDialog {
    // The widgets are made without a parent; the layouts and the tab widget adopt them, so the
    // dialog member deletes the whole tree.
    TestDialog() {
        auto* layout = new QVBoxLayout(&dialog);
        tabs = new QTabWidget;
        // A reference to the pointer, so the loop fills pages itself.
        for (QWidget*& page : pages) {
            page = new QWidget;
            auto* pageLayout = new QVBoxLayout(page);
            pageLayout->addWidget(new QLineEdit);
            tabs->addTab(page, QStringLiteral("page"));
        }
        layout->addWidget(tabs);
        outside = new QLineEdit;
        layout->addWidget(outside);
    }
    // Each page holds a single edit, so the search by type is unambiguous.
    QLineEdit* EditOn(int page) const { return pages[page]->findChild<QLineEdit*>(); }

    QDialog dialog;
    QTabWidget* tabs;
    QWidget* pages[2];
    QLineEdit* outside;
};

void SetTopic(QWidget* widget, int topic) {
    widget->setProperty(kHelpTopicProperty, topic);
}

TEST(ContextHelpTest, TopicComesFromTheNearestWidgetThatHasOne) {
    enum Focus { FirstPageEdit, SecondPageEdit, TabBar, OutsideEdit };
    // A topic of -1 means the property is not set at all, while 0 is set and must be passed over.
    // In the row "0 is no topic" the edit, page and page control carry 0, so the search goes on to
    // the dialog's 21.
    const struct {
        const char* name;
        int dialogTopic, tabsTopic, firstPageTopic, secondPageTopic, editTopic;
        int currentPage;
        Focus focus;
        int expected;
    } cases[] = {
        {"the dialog's own topic", 21, -1, -1, -1, -1, 0, FirstPageEdit, 21},
        {"the page before the page control", 1, 55, 32, 33, -1, 1, SecondPageEdit, 33},
        {"the page control for a page without", 1, 56, 32, -1, -1, 1, SecondPageEdit, 56},
        {"from the tab bar, the page in view first", 1, 32, 32, 33, -1, 1, TabBar, 33},
        {"from the tab bar, then the page control", 1, 58, -1, -1, -1, 0, TabBar, 58},
        {"the control's own topic", 21, 32, 32, 33, 60, 0, FirstPageEdit, 60},
        {"0 is no topic", 21, 0, 0, 0, 0, 0, FirstPageEdit, 21},
        {"outside the pages", 21, 32, 32, 33, -1, 0, OutsideEdit, 21},
        {"nothing has one", -1, -1, -1, -1, -1, 0, FirstPageEdit, -1},
    };
    // Every case gets a new dialog, as a property left from the row before would change the
    // answer.
    for (const auto& c : cases) {
        TestDialog test;
        if (c.dialogTopic >= 0)
            SetTopic(&test.dialog, c.dialogTopic);
        if (c.tabsTopic >= 0)
            SetTopic(test.tabs, c.tabsTopic);
        if (c.firstPageTopic >= 0)
            SetTopic(test.pages[0], c.firstPageTopic);
        if (c.secondPageTopic >= 0)
            SetTopic(test.pages[1], c.secondPageTopic);
        // The page in view matters when the tab bar has the focus: with page 1 current and topics
        // 32 and 33 on the pages, 33 is expected, although the page control itself says 32.
        test.tabs->setCurrentIndex(c.currentPage);
        QWidget* focused = nullptr;
        switch (c.focus) {
        case FirstPageEdit:
            focused = test.EditOn(0);
            break;
        case SecondPageEdit:
            focused = test.EditOn(1);
            break;
        case TabBar:
            focused = test.tabs->tabBar();
            break;
        case OutsideEdit:
            focused = test.outside;
            break;
        }
        // Set after the switch, because the topic belongs to whichever widget the case focuses.
        if (c.editTopic >= 0)
            SetTopic(focused, c.editTopic);
        // The focused widget is passed in, so these cases need no shown window and no real
        // keyboard focus.
        EXPECT_EQ(ContextHelpTopic(focused, &test.dialog), c.expected) << c.name;
    }
}

TEST(ContextHelpTest, F1OpensTheTopicOfTheFocusedControlsSurroundings) {
    FakeHelpService help;
    TestDialog test;
    // Three different answers are possible here: 1 from the dialog, 32 from the page control or
    // first page, 33 from the second page. The 33 expected below shows that the nearest one won.
    SetTopic(&test.dialog, 1);
    SetTopic(test.tabs, 32); // kept up to date by the dialog
    SetTopic(test.pages[0], 32);
    SetTopic(test.pages[1], 33);
    InstallContextHelp(&test.dialog, help, QStringLiteral("/opt/velmora/Velmora.hlp"));
    test.dialog.show();
    test.tabs->setCurrentIndex(1);
    test.EditOn(1)->setFocus();
    // focusWidget() names the child that gets the focus once the window is active, so this can be
    // checked before the activation.
    ASSERT_EQ(test.dialog.focusWidget(), test.EditOn(1));

    test.dialog.activateWindow();
    // Activation depends on the window system and comes later, so the test waits for it before
    // sending the key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&test.dialog));
    QTest::keyClick(test.EditOn(1), Qt::Key_F1);
    // Exactly one call: the key must not be handled a second time on its way up through the
    // parents.
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0].owner, &test.dialog);
    EXPECT_EQ(help.calls[0].helpFile, QStringLiteral("/opt/velmora/Velmora.hlp"));
    EXPECT_EQ(help.calls[0].topic, 33);

    // With no topic anywhere, F1 opens nothing rather than a wrong page.
    FakeHelpService quiet;
    // No SetTopic here, so the lookup gives -1 and the key must not reach the service.
    TestDialog bare;
    InstallContextHelp(&bare.dialog, quiet, QStringLiteral("Velmora.hlp"));
    bare.dialog.show();
    bare.dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bare.dialog));
    QTest::keyClick(bare.EditOn(0), Qt::Key_F1);
    EXPECT_TRUE(quiet.calls.empty());
}

} // namespace
} // namespace velmora
