#pragma once
// The edge between the program's CP932 texts and Qt's QString.
#include <QString>
#include <optional>
#include <string>

namespace velmora {

// For display: bytes that are not valid CP932 show as U+FFFD instead of vanishing.
QString ToQString(const std::string& cp932);
// For storage: nullopt when the text holds a character CP932 cannot hold.
std::optional<std::string> FromQString(const QString& text);
// A UTF-8 literal of the program's own as a CP932 text (the literal is known to convert).
std::string Cp932(const char* utf8);

} // namespace velmora
