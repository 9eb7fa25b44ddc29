#include "common/ui/FixedSizeDialog.h"

#include <QDialog>
#include <QLayout>

namespace velmora {

void MakeFixedSize(QDialog& dialog) {
    // Named one by one: without CustomizeWindowHint a window manager is free to add every
    // button of an ordinary window.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (QLayout* layout = dialog.layout()) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
    } else {
        dialog.setFixedSize(dialog.size());
    }
}

} // namespace velmora
