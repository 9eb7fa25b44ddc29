/*
 * Finds one text value in a registry saved as text, where a bracketed key line is followed by
 * lines of the form name=data. The wanted key and name are converted from CP932 to UTF-16 code
 * units, the form into which the file's escaped texts are parsed too, so both sides compare alike.
 * The lines are scanned in order, and the data of a matching one is decoded, cut at its first NUL
 * and converted back to CP932. Malformed lines are passed over rather than ending the search.
 */
#include "launch/UserRegistry.h"

#include <optional>
#include <vector>

#include "common/AsciiCase.h"
#include "common/CodePage.h"
#include "common/Utf8.h"

namespace velmora {
namespace {

using Units = std::u16string;

// The value of a hex digit, or -1 for any other character, which callers use as their test before
// doing arithmetic with it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void AppendCodePoint(Units& out, char32_t cp) {
    if (cp >= 0x10000) {
        // Above the 16-bit range a surrogate pair is needed: 0x1F600 leaves 0xF600, whose upper
        // bits give 0xD83D and lower ten bits 0xDE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

// Decodes one UTF-8 sequence at text[i]; nullopt when it is not well formed.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& i) {
    // i moves past the sequence only on success; on failure it still points at the lead byte. The
    // caller must make sure that i is inside the text. As an example, E3 81 82 starts with 3,
    // becomes 0xC1 and then 0x3042.
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        // A stray continuation byte, or a lead that could only begin an overlong or too large
        // sequence (C0, C1, F5 and up).
        return std::nullopt;
    }
    if (i + length > text.size()) {
        return std::nullopt;
    }
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule out every bad form: E0 80 80 would decode to 0, which
    // belongs in one byte, and ED A0 80 to the surrogate 0xD800.
    const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    i += length;
    return cp;
}

std::optional<Units> Utf8ToUnits(std::string_view text) {
    Units out;
    for (std::size_t i = 0; i < text.size();) {
        auto cp = DecodeUtf8(text, i);
        if (!cp) {
            return std::nullopt;
        }
        AppendCodePoint(out, *cp);
    }
    return out;
}

// nullopt for a lone surrogate.
std::optional<std::string> UnitsToUtf8(const Units& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                return std::nullopt;
            }
            // Reverses the split in AppendCodePoint: 0xD83D and 0xDE00 give 0x10000 + 0xF400 +
            // 0x200 = 0x1F600. The extra step of i skips the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return std::nullopt;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// Reads an escaped text from line[pos] up to the unescaped terminator; pos ends after it.
// nullopt when the terminator is missing or the bytes are not UTF-8.
std::optional<Units> ParseEscaped(std::string_view line, std::size_t& pos, char terminator) {
    Units out;
    while (pos < line.size()) {
        const char c = line[pos];
        // Tested before the escapes, so only a bare terminator ends the text; an escaped one is
        // consumed further down.
        if (c == terminator) {
            ++pos;
            return out;
        }
        if (c != '\\') {
            auto cp = DecodeUtf8(line, pos);
            if (!cp) {
                return std::nullopt;
            }
            AppendCodePoint(out, *cp);
            continue;
        }
        ++pos;
        if (pos >= line.size()) {
            return std::nullopt;
        }
        const char e = line[pos];
        switch (e) {
        case 'a':
            out += u'\a';
            ++pos;
            continue;
        case 'b':
            out += u'\b';
            ++pos;
            continue;
        case 'e':
            out += char16_t{27};
            ++pos;
            continue;
        case 'f':
            out += u'\f';
            ++pos;
            continue;
        case 'n':
            out += u'\n';
            ++pos;
            continue;
        case 'r':
            out += u'\r';
            ++pos;
            continue;
        case 't':
            out += u'\t';
            ++pos;
            continue;
        case 'v':
            out += u'\v';
            ++pos;
            continue;
        default:
            break;
        }
        // Up to four hex digits make one code unit, so "\x3042" is a single character. A character
        // beyond 16 bits takes two such escapes, and their pairing is checked only in UnitsToUtf8.
        // An x with no hex digit after it stands for itself.
        if (e == 'x' && pos + 1 < line.size() && HexDigit(line[pos + 1]) >= 0) {
            ++pos;
            unsigned value = 0;
            for (int k = 0; k < 4 && pos < line.size() && HexDigit(line[pos]) >= 0; ++k, ++pos) {
                value = value * 16 + static_cast<unsigned>(HexDigit(line[pos]));
            }
            out += static_cast<char16_t>(value);
            continue;
        }
        // At most three octal digits, so the largest value is 511 and a fourth digit is ordinary
        // text.
        if (e >= '0' && e <= '7') {
            unsigned value = 0;
            for (int k = 0; k < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7';
                 ++k, ++pos) {
                value = value * 8 + static_cast<unsigned>(line[pos] - '0');
            }
            out += static_cast<char16_t>(value);
            continue;
        }
        // Any other escaped character stands for itself (\\, \", \[, \]).
        auto cp = DecodeUtf8(line, pos);
        if (!cp) {
            return std::nullopt;
        }
        // The whole character is decoded, not one byte, so an escaped multi-byte character stays
        // intact.
        AppendCodePoint(out, *cp);
    }
    return std::nullopt;
}

bool StartsWith(std::string_view text, std::size_t pos, std::string_view prefix) {
    return text.substr(pos, prefix.size()) == prefix;
}

// "41,00,42,00" (hex(1): and hex(2): data) as UTF-16LE code units; nullopt when malformed.
std::optional<Units> ParseHexUnits(std::string_view data) {
    std::vector<unsigned char> bytes;
    std::size_t i = 0;
    while (i < data.size()) {
        const char c = data[i];
        if (c == ',' || c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        // Digits must come in pairs: "4,1" is malformed, not the byte 0x41.
        if (i + 1 >= data.size() || HexDigit(c) < 0 || HexDigit(data[i + 1]) < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<unsigned char>(HexDigit(c) * 16 + HexDigit(data[i + 1])));
        i += 2;
    }
    Units out;
    // The low byte comes first: 42,30 gives 0x3042. A single byte left at the end is dropped.
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        out += static_cast<char16_t>(bytes[k] | (bytes[k + 1] << 8));
    }
    return out;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // The comparison includes the end of the text, so a last line without a line end is kept; an
    // empty text gives one empty line. The views point into text, which must outlive them.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

// Cuts before converting, so whatever follows the NUL cannot make the value unreadable: the units
// of 41,00,00,00 give "A". A lone surrogate before the cut, or a character without a CP932 form,
// gives Unreadable with an empty text.
RegistryValue TextValue(Units units) {
    const auto nul = units.find(char16_t{0});
    if (nul != Units::npos) {
        units.resize(nul);
    }
    RegistryValue value;
    auto utf8 = UnitsToUtf8(units);
    auto cp932 = utf8 ? codepage::Utf8ToCp932(*utf8) : std::nullopt;
    if (!cp932) {
        value.status = RegistryValue::Status::Unreadable;
        return value;
    }
    value.status = RegistryValue::Status::Text;
    value.text = std::move(*cp932);
    return value;
}

// The value's data after "=", joined with its continuation lines; nullopt when unreadable.
std::optional<RegistryValue> ParseData(const std::vector<std::string_view>& lines,
                                       std::size_t lineIndex, std::string_view data) {
    std::size_t pos = 0;
    if (StartsWith(data, 0, "\"") || StartsWith(data, 0, "str(2):\"")) {
        // The position just after the opening quote: 1 for a plain string, 8 after str(2):" with
        // its quote.
        pos = data[0] == '"' ? 1 : 8;
        auto units = ParseEscaped(data, pos, '"');
        if (!units) {
            return std::nullopt;
        }
        return TextValue(std::move(*units));
    }
    if (StartsWith(data, 0, "hex(1):") || StartsWith(data, 0, "hex(2):")) {
        std::string joined(data.substr(7));
        // A trailing backslash means that the data goes on in the next line. It is removed and the
        // next line added without its indent, until a line ends without one. If the file ends
        // first, the backslash stays and ParseHexUnits refuses the data.
        for (std::size_t next = lineIndex + 1;
             !joined.empty() && joined.back() == '\\' && next < lines.size(); ++next) {
            joined.pop_back();
            joined += TrimLeft(lines[next]);
        }
        auto units = ParseHexUnits(joined);
        if (!units) {
            return std::nullopt;
        }
        return TextValue(std::move(*units));
    }
    if (data.empty()) {
        return std::nullopt;
    }
    // Any other data that is not empty, such as a dword, is reported as present but not text,
    // without checking its form.
    RegistryValue wrong;
    wrong.status = RegistryValue::Status::WrongType;
    return wrong;
}

} // namespace

RegistryValue FindUserRegistryValue(std::string_view userReg, const std::string& keyPath,
                                    const std::string& valueName) {
    auto keyUtf8 = codepage::Cp932ToUtf8(keyPath);
    auto nameUtf8 = codepage::Cp932ToUtf8(valueName);
    auto wantedKey = keyUtf8 ? Utf8ToUnits(*keyUtf8) : std::nullopt;
    auto wantedName = nameUtf8 ? Utf8ToUnits(*nameUtf8) : std::nullopt;
    if (!wantedKey || !wantedName) {
        // A key or name that cannot be converted is reported as Missing, the default status, and
        // the file is not searched.
        return {};
    }
    const auto lines = SplitLines(userReg);
    bool inKey = false;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        if (line.empty()) {
            continue;
        }
        if (line[0] == '[') {
            std::size_t pos = 1;
            auto key = ParseEscaped(line, pos, ']');
            // Text after the closing bracket is ignored. A malformed key line also ends the
            // current key, so the values below it are not credited to the key before.
            inKey = key && asciicase::Equal<char16_t>(*key, *wantedKey);
            continue;
        }
        if (!inKey) {
            continue;
        }
        std::size_t pos = 0;
        Units name;
        if (line[0] == '@') {
            // The key's default value has no name, so name stays empty and matches only an empty
            // valueName.
            pos = 1;
        } else if (line[0] == '"') {
            pos = 1;
            auto parsed = ParseEscaped(line, pos, '"');
            if (!parsed) {
                continue;
            }
            name = std::move(*parsed);
        } else {
            // Continuation lines of hex data end up here too, since they begin with a blank or a
            // digit, so the loop need not skip them after ParseData.
            continue;
        }
        // After ParseEscaped, pos is just past the closing quote, where the equals sign must
        // follow directly.
        if (pos >= line.size() || line[pos] != '=' ||
            !asciicase::Equal<char16_t>(name, *wantedName)) {
            continue;
        }
        auto value = ParseData(lines, index, line.substr(pos + 1));
        // The first value that can be parsed wins, even one reported as WrongType or Unreadable.
        // Malformed data lets the search go on, also into a later section of the same key.
        if (value) {
            return *value;
        }
    }
    return {};
}

} // namespace velmora
