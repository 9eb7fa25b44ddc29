/*
 * Passes data between the program's formats and QClipboard, converting plain text and leaving
 * other types as bytes. The constructor fetches the clipboard once and forwards its change signal
 * as Changed; the other methods test that pointer first and report failure when there is none.
 */
#include "platform/QtClipboardService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace velmora {
namespace {

const QString kPlainText = QStringLiteral("text/plain");

} // namespace

QtClipboardService::QtClipboardService() : clipboard_(QGuiApplication::clipboard()) {
    if (clipboard_ != nullptr) {
        connect(clipboard_, &QClipboard::dataChanged, this, &ClipboardService::Changed);
    }
}

bool QtClipboardService::SetFormats(const Formats& formats) {
    if (clipboard_ == nullptr) {
        return false;
    }
    // One object carries all the formats, because setMimeData replaces the whole content: handed
    // over one by one, only the last would remain.
    auto* mime = new QMimeData;
    for (const auto& [type, bytes] : formats) {
        if (type == kPlainText) {
            mime->setText(QString::fromUtf8(bytes));
        } else {
            mime->setData(type, bytes);
        }
    }
    // The clipboard takes the data over, and with it the job of deleting it.
    clipboard_->setMimeData(mime);
    return true;
}

bool QtClipboardService::HasFormat(const QString& mimeType) const {
    if (clipboard_ == nullptr) {
        return false;
    }
    const QMimeData* mime = clipboard_->mimeData();
    return mime != nullptr && mime->hasFormat(mimeType);
}

std::optional<QByteArray> QtClipboardService::Data(const QString& mimeType) const {
    if (clipboard_ == nullptr) {
        return std::nullopt;
    }
    const QMimeData* mime = clipboard_->mimeData();
    if (mime == nullptr) {
        return std::nullopt;
    }
    if (mimeType == kPlainText) {
        return mime->text().toUtf8();
    }
    // A type the clipboard does not hold gives an empty array, not nullopt; HasFormat tells the
    // two apart.
    return mime->data(mimeType);
}

} // namespace velmora
