#include "settings/IniFile.h"

#include <string>

#include "common/AsciiCase.h"
#include "common/AtomicFile.h"
#include "common/CodePage.h"

namespace velmora {
namespace {

// The blanks the Windows profile reader trims; 0x1A is the end-of-file mark of old editors.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n' || c == '\x1a';
}

// Section and key names are CP932: a double-byte character whose second byte is a letter must
// not match another.
bool SameName(std::string_view a, std::string_view b) {
    return asciicase::EqualCp932(a, b);
}

std::string_view Trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

enum class LineKind { Blank, Comment, Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;      // section or key name
    std::size_t valueBegin = 0; // key lines: the value inside the line's text
    std::size_t valueEnd = 0;
    std::size_t afterEquals = 0; // key lines: the offset just past the '='
};

ParsedLine ParseLine(std::string_view text) {
    ParsedLine parsed;
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) {
        ++first;
    }
    if (first == text.size()) {
        parsed.kind = LineKind::Blank;
        return parsed;
    }
    if (text[first] == ';' || text[first] == '#') {
        parsed.kind = LineKind::Comment;
        return parsed;
    }
    if (text[first] == '[') {
        // The last ']' closes the name; ']' is also the second byte of some double-byte
        // characters (‐ is 0x81 0x5D), which must not close it.
        std::size_t close = std::string_view::npos;
        for (std::size_t i = first + 1; i < text.size(); ++i) {
            if (codepage::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
                ++i;
            } else if (text[i] == ']') {
                close = i;
            }
        }
        if (close != std::string_view::npos) {
            parsed.kind = LineKind::Section;
            parsed.name = Trimmed(text.substr(first + 1, close - first - 1));
            return parsed;
        }
        // Without ']' Windows reads the line as an ordinary one.
    }
    std::size_t equals = text.find('=', first);
    if (equals == std::string_view::npos) {
        return parsed;
    }
    std::string_view name = Trimmed(text.substr(first, equals - first));
    if (name.empty()) {
        return parsed;
    }
    parsed.kind = LineKind::Key;
    parsed.name = name;
    parsed.afterEquals = equals + 1;
    std::size_t begin = equals + 1;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    parsed.valueBegin = begin;
    parsed.valueEnd = end;
    return parsed;
}

// Delphi's StrToIntDef over the value, with ReadInteger's "0x" prefix: the whole text must be
// the number.
bool ParseInteger(std::string_view text, int32_t& result) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == text.size()) {
        return false;
    }
    uint64_t magnitude = 0;
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        if (magnitude > limit) {
            return false;
        }
    }
    // Hexadecimal gives a 32-bit pattern ("$80000008" is a system colour); the sign negates it
    // in 32-bit arithmetic, as Delphi does.
    uint32_t bits = static_cast<uint32_t>(magnitude);
    if (negative) {
        bits = 0u - bits;
    }
    result = static_cast<int32_t>(bits);
    return true;
}

// A value cannot hold a line break (it would end the line and turn the rest into lines of
// its own), and a Windows profile text ends at its first NUL.
std::string WritableValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\0') {
            break;
        }
        if (c != '\r' && c != '\n') {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    std::string content;
    readStatus_ = ReadUserFile(path_, content, LargestFile);
    loaded_ = readStatus_ == FileReadStatus::Read || readStatus_ == FileReadStatus::Missing;
    SplitLines(content);
}

IniFile::IniFile(std::string path, std::string_view content, bool loaded)
    : path_(std::move(path)), loaded_(loaded), readStatus_(FileReadStatus::Read) {
    SplitLines(content);
}

IniFile IniFile::FromContent(std::string path, std::string_view content) {
    return IniFile(std::move(path), content, true);
}

void IniFile::SplitLines(std::string_view content) {
    lines_.clear();
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t lf = content.find('\n', start);
        if (lf == std::string_view::npos) {
            lines_.push_back({std::string(content.substr(start)), std::string()});
            break;
        }
        std::size_t textEnd = (lf > start && content[lf - 1] == '\r') ? lf - 1 : lf;
        lines_.push_back({std::string(content.substr(start, textEnd - start)),
                          std::string(content.substr(textEnd, lf + 1 - textEnd))});
        start = lf + 1;
    }
}

std::string IniFile::Content() const {
    std::string content;
    for (const Line& line : lines_) {
        content += line.text;
        content += line.end;
    }
    return content;
}

std::size_t IniFile::FindSection(const std::string& section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        ParsedLine parsed = ParseLine(lines_[i].text);
        if (parsed.kind == LineKind::Section && SameName(parsed.name, section)) {
            return i;
        }
    }
    return std::string::npos;
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
    for (std::size_t i = header + 1; i < lines_.size(); ++i) {
        if (ParseLine(lines_[i].text).kind == LineKind::Section) {
            return i;
        }
    }
    return lines_.size();
}

std::size_t IniFile::FindKey(std::size_t header, const std::string& key) const {
    std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        ParsedLine parsed = ParseLine(lines_[i].text);
        if (parsed.kind == LineKind::Key && SameName(parsed.name, key)) {
            return i;
        }
    }
    return std::string::npos;
}

const std::string* IniFile::FindLine(const std::string& section, const std::string& key) const {
    std::size_t header = FindSection(section);
    if (header == std::string::npos) {
        return nullptr;
    }
    std::size_t line = FindKey(header, key);
    return line == std::string::npos ? nullptr : &lines_[line].text;
}

bool IniFile::SectionExists(const std::string& section) const {
    std::size_t header = FindSection(section);
    if (header == std::string::npos) {
        return false;
    }
    std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (ParseLine(lines_[i].text).kind == LineKind::Key) {
            return true;
        }
    }
    return false;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
    const std::string* line = FindLine(section, key);
    if (line == nullptr) {
        return def;
    }
    ParsedLine parsed = ParseLine(*line);
    std::string_view value(line->data() + parsed.valueBegin, parsed.valueEnd - parsed.valueBegin);
    bool quoted = value.size() > 1 && (value.front() == '"' || value.front() == '\'') &&
                  value.back() == value.front();
    if (quoted) {
        value.remove_prefix(1);
        value.remove_suffix(1);
    }
    if (value.size() > MaxTextLength) {
        // Cut before a double-byte character that would lose its second byte.
        std::size_t cut = 0;
        while (cut < MaxTextLength) {
            std::size_t width =
                codepage::IsLeadByte(static_cast<unsigned char>(value[cut])) ? 2 : 1;
            if (cut + width > MaxTextLength) {
                break;
            }
            cut += width;
        }
        value = value.substr(0, cut);
    }
    return std::string(value);
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key,
                             int32_t def) const {
    int32_t value = 0;
    return ParseInteger(ReadString(section, key, std::string()), value) ? value : def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
    WriteValue(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteValue(section, key, value ? "1" : "0");
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    WriteValue(section, key, value);
}

const char* IniFile::NewLineEnd() const {
    std::size_t crlf = 0;
    std::size_t lf = 0;
    for (const Line& line : lines_) {
        if (line.end == "\r\n") {
            ++crlf;
        } else if (line.end == "\n") {
            ++lf;
        }
    }
    // Windows programs read these files too, so CRLF unless the file mostly has LF.
    return lf > crlf ? "\n" : "\r\n";
}

void IniFile::InsertLine(std::size_t position, std::string text) {
    std::string end = NewLineEnd();
    if (position == lines_.size() && !lines_.empty() && lines_.back().end.empty()) {
        // The old last line had no line end; the new last line goes without one instead.
        lines_.back().end = end;
        end.clear();
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position),
                  Line{std::move(text), std::move(end)});
}

void IniFile::WriteValue(const std::string& section, const std::string& key, std::string value) {
    value = WritableValue(value);
    std::size_t header = FindSection(section);
    if (header == std::string::npos) {
        if (!lines_.empty() && ParseLine(lines_.back().text).kind != LineKind::Blank) {
            InsertLine(lines_.size(), std::string());
        }
        InsertLine(lines_.size(), "[" + section + "]");
        header = lines_.size() - 1;
    }
    std::size_t found = FindKey(header, key);
    if (found != std::string::npos) {
        std::string& text = lines_[found].text;
        ParsedLine parsed = ParseLine(text);
        if (std::string_view(text).substr(parsed.valueBegin, parsed.valueEnd - parsed.valueBegin) ==
            value) {
            return; // unchanged: the line keeps its own spelling and blanks
        }
        // Keep the key as the file spells it, with its blanks up to the value.
        std::size_t keep = value.empty() ? parsed.afterEquals : parsed.valueBegin;
        text = text.substr(0, keep) + value;
        return;
    }
    std::size_t end = SectionEnd(header);
    std::size_t after = header;
    for (std::size_t i = header + 1; i < end; ++i) {
        if (ParseLine(lines_[i].text).kind == LineKind::Key) {
            after = i;
        }
    }
    InsertLine(after + 1, key + "=" + value);
}

void IniFile::EraseSection(const std::string& section) {
    // Every section of that name goes: a duplicate left behind would be read in its place.
    for (std::size_t header = FindSection(section); header != std::string::npos;
         header = FindSection(section)) {
        std::size_t end = SectionEnd(header);
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

bool IniFile::Save() {
    return ReplaceFileAtomically(path_, Content());
}

} // namespace velmora
