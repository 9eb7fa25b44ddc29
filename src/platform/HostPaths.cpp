#include "platform/HostPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

#include "common/AsciiCase.h"
#include "common/CodePage.h"
#include "common/PathText.h"

namespace velmora {
namespace {

// Equal when only ASCII letters differ in case (Windows folds more, but never the other way).
bool IsAsciiCaseTwin(const QString& a, const QString& b) {
    auto units = [](const QString& text) {
        return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
    };
    return asciicase::Equal(units(a), units(b));
}

} // namespace

std::optional<std::string> HostPathOf(const std::string& path, const WineEnvironment* wine) {
    if (pathtext::IsDosForm(path)) {
        if (wine == nullptr) {
            return std::nullopt;
        }
        return wine->HostPathOf(path);
    }
    return codepage::Cp932ToUtf8(path);
}

QString ResolveLetterCase(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path) || !path.startsWith(QLatin1Char('/'))) {
        return path;
    }
    const bool trailing = path.endsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved;
    for (const QString& part : parts) {
        QString next = resolved + QLatin1Char('/') + part;
        if (!QFileInfo::exists(next)) {
            const QStringList entries = QDir(resolved.isEmpty() ? QStringLiteral("/") : resolved)
                                            .entryList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot,
                                                       QDir::Name);
            auto match = std::find_if(entries.begin(), entries.end(), [&](const QString& entry) {
                return IsAsciiCaseTwin(entry, part);
            });
            if (match == entries.end()) {
                return path;
            }
            next = resolved + QLatin1Char('/') + *match;
        }
        resolved = next;
    }
    return trailing ? resolved + QLatin1Char('/') : resolved;
}

} // namespace velmora
