#include "launch/ui/PathIcons.h"

#include <QFileInfo>

#include "launch/ToolBarTargets.h"
#include "platform/HostPaths.h"

namespace velmora {

PathIcons::PathIcons(IconService& icons, std::shared_ptr<const WineEnvironment> wine)
    : icons_(icons), wine_(std::move(wine)) {}

QIcon PathIcons::IconOf(const std::string& path) const {
    QFileInfo file;
    if (std::optional<std::string> host =
            path.empty() ? std::nullopt : HostPathOf(path, wine_.get())) {
        file = QFileInfo(QString::fromStdString(*host));
    }
    QIcon icon;
    if (file.filePath().isEmpty() || !file.exists()) {
        if (toolbartargets::BeginsWithHttp(path)) {
            icon = icons_.WebAddressIcon();
        }
    } else if (file.isDir()) {
        icon = icons_.ClosedFolderIcon();
    } else if (toolbartargets::HasExeExtension(path)) {
        icon = icons_.ExecutableIcon(file.absoluteFilePath());
    } else {
        icon = icons_.DocumentIcon(file.absoluteFilePath());
    }
    if (icon.isNull()) {
        icon = icons_.GenericDocumentIcon();
    }
    return icon;
}

void PathIcons::AddPathIcon(QList<QIcon>& list, const std::string& path) const {
    list.append(IconOf(path));
}

} // namespace velmora
