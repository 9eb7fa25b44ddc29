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

} // namespace velmora
