#pragma once
// The system clipboard: several formats put on it at once, asked for by MIME type.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <optional>

namespace velmora {

class ClipboardService : public QObject {
    Q_OBJECT
public:
    using Formats = QList<QPair<QString, QByteArray>>;
    // Replaces the clipboard's content with these formats, in this order; false when the
    // clipboard could not be taken.
    virtual bool SetFormats(const Formats& formats) = 0;
    virtual bool HasFormat(const QString& mimeType) const = 0;
    // The data of a format; nullopt when the clipboard could not be read.
    virtual std::optional<QByteArray> Data(const QString& mimeType) const = 0;

signals:
    // The clipboard's content changed (this program's or another's doing).
    void Changed();
};

} // namespace velmora
