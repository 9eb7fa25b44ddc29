#include "settings/ui/QtColour.h"

#include "settings/ColourValue.h"

namespace velmora {

QPalette::ColorRole SystemColourRole(int index) {
    switch (index) {
    case 0:
        return QPalette::Button; // scroll bar
    case 1:
        return QPalette::Window; // desktop
    case 2:
        return QPalette::Highlight; // active caption
    case 3:
        return QPalette::Mid; // inactive caption
    case 4:
        return QPalette::Window; // menu
    case 5:
        return QPalette::Base; // window
    case 6:
        return QPalette::Shadow; // window frame
    case 7:
        return QPalette::WindowText; // menu text
    case 8:
        return QPalette::Text; // window text
    case 9:
        return QPalette::HighlightedText; // caption text
    case 10:
        return QPalette::Midlight; // active border
    case 11:
        return QPalette::Midlight; // inactive border
    case 12:
        return QPalette::Dark; // application workspace
    case 13:
        return QPalette::Highlight; // highlight
    case 14:
        return QPalette::HighlightedText; // highlighted text
    case 15:
        return QPalette::Button; // button face
    case 16:
        return QPalette::Dark; // button shadow
    case 17:
        return QPalette::PlaceholderText; // grey text
    case 18:
        return QPalette::ButtonText; // button text
    case 19:
        return QPalette::WindowText; // inactive caption text
    case 20:
        return QPalette::Light; // button highlight
    case 21:
        return QPalette::Shadow; // 3D dark shadow
    case 22:
        return QPalette::Midlight; // 3D light
    case 23:
        return QPalette::ToolTipText; // info text
    case 24:
        return QPalette::ToolTipBase; // info background
    case 26:
        return QPalette::Link; // hot light
    default:
        return QPalette::Window;
    }
}

QColor ToQColor(int32_t stored, const QPalette& palette) {
    if (colour::IsSystemColour(stored)) {
        return palette.color(QPalette::Active, SystemColourRole(colour::SystemColourIndex(stored)));
    }
    return QColor(colour::RedOf(stored), colour::GreenOf(stored), colour::BlueOf(stored));
}

int32_t FromQColor(const QColor& colour) {
    return colour::MakeRgb(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                           static_cast<uint8_t>(colour.blue()));
}

} // namespace velmora
