#include "settings/ui/QtFont.h"

#include <QFontInfo>

#include "common/ui/JapaneseFont.h"
#include "common/ui/QtText.h"
#include "settings/ui/QtColour.h"

namespace velmora {

QFont ToQFont(const ListFontValue& value) {
    QFont font = JapaneseFont(ToQString(value.Name), value.Size > 0 ? value.Size : 9);
    font.setBold(value.Bold);
    font.setItalic(value.Italic);
    font.setUnderline(value.Underline);
    font.setStrikeOut(value.StrikeOut);
    font.setFixedPitch(value.FixedPitch);
    return font;
}

FontChoice ToFontChoice(const ListFontValue& font, const QPalette& palette) {
    return {ToQFont(font), ToQColor(font.Color, palette)};
}

std::optional<ListFontValue> FromFontChoice(const FontChoice& choice, const ListFontValue& shown,
                                            const QPalette& palette) {
    ListFontValue font = shown;
    const QString family = choice.font.family();
    // The face that stood in for a missing one, left as it was, keeps the font's own name.
    if (family != ToQString(shown.Name) && family != QFontInfo(ToQFont(shown)).family()) {
        std::optional<std::string> name = FromQString(family);
        if (!name || name->empty()) {
            return std::nullopt;
        }
        font.Name = *name;
        // The chosen face's own pitch, which the font dialog does not write into the font.
        font.FixedPitch = QFontInfo(choice.font).fixedPitch();
    }
    if (choice.colour.isValid() && choice.colour.rgb() != ToQColor(shown.Color, palette).rgb()) {
        font.Color = FromQColor(choice.colour);
    }
    if (choice.font.pointSize() > 0) {
        font.Size = choice.font.pointSize();
    }
    font.Bold = choice.font.bold();
    font.Italic = choice.font.italic();
    font.Underline = choice.font.underline();
    font.StrikeOut = choice.font.strikeOut();
    return font;
}

} // namespace velmora
