/*
 * Holds the clipboard as a list of formats that both the program and the test can replace, with
 * Changed emitted either way; only the program's own successful writes raise setCount.
 */
#include "fakes/FakePlatformServices.h"

namespace velmora {

bool FakeClipboardService::SetFormats(const Formats& formats) {
    if (!available) {
        return false;
    }
    ++setCount;
    content = formats;
    emit Changed();
    return true;
}

bool FakeClipboardService::HasFormat(const QString& mimeType) const {
    for (const auto& f : content) {
        if (f.first == mimeType) {
            return true;
        }
    }
    return false;
}

std::optional<QByteArray> FakeClipboardService::Data(const QString& mimeType) const {
    if (!available) {
        return std::nullopt;
    }
    for (const auto& f : content) {
        if (f.first == mimeType) {
            return f.second;
        }
    }
    // An empty array means the format is absent, nullopt that the clipboard could not be read.
    return QByteArray();
}

void FakeClipboardService::SetFromOutside(const Formats& formats) {
    content = formats;
    emit Changed();
}

} // namespace velmora
