#pragma once
// The application object: title "Velmora", help file name "Velmora.hlp", and an error box for
// a failure that escapes an event handler, after which the program goes on.
#include <QApplication>
#include <functional>

namespace velmora {

class VelmoraApplication : public QApplication {
public:
    VelmoraApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows a failure's text; set by the program entry once the dialogs service exists.
    void SetErrorReporter(std::function<void(const QString&)> reporter) {
        reporter_ = std::move(reporter);
    }
    void ReportError(const QString& text);

    static QString HelpFileName() { return QStringLiteral("Velmora.hlp"); }

private:
    std::function<void(const QString&)> reporter_;
};

} // namespace velmora
