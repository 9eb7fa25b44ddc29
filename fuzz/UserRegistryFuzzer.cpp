// Any bytes as a Wine user.reg: the reader must neither crash nor read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "launch/UserRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    velmora::FindUserRegistryValue(file, "Software\\ASCII\\RPG2000", "ApplicationPath");
    velmora::FindUserRegistryValue(file, "Software\\ASCII\\RPG2000", "");
    return 0;
}
