#pragma once
// The program's fonts. Their family names are kept as the program names them
// ("ＭＳ Ｐゴシック"); where that face is missing, the text renders in a Japanese Gothic face of
// the desktop.
#include <QFont>

namespace velmora {

// A font of the given family and point size, with Japanese Gothic faces behind it.
QFont JapaneseFont(const QString& family, int pointSize);
// "ＭＳ Ｐゴシック" at the given size.
QFont JapaneseGothicFont(int pointSize);

} // namespace velmora
