#pragma once
// Colours as the settings file stores them: 0x00BBGGRR for a plain colour (red in the lowest
// byte), or 0x80000000 plus a system colour number for a colour the desktop decides (the
// list's default text colour 0x80000008 is stored as -2147483640). The values are kept as the
// signed 32-bit numbers the file holds.
#include <cstdint>

namespace velmora::colour {

// System colour numbers the program uses.
constexpr int SystemWindow = 5;     // a window's background
constexpr int SystemWindowText = 8; // text in a window

constexpr int32_t MakeSystemColour(int index) {
    return static_cast<int32_t>(0x80000000u | (static_cast<uint32_t>(index) & 0xFFu));
}

// The list font's colour when the user has chosen none.
constexpr int32_t DefaultTextColour = MakeSystemColour(SystemWindowText);
constexpr int32_t White = 0x00FFFFFF;
// The project list's default background.
constexpr int32_t SystemWindowColour = MakeSystemColour(SystemWindow);
// What the preferences dialog is given as the background colour while the list shows the
// system window colour: no custom colour, read as red, green and blue 255.
constexpr int32_t NoCustomColour = 0x7FFFFFFF;

// True when the top byte is 0x80.
bool IsSystemColour(int32_t value);
// The system colour number (the lowest byte); meaningful when IsSystemColour.
int SystemColourIndex(int32_t value);

int32_t MakeRgb(uint8_t red, uint8_t green, uint8_t blue);
// The components of a plain colour; the top byte is ignored.
uint8_t RedOf(int32_t value);
uint8_t GreenOf(int32_t value);
uint8_t BlueOf(int32_t value);

} // namespace velmora::colour
