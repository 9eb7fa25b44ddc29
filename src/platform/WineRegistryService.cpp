#include "platform/WineRegistryService.h"

#include "common/AtomicFile.h"
#include "launch/UserRegistry.h"

namespace velmora {

WineRegistryService::WineRegistryService(std::shared_ptr<const WineEnvironment> wine)
    : wine_(std::move(wine)) {}

RegistryValue WineRegistryService::ReadCurrentUserValue(const std::string& keyPath,
                                                        const std::string& valueName) {
    // Only a regular file is read: a pipe or a device in its place must not freeze the window.
    std::string content;
    if (!ReadWholeFile(wine_->Prefix() + "/user.reg", content)) {
        return {}; // no prefix yet: nothing is installed
    }
    return FindUserRegistryValue(content, keyPath, valueName);
}

} // namespace velmora
