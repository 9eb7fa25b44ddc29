#pragma once
// How the play figures read in the list and on a game's page: the last play in the desktop's
// short date and time, "—" for never; the play time as h:mm; the number of plays.
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace velmora {

QString LastPlayedText(std::optional<std::int64_t> lastPlayedMs,
                       const QLocale& locale = QLocale::system());
// Whole minutes; hours beyond 24 go on counting (123:04).
QString PlayTimeText(std::int64_t playMs);

} // namespace velmora
