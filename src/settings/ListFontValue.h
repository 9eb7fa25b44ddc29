#pragma once
// The project list's font: its name (CP932), its colour (see ColourValue.h) and its size in
// points, which the settings file stores, and the style and pitch that the font dialog adds,
// which it does not (they last for the run).
#include <cstdint>
#include <string>

namespace velmora {

// The list's own font face, "ＭＳ Ｐゴシック" in CP932 (with its ASCII space); a Japanese
// Gothic face of the desktop stands in where it is missing.
inline constexpr const char* kListFontName =
    "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";

struct ListFontValue {
    std::string Name;
    int32_t Color = 0;
    int32_t Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool FixedPitch = false;

    bool operator==(const ListFontValue&) const = default;
};

} // namespace velmora
