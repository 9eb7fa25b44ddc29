#pragma once
// Pictures taken from the desktop: the program's own icon, the folder icons of the theme, and
// the pictures of what the launcher bars start.
#include <QIcon>
#include <QString>

namespace velmora {

class IconService {
public:
    virtual ~IconService() = default;
    virtual QIcon ApplicationIcon() = 0;
    virtual QIcon ClosedFolderIcon() = 0;
    virtual QIcon OpenFolderIcon() = 0;

    // A web address.
    virtual QIcon WebAddressIcon() = 0;
    // An existing document (host path), by its type; null when the desktop has no picture for
    // that type.
    virtual QIcon DocumentIcon(const QString& hostPath) = 0;
    // The small icon stored inside a Windows executable (host path); null when it has none or
    // is no well-formed executable.
    virtual QIcon ExecutableIcon(const QString& hostPath) = 0;
    // A document of no known kind: what a target gets when nothing better was found.
    virtual QIcon GenericDocumentIcon() = 0;
};

} // namespace velmora
