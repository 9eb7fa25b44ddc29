#pragma once
// The MIME type under which the desktop's clipboard carries a clipboard format that Windows
// programs register by name (RegisterClipboardFormat), such as "Velmora ItemData".
//
// On Windows, Qt reaches a registered format through its own mapping of that name. On X11,
// Wine names the target of a registered format after the format itself, and Qt offers and
// asks for a MIME type as the target of that name, so the name itself is the MIME type: the
// entries then travel between this program and Windows programs under Wine. Wayland takes the
// same name.
#include <QString>

namespace velmora {

QString RegisteredClipboardFormat(const QString& formatName);

} // namespace velmora
