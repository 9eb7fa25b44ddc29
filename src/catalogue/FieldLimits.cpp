/*
 * Checks field sizes in bytes and cuts longer text at a character boundary. The cuts return views
 * into the caller's text, so that text must outlive them. UTF-8 is cut by looking back from the
 * limit, CP932 by walking from the start, because a CP932 trail byte can have the value of a lead
 * or ASCII byte.
 */
#include "catalogue/FieldLimits.h"

#include "common/CodePage.h"

namespace velmora {
namespace {

bool IsUtf8Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

std::size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// `text` cut to `limit` bytes, less a UTF-8 character the cut left incomplete.
std::string_view Utf8Prefix(std::string_view text, std::size_t limit) {
    std::string_view prefix = text.substr(0, limit);
    if (prefix.size() == text.size()) {
        return prefix;
    }
    std::size_t start = prefix.size();
    for (int back = 0; back < 4 && start > 0; ++back) {
        --start;
        if (!IsUtf8Continuation(static_cast<unsigned char>(prefix[start]))) {
            // With "aあい" (1+3+3 bytes) and limit 5, the last lead byte is at 4 and 4+3 > 5, so 4
            // bytes remain; limit 4 keeps all 4, as 1+3 fits.
            if (start + Utf8Length(static_cast<unsigned char>(prefix[start])) > prefix.size()) {
                prefix = prefix.substr(0, start);
            }
            break;
        }
    }
    return prefix;
}

} // namespace

bool WithinFieldLimits(std::string_view path, std::string_view title) {
    return path.size() <= kLongestPath && title.size() <= kLongestTitle;
}

std::string_view Cp932Prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t width =
            codepage::IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
        // Here limit < text.size(), so end stays inside the text even after a lead byte that
        // stands last.
        if (end + width > limit) {
            break;
        }
        end += width;
    }
    return text.substr(0, end);
}

std::string_view TitlePrefix(std::string_view title, std::size_t limit) {
    if (title.size() <= limit) {
        return title;
    }
    const std::string_view utf8 = Utf8Prefix(title, limit);
    // The encoding is judged on the cut start, not the whole title; a CP932 cut starts again from
    // the full title.
    return codepage::IsUtf8BeyondAscii(utf8) ? utf8 : Cp932Prefix(title, limit);
}

} // namespace velmora
