#pragma once
// The open-file dialog of QtDialogService: an OpenFileRequest made into a QFileDialog.
//
// Windows programs copied over from Windows keep whatever letter case they had ("PONDREL.EXE",
// "Game.Exe"), and Windows finds them under any. A desktop's file dialog may match its name
// filters with case (GTK's does), so every ASCII letter of a pattern is written as a set of
// both cases ("*.exe" becomes "*.[eE][xX][eE]"), which matches the same in a dialog that
// ignores case. "*.*", every file on Windows, becomes "*": on Linux it would leave out the
// files without a dot.
#include <QString>
#include <QStringList>

#include "platform/OpenFileRequest.h"

class QFileDialog;

namespace velmora {

// One pattern of a Windows filter as a pattern that matches without regard to ASCII case.
// The patterns are the program's own texts: '[' and ']' are not expected in them.
QString CaseBlindPattern(const QString& windowsPattern);

// The request's filter ("description|pattern;pattern|...") as Qt's name filters, one per
// pair: "description (pattern pattern)". A description without a pattern is left out.
QStringList QtNameFilters(const QString& windowsFilter);

// Sets the dialog up as the request says: one existing file to open, the name filters shown
// by their descriptions alone, the initial folder, and the request's file name in the name box
// in the letter case the file has in that folder. A name that is a pattern is not put there:
// the filter already shows what it would.
void PrepareOpenFileDialog(QFileDialog& dialog, const OpenFileRequest& request);

} // namespace velmora
