/*
 * Builds and runs a modal failure box: an error icon beside the message, a short output box below,
 * and a second box with the full output that stays hidden until its button is pressed. Both output
 * boxes come from one helper that sizes them in text lines. The window follows the size of its
 * layout, so it grows and shrinks as the details are shown or hidden.
 */
#include "platform/ReportDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/QtDialogService.h"

namespace velmora {
namespace {

QPlainTextEdit* OutputBox(const QString& text, int lines, QWidget* parent, const char* name) {
    auto* box = new QPlainTextEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Set before the measuring below, since height and width are taken from this font's metrics.
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A line more than the text, so that a box that holds it all shows no scroll bar.
    const int height = box->fontMetrics().lineSpacing() * (lines + 1) + 2 * box->frameWidth();
    box->setFixedHeight(height);
    // About 80 average characters wide; as lines do not wrap, longer ones scroll sideways.
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 80);
    return box;
}

} // namespace

ReportDialog::ReportDialog(const QString& text, const QString& caption, const QString& lines,
                           const QString& details, QWidget* owner)
    : QDialog(owner) {
    setObjectName(QStringLiteral("ReportDialog"));
    setWindowTitle(caption);
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    auto* message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("ReportText"));
    message->setWordWrap(true);
    // Lets the user select the message with the mouse and copy it.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(message, 1);

    // The height follows the number of lines, one more than the line breaks, held between 2 and
    // 12: one line gets a box for 2, "a\nb\nc" one for 3, and 40 lines get 12 and scroll.
    lines_ =
        OutputBox(lines, std::clamp(static_cast<int>(lines.count(QLatin1Char('\n'))) + 1, 2, 12),
                  this, "ReportLines");
    lines_->setVisible(!lines.isEmpty());
    details_ = OutputBox(details, 16, this, "ReportDetails");
    details_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The action role keeps a click from accepting or rejecting the dialog, so the box stays open
    // while the details are switched.
    detailsButton_ = buttons->addButton(QStringLiteral("詳細(&D)"), QDialogButtonBox::ActionRole);
    detailsButton_->setObjectName(QStringLiteral("Bt_Details"));
    detailsButton_->setCheckable(true);
    detailsButton_->setVisible(!details.isEmpty());
    connect(detailsButton_, &QPushButton::toggled, this, [this](bool shown) {
        details_->setVisible(shown);
        if (shown) {
            // The end of the output is where its reason usually is.
            details_->moveCursor(QTextCursor::End);
        }
        adjustSize();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(lines_);
    layout->addWidget(details_);
    layout->addWidget(buttons);
    // Holds the window at the layout's preferred size, so the user cannot resize it, and hidden
    // boxes leave no gap.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Focus starts on Ok and not in an output box, so the keyboard can close the dialog at once.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

void QtDialogService::ShowReport(QWidget* owner, const QString& text, const QString& caption,
                                 const QString& lines, const QString& details) {
    // Lives on the stack: exec returns once the user closes the box, and the dialog goes with its
    // widgets at the end of the call.
    ReportDialog dialog(text, caption, lines, details, owner);
    dialog.exec();
}

} // namespace velmora
