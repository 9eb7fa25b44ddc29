/*
 * Supplies the searches for the runtime package with what they need from this machine. The Wine
 * search gets the prefix's two registry texts and a way to turn DOS paths into host folders; the
 * native one gets the environment variables and a folder test.
 */
#include <QFileInfo>

#include "common/AtomicFile.h"
#include "platform/RuntimePackageLocator.h"

namespace velmora {
namespace {

bool IsFolder(const std::string& hostPath) {
    return QFileInfo(QString::fromUtf8(hostPath.data(), static_cast<qsizetype>(hostPath.size())))
        .isDir();
}

} // namespace

wine::RuntimePackageSearch LinuxRuntimePackageLocator::ForWine(const WineEnvironment& wine) {
    // Read-only, as the editor's place is read: Wine writes these files itself.
    std::string userReg;
    std::string systemReg;
    ReadWholeFile(wine.Prefix() + "/user.reg", userReg);
    ReadWholeFile(wine.Prefix() + "/system.reg", systemReg);
    return wine::FindWineRuntimePackage(
        userReg, systemReg, [&wine](const std::string& dos) -> std::optional<std::string> {
            // A path that maps to a file, or to nothing on disk, counts as not found, just like
            // one with no host path.
            std::optional<std::string> host = wine.HostPathOf(dos);
            return host && IsFolder(*host) ? host : std::nullopt;
        });
}

wine::RuntimePackageSearch LinuxRuntimePackageLocator::ForNative() {
    return wine::FindNativeRuntimePackage(
        [](const char* name) -> std::optional<std::string> {
            // An unset variable must be told apart from an empty one, as both would become an
            // empty string below.
            if (!qEnvironmentVariableIsSet(name)) {
                return std::nullopt;
            }
            return qEnvironmentVariable(name).toStdString();
        },
        IsFolder);
}

} // namespace velmora
