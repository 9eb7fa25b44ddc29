#pragma once
// FontColourDialog, the font dialog of the desktop with the colour choice the field's font
// dialogs offer among their effects: Qt's font dialog (face, style, size without limits,
// underline, strike-out) above a row of the sixteen basic colours.
#include <QDialog>

#include "platform/DialogService.h"

class QComboBox;
class QFontDialog;

namespace velmora {

class FontColourDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontColourDialog(const FontChoice& initial, QWidget* parent = nullptr);

    FontChoice Choice() const;
    // The colour row; its entries hold their QColor as data.
    QComboBox* ColourBox() const { return colours_; }
    QFontDialog* FontPart() const { return fonts_; }

private:
    QFontDialog* fonts_ = nullptr;
    QComboBox* colours_ = nullptr;
};

} // namespace velmora
