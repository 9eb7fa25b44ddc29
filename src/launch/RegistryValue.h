#pragma once
// RegistryValue, one text value read from the current user's registry, with why it is absent.
#include <string>

namespace velmora {

struct RegistryValue {
    // Unreadable: a text value holding characters that CP932 cannot represent.
    enum class Status { Text, Missing, WrongType, Unreadable };
    Status status = Status::Missing;
    std::string text; // CP932, cut at the first NUL; empty unless status is Text
};

} // namespace velmora
