/*
 * Converts between CP932 bytes and QString by way of UTF-8. Reading falls back to replacement
 * characters, while writing fails as a whole.
 */
#include "common/ui/QtText.h"

#include "common/CodePage.h"

namespace velmora {

QString ToQString(const std::string& cp932) {
    if (auto utf8 = codepage::Cp932ToUtf8(cp932)) {
        return QString::fromStdString(*utf8);
    }
    // Convert character by character so that only the damaged bytes are replaced.
    QString result;
    size_t i = 0;
    while (i < cp932.size()) {
        size_t width = codepage::IsLeadByte(static_cast<unsigned char>(cp932[i])) ? 2 : 1;
        // A lead byte at the very end has no second byte, so it is tried alone.
        if (i + width > cp932.size()) {
            width = 1;
        }
        auto piece = codepage::Cp932ToUtf8(std::string_view(cp932).substr(i, width));
        // A pair that fails gives one U+FFFD for its two bytes.
        result += piece ? QString::fromStdString(*piece) : QString(QChar(0xFFFD));
        i += width;
    }
    return result;
}

QString TitleToQString(const std::string& stored) {
    // Tested first, since ToQString would read UTF-8 bytes as CP932.
    if (codepage::IsUtf8BeyondAscii(stored)) {
        return QString::fromStdString(stored);
    }
    return ToQString(stored);
}

std::optional<std::string> FromQString(const QString& text) {
    return codepage::Utf8ToCp932(text.toStdString());
}

} // namespace velmora
