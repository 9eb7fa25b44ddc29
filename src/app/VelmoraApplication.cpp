/*
 * Sets the application's identity and Qt's Japanese texts, and turns exceptions that escape event
 * handlers into an error report, since they must not travel through Qt's event loop.
 */
#include "app/VelmoraApplication.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include "about/ProgramVersion.h"
#include "platform/DialogService.h"
#include <exception>

namespace velmora {

VelmoraApplication::VelmoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Velmora"));
    setOrganizationName(QStringLiteral("Velmora"));
    setApplicationVersion(QString::fromLatin1(ProgramVersion()));
    setDesktopFileName(QStringLiteral("velmora"));
    // The program speaks Japanese, so Qt's own texts (はい, いいえ, the file dialogs) do too.
    auto* translator = new QTranslator(this);
    // Without the translation file the start goes on and Qt's texts stay untranslated.
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(translator);
    }
}

bool VelmoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ReportError(QStringLiteral("不明なエラーが発生しました"));
    }
    // Reached only after an exception: the event counts as not handled, and the event loop keeps
    // running.
    return false;
}

void VelmoraApplication::ReportError(const QString& text) {
    // A reporter that is set replaces the modal message box and gets the raw text, without
    // ApplicationErrorText.
    if (reporter_) {
        reporter_(text);
        return;
    }
    QMessageBox::critical(nullptr, QStringLiteral("Velmora"), ApplicationErrorText(text));
}

} // namespace velmora
