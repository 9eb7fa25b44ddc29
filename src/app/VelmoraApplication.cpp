#include "app/VelmoraApplication.h"

#include <QMessageBox>
#include <exception>

namespace velmora {

VelmoraApplication::VelmoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Velmora"));
    setOrganizationName(QStringLiteral("Velmora"));
    setApplicationVersion(QStringLiteral("3.20"));
    setDesktopFileName(QStringLiteral("velmora"));
}

bool VelmoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ReportError(QStringLiteral("不明なエラーが発生しました"));
    }
    return false;
}

void VelmoraApplication::ReportError(const QString& text) {
    if (reporter_) {
        reporter_(text);
        return;
    }
    QString shown = text;
    if (!shown.endsWith(QLatin1Char('.')) && !shown.endsWith(QChar(0x3002))) {
        shown += QLatin1Char('.');
    }
    QMessageBox::critical(nullptr, QStringLiteral("Velmora"), shown);
}

} // namespace velmora
