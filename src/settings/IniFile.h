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
//  - text: read back up to 2047 bytes, one pair of enclosing quotation marks dropped; written
//    unchanged.
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class IniFile {
public:
    // Opening reads the file if it exists; a missing file is an empty document.
    // path: host path (UTF-8 on Linux).
    explicit IniFile(std::string path);

    const std::string& Path() const { return path_; }
    // False when the file exists but could not be read.
    bool Loaded() const { return loaded_; }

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
};

} // namespace velmora
