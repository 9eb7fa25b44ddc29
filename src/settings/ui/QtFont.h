#pragma once
// The list font's values and Qt's fonts: the face (CP932 name, with the desktop's Japanese
// Gothic faces behind it), size, style and pitch of a QFont, and its colour through the
// stored colour numbers (QtColour.h).
#include <QFont>
#include <QPalette>
#include <optional>

#include "platform/DialogService.h"
#include "settings/ListFontValue.h"

namespace velmora {

QFont ToQFont(const ListFontValue& font);
// The font and colour a font dialog opens with for that font.
FontChoice ToFontChoice(const ListFontValue& font, const QPalette& palette);
// What a font dialog chose, as the list font keeps it. `shown` is the font it opened with: a
// colour left as it was keeps its stored number (a system colour stays one), and so does a
// face left as it was (or the desktop's face that stands in for it) keep its name byte for
// byte. nullopt when the chosen face's name cannot
// be written in CP932, so that no mangled name is ever stored.
std::optional<ListFontValue> FromFontChoice(const FontChoice& choice, const ListFontValue& shown,
                                            const QPalette& palette);

} // namespace velmora
