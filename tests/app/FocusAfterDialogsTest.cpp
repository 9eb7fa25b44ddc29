// After each dialog or window of ours closes, the keyboard is back in the main window, in the
// control that had it (the list or the tree), so that F3, F1, arrows and Ctrl+A act at once.
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "about/ui/HelpViewerService.h"
#include "about/ui/HelpWindow.h"
#include "platform/QtDialogService.h"
#include "search/ui/TSearchForm.h"
#include "settings/ui/TCustomizeForm.h"
#include "support/MainFormHarness.h"
#include "support/TempFolder.h"

using namespace velmora;

namespace {

// The modal dialogs acted on.
int modalsSeen = 0;
// How long a dialog is left open before it is acted on: 0 closes it before the activation of
// it has arrived, which happens on a busy machine and must not leave the keyboard nowhere.
int actAfterMs = 50;

// Acts on the modal dialog once it is open; a dialog still open after a few seconds is
// closed, so that a broken close fails the test instead of hanging it.
void WhenModalOpens(const std::function<void(QWidget&)>& act) {
    QTimer::singleShot(actAfterMs, [act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++modalsSeen;
            act(*modal);
        }
    });
    QTimer::singleShot(5000, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
}

class FocusAfterDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.form->show();
        h.form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(h.form.get()));
        h.AddEntries({{"/g/A/", "A"}, {"/g/B/", "B"}});
        tree = h.form->findChild<QWidget*>(QStringLiteral("TreeView"));
        ASSERT_NE(tree, nullptr);
    }
    // The window is active again with the focus in `control`.
    void ExpectFocusBackIn(QWidget* control) {
        (void)QTest::qWaitFor([&] { return QApplication::focusWidget() == control; }, 2000);
        EXPECT_EQ(QApplication::activeWindow(), h.form.get());
        EXPECT_EQ(QApplication::focusWidget(), control);
    }

    MainFormHarness h;
    QWidget* tree = nullptr;
    velmora::testing::TempFolder projects;
};

} // namespace

TEST_F(FocusAfterDialogsTest, EveryDialogGivesTheKeyboardBack) {
    projects.Project("p");
    h.form->Settings().RpgSearch.Fpath = projects.Root();
    HelpViewerService help;
    QtDialogService dialogs;
    struct Case {
        const char* name;
        std::function<void()> show;
    };
    const std::vector<Case> cases = {
        {"search options, cancelled",
         [&] {
             WhenModalOpens(
                 [](QWidget& form) { qobject_cast<TSearchForm*>(&form)->Bt_Cancel->click(); });
             TriggerAction(*h.form, "MainMenu_RPG2000Search");
         }},
        // The progress dialog ends by itself, without a message box.
        {"a search that ends by itself",
         [&] {
             WhenModalOpens(
                 [](QWidget& form) { qobject_cast<TSearchForm*>(&form)->Bt_Search->click(); });
             TriggerAction(*h.form, "MainMenu_RPG2000Search");
         }},
        // OK rebuilds the tool bars as the dialog goes.
        {"the customisation dialog, confirmed",
         [&] {
             WhenModalOpens(
                 [](QWidget& form) { qobject_cast<TCustomizeForm*>(&form)->Bt_Ok->click(); });
             TriggerAction(*h.form, "MainMenu_Customize");
         }},
        {"the About box",
         [&] {
             WhenModalOpens([](QWidget& box) { box.close(); });
             TriggerAction(*h.form, "MainMenu_About");
         }},
        // Opened by the menu bar's keys (Alt+H, A), which lend the focus to the menu bar.
        {"the About box from the menu bar's keys",
         [&] {
             h.form->menuBar()->setFocus(Qt::MenuBarFocusReason);
             WhenModalOpens([](QWidget& box) { box.close(); });
             TriggerAction(*h.form, "MainMenu_About");
         }},
        {"a message box",
         [&] {
             WhenModalOpens([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
             dialogs.ShowMessage(h.form.get(), QStringLiteral("text"), QStringLiteral("Velmora"),
                                 MessageIcon::Error, MessageButtons::Ok);
         }},
        {"the help window",
         [&] {
             help.OpenFinder(h.form.get(), h.form->HelpFile());
             auto* window = qobject_cast<HelpWindow*>(QApplication::activeWindow());
             if (window == nullptr) {
                 (void)QTest::qWaitFor(
                     [] {
                         return qobject_cast<HelpWindow*>(QApplication::activeWindow()) != nullptr;
                     },
                     2000);
                 window = qobject_cast<HelpWindow*>(QApplication::activeWindow());
             }
             ASSERT_NE(window, nullptr) << "the help window never had the keyboard";
             window->close();
         }},
    };
    for (int delay : {50, 0}) {
        actAfterMs = delay;
        for (QWidget* control : {static_cast<QWidget*>(&h.List()), tree}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (control == tree ? " (tree)" : " (list)") +
                             ", acted on after " + std::to_string(delay) + " ms");
                control->setFocus(Qt::OtherFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), control);
                const int seen = modalsSeen;
                c.show();
                if (std::string(c.name) != "the help window") {
                    EXPECT_EQ(modalsSeen, seen + 1) << "the dialog did not open";
                }
                ExpectFocusBackIn(control);
            }
        }
    }
}
