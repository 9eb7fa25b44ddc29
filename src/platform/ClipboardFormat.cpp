/*
 * Picks a clipboard format's MIME type at compile time, by platform.
 */
#include "platform/ClipboardFormat.h"

namespace velmora {

QString RegisteredClipboardFormat(const QString& formatName) {
#ifdef Q_OS_WIN
    // "Velmora ItemData" ends up as value="Velmora ItemData", quotes included.
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(formatName);
#else
    return formatName;
#endif
}

} // namespace velmora
