// The desktop's font dialog with its colour row: it opens on the given font and colour, and
// hands back what the user chose, or nothing when cancelled.
#include "platform/FontColourDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "about/ModalRunner.h"
#include "platform/QtDialogService.h"

using namespace velmora;

namespace {

// Gives null when no modal window is open or when it is of another type, so callers assert on the
// result before using it.
FontColourDialog* OpenDialog() {
    return qobject_cast<FontColourDialog*>(QApplication::activeModalWidget());
}

} // namespace

// Nothing is changed in the dialog, so Choice must return what was passed in. The colour is
// compared as well as its label: 0x12, 0x34, 0x56 shows as #123456 and comes back as the same
// three values.
TEST(FontColourDialog, OpensOnTheGivenFontAndColour) {
    QFont font(QStringLiteral("IPAGothic"), 14);
    font.setUnderline(true);
    const struct {
        QColor colour;
        QString entry;
    } cases[] = {
        {QColor(255, 0, 0), QStringLiteral("赤")},
        {QColor(0, 0, 0), QStringLiteral("黒")},
        // A colour that is none of the sixteen keeps an entry of its own.
        {QColor(0x12, 0x34, 0x56), QStringLiteral("#123456")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        FontColourDialog dialog({font, c.colour});
        EXPECT_EQ(dialog.ColourBox()->currentText(), c.entry);
        EXPECT_EQ(dialog.Choice().colour, c.colour);
        EXPECT_TRUE(dialog.Choice().font.underline());
        EXPECT_EQ(dialog.Choice().font.pointSize(), 14);
    }
}

TEST(FontColourDialog, MissingFaceShowsAsTheFaceThatStandsInForIt) {
    QFont missing(QStringLiteral("Velmora No Such Face"), 11);
    FontColourDialog dialog({missing, Qt::black});
    // The expected family is asked of QFontInfo, which reports the face really used, because the
    // substitute depends on the fonts installed.
    EXPECT_EQ(dialog.Choice().font.family(), QFontInfo(missing).family());
    EXPECT_EQ(dialog.Choice().font.pointSize(), 11);
}

TEST(FontColourDialog, ServiceHandsBackTheChoiceOrNothing) {
    QtDialogService dialogs;
    const FontChoice initial{QFont(QStringLiteral("IPAPGothic"), 10), QColor(0, 0, 0)};
    std::optional<FontChoice> chosen;
    // The first function blocks in ChooseFont until the dialog closes; the second acts on the
    // dialog while it is open, so it must close it for the first to return.
    RunModal(
        [&] {
            chosen = dialogs.ChooseFont(nullptr, initial);
            return 0;
        },
        [&] {
            FontColourDialog* dialog = OpenDialog();
            ASSERT_NE(dialog, nullptr);
            // The effects and a size beyond the dialog's own list.
            QFont font = dialog->FontPart()->currentFont();
            font.setStrikeOut(true);
            font.setPointSize(99);
            // currentFont returns a copy, so the changes reach the dialog only when the font is
            // set again.
            dialog->FontPart()->setCurrentFont(font);
            dialog->ColourBox()->setCurrentIndex(
                dialog->ColourBox()->findText(QStringLiteral("青")));
            dialog->accept();
        });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->colour, QColor(0, 0, 255));
    EXPECT_TRUE(chosen->font.strikeOut());
    EXPECT_EQ(chosen->font.pointSize(), 99);

    // chosen still holds the blue font from the run above, so finding it empty afterwards shows
    // that the cancel itself returned nothing.
    RunModal(
        [&] {
            chosen = dialogs.ChooseFont(nullptr, initial);
            return 0;
        },
        [&] {
            ASSERT_NE(OpenDialog(), nullptr);
            OpenDialog()->reject();
        });
    EXPECT_FALSE(chosen.has_value());

    // Escape with the focus in the font part closes the whole dialog, as cancelled.
    chosen = initial;
    bool closed = false;
    RunModal(
        [&] {
            chosen = dialogs.ChooseFont(nullptr, initial);
            return 0;
        },
        [&] {
            FontColourDialog* dialog = OpenDialog();
            ASSERT_NE(dialog, nullptr);
            // The key goes to a line edit inside the font part, not to the outer dialog. The font
            // part is a dialog too and could take Escape for itself, closing alone and leaving the
            // outer one open.
            QWidget* inFontPart = dialog->FontPart()->findChild<QLineEdit*>();
            ASSERT_NE(inFontPart, nullptr);
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(inFontPart, &escape);
            // sendEvent returns only after the key is handled, so visibility can be read at once.
            // It is kept in closed because the dialog is reachable only during the run.
            closed = !dialog->isVisible();
        });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(chosen.has_value());
}
