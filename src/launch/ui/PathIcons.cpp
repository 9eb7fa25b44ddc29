/*
 * Sorts a path into a kind and later turns that kind into an icon. LookAt touches the file system
 * and is static, so it can run apart from IconOf, which asks the icon service; Look carries the
 * result between them.
 */
#include "launch/ui/PathIcons.h"

#include <QFileInfo>

#include "launch/ToolBarTargets.h"
#include "platform/HostPaths.h"

namespace velmora {

PathIcons::PathIcons(IconService& icons, std::shared_ptr<const WineEnvironment> wine)
    : icons_(icons), wine_(std::move(wine)) {}

PathIcons::Look PathIcons::LookAt(const std::string& path, const WineEnvironment* wine) {
    QFileInfo file;
    if (std::optional<std::string> host = path.empty() ? std::nullopt : HostPathOf(path, wine)) {
        file = QFileInfo(QString::fromStdString(*host));
    }
    Look look;
    // A file that exists wins over the web check, so "http:..." counts as an address only when no
    // such file was found. An empty path is never looked up.
    if (file.filePath().isEmpty() || !file.exists()) {
        look.kind =
            toolbartargets::BeginsWithHttp(path) ? Look::Kind::WebAddress : Look::Kind::Nothing;
    } else if (file.isDir()) {
        look.kind = Look::Kind::Folder;
    } else if (toolbartargets::HasExeExtension(path)) {
        look.kind = Look::Kind::Executable;
        look.picture = ReadExecutablePicture(file.absoluteFilePath());
    } else {
        look.kind = Look::Kind::Document;
        look.picture = ReadDocumentPicture(file.absoluteFilePath());
    }
    return look;
}

QIcon PathIcons::IconOf(const Look& look) const {
    QIcon icon;
    switch (look.kind) {
    case Look::Kind::Nothing:
        break;
    case Look::Kind::WebAddress:
        icon = icons_.WebAddressIcon();
        break;
    case Look::Kind::Folder:
        icon = icons_.ClosedFolderIcon();
        break;
    case Look::Kind::Executable:
        icon = icons_.ExecutableIcon(look.picture);
        break;
    case Look::Kind::Document:
        icon = icons_.DocumentIcon(look.picture);
        break;
    }
    // Catches Kind::Nothing as well as a null icon from the service for one of the other kinds.
    if (icon.isNull()) {
        icon = icons_.GenericDocumentIcon();
    }
    return icon;
}

void PathIcons::AddPathIcon(QList<QIcon>& list, const std::string& path) const {
    list.append(IconOf(path));
}

} // namespace velmora
