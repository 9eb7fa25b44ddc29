/*
 * Takes the bar's icons from the Qt resources and cuts menu-sized copies out of them. The file
 * list has to keep the order of NmlBarPicture, because the bar picks its icons by those indexes.
 */
#include "launch/ui/StandardBarPictures.h"

#include <QPixmap>
#include <QRect>

namespace velmora {

QList<QIcon> NmlBarPictures() {
    static const char* const files[kNmlBarPictureCount] = {
        "0-cut",         "1-copy",       "2-paste",  "3-rpg-search",
        "4-help",        "5-game-start", "6-editor", "7-delete-from-list",
        "8-open-folder", "9-test-play",
    };
    QList<QIcon> pictures;
    for (const char* file : files) {
        pictures << QIcon(QStringLiteral(":/icons/standard-bar/%1.svg").arg(QLatin1String(file)));
    }
    return pictures;
}

QIcon MenuPictureOf(const QIcon& barPicture) {
    QIcon menu;
    for (int scale : {1, 2}) {
        QPixmap whole = barPicture.pixmap(kNmlBarPictureSize, scale);
        const int side = kNmlBarPictureSize.height() * scale;
        // (18 - 16) / 2 is one column, times the scale: 1 at scale 1, 2 at scale 2.
        const int left = (kNmlBarPictureSize.width() - kNmlBarPictureSize.height()) / 2 * scale;
        QPixmap middle = whole.copy(QRect(left, 0, side, side));
        middle.setDevicePixelRatio(scale);
        menu.addPixmap(middle);
    }
    return menu;
}

} // namespace velmora
