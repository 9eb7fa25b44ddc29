#pragma once
// RegistryService, read-only access to text values of the current user's registry.
#include <string>

#include "launch/RegistryValue.h"

namespace velmora {

class RegistryService {
public:
    virtual ~RegistryService() = default;
    virtual RegistryValue ReadCurrentUserValue(const std::string& keyPath,
                                               const std::string& valueName) = 0;
};

} // namespace velmora
