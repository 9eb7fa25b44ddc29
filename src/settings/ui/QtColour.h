#pragma once
// The stored colour numbers and Qt's colours: a plain colour 0x00BBGGRR is an RGB colour; a
// system colour 0x80000000 + n is the palette role the desktop gives that kind of surface
// (5, a window's background, is the Base role of item views; 8, window text, is Text).
#include <QColor>
#include <QPalette>
#include <cstdint>

namespace velmora {

// The palette role that stands for a system colour number.
QPalette::ColorRole SystemColourRole(int index);
// The colour a stored number shows in, with system colours taken from the palette.
QColor ToQColor(int32_t stored, const QPalette& palette);
// The stored number of a plain colour.
int32_t FromQColor(const QColor& colour);

} // namespace velmora
