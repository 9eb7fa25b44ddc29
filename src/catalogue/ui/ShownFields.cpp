/*
 * Cuts stored text to a byte limit before converting it, so the conversion costs no more for a
 * huge field than for one at the limit. Limits count stored bytes, not characters. The message
 * about over-long entries takes its names from EntryName, which cuts much shorter than the list
 * does.
 */
#include "catalogue/ui/ShownFields.h"

#include <QStringList>

#include "catalogue/FieldLimits.h"
#include "common/ui/QtText.h"

namespace velmora {
namespace {

constexpr std::size_t kLongestName = 60;
constexpr std::size_t kNamesShown = 10;
const QChar kEllipsis(0x2026);

} // namespace

QString ShownPath(const std::string& path) {
    if (path.size() <= kLongestPath) {
        return ToQString(path);
    }
    return ToQString(std::string(Cp932Prefix(path, kLongestPath))) + kEllipsis;
}

QString ShownTitle(const std::string& title) {
    if (title.size() <= kLongestTitle) {
        return TitleToQString(title);
    }
    return TitleToQString(std::string(TitlePrefix(title, kLongestTitle))) + kEllipsis;
}

QString EntryName(const std::string& path, const std::string& title) {
    if (!path.empty()) {
        // A path of 60 bytes stays whole; one of 61 is cut at 59, leaving a place for the
        // ellipsis.
        return path.size() <= kLongestName
                   ? ToQString(path)
                   : ToQString(std::string(Cp932Prefix(path, kLongestName - 1))) + kEllipsis;
    }
    return title.size() <= kLongestName
               ? TitleToQString(title)
               : TitleToQString(std::string(TitlePrefix(title, kLongestName - 1))) + kEllipsis;
}

QString OverLongEntriesText(const QString& what, const QString& done,
                            const std::vector<NamedEntry>& entries, int more) {
    QStringList names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // With 13 entries and more = 2, ten are named and more becomes 5; exactly ten entries
        // never get here.
        if (i == kNamesShown) {
            more += static_cast<int>(entries.size() - kNamesShown);
            break;
        }
        names << EntryName(entries[i].path, entries[i].title);
    }
    if (more > 0) {
        names << QStringLiteral("ほか %1 件").arg(more);
    }
    // The names go in with the last call, so a path holding "%1" is shown as it is.
    return QStringLiteral("次の%1は、パス (%2 バイトまで) かタイトル (%3 バイトまで) が長すぎる"
                          "ため、%4。\n%5")
        .arg(what)
        .arg(kLongestPath)
        .arg(kLongestTitle)
        .arg(done, names.join(QLatin1Char('\n')));
}

} // namespace velmora
