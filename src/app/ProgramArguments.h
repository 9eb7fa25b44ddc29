#pragma once
// The command line, velmora [options] [folder...], read before anything else of the program
// runs: no window, no display and no file of the program's (the instance lock, the catalogue,
// the settings) is touched first, so that --help and --version answer anywhere. Qt's own
// options (-platform, -style, -display...) are let through to the application object.
#include <QString>
#include <QStringList>

namespace velmora {

struct ProgramArguments {
    // Set when the program ends at once: what it prints on its output and its error output,
    // and its exit status (0 for --help and --version, 2 for a command line it cannot take).
    bool exitNow = false;
    int exitStatus = 0;
    QString output;
    QString errorOutput;
    // The paths given, absolute, in their order. TMainForm::OpenGivenPaths takes them.
    QStringList paths;
};

// `arguments` as QCoreApplication::arguments() gives them (the program's name first); a
// relative path is taken from `currentFolder`. Needs a QCoreApplication object.
ProgramArguments ParseProgramArguments(const QStringList& arguments, const QString& currentFolder);

// The command line of this process, read through a QCoreApplication of its own that is gone
// again when this returns (the program entry makes its QApplication afterwards).
ProgramArguments ReadProgramArguments(int argc, char** argv);

// "Velmora <version>", as --version prints it.
QString VersionLine();

} // namespace velmora
