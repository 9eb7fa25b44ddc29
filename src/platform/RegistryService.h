#pragma once
// Read-only access to text values of the current user's registry.
#include <string>

namespace velmora {

struct RegistryValue {
    // Unreadable: a text value holding characters that CP932 cannot represent.
    enum class Status { Text, Missing, WrongType, Unreadable };
    Status status = Status::Missing;
    std::string text; // CP932, cut at the first NUL; empty unless status is Text
};

class RegistryService {
public:
    virtual ~RegistryService() = default;
    virtual RegistryValue ReadCurrentUserValue(const std::string& keyPath,
                                               const std::string& valueName) = 0;
};

} // namespace velmora
