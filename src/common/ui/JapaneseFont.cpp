/*
 * Builds a font from an ordered list of families: the requested one first, then fallbacks for
 * characters or faces it lacks.
 */
#include "common/ui/JapaneseFont.h"

#include <QStringList>

namespace velmora {

QFont JapaneseFont(const QString& family, int pointSize) {
    QFont font;
    QStringList families{family};
    for (const char* fallback : {"MS PGothic", "IPAPGothic", "IPAexGothic", "IPAGothic",
                                 "VL PGothic", "Noto Sans CJK JP", "TakaoPGothic", "Sans Serif"}) {
        QString name = QString::fromLatin1(fallback);
        // A requested family that is also a fallback keeps its first place.
        if (!families.contains(name)) {
            families << name;
        }
    }
    font.setFamilies(families);
    // Zero or less keeps the default font's size.
    if (pointSize > 0) {
        font.setPointSize(pointSize);
    }
    return font;
}

QFont JapaneseGothicFont(int pointSize) {
    return JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), pointSize);
}

} // namespace velmora
