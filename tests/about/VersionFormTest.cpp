/*
 * Checks how the version box looks and what its button, the Enter key and a click on the address
 * do. The services handed to it are fakes that record shell calls, messages and beeps, so the
 * tests read those records after the box has closed. Tests that need the box open go through
 * RunModal, whose second function acts from inside the modal loop and has to end it. The last test
 * stands apart and checks that the icons can be loaded from the built-in resources.
 */
#include "about/ui/AboutSoftware.h"
#include "about/ui/TVersionForm.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ModalRunner.h"
#include "fakes/FakeServices.h"
#include "support/DialogFrame.h"

namespace velmora {
namespace {

class VersionFormTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Built from the folder's path, so the folder has to be declared first.
    FakeServices fakes{folder.path()};
};

// Sends a press and a release straight to the label, without going through the real pointer. Both
// are handled before this returns, so the effect can be checked on the next line.
void ClickLabel(QLabel* label, Qt::MouseButton button = Qt::LeftButton) {
    QPointF inside(3, 3);
    QPointF global = label->mapToGlobal(inside.toPoint());
    // The last button argument is the set still held down: the button itself during the press,
    // none after the release.
    QMouseEvent press(QEvent::MouseButtonPress, inside, global, button, button, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    QApplication::sendEvent(label, &release);
}

TEST_F(VersionFormTest, ShowsTheProgramsNameVersionNoticeAndAddress) {
    TVersionForm box(fakes.services);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("バージョン情報"));
    // The box has not been shown, so no window manager can have moved or resized it yet.
    EXPECT_EQ(box.geometry(), QRect(309, 248, 286, 171));
    ExpectOneSizeWithoutMaximise(box);
    EXPECT_EQ(box.Image1->size(), QSize(41, 41));
    // Fatal, because a pixel of this picture is read next.
    ASSERT_FALSE(box.Image1->pixmap().isNull());
    // The fake application icon is a red swatch: the box shows the icon it is given.
    EXPECT_EQ(box.Image1->pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(box.Label1->text(), QStringLiteral("Velmora"));
    EXPECT_TRUE(box.Label1->font().bold());
    // The build's one version: the project's, with the commit when built from git.
    EXPECT_EQ(box.Lab_ver->text(), QStringLiteral("Ver " VELMORA_EXPECTED_VERSION));
    // This pins the number itself, which the comparison with the build's macro cannot do; it has
    // to be edited when the version moves past 3.20.
    EXPECT_TRUE(box.Lab_ver->text().startsWith(QStringLiteral("Ver 3.20")));
    EXPECT_TRUE(box.Label3->text().contains(QStringLiteral("MIT License")));
    EXPECT_EQ(box.Label4->text(), QStringLiteral("Information:"));
    EXPECT_EQ(box.Lab_Url->text(), QString::fromLatin1(TVersionForm::kShownAddress));
    EXPECT_TRUE(box.Lab_Url->font().underline());
    EXPECT_EQ(box.Lab_Url->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(box.Lab_Url->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(box.Button1->text(), QStringLiteral("OK"));
    EXPECT_TRUE(box.Button1->isDefault());
    // The opened page lies below the shown address.
    EXPECT_TRUE(QString::fromLatin1(TVersionForm::kOpenedPage)
                    .startsWith(QString::fromLatin1(TVersionForm::kShownAddress)));
    // The prefix check above would also accept two equal addresses.
    EXPECT_NE(QString::fromLatin1(TVersionForm::kOpenedPage),
              QString::fromLatin1(TVersionForm::kShownAddress));
}

TEST_F(VersionFormTest, OkAndEnterCloseWithResultOneAndOpenNothing) {
    {
        TVersionForm box(fakes.services);
        int result = RunModal([&] { return box.exec(); }, [&] { box.Button1->click(); });
        // 1 is QDialog::Accepted, the result that the other ways of closing tested here give too.
        EXPECT_EQ(result, 1);
    }
    {
        TVersionForm box(fakes.services);
        int result = RunModal([&] { return box.exec(); },
                              [&] {
                                  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                                  // Key events go to the focus widget, or to the box if nothing in
                                  // it has the focus yet.
                                  QWidget* target = box.focusWidget() ? box.focusWidget() : &box;
                                  QApplication::sendEvent(target, &enter);
                              });
        EXPECT_EQ(result, 1);
    }
    // Covers both runs above, since they share the same fakes.
    EXPECT_TRUE(fakes.shell->calls.empty());
}

TEST_F(VersionFormTest, ClickOnTheAddressOpensThePageOnceAndCloses) {
    for (bool browserStarts : {true, false}) {
        // Both passes use one fixture, so calls left from the first would spoil the count in the
        // second.
        fakes.shell->calls.clear();
        fakes.shell->succeed = browserStarts;
        TVersionForm box(fakes.services);
        int result = RunModal([&] { return box.exec(); },
                              [&] {
                                  ClickLabel(box.Label4); // not the address: nothing happens
                                  ClickLabel(box.Lab_Url, Qt::RightButton);
                                  // Still being open shows that neither the click on the other
                                  // label nor the right click closed the box.
                                  EXPECT_TRUE(box.isVisible());
                                  ClickLabel(box.Lab_Url);
                              });
        EXPECT_EQ(result, 1);
        // Exactly one call is required before the first is read; the two earlier clicks must have
        // added none.
        ASSERT_EQ(fakes.shell->calls.size(), 1u);
        EXPECT_EQ(fakes.shell->calls[0].file, TVersionForm::kOpenedPage);
        EXPECT_EQ(fakes.shell->calls[0].parameters, "");
        EXPECT_EQ(fakes.shell->calls[0].workingFolder, "");
        // A browser that did not start is not reported.
        EXPECT_TRUE(fakes.dialogs->messages.empty());
    }
}

TEST_F(VersionFormTest, AboutSoftwareBeepsShowsTheBoxAndDisposesOfIt) {
    QWidget owner;
    QString shownCaption;
    // Starts at -1 so that a callback that did not reach the box differs from a box shown without
    // a beep.
    int beepsWhileShown = -1;
    RunModal(
        [&] {
            // This call runs the modal loop itself and returns once the box is closed; the 0 below
            // merely satisfies RunModal.
            AboutSoftware(fakes.services, &owner);
            return 0;
        },
        [&] {
            // The box is not handed out by AboutSoftware, so it is picked up as the active modal
            // widget.
            auto* box = qobject_cast<TVersionForm*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shownCaption = box->windowTitle();
            beepsWhileShown = fakes.sound->beeps;
            box->Button1->click();
        });
    EXPECT_EQ(beepsWhileShown, 1); // the beep comes before the box
    // Closing the box adds no second beep.
    EXPECT_EQ(fakes.sound->beeps, 1);
    EXPECT_EQ(shownCaption, QStringLiteral("バージョン情報"));
    // The owner is still alive here, so a box kept as its child until the owner's end would be
    // found.
    EXPECT_TRUE(owner.findChildren<TVersionForm*>().isEmpty());
    EXPECT_TRUE(fakes.shell->calls.empty());
}

TEST(ApplicationIconTest, TheIconResourcesAreBuiltIntoThePrograms) {
    QIcon scalable(QStringLiteral(":/icons/velmora.svg"));
    // The pixmap is null if the resource is absent or Qt has no SVG support to draw it, so this
    // covers more than the file's presence.
    EXPECT_FALSE(scalable.pixmap(16, 16).isNull());
    EXPECT_FALSE(scalable.pixmap(48, 48).isNull());
    for (const char* name :
         {":/icons/velmora-16.png", ":/icons/velmora-32.png", ":/icons/velmora-48.png"}) {
        EXPECT_TRUE(QFile::exists(QString::fromLatin1(name))) << name;
    }
}

} // namespace
} // namespace velmora
