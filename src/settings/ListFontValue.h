#pragma once
// The project list's font as the settings file stores it: its name (CP932), its colour (see
// ColourValue.h) and its size in points.
#include <cstdint>
#include <string>

namespace velmora {

struct ListFontValue {
    std::string Name;
    int32_t Color = 0;
    int32_t Size = 0;

    bool operator==(const ListFontValue&) const = default;
};

} // namespace velmora
