#pragma once
// A Windows profile (ini) file in CP932, read and written the way the Windows profile
// functions do, while keeping everything it does not change byte for byte: other sections and
// keys, their order, comments, blank lines and line ends. It serves Velmora.ini and the files
// of other programs (the editor's RPG2000.ini, the companion tool's pondrel.ini).
//
// Section and key names are matched without regard to ASCII letter case. Values:
//  - integer: decimal with an optional sign, or hexadecimal after "$", "0x" or "0X"; empty or
//    unreadable gives the default; written as signed decimal;
//  - bool: an integer, true when not 0; written "1" or "0";
//  - text: read back up to 2047 bytes (never half a double-byte character), one pair of
//    enclosing quotation marks dropped; written as given up to a NUL, without CR and LF, which
//    would end the line and turn the rest into lines of their own.
//
// An integer is the whole value or nothing: "12abc" gives the default, not the 12 that
// GetPrivateProfileInt would read. The value has its surrounding blanks removed first, so
// " -5" reads -5; a sign may stand before a hexadecimal prefix ("-$10" is -16); hexadecimal
// takes up to eight digits and gives their 32-bit pattern ("$FFFFFFFF" is -1); a decimal
// outside the 32-bit range gives the default.
//
// Lines: "[name]" opens a section (the name inside the brackets without its surrounding
// blanks); a line whose first non-blank is ';' or '#' is a comment; any other line with an '='
// is a key, the part before the first '=' its name. A line without '=' is kept but is no key.
// Of duplicate sections, and of duplicate keys in one section, the first one counts, for
// reading and for writing; erasing a section erases every copy, so that no older copy comes
// to light. Lines before the first section are kept and never read. Writing the value a key
// already has leaves its line as it is; a changed value keeps the key's spelling and blanks.
// A new key goes after the last key of its section, a new section at the end of the file,
// with the line end most lines of the file have (CRLF in a new file).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/AtomicFile.h"

namespace velmora {

class IniFile {
public:
    // Opening reads the file if it exists; a missing file is an empty document. Links are
    // followed as Save follows them (ReadUserFile): what a link that someone else could have
    // planted leads to is never read, nor written.
    // path: host path (UTF-8 on Linux).
    explicit IniFile(std::string path);

    const std::string& Path() const { return path_; }
    // False when the file exists but could not be read (no regular file, too large for a
    // profile file, or no permission); the document is then empty.
    bool Loaded() const { return loaded_; }
    FileReadStatus ReadStatus() const { return readStatus_; }

    // True when the section holds at least one key.
    bool SectionExists(const std::string& section) const;
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;

    // Changes the document in memory; nothing reaches the disk before Save().
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void EraseSection(const std::string& section);

    // Replaces the file atomically with the document; false (old file untouched) on failure.
    bool Save();

    // The document as it would be saved.
    std::string Content() const;

    // A document made from bytes in memory, as if they had been read from path.
    static IniFile FromContent(std::string path, std::string_view content);

    // Texts longer than this are cut when read, as the Windows profile reader does with a
    // buffer of 2048 bytes.
    static constexpr std::size_t MaxTextLength = 2047;
    // Far beyond any profile file; a larger file is not one and is not read into memory.
    static constexpr std::size_t LargestFile = std::size_t{16} << 20;

private:
    struct Line {
        std::string text; // without its line end
        std::string end;  // "\r\n", "\n", or empty for a last line that has none
    };

    IniFile(std::string path, std::string_view content, bool loaded);
    void SplitLines(std::string_view content);
    std::size_t FindSection(const std::string& section) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::size_t header, const std::string& key) const;
    const std::string* FindLine(const std::string& section, const std::string& key) const;
    void WriteValue(const std::string& section, const std::string& key, std::string value);
    void InsertLine(std::size_t position, std::string text);
    const char* NewLineEnd() const;

    std::string path_;
    bool loaded_ = true;
    FileReadStatus readStatus_ = FileReadStatus::Missing;
    std::vector<Line> lines_;
};

} // namespace velmora
