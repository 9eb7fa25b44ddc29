/*
 * Turns an OpenFileRequest into a QFileDialog and runs it for one file or for several. The filter
 * text is cut into pairs and each pattern rewritten to match both letter cases;
 * PrepareOpenFileDialog then applies the request to the dialog. Both choosers call it before exec,
 * and return nullopt when the user cancels or no path comes back.
 */
#include "platform/QtOpenFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/HostPaths.h"
#include "platform/QtDialogService.h"

namespace velmora {

QString CaseBlindPattern(const QString& windowsPattern) {
    if (windowsPattern == QLatin1String("*.*")) {
        return QStringLiteral("*");
    }
    QString pattern;
    for (QChar c : windowsPattern) {
        // Only ASCII letters become sets; digits, dots, wildcards and letters beyond ASCII pass
        // unchanged. For 'e', small stays 'e' and capital is 0x65 - 0x61 + 0x41 = 0x45, 'E', which
        // gives "[eE]".
        const char16_t unit = c.unicode();
        const bool lower = unit >= u'a' && unit <= u'z';
        const bool upper = unit >= u'A' && unit <= u'Z';
        if (lower || upper) {
            const QChar small(lower ? unit : unit - u'A' + u'a');
            const QChar capital(upper ? unit : unit - u'a' + u'A');
            pattern += QLatin1Char('[') + small + capital + QLatin1Char(']');
        } else {
            pattern += c;
        }
    }
    return pattern;
}

QStringList QtNameFilters(const QString& windowsFilter) {
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Descriptions stand at even places, their patterns right after. The bound i + 1 drops a last
    // description that has no partner: "Games|*.exe;*.lnk|All" gives the single filter "Games
    // (*.[eE][xX][eE] *.[lL][nN][kK])".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!pattern.trimmed().isEmpty()) {
                patterns << CaseBlindPattern(pattern.trimmed());
            }
        }
        if (!patterns.isEmpty()) {
            filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                           QLatin1Char(')');
        }
    }
    return filters;
}

void PrepareOpenFileDialog(QFileDialog& dialog, const OpenFileRequest& request) {
    if (!request.title.isEmpty()) {
        dialog.setWindowTitle(request.title);
    }
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The descriptions already name what they show; the case sets would only be noise.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    // The folder has to be set before the name below, which is looked up in the dialog's
    // directory. Without an initial folder that is the directory the dialog opens in by itself.
    if (!request.initialFolder.isEmpty()) {
        dialog.setDirectory(request.initialFolder);
    }
    const QString& name = request.fileName;
    if (!name.isEmpty() && !name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?'))) {
        const QString inFolder =
            ResolveLetterCase(dialog.directory().absolutePath() + QLatin1Char('/') + name);
        dialog.selectFile(QFileInfo(inFolder).fileName());
    }
}

std::optional<QString> QtDialogService::ChooseOpenFile(QWidget* owner,
                                                       const OpenFileRequest& request) {
    QFileDialog dialog(owner);
    PrepareOpenFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) {
        return std::nullopt;
    }
    return chosen.first();
}

std::optional<QStringList> QtDialogService::ChooseOpenFiles(QWidget* owner,
                                                            const OpenFileRequest& request) {
    QFileDialog dialog(owner);
    PrepareOpenFileDialog(dialog, request);
    // Must follow the preparation, which sets the mode for a single file; the other way round only
    // one file could be selected.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    QStringList chosen = dialog.selectedFiles();
    // Empty entries are removed first, so that a list of nothing else counts as no choice.
    chosen.removeAll(QString());
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen;
}

} // namespace velmora
