#include "platform/FontColourDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace velmora {
namespace {

struct NamedColour {
    const char* name; // UTF-8
    QRgb rgb;
};

// The basic colours of the field's font dialogs, in their order.
const NamedColour kColours[] = {
    {"黒", 0x000000},   {"栗色", 0x800000}, {"緑", 0x008000},   {"オリーブ", 0x808000},
    {"紺", 0x000080},   {"紫", 0x800080},   {"緑青", 0x008080}, {"灰色", 0x808080},
    {"銀色", 0xC0C0C0}, {"赤", 0xFF0000},   {"黄緑", 0x00FF00}, {"黄", 0xFFFF00},
    {"青", 0x0000FF},   {"赤紫", 0xFF00FF}, {"水色", 0x00FFFF}, {"白", 0xFFFFFF},
};

QIcon Swatch(const QColor& colour) {
    QPixmap pixmap(16, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

} // namespace

FontColourDialog::FontColourDialog(const FontChoice& initial, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("フォント"));
    setObjectName(QStringLiteral("FontDialog"));
    // Qt's own font dialog, shown as a part of this one.
    fonts_ = new QFontDialog(this);
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts_->setWindowFlags(Qt::Widget);
    // A face the desktop lacks is shown as the face that stands in for it, which is what the
    // text is drawn in; the dialog's list holds only faces that exist.
    QFont shown = initial.font;
    shown.setFamily(QFontInfo(initial.font).family());
    fonts_->setCurrentFont(shown);
    // Escape in the font part ends the font part as a dialog of its own would; it ends this
    // one instead, so that no half of the dialog is left open.
    connect(fonts_, &QDialog::finished, this,
            [this](int result) { done(result == QDialog::Accepted ? Accepted : Rejected); });

    colours_ = new QComboBox(this);
    colours_->setObjectName(QStringLiteral("FontColour"));
    for (const NamedColour& entry : kColours) {
        const QColor colour = QColor::fromRgb(entry.rgb);
        colours_->addItem(Swatch(colour), QString::fromUtf8(entry.name), colour);
    }
    const QColor given = initial.colour.isValid() ? initial.colour : QColor(Qt::black);
    int index = colours_->findData(given.toRgb());
    if (index < 0) {
        // A colour of the desktop's or of an earlier choice keeps its own entry.
        colours_->addItem(Swatch(given), given.name(QColor::HexRgb).toUpper(), given.toRgb());
        index = colours_->count() - 1;
    }
    colours_->setCurrentIndex(index);
    auto* label = new QLabel(QStringLiteral("色(&C):"), this);
    label->setBuddy(colours_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(label);
    colourRow->addWidget(colours_);
    colourRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);
}

FontChoice FontColourDialog::Choice() const {
    return {fonts_->currentFont(), colours_->currentData().value<QColor>()};
}

} // namespace velmora
