#include "platform/DesktopServices.h"

#include <QApplication>
#include <QByteArray>
#include <QFileIconProvider>
#include <QImage>
#include <QMimeDatabase>
#include <QPixmap>
#include <QStyle>

#include "launch/ExeIconReader.h"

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

QIcon QtIconService::WebAddressIcon() {
    for (const char* name : {"internet-web-browser", "applications-internet", "text-html"}) {
        QIcon icon = QIcon::fromTheme(QLatin1String(name));
        if (!icon.isNull()) {
            return icon;
        }
    }
    // A desktop without an icon theme still shows a web address as one.
    return QIcon(QStringLiteral(":/icons/web-address.svg"));
}

FilePicture ReadDocumentPicture(const QString& hostPath) {
    // The type may be read from the file's first bytes.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(hostPath);
    FilePicture read;
    read.hostPath = hostPath;
    read.themeName = type.iconName();
    read.genericThemeName = type.genericIconName();
    return read;
}

FilePicture ReadExecutablePicture(const QString& hostPath) {
    FilePicture read;
    read.hostPath = hostPath;
    if (std::optional<ExeIcon> icon = ReadExeSmallIconFile(hostPath.toStdString())) {
        read.image = QImage::fromData(QByteArray::fromStdString(IcoFileBytes(*icon)), "ICO");
    }
    return read;
}

QIcon QtIconService::DocumentIcon(const FilePicture& read) {
    QIcon icon = QIcon::fromTheme(read.themeName);
    if (icon.isNull()) {
        icon = QIcon::fromTheme(read.genericThemeName);
    }
    return icon;
}

QIcon QtIconService::ExecutableIcon(const FilePicture& read) {
    if (read.image.isNull()) {
        return {};
    }
    // A larger image than 16 x 16 is kept whole: the icon scales it down, and a screen of a
    // higher scale gets its detail.
    return QIcon(QPixmap::fromImage(read.image));
}

QIcon QtIconService::GenericDocumentIcon() {
    QIcon icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    if (icon.isNull()) {
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    }
    return icon;
}

} // namespace velmora
