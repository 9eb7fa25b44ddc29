// Program entry: the application, the services, the main window and the event loop.
#include <QMessageBox>
#include <exception>

#include "app/DesktopServicesFactory.h"
#include "app/TMainForm.h"
#include "app/VelmoraApplication.h"
#include "platform/OpenFileLimit.h"

int main(int argc, char** argv) {
    velmora::RaiseOpenFileLimit();
    velmora::VelmoraApplication app(argc, argv);
    try {
        velmora::Services services =
            velmora::BuildDesktopServices(QCoreApplication::applicationDirPath());
        app.setWindowIcon(services.icons->ApplicationIcon());
        app.SetErrorReporter([&services](const QString& text) {
            velmora::ShowApplicationError(*services.dialogs, nullptr, text);
        });
        velmora::TMainForm form(services);
        // A second instance has said so and asked the first for its window; it ends here,
        // before its event loop could hold it up.
        if (!form.IsSecondInstance()) {
            form.show();
            app.exec();
        }
        app.SetErrorReporter({});
    } catch (const std::exception& e) {
        app.ReportError(QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
