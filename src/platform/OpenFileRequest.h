#pragma once
// What an open-file dialog is asked to show, in the terms the program's dialogs use: the
// text of the file-name box, a filter list written as Windows writes it and the folder it
// opens in. The dialogs service makes of it what its desktop's dialog understands.
#include <QString>

namespace velmora {

struct OpenFileRequest {
    QString title; // empty: the desktop's own title for an open dialog
    // The name box's text at opening: a file name to offer, or a pattern such as "*.exe".
    QString fileName;
    // Description and pattern pairs joined by '|', patterns of one pair joined by ';':
    // "アプリケーション(*.exe)|*.exe|すべてのファイル(*.*)|*.*". A pattern matches file names
    // without regard to ASCII letter case, and "*.*" matches every file, as on Windows.
    QString filter;
    // A host folder; empty leaves the choice to the dialog.
    QString initialFolder;

    bool operator==(const OpenFileRequest&) const = default;
};

} // namespace velmora
