/*
 * Converts between registry file bytes and UTF-8, and reads and writes key values in that UTF-8
 * text. On the way in, RegistryFileToUtf8 decodes the bytes and ValuesInExport picks one key's
 * values out of the result. On the way out, ImportText builds the text and Utf8ToRegistryFile
 * encodes it. Both converters refuse the whole input at the first malformed sequence, while the
 * line reader drops just the line it cannot read. Escape and Unescape undo each other, so a
 * written string value reads back unchanged.
 */
#include "wine/RegistryFileText.h"

#include "common/AsciiCase.h"
#include "common/Utf8.h"

namespace velmora::wine {
namespace {

// Reads an escaped text from line[pos] (just past its opening '"') up to the closing '"';
// pos ends after it. nullopt when it is not closed.
std::optional<std::string> Unescape(std::string_view line, std::size_t& pos) {
    std::string text;
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"') {
            return text;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash as the last character has nothing to escape and no closing quote can follow,
        // so the text counts as not closed.
        if (pos >= line.size()) {
            return std::nullopt;
        }
        const char escaped = line[pos++];
        switch (escaped) {
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case '0':
            text += '\0';
            break;
        default:
            text += escaped; // \\ and \" and anything else stand for themselves
            break;
        }
    }
    return std::nullopt;
}

// Working byte by byte is sound because the text is UTF-8, where a backslash or quote byte never
// occurs inside a longer character. C:\A becomes C:\\A.
std::string Escape(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '"':
            escaped += "\\\"";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\0':
            escaped += "\\0";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

// Appends one UTF-16 unit, low byte first: 0x3042 goes out as 42 30. The unit must be below
// 0x10000, since higher bits are dropped; the caller splits larger code points first.
void AppendUnit(std::string& out, char32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
}

} // namespace

// Walks the text line by line, with inKey telling whether the last bracket line named the wanted
// key. Values come back in file order, duplicates included; a key that does not occur gives an
// empty list.
std::vector<RegistryEntry> ValuesInExport(std::string_view exportText, std::string_view key) {
    std::vector<RegistryEntry> values;
    bool inKey = false;
    std::size_t start = 0;
    while (start < exportText.size()) {
        std::size_t end = exportText.find('\n', start);
        if (end == std::string_view::npos) {
            end = exportText.size();
        }
        std::string_view line = exportText.substr(start, end - start);
        // Moved on before any of the continues below, so a skipped line cannot be read again.
        // After a last line without a newline this is size + 1, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            // The last bracket is taken because a key name may itself hold one: [a]b] names a]b.
            // The whole name must match, so a subkey's line switches inKey off.
            const std::size_t close = line.rfind(']');
            inKey =
                close != std::string_view::npos && asciicase::Equal(line.substr(1, close - 1), key);
            continue;
        }
        if (!inKey) {
            continue;
        }
        RegistryEntry entry;
        std::size_t pos = 0;
        // The default value is written as a bare @, so entry.name stays empty for it.
        if (line.front() == '@') {
            pos = 1;
        } else if (line.front() == '"') {
            pos = 1;
            auto name = Unescape(line, pos);
            if (!name) {
                continue;
            }
            entry.name = std::move(*name);
        } else {
            continue; // a continuation of hex data, or not a value
        }
        if (pos >= line.size() || line[pos] != '=') {
            continue;
        }
        ++pos;
        // Data without an opening quote, such as dword:00000001, leaves entry.text as nullopt, and
        // the entry is still returned under its name. What follows the closing quote of a string
        // is ignored.
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            entry.text = Unescape(line, pos);
            if (!entry.text) {
                continue;
            }
        }
        values.push_back(std::move(entry));
    }
    return values;
}

// The key is written as it stands, without escaping, just as ValuesInExport compares it; names and
// values are escaped.
std::string ImportText(std::string_view key,
                       const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[";
    text += key;
    text += "]\r\n";
    for (const auto& [name, value] : values) {
        text += '"' + Escape(name) + "\"=\"" + Escape(value) + "\"\r\n";
    }
    text += "\r\n";
    return text;
}

std::optional<std::string> Utf8ToRegistryFile(std::string_view utf8) {
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length. 0x80 to 0xBF are continuation bytes, 0xC0 and
        // 0xC1 could only begin overlong forms, and 0xF5 upwards would pass U+10FFFF, so these get
        // 0 and are refused.
        int length = lead < 0x80                    ? 1
                     : lead >= 0xC2 && lead <= 0xDF ? 2
                     : lead >= 0xE0 && lead <= 0xEF ? 3
                     : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                    : 0;
        if (length == 0 || i + length > utf8.size()) {
            return std::nullopt;
        }
        // The shift leaves just the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes. For E3 81 82 that is 3, then 0xC1, then 0x3042.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // The smallest code point that needs this length. E0 80 80 has a valid lead byte but
        // decodes to 0, below 0x800, and is refused as overlong.
        const char32_t minimum = length == 1   ? 0
                                 : length == 2 ? 0x80
                                 : length == 3 ? 0x800
                                               : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return std::nullopt;
        }
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00.
            AppendUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
            AppendUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            AppendUnit(out, cp);
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::optional<std::string> RegistryFileToUtf8(std::string_view bytes) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    std::size_t i = 0;
    // The byte-order mark is optional; without it the bytes are still read as little-endian.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        i = 2;
    }
    auto unitAt = [&](std::size_t at) {
        // The casts to unsigned char keep bytes from 0x80 up from being sign-extended into the
        // upper byte.
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[at]) |
                                     (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    std::string out;
    for (; i < bytes.size(); i += 2) {
        char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // i + 3 is the last byte of the low surrogate, so a high one at the end of the file is
            // refused.
            if (i + 3 >= bytes.size()) {
                return std::nullopt;
            }
            const char32_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                return std::nullopt;
            }
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            // Steps over the low surrogate; the loop's own step passes the high one.
            i += 2;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

} // namespace velmora::wine
