#pragma once
// The edge between the program's CP932 texts and Qt's QString.
#include <QString>
#include <optional>
#include <string>

#include "common/CodePage.h" // Cp932, for the literals of the windows

namespace velmora {

// For display: bytes that are not valid CP932 show as U+FFFD instead of vanishing.
QString ToQString(const std::string& cp932);
// For display of a game's title, which newer tools write in UTF-8 (codepage::TitleToUtf8).
QString TitleToQString(const std::string& stored);
// For storage: nullopt when the text holds a character CP932 cannot hold.
std::optional<std::string> FromQString(const QString& text);

} // namespace velmora
