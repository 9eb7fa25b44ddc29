#include "platform/DesktopServices.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QStyle>

namespace velmora {

void QtSoundService::Beep() {
    QApplication::beep();
}

QIcon QtIconService::ApplicationIcon() {
    return QIcon(QStringLiteral(":/icons/velmora.svg"));
}

QIcon QtIconService::ClosedFolderIcon() {
    QIcon icon = QIcon::fromTheme(QStringLiteral("folder"));
    if (icon.isNull()) {
        icon = QFileIconProvider().icon(QFileIconProvider::Folder);
    }
    return icon;
}

QIcon QtIconService::OpenFolderIcon() {
    QIcon icon = QIcon::fromTheme(QStringLiteral("folder-open"));
    if (icon.isNull()) {
        icon = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    }
    return icon;
}

} // namespace velmora
