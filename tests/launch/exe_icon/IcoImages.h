#pragma once
// The icon fixtures' own .ico files as Qt's reader gives them, to compare what the program
// shows with the image it was made from. Needs VELMORA_EXE_ICON_SOURCES (the fixtures'
// folder), which tests/launch/exe_icon gives the tests that use its executables.
#include <QImage>
#include <QImageReader>
#include <QString>
#include <string>

namespace velmora::testing {

// Premultiplied, so that clear pixels compare equal whatever colour they carry.
inline QImage Argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The image of that size in the fixture `ico`.ico; null when it has none.
inline QImage IcoImage(const std::string& ico, int side) {
    QImageReader reader(
        QString::fromStdString(std::string(VELMORA_EXE_ICON_SOURCES) + "/" + ico + ".ico"));
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        QImage image = reader.read();
        if (image.width() == side) {
            return Argb(image);
        }
    }
    return {};
}

} // namespace velmora::testing
