#pragma once
// Writes one key of the editor's settings file, straight to the disk, leaving every other line
// of the file alone. An interface so that the launch commands can be tested without the disk.
#include <string>

namespace velmora {

class EditorSettingsWriter {
public:
    virtual ~EditorSettingsWriter() = default;
    // file: host path (UTF-8); section, key, value: CP932. Creates the file or the section when
    // missing. False when the file could not be written.
    virtual bool WriteKey(const std::string& file, const std::string& section,
                          const std::string& key, const std::string& value) = 0;
};

} // namespace velmora
