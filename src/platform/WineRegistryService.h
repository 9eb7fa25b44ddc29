#pragma once
// The current user's registry of a Wine prefix, read from its user.reg, read-only. The file is
// read on every call: a change made by Wine (or by the user) counts on the next use.
#include <memory>

#include "platform/RegistryService.h"
#include "platform/WineEnvironment.h"

namespace velmora {

class WineRegistryService : public RegistryService {
public:
    explicit WineRegistryService(std::shared_ptr<const WineEnvironment> wine);

    RegistryValue ReadCurrentUserValue(const std::string& keyPath,
                                       const std::string& valueName) override;

private:
    std::shared_ptr<const WineEnvironment> wine_;
};

} // namespace velmora
