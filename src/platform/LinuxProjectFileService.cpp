/*
 * Tells whether a project is present and fetches the icon of its runtime program. For the icon,
 * the program path composed for a game start becomes a host path, the icon data comes through the
 * optional disk cache, and Qt decodes it. A step that yields nothing ends in a null image, not an
 * error.
 */
#include "platform/LinuxProjectFileService.h"

#include <QByteArray>
#include <sys/stat.h>

#include "common/PathText.h"
#include "launch/LaunchCommands.h"
#include "platform/HostPaths.h"

namespace velmora {
namespace {

std::optional<std::string> HostPathInProject(const std::string& projectPath, const char* name,
                                             const WineEnvironment& wine) {
    return HostPathOf(pathtext::WithTrailingSeparator(projectPath) + name, &wine);
}

} // namespace

LinuxProjectFileService::LinuxProjectFileService(const std::string& iconCacheFolder,
                                                 std::shared_ptr<FileLookups> files)
    : presence_(std::move(files)) {
    // With no folder the cache stays unset, and GameIcon then passes a null pointer in its place.
    if (!iconCacheFolder.empty()) {
        cache_.emplace(iconCacheFolder);
    }
}

ProjectFileService::Presence
LinuxProjectFileService::ProjectPresence(const std::string& projectPath,
                                         const WineEnvironment& wine) {
    return presence_.Present(projectPath, &wine) ? Presence::Present : Presence::Missing;
}

QImage LinuxProjectFileService::GameIcon(const std::string& projectPath,
                                         const WineEnvironment& wine, int pixels) {
    // The runtime as the game command starts it, in whatever letter case it has on disk.
    const std::string program =
        launchcommands::ComposeRuntimeStart(projectPath, launchcommands::RuntimeMode::GamePlay, 0)
            .program;
    const std::optional<std::string> exe = HostPathOf(program, &wine);
    if (!exe) {
        return {};
    }
    const std::optional<std::string> ico = ExeIconThroughCache(*exe, cache_ ? &*cache_ : nullptr);
    if (!ico || ico->empty()) {
        return {};
    }
    QImage image = QImage::fromData(QByteArray::fromStdString(*ico), "ICO");
    // Icons are only ever made smaller. With pixels at 32, a 48x32 icon becomes 32x21, and a 16x16
    // one is returned as it is.
    if (!image.isNull() && (image.width() > pixels || image.height() > pixels)) {
        image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

} // namespace velmora
