#include "platform/HostPaths.h"

#include "common/HostPath.h"
#include "common/PathText.h"

namespace velmora {

std::optional<std::string> HostPathOf(const std::string& path, const WineEnvironment* wine) {
    if (pathtext::IsDosForm(path)) {
        if (wine == nullptr) {
            return std::nullopt;
        }
        return wine->HostPathOf(path);
    }
    return hostpath::HostPathOf(path);
}

QString ResolveLetterCase(const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    const std::string resolved =
        hostpath::WithLetterCaseOnDisk(std::string_view(utf8.constData(), utf8.size()));
    return QString::fromUtf8(resolved.data(), static_cast<qsizetype>(resolved.size()));
}

} // namespace velmora
