#pragma once
// The registry files that Wine's own registry tool reads and writes ("reg import", "reg
// export"): UTF-16 text beginning "Windows Registry Editor Version 5.00", keys in brackets
// with their root's full name, values as "name"="text" with \\ \" \n \r \0 escaped, and other
// types (dword:, hex(n):) as their type tag and data. Working on the text after it has been
// turned into UTF-8; the exported file is another program's, so any bytes are taken.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::wine {

struct RegistryEntry {
    std::string name;                // UTF-8; empty for the key's default value
    std::optional<std::string> text; // the text of a string value; nullopt for other types
};

// The values of one key (full name, "HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements",
// matched without regard to ASCII case) in an exported file's text. Lines that cannot be read
// are passed over.
std::vector<RegistryEntry> ValuesInExport(std::string_view exportText, std::string_view key);

// The text of a file that sets these string values (name, text; UTF-8) in the key.
std::string ImportText(std::string_view key,
                       const std::vector<std::pair<std::string, std::string>>& values);

// The file's bytes: UTF-16LE with its byte-order mark, as the registry tool writes them.
// nullopt for a text that is not UTF-8, or bytes that are not UTF-16.
std::optional<std::string> Utf8ToRegistryFile(std::string_view utf8);
std::optional<std::string> RegistryFileToUtf8(std::string_view bytes);

} // namespace velmora::wine
