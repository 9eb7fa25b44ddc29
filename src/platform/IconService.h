#pragma once
// Pictures taken from the desktop: the program's own icon, the folder icons of the theme, and
// the pictures of what the launcher bars start.
#include <QIcon>
#include <QImage>
#include <QString>

namespace velmora {

// What the picture of a file is made from, read from the file itself. The file may lie on a
// mount that never answers, so it is read away from the window's thread (both readers may run
// on any thread); the icon is made of it on the window's thread.
struct FilePicture {
    QString hostPath;
    QImage image;      // an executable's own small icon; null when it has none
    QString themeName; // a document's type, as the icon theme names it
    QString genericThemeName;
};
FilePicture ReadExecutablePicture(const QString& hostPath);
FilePicture ReadDocumentPicture(const QString& hostPath);

class IconService {
public:
    virtual ~IconService() = default;
    virtual QIcon ApplicationIcon() = 0;
    virtual QIcon ClosedFolderIcon() = 0;
    virtual QIcon OpenFolderIcon() = 0;

    // A web address.
    virtual QIcon WebAddressIcon() = 0;
    // An existing document, by its type (read with ReadDocumentPicture); null when the desktop
    // has no picture for that type.
    virtual QIcon DocumentIcon(const FilePicture& read) = 0;
    // The small icon stored inside a Windows executable (read with ReadExecutablePicture); null
    // when it has none or is no well-formed executable.
    virtual QIcon ExecutableIcon(const FilePicture& read) = 0;
    // A document of no known kind: what a target gets when nothing better was found.
    virtual QIcon GenericDocumentIcon() = 0;
};

} // namespace velmora
