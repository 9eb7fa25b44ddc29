/*
 * Turns play figures into display text, in local time for the last play and in whole minutes for
 * the play time.
 */
#include "history/ui/PlayFigureTexts.h"

#include <QDateTime>

namespace velmora {

QString LastPlayedText(std::optional<std::int64_t> lastPlayedMs, const QLocale& locale) {
    if (!lastPlayedMs) {
        return QStringLiteral("—");
    }
    return locale.toString(QDateTime::fromMSecsSinceEpoch(*lastPlayedMs).toLocalTime(),
                           QLocale::ShortFormat);
}

QString PlayTimeText(std::int64_t playMs) {
    // Part minutes are cut off and negative times count as zero: 7,445,000 ms gives 124 minutes,
    // shown as 2:04.
    const std::int64_t minutes = playMs > 0 ? playMs / 60'000 : 0;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60)
        .arg(static_cast<int>(minutes % 60), 2, 10, QLatin1Char('0'));
}

} // namespace velmora
