#pragma once
// The words for a path that does not answer (a network drive gone away, a disk that hangs):
// what depends on it is not done, and the user is told so.
#include <QString>

namespace velmora {

inline QString NotAnsweringMark() {
    return QStringLiteral("応答しません");
}

// path: as the user knows it (the catalogue's or the settings' text).
inline QString NotAnsweringText(const QString& path) {
    return QStringLiteral("%1 が応答しません。\nそのドライブやネットワークの場所がつながって"
                          "いるか確かめてから、もう一度行ってください。")
        .arg(path);
}

} // namespace velmora
