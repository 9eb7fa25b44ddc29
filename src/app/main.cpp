// Program entry: the command line, the application, the services, the main window and the
// event loop.
#include <QMessageBox>
#include <cstdio>
#include <exception>

#include "app/DesktopServicesFactory.h"
#include "app/ProgramArguments.h"
#include "app/TMainForm.h"
#include "app/VelmoraApplication.h"
#include "platform/OpenFileLimit.h"
#include "platform/ProcessEnd.h"
#include "search/ui/TSearchClass.h"

int main(int argc, char** argv) {
    // The command line first: --help, --version and a command line that cannot be taken are
    // answered before a display is opened or any file of the program's is touched.
    const velmora::ProgramArguments arguments = velmora::ReadProgramArguments(argc, argv);
    if (arguments.exitNow) {
        std::fputs(arguments.output.toLocal8Bit().constData(), stdout);
        std::fputs(arguments.errorOutput.toLocal8Bit().constData(), stderr);
        return arguments.exitStatus;
    }
    velmora::RaiseOpenFileLimit();
    velmora::VelmoraApplication app(argc, argv);
    try {
        velmora::Services services =
            velmora::BuildDesktopServices(QCoreApplication::applicationDirPath());
        app.setWindowIcon(services.icons->ApplicationIcon());
        app.SetErrorReporter([&services](const QString& text) {
            velmora::ShowApplicationError(*services.dialogs, nullptr, text);
        });
        // The paths given reach the window's one entry for them (TMainForm::OpenGivenPaths),
        // or, in a second instance, the instance that runs.
        {
            velmora::TMainForm form(services, arguments.paths);
            // A second instance has said so and asked the first for its window; it ends here,
            // before its event loop could hold it up.
            if (!form.IsSecondInstance()) {
                form.show();
                app.exec();
            }
        }
        app.SetErrorReporter({});
        // Everything is saved. A thread that still waits on a mount that does not answer (a
        // search stopped by 中止, a look at a project there) would keep the process, with its
        // display connection and the instance lock, until the mount answers: it ends now.
        if (velmora::TSearchClass::LeftRunning() > 0 ||
            (services.pathWork && services.pathWork->GivenUpThreads() > 0)) {
            std::fflush(nullptr);
            velmora::EndProcessNow(0);
        }
    } catch (const std::exception& e) {
        app.ReportError(QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
