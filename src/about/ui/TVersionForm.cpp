/*
 * Builds the About box at fixed coordinates and closes it with one result, whether by OK or by the
 * address. A label has no click signal, so the box installs itself as the address label's event
 * filter and turns a left-button release there into Lab_UrlClick, which opens the page through the
 * shell service.
 */
#include "about/ui/TVersionForm.h"

#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "about/ProgramVersion.h"
#include "common/ui/FixedSizeDialog.h"
#include "common/ui/JapaneseFont.h"
#include "platform/Services.h"

namespace velmora {

// The label shows the first address, but a click opens the second, so a change of site touches
// both.
const char* const TVersionForm::kShownAddress = "https://velmora.github.io/";
const char* const TVersionForm::kOpenedPage = "https://velmora.github.io/velmora/";

// Only a reference to services is kept, and a click uses it later, so services must outlive the
// box.
TVersionForm::TVersionForm(Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("TVersionForm"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    const QFont font = JapaneseGothicFont(9);
    setFont(font);
    // The box has its designed place on the screen; a window manager may still move it.
    setGeometry(309, 248, 286, 171);
    MakeFixedSize(*this);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 41, 41);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(services_.icons->ApplicationIcon().pixmap(32, 32));

    Label1 = new QLabel(QStringLiteral("Velmora"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = font;
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(72, 16, 200, 16);

    Lab_ver = new QLabel(QStringLiteral("Ver ") + QString::fromLatin1(ProgramVersion()), this);
    Lab_ver->setObjectName(QStringLiteral("Lab_ver"));
    Lab_ver->setGeometry(72, 36, 200, 16);

    // The notice and the licence the program is given under (the LICENSE file beside it).
    Label3 = new QLabel(QStringLiteral("Copyright (C) 2026 Velmora Project\nMIT License"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(72, 54, 206, 28);

    Label4 = new QLabel(QStringLiteral("Information:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(16, 84, 100, 16);

    Lab_Url = new QLabel(QString::fromLatin1(kShownAddress), this);
    Lab_Url->setObjectName(QStringLiteral("Lab_Url"));
    QFont link = font;
    link.setUnderline(true);
    Lab_Url->setFont(link);
    QPalette palette = Lab_Url->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    Lab_Url->setPalette(palette);
    Lab_Url->setCursor(Qt::PointingHandCursor);
    Lab_Url->setGeometry(32, 102, 240, 16);
    // Shrinks the label to its text, so that the blank space to the right is not clickable. It has
    // to follow setFont, which decides the text's size.
    Lab_Url->adjustSize();
    Lab_Url->installEventFilter(this);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(105, 132, 75, 25);
    Button1->setDefault(true);
    Button1->setFocus();
    connect(Button1, &QPushButton::clicked, this, [this] { done(kResultClosed); });
}

void TVersionForm::Lab_UrlClick() {
    // Whether a browser came up is not looked at: the box has nothing to tell about it.
    (void)services_.shell->Execute(kOpenedPage, "", "");
    done(kResultClosed);
}

// Acts on release, and only inside the label, so a press can still be taken back by dragging off
// before letting go. Returning true keeps the handled release from the label; other events go on
// to QDialog.
bool TVersionForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Lab_Url && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            Lab_Url->rect().contains(mouse->position().toPoint())) {
            Lab_UrlClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora
