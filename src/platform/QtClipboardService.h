#pragma once
// The desktop's clipboard through QClipboard. A format named "text/plain" is the desktop's
// text: its bytes are taken as UTF-8 and handed over as text, so that every program reads it
// in its own encoding. Every other format travels as the bytes given, unchanged.
#include "platform/ClipboardService.h"

class QClipboard;

namespace velmora {

class QtClipboardService : public ClipboardService {
    Q_OBJECT
public:
    QtClipboardService();

    // On X11 and Wayland nobody holds the clipboard open, so handing the data over always
    // succeeds; false only when there is no clipboard at all.
    bool SetFormats(const Formats& formats) override;
    bool HasFormat(const QString& mimeType) const override;
    std::optional<QByteArray> Data(const QString& mimeType) const override;

private:
    QClipboard* clipboard_;
};

} // namespace velmora
