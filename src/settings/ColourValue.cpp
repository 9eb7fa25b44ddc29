/*
 * Packs and unpacks colour numbers with shifts and masks on their 32-bit pattern.
 */
#include "settings/ColourValue.h"

namespace velmora::colour {

namespace {
// Unsigned, so right shifts bring in zeros: 0x80000008 >> 24 gives 0x80, where the negative signed
// value would give 0xFFFFFF80.
uint32_t Bits(int32_t value) {
    return static_cast<uint32_t>(value);
}
} // namespace

bool IsSystemColour(int32_t value) {
    return (Bits(value) >> 24) == 0x80u;
}

int SystemColourIndex(int32_t value) {
    return static_cast<int>(Bits(value) & 0xFFu);
}

// MakeRgb(255, 128, 0) gives 0x000080FF, which is 33023.
int32_t MakeRgb(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<int32_t>(uint32_t{red} | (uint32_t{green} << 8) | (uint32_t{blue} << 16));
}

uint8_t RedOf(int32_t value) {
    return static_cast<uint8_t>(Bits(value) & 0xFFu);
}

uint8_t GreenOf(int32_t value) {
    return static_cast<uint8_t>((Bits(value) >> 8) & 0xFFu);
}

uint8_t BlueOf(int32_t value) {
    return static_cast<uint8_t>((Bits(value) >> 16) & 0xFFu);
}

} // namespace velmora::colour
